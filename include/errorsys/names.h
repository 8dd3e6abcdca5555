// Names of the error reporter's procedures that other layers call by name.
#pragma once

#include <string_view>

namespace errorsys::name {
inline constexpr std::string_view kErrorSys = "ERRORSYS";
inline constexpr std::string_view kDefError = "DEFERROR";
}  // namespace errorsys::name
