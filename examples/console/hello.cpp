// A console program on ZQLIB: the runtime started without the calculator, a
// procedure written in C++, bound to an address and called by it, with and
// without an argument list, and called by name from a text evaluated at run
// time.
#include <cstdio>
#include <string>

#include "dbf/dbf.h"
#include "errorsys/errorsys.h"
#include "errorsys/names.h"
#include "kit/kit.h"
#include "rt/rt.h"
#include "zqlib/names.h"
#include "zqlib/sections.h"
#include "zqlib/zqlib.h"

namespace {

rt::Value num(int64_t n) { return rt::Value::integer(n); }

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
  // The section of circuits, branches and resistances.
  const zqlib::Section& s = zqlib::section::kCircuits;
  rt::assign("ZQ_FLAG", num(s.flag));
  rt::assign("ZQ_FLAG2", num(s.flag2));
  rt::assign("ZQ_FLAG3", num(s.flag3));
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
  // The modules in this order: the program's own first (its first procedure
  // is the start procedure), the kit, ZQLIB, the error reporter, the table
  // layer, the built-in functions. Without the FLTK back end (zqlib::kit_fltk
  // and kit::useFltk()) the kit stays headless: it draws nothing.
  rt::registerModule("HELLO", {kProcs});
  kit::registerModule();
  zqlib::registerModule();
  errorsys::registerModule();
  dbf::registerModule();
  rt::registerBuiltins();
  rt::setDecimalsSetting(2);
  // DEFERROR handles every run-time error from here on: the HTML log
  // "ErrorLog.htm" beside the program, the "Runtime Error" box, exit code 0.
  rt::call(errorsys::name::kErrorSys);
  rt::runInitProcedures();
  rt::call(zqlib::name::kOn);  // the runtime's state, no server yet
  rt::call(rt::startProcedure()->name);
  return 0;
}
