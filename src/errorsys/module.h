// What the module's units share beyond errorsys.h.
#pragma once

#include "rt/rt.h"

namespace errorsys {

[[noreturn]] void showError(const rt::Value& report, const rt::ErrorPtr& e);

// Each unit's procedures, as the table at its end lists them.
extern const rt::ProcTable kHandlerProcs, kLogProcs, kMapProcs, kWrapperProcs;

// A test's fresh start: the show-details flag true, no report under way,
// and no object of the wrapper unit.
void resetHandler();
void resetWrappers();
void resetLog();

}  // namespace errorsys
