/*
 * Fills the library's tables through its own ZQ_ calls and puts one recording procedure behind the
 * bound methods, so a test can compare what ran with what it expected. Each recorded call goes to
 * calls(), then a body registered through onCall, if there is one, supplies the result. Both
 * stores are function-local statics that outlive a test, which is why SetUp empties them.
 * expectQuit instead runs its body in a child process and compares the text written to standard
 * output.
 */
#include "objects_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>

namespace zqtest {

std::ostream& operator<<(std::ostream& os, const MethodCall& c) {
  os << c.proc << "(";
  for (size_t i = 0; i < c.args.size(); ++i) os << (i ? ", " : "") << c.args[i];
  return os << ") runs " << c.runs << " self '" << c.self << "' server " << c.server;
}

namespace {

std::map<std::string, std::function<rt::Value(rt::Args&)>>& bodies() {
  static std::map<std::string, std::function<rt::Value(rt::Args&)>> b;
  return b;
}

rt::Value recordingMethod(rt::Args& args) {
  MethodCall c;
  c.proc = std::string(rt::procName(0));
  for (int i = 1; i <= args.count(); ++i) c.args.push_back(describe(args[i]));
  c.runs = rt::call("ZQ_CASMETHOD").isTrue();
  c.server = var("ZQ_AS").asInt();
  const rt::Value& self = tableOf("ZQ_SERVERS").at(static_cast<size_t>(c.server)).list().at(38);
  c.self = self.isText() ? self.text() : describe(self);
  // Stored before the body runs, so an outer method is listed ahead of those it calls: A.OUTER,
  // then B.INNER.
  ObjectsTest::calls().push_back(c);
  auto it = bodies().find(c.proc);
  return it == bodies().end() ? rt::Value() : it->second(args);
}

[[noreturn]] void runAsProgram(const std::function<void()>& body, const std::string& out) {
  // Text still buffered would otherwise be flushed into the output file after dup2 and spoil the
  // comparison.
  std::fflush(stdout);
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 1);
  rt::setConsole(nullptr);
  try {
    body();
  } catch (const rt::QuitSignal&) {
    rt::exitProcess(rt::depth() == 0 ? 0 : 6);  // 6: frames left standing
  }
  rt::exitProcess(5);  // 5: no quit
}

}  // namespace

void ObjectsTest::SetUp() {
  DataTest::SetUp();
  calls().clear();
  bodies().clear();
}

std::vector<MethodCall>& ObjectsTest::calls() {
  static std::vector<MethodCall> c;
  return c;
}

void ObjectsTest::attributes(const char* atom, const char* shell, const char* subshell,
                             std::initializer_list<const char*> names) {
  setFlags(1, 1, 1);
  call("ZQ_NEWATOM", {atom});
  call("ZQ_NEWSHELL", {shell});
  call("ZQ_NEWSUBSHELL", {subshell});
  for (const char* n : names) call("ZQ_NEWVAR", {n, num(1), rt::Value()});
}

void ObjectsTest::methods(const char* circuit, const char* branch, std::initializer_list<const char*> names,
                          bool bind) {
  setFlags(4, 3, 2);
  call("ZQ_NEWCIRCUIT", {circuit});
  call("ZQ_NEWBRANCH", {branch});
  for (const char* n : names) {
    call("ZQ_NRESIS", {n});
    if (!bind) continue;
    // Circuit C, branch B and name GO give C_B_GO, bound as C_B_GO() to Circuits\C\B\GO.
    const std::string proc = rt::upper(std::string(circuit) + "_" + branch + "_" + n);
    rt::standIn(proc, recordingMethod);
    call("ZQ_NEWR",
         {rt::Value(proc + "()"), rt::Value(std::string("Circuits\\") + circuit + "\\" + branch + "\\" + n)});
  }
}

void ObjectsTest::systemPart() {
  defineLevel3Data();
  methods("SYS_C1", "B1",
          {"CONNECT", "SENDDATA", "DATAARRIVAL", "CLOSE", "STARTUP", "SENDVETO", "NEW_CONNECTION", "LISTEN"}, false);
  // B2 joins SYS_C1 because that circuit was the last one created, so this must follow the methods
  // call.
  call("ZQ_NEWBRANCH", {"B2"});
  call("ZQ_NRESIS", {"MAIN"});
  const std::pair<const char*, const char*> bindings[] = {
      {"muzSLC1()", "Circuits\\SYS_C1\\B1\\CONNECT"},        {"muzSLC2()", "Circuits\\SYS_C1\\B1\\SENDDATA"},
      {"muzSLC3()", "Circuits\\SYS_C1\\B1\\DATAARRIVAL"},    {"muzSLC4()", "Circuits\\SYS_C1\\B1\\CLOSE"},
      {"muzSLC5()", "Circuits\\SYS_C1\\B1\\STARTUP"},        {"muzSLC7()", "Circuits\\SYS_C1\\B1\\SENDVETO"},
      {"muzSLC8()", "Circuits\\SYS_C1\\B1\\NEW_CONNECTION"}, {"muzSLC9()", "Circuits\\SYS_C1\\B2\\MAIN"},
      {"muzSLC10()", "Circuits\\SYS_C1\\B1\\LISTEN"},
  };
  for (const auto& [text, address] : bindings) {
    // Drops the closing parentheses: muzSLC5() has nine characters and the first seven name the
    // procedure.
    rt::standIn(std::string_view(text).substr(0, std::string_view(text).size() - 2), recordingMethod);
    call("ZQ_NEWR", {text, address});
  }
}

void ObjectsTest::onCall(const std::string& proc, std::function<rt::Value(rt::Args&)> body) {
  bodies()[proc] = std::move(body);
}

std::string ObjectsTest::serverField(int n) {
  return describe(
      tableOf("ZQ_SERVERS").at(static_cast<size_t>(var("ZQ_AS").asInt())).list().at(static_cast<size_t>(n)));
}

void ObjectsTest::expectQuit(const std::function<void()>& body, const std::string& output) {
  TempDir dir;
  const std::string out = dir / "stdout";
  // The exit assertion matches only standard error, so standard output travels through a file.
  // Calls recorded in the child never reach this process.
  EXPECT_EXIT(runAsProgram(body, out), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(rt::readFile(out), output);
}

}  // namespace zqtest
