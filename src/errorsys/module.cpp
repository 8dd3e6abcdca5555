#include "errorsys/errorsys.h"
#include "errorsys/module.h"
#include "kit/kit.h"

namespace errorsys {

namespace {

const kit::ErrorReporter kReporter = {
    .setLogFile = setErrorLogFile,
    .openLog = htmlErrorLog,
    .logLine = htmlLineText,
    .logRule = htmlLine,
    .closeLog = htmlEnd,
    .showError = [](const std::string& report) { showError(rt::Value(report), nullptr); },
};

void reset() {
  resetHandler();
  resetWrappers();
}
}  // namespace

void registerModule() {
  rt::registerModule("ERRORSYS", {kHandlerProcs, kLogProcs, kMapProcs, kWrapperProcs});
  rt::addResetHook(&reset);
  kit::setErrorReporter(&kReporter);
}

}  // namespace errorsys
