#include "msg_support.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "zqlib/core/tables.h"

namespace zqtest {

using zqlib::sameNumber;

namespace {

MessagingTest* gTest = nullptr;

// VETO(tag): what a veto sees when it runs, then what the test asks of it.
rt::Value veto(rt::Args& args) {
  const std::string tag = args[1].textOrEmpty();
  const int64_t as = var("ZQ_AS").asInt();
  const rt::Value& kind = MessagingTest::field(as, 25);
  std::string line = tag + "@" + std::to_string(as) + " k" + describe(kind).substr(1);
  if (sameNumber(kind, num(3))) line += " v" + MessagingTest::field(as, 26).textOrEmpty();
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
  setFlags(4, 3, 4);
  call("ZQ_NEWCONNECTION", {rt::Value(name)});
  call("ZQ_NEWATOM", {"DATA"});
  call("ZQ_NEWSHELL", {"K"});
  call("ZQ_NEWSUBSHELL", {"P"});
  call("ZQ_CONSET", {rt::Value(name), num(8)});
  for (const std::string& t : targets) call("ZQ_CONSERVER", {rt::Value(t)});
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

Process::Process(std::function<int(Process&)> body) {
  int down[2], up[2];
  if (::pipe(down) != 0 || ::pipe(up) != 0) std::abort();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(down[1]);
    ::close(up[0]);
    in_ = down[0];
    out_ = up[1];
    ::_exit(body(*this));
  }
  ::close(down[0]);
  ::close(up[1]);
  in_ = up[0];
  out_ = down[1];
}

Process::~Process() {
  if (pid_ > 0) {
    ::close(out_);
    out_ = -1;
    wait();
  }
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
}

void Process::send(const std::string& line) {
  const std::string l = line + "\n";
  if (::write(out_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) std::abort();
}

bool Process::readable(int ms) const {
  if (buffered_.find('\n') != std::string::npos) return true;
  pollfd p{in_, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

std::string Process::receive(int ms) {
  for (;;) {
    if (size_t nl = buffered_.find('\n'); nl != std::string::npos) {
      std::string line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return line;
    }
    if (!readable(ms)) return "";
    char buf[512];
    const ssize_t n = ::read(in_, buf, sizeof buf);
    if (n <= 0) return "";
    buffered_.append(buf, static_cast<size_t>(n));
  }
}

void Process::kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int Process::wait() {
  int status = 0;
  if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace zqtest
