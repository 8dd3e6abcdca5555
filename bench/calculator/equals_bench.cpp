// "=" with a long history, through the headless kit: each press rewrites the
// whole history text.
#include <benchmark/benchmark.h>

#include "calculator/calculator.h"
#include "kit/kit.h"

namespace {

std::string historyOf(int lines) {
  std::string h;
  for (int i = 0; i < lines; i += 2) {
    if (i > 0) h += "\r\n";
    h += std::to_string(1000 + i) + "*7/2\r\n---> " + std::to_string((1000 + i) * 7 / 2) + ".00";
  }
  return h;
}

void BM_EqualsWithLongHistory(benchmark::State& state) {
  const std::string history = historyOf(static_cast<int>(state.range(0)));
  rt::resetForTests();
  kit::setBackend(kit::Backend::Headless);
  calculator::prepareProcess({});
  kit::headless::setDriver([&] {
    for (auto _ : state) {
      state.PauseTiming();
      rt::call("SETPROPERTY", {"win1", "edit1", "Value", history});
      rt::call("SETPROPERTY", {"win1", "text1", "Value", "1234*5678/9"});
      state.ResumeTiming();
      kit::headless::click("win1", "btnequal");
    }
    rt::Value after = rt::call("GETPROPERTY", {"win1", "edit1", "Value"});
    if (!after.isText() || after.text() != history + "\r\n1234*5678/9\r\n---> 778516.89")
      state.SkipWithError("the press did not add the expression and its result");
  });
  try {
    calculator::runStartProcedure({});
  } catch (const kit::headless::LoopEnded&) {
  }
  state.counters["history_bytes"] = static_cast<double>(history.size());
}
BENCHMARK(BM_EqualsWithLongHistory)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
