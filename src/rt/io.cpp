/*
 * Wraps POSIX file descriptors and a replaceable console. The calls on handles leave their outcome
 * in one shared error number that ferror() returns, so it must be read before the next such call
 * replaces it; fileExists() and readFile() do not touch it. Console output goes through console(),
 * which picks the installed console or else standard input and output.
 */
#include "rt/io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace rt {
namespace {

int g_ferror = 0;

// The callers' temporary path string lives until this has returned, so freeing it cannot disturb
// errno before it is read.
int track(int fd) {
  g_ferror = fd < 0 ? errno : 0;
  return fd < 0 ? -1 : fd;
}

struct StdConsole final : Console {
  void write(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // consoleLine() puts its newline first, so without the flush a line-buffered stdout would hold
    // the text back.
    std::fflush(stdout);
  }
  int waitKey() override { return std::getchar(); }
};

Console* g_console = nullptr;

// Colour letters of the console specs ("W+/B"): N black, B blue, G green,
// BG cyan, R red, RB magenta, GR brown, W white; "+" makes it bright.
int colourIndex(std::string_view s) {
  if (s == "N" || s.empty()) return 0;
  if (s == "R") return 1;
  if (s == "G") return 2;
  if (s == "GR" || s == "RG") return 3;
  if (s == "B") return 4;
  if (s == "RB" || s == "BR") return 5;
  if (s == "BG" || s == "GB") return 6;
  return 7;
}

}  // namespace

bool fileExists(std::string_view path) {
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0;
}

void keepRunningPastFileSizeLimit() {
  // Once ignored, the signal no longer ends the process: a write past the limit fails with EFBIG
  // and takes the error path of fwrite().
  static const bool once = [] { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();
  (void)once;
}

int fcreate(std::string_view path) {
  keepRunningPastFileSizeLimit();
  return track(::open(std::string(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

int fopen(std::string_view path, int mode) {
  keepRunningPastFileSizeLimit();
  // Only the two low bits count: 1 writes, 2 does both, 0 and 3 read; 66 & 3 is 2, so 66 opens for
  // both.
  int flags = (mode & 3) == 1 ? O_WRONLY : (mode & 3) == 2 ? O_RDWR : O_RDONLY;
  return track(::open(std::string(path).c_str(), flags | O_CLOEXEC));
}

int64_t fseek(int handle, int64_t offset, int origin) {
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(handle, offset, whence);
  g_ferror = r < 0 ? errno : 0;
  // A failed seek returns 0, as a seek to the start does; ferror() tells them apart.
  return r < 0 ? 0 : r;
}

int64_t fwrite(int handle, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      g_ferror = errno;
      return static_cast<int64_t>(done);
    }
    done += static_cast<size_t>(n);
  }
  g_ferror = 0;
  return static_cast<int64_t>(done);
}

bool fwriteWhole(int handle, std::string_view bytes) {
  const off_t at = ::lseek(handle, 0, SEEK_END);
  if (at < 0) {
    g_ferror = errno;
    return false;
  }
  if (fwrite(handle, bytes) == static_cast<int64_t>(bytes.size())) return true;
  const int err = g_ferror;
  // If 30 of 50 bytes went onto a 100-byte file, it is cut from 130 back to 100; the position
  // moves back too, or the next write would leave a gap of zero bytes.
  if (::ftruncate(handle, at) == 0) ::lseek(handle, at, SEEK_SET);
  g_ferror = err;
  return false;
}

bool fclose(int handle) {
  int r = ::close(handle);
  g_ferror = r < 0 ? errno : 0;
  return r == 0;
}

int ferror() { return g_ferror; }

// A pipe, a device or a folder reads as a missing file: O_NONBLOCK keeps
// the open of a pipe from waiting for a writer, and nothing but a regular
// file is read.
std::string readFile(std::string_view path) {
  const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
      if (n > 0)
        text.append(buf, static_cast<size_t>(n));
      else if (errno != EINTR) {
        // A partial text is dropped, so a failed read gives the same empty text as a missing file.
        text.clear();
        break;
      }
    }
  }
  ::close(fd);
  return text;
}

Console& console() {
  static StdConsole std;
  return g_console ? *g_console : std;
}

// Not owned: the console must outlive its use here; nullptr brings back the standard one.
void setConsole(Console* c) { g_console = c; }

void consoleSetColor(std::string_view spec) {
  std::string_view fg = spec.substr(0, spec.find('/'));
  std::string_view bg = spec.find('/') == std::string_view::npos ? "N" : spec.substr(spec.find('/') + 1);
  bool bright = !fg.empty() && fg.back() == '+';
  if (bright) fg.remove_suffix(1);
  if (!bg.empty() && bg.back() == '*') bg.remove_suffix(1);
  // "W+/B" gives 90 + 7 and 40 + 4, so codes 97 and 44; without a "/" the background is black.
  std::string esc = "\x1b[" + std::to_string((bright ? 90 : 30) + colourIndex(fg)) + ";" +
                    std::to_string(40 + colourIndex(bg)) + "m";
  console().write(esc);
}

void consoleClear() { console().write("\x1b[2J\x1b[H"); }

void consoleLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line += '\n';
  line += text;
  console().write(line);
}

int consoleWaitKey() { return console().waitKey(); }

}  // namespace rt
