// Starts a program and reports how long it took until a top-level window of
// it was mapped, the CPU time it had used by then (all its threads, to the
// nanosecond the scheduler counts), then its resident memory once it has
// settled:
//   first_map SETTLE_MS PROGRAM [ARGS...]  ->  "<ms to map> <CPU ms to map> <rss kB>"
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

long rssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// CPU time of every thread of the process so far, in milliseconds.
double cpuMs(pid_t pid) {
  double ns = 0;
  std::error_code ec;
  for (const auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(t.path() / "schedstat");
    double run = 0;
    if (in >> run) ns += run;
  }
  return ns / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SETTLE_MS PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const int settleMs = std::atoi(argv[1]);
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, True);

  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  const int fd = ConnectionNumber(dpy);
  double ms = -1, cpu = -1;
  while (ms < 0) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect) {
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        cpu = cpuMs(pid);
        break;
      }
    }
    if (ms >= 0) break;
    if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(20) || waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "%s mapped no window\n", argv[2]);
      kill(pid, SIGKILL);
      return 1;
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tv{0, 2000};
    select(fd + 1, &fds, nullptr, nullptr, &tv);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
  long rss = rssKb(pid);
  kill(pid, SIGTERM);
  for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) != pid; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::printf("%.1f %.1f %ld\n", ms, cpu, rss);
  XCloseDisplay(dpy);
  return 0;
}
