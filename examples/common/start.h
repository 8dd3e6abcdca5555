// What every example does first: the runtime started as the calculator
// starts it, and the sections of definitions.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbf/dbf.h"
#include "errorsys/errorsys.h"
#include "errorsys/names.h"
#include "kit/kit.h"
#include "rt/rt.h"
#include "zqlib/names.h"
#include "zqlib/zqlib.h"

namespace example {

// The program's own module first, so that its first procedure is the start
// procedure; then the kit, ZQLIB, the error reporter, the table layer and
// the built-in functions. ERRORSYS makes DEFERROR the handler of every
// run-time error and starts the kit; ZQ_ON creates the runtime's state.
// Without the FLTK back end the kit stays headless: it draws nothing.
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

// The builders take their meaning from the flags ZQ_FLAG, ZQ_FLAG2 and
// ZQ_FLAG3, set before each section of definitions. Vetos, channels and
// connections need ZQ_FLAG 4 too, or their atom, shell and subshell calls
// would define data as well.
enum class Section { Data, Circuits, VetosAndChannels, Connections };
inline void open(Section s) {
  const auto set = [](int64_t flag, int64_t flag2, int64_t flag3) {
    rt::assign("ZQ_FLAG", rt::Value::integer(flag));
    rt::assign("ZQ_FLAG2", rt::Value::integer(flag2));
    rt::assign("ZQ_FLAG3", rt::Value::integer(flag3));
  };
  switch (s) {
    case Section::Data: set(1, 1, 1); break;  // atoms, shells, subshells, electrons
    case Section::Circuits: set(4, 3, 2); break;  // circuits, branches, resistances
    case Section::VetosAndChannels: set(4, 3, 3); break;
    case Section::Connections: set(4, 3, 4); break;
  }
}

inline rt::Value num(int64_t n) { return rt::Value::integer(n); }

}  // namespace example
