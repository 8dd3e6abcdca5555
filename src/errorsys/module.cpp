#include "errorsys/errorsys.h"
#include "errorsys/module.h"
#include "kit/kit.h"

namespace errorsys {

namespace {

const kit::ErrorReporter kReporter = {
    .setLogFile = setErrorLogFile,
    .openLog = htmlErrorLog,
    // The kit's lines are plain text, all of it from outside but the frame.
    .logLine = [](int log, std::string_view text) { htmlLineText(log, htmlEscaped(text)); },
    .logRule = htmlLine,
    .closeLog = htmlEnd,
    .showError = [](const std::string& report) { showError(rt::Value(report), nullptr); },
};

void reset() {
  resetHandler();
  resetWrappers();
  resetLog();
}
}  // namespace

void registerModule() {
  rt::registerModule("ERRORSYS", {kHandlerProcs, kLogProcs, kMapProcs, kWrapperProcs});
  rt::addResetHook(&reset);
  kit::setErrorReporter(&kReporter);
}

}  // namespace errorsys
