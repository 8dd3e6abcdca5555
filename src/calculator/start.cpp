// The process start: module registration, the error handler, the INIT
// procedures, then the start procedure.
#include <malloc.h>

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
  // Every "=" reads, joins and writes the whole history twice, so texts of
  // its size are allocated and freed several times a press. Left to itself,
  // glibc's malloc maps each such block afresh or trims it from the heap,
  // and the kernel faults every page of it in again: half the cost of a
  // press at 100,000 lines. Kept in the heap, the blocks are reused.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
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
    kit::endProgram();  // a quit ends as any normal end does
  }
}

}  // namespace calculator
