// Names of the table layer's procedures that other layers call by name.
#pragma once

#include <string_view>

namespace dbf::name {
inline constexpr std::string_view kDbCloseAll = "DBCLOSEALL";
}  // namespace dbf::name
