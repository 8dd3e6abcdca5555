// A chain of "+" over texts: the rate in terms per second stays flat as the
// chain grows from 1,000 to 100,000 terms.
#include <benchmark/benchmark.h>

#include <string>

#include "rt/rt.h"

namespace {

void BM_TextJoin(benchmark::State& state) {
  const int64_t terms = state.range(0);
  std::string text = "'abcd'";
  for (int64_t i = 1; i < terms; ++i) text += "+'abcd'";
  for (auto _ : state) {
    rt::Value v = rt::eval(text);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * terms);
}
BENCHMARK(BM_TextJoin)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
