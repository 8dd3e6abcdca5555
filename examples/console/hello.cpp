// A console program on ZQLIB: the runtime started without the calculator, a
// procedure written in C++, bound to an address and called by it, with and
// without an argument list, and called by name from a text evaluated at run
// time.
#include <cstdio>
#include <string>

#include "start.h"

namespace {

using example::num;

// A procedure takes its arguments counted from 1 (a missing one reads as
// NIL) and returns a value.
rt::Value GREET(rt::Args& a) {
  const std::string who = a[1].isText() ? a[1].text() : "world";
  std::printf("Hello, %s\n", who.c_str());
  return num(static_cast<int64_t>(who.size()));
}

// The start procedure: the first procedure of the first module.
rt::Value HELLO(rt::Args&) {
  rt::call(zqlib::name::kNewServer, {"Hello", "Slave", "000"});  // server 1, now active
  example::open(zqlib::section::kCircuits);
  rt::call(zqlib::name::kNewCircuit, {"Main"});
  rt::call(zqlib::name::kNewBranch, {"Main"});
  rt::call(zqlib::name::kNResis, {"Greet"});
  rt::call(zqlib::name::kNewR, {"GREET()", "Circuits\\Main\\Main\\Greet"});

  rt::call(zqlib::name::kCallR, {"Circuits\\Main\\Main\\Greet"});
  // An argument list in place of the bound text's "()".
  const rt::Value length = rt::call(zqlib::name::kCallR, {"Circuits\\Main\\Main\\Greet('library')"});
  std::printf("GREET gave %s\n", rt::allTrim(rt::str(length.number())).c_str());
  const rt::Value twice = rt::eval("GREET('evaluator') * 2");
  std::printf("GREET('evaluator') * 2 = %s\n", rt::allTrim(rt::str(twice.number())).c_str());
  return {};
}

constexpr rt::ProcDef kProcs[] = {{"HELLO", HELLO}, {"GREET", GREET}};

}  // namespace

int main() {
  example::startRuntime("HELLO", kProcs);
  rt::call(rt::startProcedure()->name);
  return 0;
}
