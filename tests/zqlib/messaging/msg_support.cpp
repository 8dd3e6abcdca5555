/*
 * Holds two ways of testing servers that pass messages through rows in a shared folder. In the
 * first, the servers live in the test's own runtime, and a registered procedure records each veto
 * call in the running fixture and then runs the action the test stored for it. In the second, each
 * server runs in a process of its own: the test sends text lines, the loop's resistance executes
 * them between polls, and vetos, console output and errors come back as lines on the same channel.
 * File-level globals carry the state because the runtime calls plain functions.
 */
#include "msg_support.h"

#include <cstdio>
#include <sstream>

#include "zqlib/core/tables.h"

namespace zqtest {

using zqlib::sameNumber;

namespace {

// Set only between SetUp and TearDown. The veto procedure uses it without a check, so no server
// may fire outside that span.
MessagingTest* gTest = nullptr;

// VETO(tag): what a veto sees when it runs, then what the test asks of it.
rt::Value veto(rt::Args& args) {
  const std::string tag = args[1].textOrEmpty();
  const int64_t as = var("ZQ_AS").asInt();
  const rt::Value& kind = MessagingTest::field(as, 25);
  std::string line = tag + "@" + std::to_string(as) + " k" + describe(kind).substr(1);
  if (sameNumber(kind, num(3))) line += " v" + MessagingTest::field(as, 26).textOrEmpty();
  // Recorded before the action runs, so that vetos set off by the action itself appear after this
  // one in the trace.
  gTest->trace_.push_back(line);
  if (auto it = gTest->actions_.find(tag); it != gTest->actions_.end()) it->second();
  return {};
}

std::string run(const std::string& command) {
  FILE* p = ::popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << command;
  return out;
}

}  // namespace

std::string makeSharedTables(const std::string& folder) {
  // The quotes keep a folder name with blanks as one shell argument. popen reads standard output
  // only, so error text is merged into it.
  return run(std::string(ZQ_TABLES_COMMAND) + " '" + folder + "' 2>&1");
}

Lines queueRows(const std::string& folder) {
  const std::string out = python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1] + '/ZQ2.DBF')
t.open(dbf.READ_ONLY)
for r in t:
    print('|'.join(['*' if dbf.is_deleted(r) else ' '] + [str(v).rstrip() for v in r]))
t.close()
)", {folder});
  Lines lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void MessagingTest::SetUp() {
  ZqTest::SetUp();
  gTest = this;
  trace_.clear();
  actions_.clear();
  rt::registerProcedure("VETO", veto);
}

void MessagingTest::TearDown() {
  gTest = nullptr;
  ZqTest::TearDown();
}

void MessagingTest::defineServer(const std::string& name, const std::vector<std::string>& vetos,
                                 const std::string& receiveVeto) {
  call("ZQ_NEWSERVER", {rt::Value(name), "Slave", "000"});
  setFlags(1, 1, 1);
  call("ZQ_NEWATOM", {"DATA"});
  call("ZQ_NEWSHELL", {"K"});
  call("ZQ_NEWSUBSHELL", {"S"});
  setFlags(4, 3, 3);
  for (const std::string& v : vetos) {
    call("ZQ_NEWVETO", {rt::Value(v)});
    call("ZQ_NEWCIRCUIT", {"C"});
    call("ZQ_NEWBRANCH", {"B"});
    call("ZQ_NRESIS", {rt::Value(v)});
    call("ZQ_NEWR", {rt::Value("VETO('" + name + "." + v + "')"), rt::Value("Circuits\\C\\B\\" + v)});
  }
  call("ZQ_NEWCHANNEL", {"IN"});
  call("ZQ_NEWATOM", {"DATA"});
  call("ZQ_NEWSHELL", {"K"});
  call("ZQ_NEWSUBSHELL", {"S"});
  call("ZQ_RECVETO", {rt::Value(receiveVeto)});
  call("ZQ_SICH", {"IN"});
}

void MessagingTest::defineConnection(const std::string& name, const std::vector<std::string>& targets) {
  peer::defineConnection(name, targets);
}

rt::Value& MessagingTest::field(int64_t server, int n) {
  return tableOf("ZQ_SERVERS").at(static_cast<size_t>(server)).list().at(static_cast<size_t>(n));
}

Lines MessagingTest::dataBlocks() {
  Lines blocks;
  for (const rt::Value& e : std::as_const(tableOf("ZQ_VARS"))) {
    const rt::List& r = e.list();
    if (!sameNumber(r.at(6), num(2))) continue;
    blocks.push_back(describe(r.at(1)).substr(1) + ":" + describe(r.at(2)) + "," + describe(r.at(3)) + "," +
                     describe(r.at(4)) + ":" + describe(r.at(8)));
  }
  return blocks;
}

// ---- A server in a process of its own ----------------------------------------

namespace {

Process* gSelf = nullptr;
ServerSetup gSetup;
bool gPolled = true;  // the first step tells that the first poll is done
// Without this count, the accepted list, empty at the start, would pass for everyone having left.
// With connections = 2, one peer that came and went gives 1 >= 2, so the server carries on.
int gAccepted = 0;

struct ForwardingConsole : rt::Console {
  void write(std::string_view bytes) override {
    std::string text(bytes);
    std::erase(text, '\n');
    if (!text.empty()) gSelf->send("console " + text);
  }
  // Answers at once, so that a wait for a key can't hold up a process nobody types into.
  int waitKey() override { return 13; }
};
ForwardingConsole gConsole;

rt::Value peerVeto(rt::Args& args) {
  const std::string tag = args[1].textOrEmpty();
  const int64_t as = rt::findPublic("ZQ_AS")->asInt();
  const rt::List& s = rt::findPublic("ZQ_SERVERS")->list().at(static_cast<size_t>(as)).list();
  if (gSetup.connections == 0)
    gSelf->send("veto " + tag + " k" + describe(s.at(25)).substr(1) + " v" + s.at(26).textOrEmpty() +
                " peer=" + rt::allTrim(call("ZQ_GSSNAME").textOrEmpty()));
  // Only the receive veto accepts, and only while a connect request is pending; the count rises
  // with each accept, even when the veto itself reports nothing.
  if (tag == "RECV" && gSetup.accept && call("ZQ_RTCON").isTrue()) {
    call("ZQ_ACCCON");
    ++gAccepted;
  }
  return {};
}

std::string joined(const rt::List& values) {
  std::string s;
  for (const rt::Value& v : values.items()) {
    if (!s.empty()) s += ",";
    s += v.isText() ? v.text() : rt::allTrim(describe(v).substr(1));
  }
  return s;
}

std::string blockValues() {
  std::vector<rt::Value> values;
  for (const rt::Value& e : std::as_const(rt::findPublic("ZQ_VARS")->list()))
    if (sameNumber(e.list().at(6), num(2))) values.push_back(e.list().at(8));
  return joined(rt::List(std::move(values)));
}

const rt::List& acceptedConnections() { return rt::findPublic("ZQ_SERVERS")->list().at(1).list().at(29).list(); }

// Every connection it was to accept has come and gone.
bool allDisconnected() { return gAccepted >= gSetup.connections && acceptedConnections().empty(); }

std::string execute(const std::string& line) {
  const size_t blank = line.find(' ');
  // Cuts at the first blank only and keeps the rest as it is: "data  back " gives the verb "data"
  // and the text " back ". A line without a blank has an empty argument.
  const std::string verb = line.substr(0, blank), arg = blank == std::string::npos ? "" : line.substr(blank + 1);
  if (verb == "connect") {
    call("ZQ_SCC", {"DATA", "K", "P", "C1"});
    call("ZQ_CCONNECT");
  } else if (verb == "data") {
    call("ZQ_CSD", {rt::Value(arg)});
  } else if (verb == "veto") {
    call("ZQ_CSV", {rt::Value(arg)});
  } else if (verb == "disconnect") {
    call("ZQ_CDISCONNECT");
  } else if (verb == "sends") {
    for (int i = 0, n = std::stoi(arg); i < n; ++i) call("ZQ_CSD", {rt::Value(gSetup.name + " " + std::to_string(i))});
  } else if (verb == "blocks") {
    return blockValues();
  } else if (verb == "accepted") {
    return joined(acceptedConnections());
  } else {
    return "unknown " + line;
  }
  return "ok";
}

size_t blockCount() {
  size_t n = 0;
  for (const rt::Value& e : std::as_const(rt::findPublic("ZQ_VARS")->list())) n += sameNumber(e.list().at(6), num(2));
  return n;
}

// The loop's one resistance: commands until the next "poll".
rt::Value peerStep(rt::Args&) {
  if (gSetup.freeRunning) {
    // Lasts across cycles, so a line is sent only when the cursor differs from the one last told.
    static int64_t told = -1;
    const int64_t cursor = rt::findPublic("ZQ_SERVERS")->list().at(1).list().at(27).asInt();
    if (cursor != told) gSelf->send("cursor " + std::to_string(cursor) + " blocks " + std::to_string(blockCount()));
    told = cursor;
    return {};
  }
  // Sent at the step after a "poll", when the cycle it released is over. Whatever the vetos and
  // the console told during that cycle is therefore already ahead of it.
  if (gPolled) gSelf->send("polled");
  gPolled = false;
  if (gSetup.connections) {
    if (allDisconnected()) {
      gSelf->send("blocks " + blockValues());
      call("ZQ_SHUTDOWN");
    }
    return {};
  }
  for (;;) {
    const std::string line = gSelf->receive(-1);
    // An empty line means that the other end is gone or has nothing more to say; shutting down
    // then keeps the process from outliving its test.
    if (line.empty() || line == "quit") {
      call("ZQ_SHUTDOWN");
      return {};
    }
    if (line == "poll") {
      gPolled = true;
      return {};
    }
    gSelf->send(execute(line));
  }
}

}  // namespace

void runtimeOfItsOwn(Process& self, const std::string& folder, std::initializer_list<rt::ProcDef> procs) {
  // Comes first because the console and the error block installed below both send through it.
  gSelf = &self;
  peer::startRuntime("PEER", procs, folder);
  rt::setConsole(&gConsole);
  rt::errorBlock(rt::Value::block("{BLOCK}", [](rt::Args& a) -> rt::Value {
    const rt::ErrorObject& e = *a[1].error();
    gSelf->send("error " + std::to_string(e.genCode.asInt()) + " " + e.description.textOrEmpty());
    // False lets the failed operation go on by its default: with the append lock held, the test
    // reads "error 40 Append lock failed" and then the console's line, and the server still
    // answers.
    return false;
  }));
}

namespace {

int serveInProcess(Process& self, const ServerSetup& setup) {
  // The veto and step procedures read this copy, so it must be in place before the server can
  // fire.
  gSetup = setup;
  runtimeOfItsOwn(self, setup.folder, {{"PEERVETO", peerVeto}, {"PEERSTEP", peerStep}});
  peer::defineServer({setup.name, "PEERSTEP()", {{"RECV", "PEERVETO('RECV')"}, {"V", "PEERVETO('V')"}}, setup.targets});
  if (!setup.tightLoop) {
    call("ZQ_FIREON");
    return 0;
  }
  // One poll comes before "polled", because the constructor in the test waits for that line and
  // takes it to mean that the first poll is done.
  call("ZQ_CVSER");
  self.send("polled");
  while (!allDisconnected()) call("ZQ_CVSER");
  self.send("blocks " + blockValues());
  return 0;
}

}  // namespace

ServerProcess::ServerProcess(ServerSetup setup)
    : process_([setup](Process& self) { return serveInProcess(self, setup); }) {
  // A free-running server never sends "polled", so waiting here would end in a timeout and a
  // failure.
  if (!setup.freeRunning) waitFor("polled");
}

Lines linesUntil(Process& p, const std::string& prefix, std::string& last, int ms) {
  Lines told;
  // The limit applies to each line, not to the whole wait: a process that keeps talking can take
  // longer than `ms` in total.
  for (last = p.receive(ms); !last.empty() && !last.starts_with(prefix); last = p.receive(ms)) told.push_back(last);
  return told;
}

Lines ServerProcess::waitFor(const std::string& last) {
  std::string line;
  Lines told = linesUntil(process_, last, line);
  if (line != last) ADD_FAILURE() << "the server process stopped answering";
  return told;
}

std::string ServerProcess::command(const std::string& line) {
  process_.send(line);
  // Takes the very next line as the reply. Where a command may also cause console or error lines,
  // as under a held lock, read with linesUntil up to "ok" instead.
  return process_.receive();
}

Lines ServerProcess::poll() {
  process_.send("poll");
  return waitFor("polled");
}

int ServerProcess::quit() {
  // Works only for a server that takes commands; with `freeRunning` or `connections` set, the step
  // never reads this line.
  process_.send("quit");
  return process_.wait();
}

}  // namespace zqtest
