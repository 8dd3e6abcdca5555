// Helpers shared by the module's units.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "rt/rt.h"

namespace errorsys {

inline constexpr std::string_view kCrLf = "\r\n";

// A number in decimal without blanks, negative ones with a leading minus.
std::string numText(const rt::Number& n);
// Numbers compared for equality; false for anything that is no number.
bool numIs(const rt::Value& v, double n);

// A slot of the kit's state _KIT_SYSDATA, nullptr when the state or the slot
// does not exist (before the kit's start-up).
rt::Value* kitSlot(int slot);
bool logSwitchOn();


}  // namespace errorsys
