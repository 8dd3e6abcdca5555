// The process start: module registration, the error handler, the INIT
// procedures, then the start procedure.
#include "calculator/calculator.h"
#include "dbf/dbf.h"
#include "errorsys/errorsys.h"
#include "kit/kit.h"
#include "zqlib/zqlib.h"
#include "errorsys/names.h"

namespace calculator {

// The tables of the module's two files: the procedures in their order (MAIN,
// the start procedure, first), then INIT_MAIN$.
extern const rt::ProcTable kCalculatorProcs, kStepProcs;

void registerModule() { rt::registerModule("MAIN", {kCalculatorProcs, kStepProcs}, "INIT_MAIN$"); }

void prepareProcess(std::span<rt::Value> args) {
  registerModule();  // first, so that MAIN is the start procedure
  kit::registerModule();
  zqlib::registerModule();
  errorsys::registerModule();
  dbf::registerModule();
  rt::registerBuiltins();
  rt::setDecimalsSetting(2);
  rt::call(errorsys::name::kErrorSys);
  rt::runInitProcedures(args);
}

void runStartProcedure(std::span<rt::Value> args) {
  try {
    rt::call(rt::startProcedure()->name, args);
  } catch (const rt::QuitSignal&) {
    rt::exitProcess(0);
  }
}

}  // namespace calculator
