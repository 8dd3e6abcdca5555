// The icons the kit draws itself: 32 x 32 pixels of the 16 standard colours.
#pragma once

#include <string_view>

#include "kit/model.h"

namespace kit {

inline constexpr int kIconSize = 32;

// The rows of the named icon (case-free), each kIconSize characters: "0"-"9",
// "A"-"F" index the 16 colours, "." is transparent. nullptr when unknown.
const char* const* iconRows(std::string_view name);
// The colour of an index character ("0"-"9", "A"-"F").
Rgb iconColor(char index);

}  // namespace kit
