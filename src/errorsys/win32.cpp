// The Win32 wrapper unit: single window-system operations callable by name.
#include "errorsys/module.h"

namespace errorsys {

void registerWrappers() {}

}  // namespace errorsys
