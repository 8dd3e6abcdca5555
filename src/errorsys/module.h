// The module's procedures, as the registry calls them.
#pragma once

#include "rt/rt.h"

namespace errorsys {

[[noreturn]] void showError(const rt::Value& report, const rt::ErrorPtr& e);
void resetHandler();

rt::Value procErrorsys(rt::Args& a);
rt::Value procDefError(rt::Args& a);
rt::Value procErrorMessage(rt::Args& a);
rt::Value procShowError(rt::Args& a);
rt::Value procShowDetailError(rt::Args& a);

rt::Value procSetErrorLogFile(rt::Args& a);
rt::Value procHtmlErrorLog(rt::Args& a);
rt::Value procHtmlIni(rt::Args& a);
rt::Value procHtmlLineText(rt::Args& a);
rt::Value procHtmlLine(rt::Args& a);
rt::Value procHtmlEnd(rt::Args& a);

rt::Value procEsMap(rt::Args& a);

// The Win32 wrapper unit, appended to the module.
void registerWrappers();

}  // namespace errorsys
