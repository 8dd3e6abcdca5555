/*
 * Brings the runtime to a fresh state for one test. The order matters: reset, register the modules
 * with the test's own first, install ERRORSYS, run the init procedures, then set both output
 * paths.
 */
#include "support.h"

#include "dbf/dbf.h"
#include "errorsys/errorsys.h"
#include "kit/kit.h"

namespace errorsys_test {

void startProcess(std::initializer_list<rt::ProcDef> mainProcs, const std::string& logPath,
                  const std::string& boxLogPath) {
  rt::resetForTests();
  kit::useHeadless();
  rt::registerModule("MAIN", mainProcs);
  kit::registerModule();
  errorsys::registerModule();
  dbf::registerModule();
  rt::registerBuiltins();
  rt::call("ERRORSYS");
  rt::runInitProcedures();
  rt::call("_SETERRORLOGFILE", {logPath});
  kit::headless::setBoxLogPath(boxLogPath);
}

std::string boxes(const std::string& boxLogPath) { return rt::readFile(boxLogPath); }

}  // namespace errorsys_test
