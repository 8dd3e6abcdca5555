// The selected area (slots 1 to 3) of the active server.
#pragma once

#include "zqlib/data/electrons.h"

namespace zqlib::data {

// The selected area resolved level by level for a server (the active one):
// its first atom whose upper-cased name begins with the upper-cased slot-1
// name, then the first shell of that atom, then the first subshell of both,
// each the same way. A level not found, or whose slot holds no text, is NIL.
electrons::AreaIds selectedArea(const rt::Value& server);

}  // namespace zqlib::data
