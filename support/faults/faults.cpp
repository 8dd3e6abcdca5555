/*
 * Replaces pwrite, fsync and fstat for the whole program by defining them under their C names.
 * Each one consults the shared settings in `injected`, then either fails by itself or hands on to
 * the next definition that dlsym finds.
 */
#include "faults.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace faults {

Injected injected;

namespace {

// Counts down and is true once: from 3, the calls leave 2, 1 and 0, and the third is due. At 0 it
// stays off until set again.
bool due(int& countdown) { return countdown > 0 && --countdown == 0; }

template <class Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace
}  // namespace faults

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  static const auto real = faults::next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (faults::due(faults::injected.pwriteFailsAt)) {
    errno = faults::injected.err;
    return -1;
  }
  return real(fd, buf, n, offset);
}

extern "C" int fsync(int fd) {
  static const auto real = faults::next<int (*)(int)>("fsync");
  if (faults::due(faults::injected.fsyncFailsAt)) {
    errno = faults::injected.err;
    return -1;
  }
  if (faults::injected.fsyncDelay.count() > 0) std::this_thread::sleep_for(faults::injected.fsyncDelay);
  return real(fd);
}

extern "C" int fstat(int fd, struct stat* st) {
  static const auto real = faults::next<int (*)(int, struct stat*)>("fstat");
  const int rc = real(fd, st);
  // Emptied while it runs, so an fstat made by the hook doesn't start it again.
  if (auto during = std::exchange(faults::injected.duringFstat, nullptr)) {
    during();  // lands just after the size was taken
    faults::injected.duringFstat = std::move(during);
  }
  return rc;
}
