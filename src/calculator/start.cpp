// The process start: module registration, the error handler, the INIT
// procedures, then the start procedure.
#include "calculator/calculator.h"
#include "dbf/dbf.h"
#include "errorsys/errorsys.h"
#include "kit/kit.h"
#include "zqlib/zqlib.h"

namespace calculator {

void prepareProcess(std::span<rt::Value> args) {
  registerModule();  // first, so that MAIN is the start procedure
  kit::registerModule();
  zqlib::registerModule();
  errorsys::registerModule();
  dbf::registerModule();
  rt::registerBuiltins();
  rt::setDecimalsSetting(2);
  rt::call("ERRORSYS");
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
