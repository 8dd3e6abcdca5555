// "=" pressed again and again with a long history, on the real FLTK widget
// under an X server of the benchmark's own, and through the headless kit
// beside it. A press on the screen is the button's callback (what a click
// runs), then the drawing of what it changed, until the X server has done it.
// The run ends with the figures side by side and the target.
#include <benchmark/benchmark.h>
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "calculator/calculator.h"
#include "kit/kit.h"
#include "kit/model.h"
#include "kit/names.h"

namespace {

constexpr int kLines[] = {1000, 10000, 100000};

// A history of `lines` lines as presses leave it.
std::string historyOf(int lines) {
  std::string h;
  for (int i = 0; i < lines; i += 2) {
    if (i > 0) h += "\r\n";
    h += std::to_string(1000 + i) + "*7/2\r\n---> " + std::to_string((1000 + i) * 7 / 2) + ".00";
  }
  return h;
}

pid_t spawn(const char* const* argv, int keepFd = -1) {
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    for (int fd = 0; fd < 1024; ++fd)
      if (fd != keepFd) close(fd);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  return pid;
}

bool windowManagerRuns() {
  Display* d = XOpenDisplay(nullptr);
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

// Xvfb on a display it picks itself, with openbox, as a user's desktop has a
// window manager; both end with this process.
bool startXServer() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  char fd[16];
  std::snprintf(fd, sizeof fd, "%d", fds[1]);
  const char* const xvfb[] = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
                              nullptr};
  spawn(xvfb, fds[1]);
  close(fds[1]);
  char display[16] = ":";
  size_t n = 1;
  while (n + 1 < sizeof display && read(fds[0], display + n, 1) == 1 && display[n] != '\n') ++n;
  close(fds[0]);
  if (n == 1) return false;
  display[n] = '\0';
  setenv("DISPLAY", display, 1);
  const char* const openbox[] = {"openbox", "--sm-disable", nullptr};
  spawn(openbox);
  for (int i = 0; i < 500 && !windowManagerRuns(); ++i) usleep(20000);
  return windowManagerRuns();
}

Fl_Widget* widgetAt(Fl_Group* g, int x, int y) {
  for (int i = 0; i < g->children(); ++i) {
    Fl_Widget* c = g->child(i);
    if (c->x() == x && c->y() == y) return c;
    if (Fl_Group* sub = c->as_group())
      if (Fl_Widget* w = widgetAt(sub, x, y)) return w;
  }
  return nullptr;
}

// What runs where the window's message loop would: the presses.
std::function<void()> gPresses;
rt::ProcFn gActivate = nullptr;

// The activation shows the window as the program does, then runs the
// presses in place of the loop, on the same call stack.
rt::Value activateThenPress(rt::Args& a) {
  rt::Value args[] = {a[1], rt::Value(true)};
  rt::Args noWait(args);
  gActivate(noWait);
  gPresses();
  return {};
}

// The program up to its window, the history set, the input "1234*5678/9";
// `presses` then runs inside the activation.
void runProgram(kit::Backend backend, const std::string& history, std::function<void()> presses) {
  rt::resetForTests();
  kit::setBackend(backend);
  calculator::prepareProcess({});
  gActivate = rt::standIn(kit::name::kActivateWindow, activateThenPress);
  gPresses = [&history, presses] {
    rt::call(kit::name::kSetProperty, {"win1", "edit1", "Value", history});
    rt::call(kit::name::kSetProperty, {"win1", "text1", "Value", "1234*5678/9"});
    presses();
  };
  calculator::runStartProcedure({});
}

// Each press evaluates the result of the one before: the history grows by
// two lines a press, as it does for a user.
void checkGrown(benchmark::State& state, const std::string& history) {
  const rt::Value after = rt::call(kit::name::kGetProperty, {"win1", "edit1", "Value"});
  if (!after.isText() || !after.text().starts_with(history + "\r\n1234*5678/9\r\n---> 778516.89"))
    state.SkipWithError("the press did not add the expression and its result");
  state.counters["history_bytes"] = static_cast<double>(history.size());
}

void BM_EqualsHeadless(benchmark::State& state) {
  const std::string history = historyOf(static_cast<int>(state.range(0)));
  runProgram(kit::Backend::Headless, history, [&] {
    for (auto _ : state) kit::headless::click("win1", "btnequal");
    checkGrown(state, history);
  });
}

void BM_EqualsOnTheWidget(benchmark::State& state) {
  const std::string history = historyOf(static_cast<int>(state.range(0)));
  runProgram(kit::Backend::Fltk, history, [&] {
    const kit::Element* b = kit::control("win1", "btnequal");
    Fl_Window* win = Fl::first_window();
    Fl_Widget* button = win && b ? widgetAt(win, b->col, b->row + 20) : nullptr;  // below the menu bar
    if (!dynamic_cast<Fl_Button*>(button)) {
      state.SkipWithError("no \"=\" button on the screen");
      return;
    }
    Fl::flush();
    XSync(fl_display, False);
    for (auto _ : state) {
      button->do_callback();
      Fl::flush();
      XSync(fl_display, False);
    }
    checkGrown(state, history);
  });
}

void lines(benchmark::internal::Benchmark* b) {
  for (int n : kLines) b->Arg(n);
  b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_EqualsHeadless)->Apply(lines);
BENCHMARK(BM_EqualsOnTheWidget)->Apply(lines);

// The median of each case's repetitions, in microseconds, by name.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[r.run_name.str()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  if (!startXServer()) {
    std::fprintf(stderr, "cannot start Xvfb and openbox\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto median = [&](const char* bm, int lines) {
    char name[128];
    std::snprintf(name, sizeof name, "%s/%d/min_time:0.300/repeats:5/real_time", bm, lines);
    return reporter.medians[name];
  };
  std::printf("\n%-10s %16s %16s\n", "history", "widget (us)", "headless (us)");
  for (int n : kLines)
    std::printf("%-10d %16.1f %16.1f\n", n, median("BM_EqualsOnTheWidget", n), median("BM_EqualsHeadless", n));
  const double worst = median("BM_EqualsOnTheWidget", 100000);
  std::printf("\"=\" on the real widget at 100000 lines: %.0f us a press (target: under 1000 us)\n", worst);
  benchmark::Shutdown();
  rt::resetForTests();
  return 0;
}
