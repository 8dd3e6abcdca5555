// "=" pressed again and again with a long history, on the real FLTK widget
// under an X server of the benchmark's own (the GUI tests' one), and through
// the headless kit beside it. A press on the screen is what the button's
// callback runs, then the drawing of what it changed, until the X server has
// done it. The run ends with the figures side by side and the target.
#include <benchmark/benchmark.h>
#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "calculator/calculator.h"
#include "kit/fltk/fltk.h"
#include "kit/internal.h"
#include "kit/names.h"
#include "xserver.h"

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
void runProgram(void (*useBackend)(), const std::string& history, std::function<void()> presses) {
  rt::resetForTests();
  useBackend();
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
  runProgram(kit::useHeadless, history, [&] {
    for (auto _ : state) kit::headless::click("win1", "btnequal");
    checkGrown(state, history);
  });
}

void BM_EqualsOnTheWidget(benchmark::State& state) {
  const std::string history = historyOf(static_cast<int>(state.range(0)));
  runProgram(kit::useFltk, history, [&] {
    const kit::Element& button = *kit::control("win1", "btnequal");
    Fl::flush();
    XSync(fl_display, False);
    for (auto _ : state) {
      kit::dispatchCommand(button);  // what the button's callback runs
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
  kittest::startXServer();  // with openbox, as a user's desktop has a window manager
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
  kittest::stopXServer();
  return 0;
}
