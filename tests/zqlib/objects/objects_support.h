// Shared by the object emulation's tests: a runtime with one server,
// attribute areas and method branches made with the builders, methods that
// record how they were called, and quits run as the program runs them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../data/data_support.h"

namespace zqtest {

// One call of a method procedure: its name, its arguments described, and
// the method flag and current object of the active server at that moment.
struct MethodCall {
  std::string proc;
  std::vector<std::string> args;
  bool runs = false;
  std::string self;
  int64_t server = 0;
  bool operator==(const MethodCall&) const = default;
};
std::ostream& operator<<(std::ostream& os, const MethodCall& c);

class ObjectsTest : public DataTest {
 public:
  // Every call of a method procedure since the test began.
  static std::vector<MethodCall>& calls();

 protected:
  void SetUp() override;

  // A new atom, shell and subshell with a variable electron per name.
  static void attributes(const char* atom, const char* shell, const char* subshell,
                         std::initializer_list<const char*> names);
  // A new circuit and branch with a resistance per name; each resistance R
  // is bound at "Circuits\circuit\branch\R" to the call text PROC() of a
  // recording procedure named circuit_branch_R, upper case (unless `bind`
  // is false).
  static void methods(const char* circuit, const char* branch, std::initializer_list<const char*> names,
                      bool bind = true);
  // The level-3 system part built by hand: the atom DATA, circuit SYS_C1
  // with its branches B1 (the eight methods) and B2 (MAIN), and the nine
  // bindings of "muzSLC1()" ... "muzSLC10()", whose procedures record.
  static void systemPart();
  // What the method procedure `proc` (as methods() names it) does after
  // recording its call; its result is the call's result.
  static void onCall(const std::string& proc, std::function<rt::Value(rt::Args&)> body);

  static void newClass(const char* name, rt::Value parent = {}, rt::Value attributes = {}, rt::Value methods = {}) {
    call("ZQ_NCLASS", {name, std::move(parent), std::move(attributes), std::move(methods)});
  }
  static rt::Value newObject(rt::Value name, const char* className) {
    return call("ZQ_NOBJECT", {std::move(name), className});
  }
  static rt::Value oop2(const std::string& expression) { return rt::call("ZQ_OOP2", {rt::Value(expression)}); }
  static void oop1(const std::string& expression, rt::Value v) {
    rt::call("ZQ_OOP1", {rt::Value(expression), std::move(v)});
  }
  // Field n of the active server's record, described.
  static std::string serverField(int n);

  // Runs `body` in the child of a death test as the program runs its start
  // procedure, with the console on standard output; expects the quit (the
  // procedures unwound, exit code 0) and exactly `output` on standard output.
  static void expectQuit(const std::function<void()>& body, const std::string& output);
};

}  // namespace zqtest
