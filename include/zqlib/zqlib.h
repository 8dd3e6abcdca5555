// The runtime library ZQLIB: its state lives in public variables, its
// procedures are called by name.
#pragma once

namespace zqlib {
// Registers the library's procedures as the module "ZQLIB".
void registerModule();
}  // namespace zqlib
