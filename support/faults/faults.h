// Faults injected where the table layer meets the system: every pwrite,
// fsync and fstat of a program linked with this passes here first. A
// process forked after a fault is set has it too.
#pragma once

#include <chrono>
#include <functional>

namespace faults {

struct Injected {
  int pwriteFailsAt = 0, fsyncFailsAt = 0;  // the nth call from now fails with err (0: none fails)
  int err = 0;
  std::function<void()> duringFstat;        // runs at the end of each fstat while set
  std::chrono::microseconds fsyncDelay{0};  // every fsync takes this much longer, as on a slow disk
};
extern Injected injected;

}  // namespace faults
