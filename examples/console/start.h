// What every example does first: the runtime started as the calculator
// starts it, and a section of definitions opened. It includes only installed
// headers, so that a program built on the installed package can use it too.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbf/dbf.h"
#include "errorsys/errorsys.h"
#include "errorsys/names.h"
#include "kit/kit.h"
#include "rt/rt.h"
#include "zqlib/names.h"
#include "zqlib/sections.h"
#include "zqlib/zqlib.h"

namespace example {

// The program's own module first, so that its first procedure is the start
// procedure; then the kit, ZQLIB, the error reporter, the table layer and
// the built-in functions. ERRORSYS makes DEFERROR the handler of every
// run-time error from there on (the HTML log "ErrorLog.htm" beside the
// program, the "Runtime Error" box, exit code 0) and starts the kit; ZQ_ON
// creates the runtime's state, with no server yet. Without the FLTK back end
// (zqlib::kit_fltk and kit::useFltk()) the kit stays headless: it draws
// nothing.
inline void startRuntime(std::string_view module, rt::ProcTable procs) {
  rt::registerModule(module, {procs});
  kit::registerModule();
  zqlib::registerModule();
  errorsys::registerModule();
  dbf::registerModule();
  rt::registerBuiltins();
  rt::setDecimalsSetting(2);
  rt::call(errorsys::name::kErrorSys);
  rt::runInitProcedures();
  rt::call(zqlib::name::kOn);
}

// Opens a section of definitions (zqlib/sections.h): the builders take
// their meaning from the three flags it assigns.
inline void open(const zqlib::Section& s) {
  rt::assign("ZQ_FLAG", rt::Value::integer(s.flag));
  rt::assign("ZQ_FLAG2", rt::Value::integer(s.flag2));
  rt::assign("ZQ_FLAG3", rt::Value::integer(s.flag3));
}

inline rt::Value num(int64_t n) { return rt::Value::integer(n); }

}  // namespace example
