// The FLTK back end is still being written: until it lands, choosing it ends
// the process with a line on stderr.
#include <cstdio>
#include <cstdlib>

#include "kit/internal.h"

namespace kit {
Screen& fltkScreen() {
  std::fputs("kit: the FLTK back end is not built yet; use kit::setBackend(kit::Backend::Headless)\n", stderr);
  std::abort();
}
}  // namespace kit
