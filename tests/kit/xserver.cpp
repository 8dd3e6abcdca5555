/*
 * Runs a private X server with a window manager for the tests and offers helpers to start
 * programs, run the FLTK loop and inspect windows and pixels. Starting tries display numbers in
 * turn, waits for the server to report itself, exports the display and then waits for the window
 * manager. The process ids of both are kept so that stopping can end and reap them. The window and
 * pixel helpers work on FLTK's own connection, so the display must have been opened by FLTK before
 * they are called.
 */
#include "xserver.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace kittest {
namespace {

// Zero means not started by this process. Both stay zero when the display came from
// KIT_TEST_DISPLAY, so stopXServer leaves a server owned by another process running.
pid_t xvfb = 0, wm = 0;

// Starts a program with stdin and stderr on /dev/null and stdout on `outFd`
// (or /dev/null); it gets SIGTERM when this process ends, however it ends.
pid_t spawn(const std::vector<std::string>& argv, int outFd = -1, int keepFd = -1) {
  // The pointer array is built before the fork, so the child need not allocate memory. It points
  // into `argv` and ends with the null that execvp requires.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " + argv[0]);
  if (pid == 0) {
    // The setting survives execvp, so it holds for the started program too.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(outFd >= 0 ? outFd : devnull, 1);
    dup2(devnull, 2);
    // Comes after the dup2 calls, because it closes `outFd` itself. A child that kept a stray copy
    // of a pipe's write end would stop the reader from ever seeing end of file.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != keepFd) close(fd);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and buffered output copied
    // from the parent.
    _exit(127);
  }
  return pid;
}

// Polls every 20 ms without running the message loop. The last check after the deadline means
// `done` is asked at least once, even with zero seconds.
bool waitUntil(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// The tests' own display numbers, then more when parallel runs hold those.
std::vector<int> displayNumbers() {
  std::vector<int> n;
  for (int i = 91; i <= 99; ++i) n.push_back(i);
  for (int i = 191; i <= 299; ++i) n.push_back(i);
  return n;
}

// Opens a connection of its own for each probe, as FLTK's may not exist yet. A window manager that
// follows the EWMH convention sets this property on the root window, so exactly one window item
// means it is running.
bool wmReady(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  Atom type;
  int format;
  unsigned long n = 0, after;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                     XA_WINDOW, &type, &format, &n, &after, &data);
  if (data) XFree(data);
  XCloseDisplay(d);
  return n == 1;
}

}  // namespace

void startXServer() {
  if (const char* d = std::getenv("KIT_TEST_DISPLAY")) {
    setenv("DISPLAY", d, 1);
    return;
  }
  for (int n : displayNumbers()) {
    std::string number = std::to_string(n);
    std::string display = std::string(":").append(number);
    // A cheap first filter only; a server that takes the number between this check and the start
    // is caught by the empty answer below.
    if (std::filesystem::exists(std::string("/tmp/.X").append(number).append("-lock"))) continue;
    // Xvfb writes the number on -displayfd once it holds the display, and
    // ends without a word when another server has it. Without -noreset the
    // server resets whenever its last client leaves (our readiness probe),
    // and a window manager connecting meanwhile is turned away.
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    xvfb = spawn({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset", "-displayfd",
                  std::to_string(fds[1])},
                 -1, fds[1]);
    // The parent has to drop its copy of the write end, or the read below would block forever if
    // Xvfb ended without writing.
    close(fds[1]);
    std::string said;
    char buf[32];
    for (ssize_t got; (got = read(fds[0], buf, sizeof buf)) > 0;) {
      said.append(buf, static_cast<size_t>(got));
      if (said.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    // End of file with nothing read means that Xvfb gave up this display, so it is reaped and the
    // next number is tried.
    if (said.empty()) {
      waitpid(xvfb, nullptr, 0);
      xvfb = 0;
      continue;
    }
    // Set before openbox starts, which takes its display from the environment. The second variable
    // sends restarted test programs into the early return at the top.
    setenv("DISPLAY", display.c_str(), 1);
    setenv("KIT_TEST_DISPLAY", display.c_str(), 1);
    wm = spawn({"openbox", "--sm-disable"});
    if (!waitUntil([&] { return wmReady(display); }, 10)) throw std::runtime_error("openbox did not start");
    return;
  }
  throw std::runtime_error("no free display number");
}

void stopXServer() {
  for (pid_t* p : {&wm, &xvfb}) {
    // The guard matters because kill with process id 0 would signal this whole process group. The
    // window manager comes first in the list, so it ends before its server.
    if (*p <= 0) continue;
    kill(*p, SIGTERM);
    waitpid(*p, nullptr, 0);
    *p = 0;
  }
}

void pump(double seconds) {
  // The condition never holds, so the loop runs for the full time.
  pumpUntil([] { return false; }, seconds);
}

bool pumpUntil(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // Sends pending requests and waits until the server has handled them, so that events they
    // cause can be picked up by the wait that follows. The pointer is null until FLTK has opened
    // the display.
    if (fl_display) XSync(fl_display, False);
    Fl::wait(0.01);
    if (done()) return true;
  }
  return done();
}

std::string run(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  pid_t pid = spawn(argv, fds[1]);
  close(fds[1]);
  // With a blocking read the message loop would stand still while the program is silent, and a
  // program waiting for an answer from this process would hang.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  std::string out;
  bool eof = false;
  pumpUntil([&] {
    char buf[4096];
    for (;;) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<size_t>(n));
      else {
        // Zero is end of file; -1 usually means no data yet, so the loop is left with `eof` false
        // and tried again after the next round of events.
        eof = n == 0;
        break;
      }
    }
    return eof;
  }, 10);
  close(fds[0]);
  // After ten seconds without end of file the program is terminated, and whatever it wrote so far
  // is returned.
  if (!eof) kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return out;
}

void runDetached(const std::vector<std::string>& argv) {
  pid_t pid = spawn(argv);
  // Reaped by a thread of its own, so that no zombie is left.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

kit::Rgb screenPixel(int x, int y) {
  // Reading from the root window includes the visible windows on it. The point must lie on the
  // screen, or the server answers with an error.
  XImage* img = XGetImage(fl_display, RootWindow(fl_display, fl_screen), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return {-1, -1, -1};
  unsigned long p = XGetPixel(img, 0, 0);
  XDestroyImage(img);
  // Takes the pixel as 8 bits each of red, green and blue, as on the 24-bit screen: 0xECE9D8 gives
  // 236, 233, 216. The -1 triple above cannot equal a real colour.
  return kit::Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

::Window frameOf(::Window client) {
  ::Window w = client, root, parent, *children = nullptr;
  unsigned int n;
  for (;;) {
    // Climbs from parent to parent until the next one up is the root. A window without a frame is
    // returned itself.
    if (!XQueryTree(fl_display, w, &root, &parent, &children, &n)) return w;
    if (children) XFree(children);
    if (parent == root) return w;
    w = parent;
  }
}

Geometry rootGeometry(::Window w) {
  ::Window root, child;
  int x, y;
  unsigned int width, height, border, depth;
  XGetGeometry(fl_display, w, &root, &x, &y, &width, &height, &border, &depth);
  // Replaces the x and y from XGetGeometry, which are relative to the parent, often the frame,
  // with the position on the root window.
  XTranslateCoordinates(fl_display, w, root, 0, 0, &x, &y, &child);
  return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

std::vector<long> longProperty(::Window w, const char* name) {
  Atom type;
  int format;
  unsigned long n = 0, after;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(fl_display, w, XInternAtom(fl_display, name, False), 0, 1 << 20, False, AnyPropertyType,
                         &type, &format, &n, &after, &data) == Success &&
      format == 32) {
    // Xlib delivers 32-bit items as an array of long, even where long has 64 bits, so reading them
    // as int32_t would give wrong values. A missing property has format 0 and gives an empty list.
    const long* v = reinterpret_cast<const long*>(data);
    out.assign(v, v + n);
  }
  if (data) XFree(data);
  return out;
}

std::vector<std::string> atomProperty(::Window w, const char* name) {
  std::vector<std::string> out;
  for (long a : longProperty(w, name)) {
    char* s = XGetAtomName(fl_display, static_cast<Atom>(a));
    // A null name becomes an empty string, so the result keeps one entry per atom.
    out.push_back(s ? s : "");
    if (s) XFree(s);
  }
  return out;
}

}  // namespace kittest
