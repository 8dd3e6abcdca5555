// The evaluator against muParser on fresh arithmetic texts, a cached
// condition over two variables, and calls by name.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "rt/rt.h"

namespace {

// Distinct texts, so that nothing can be reused from the text before.
const std::vector<std::string>& freshTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t mod) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % mod;
    };
    for (int i = 0; i < 4096; ++i)
      v.push_back(std::to_string(next(1000) + 1) + "+" + std::to_string(next(100)) + "*" +
                  std::to_string(next(50) + 1) + "-" + std::to_string(next(900)) + "/" +
                  std::to_string(next(9) + 1) + "+" + std::to_string(next(10)) + "." +
                  std::to_string(next(100)));
    return v;
  }();
  return texts;
}

void BM_FreshTexts_Evaluator(benchmark::State& state) {
  const auto& texts = freshTexts();
  size_t i = 0;
  for (auto _ : state) {
    rt::Value v = rt::eval(texts[i++ & 4095]);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FreshTexts_Evaluator);

void BM_FreshTexts_muParser(benchmark::State& state) {
  const auto& texts = freshTexts();
  mu::Parser parser;
  size_t i = 0;
  for (auto _ : state) {
    parser.SetExpr(texts[i++ & 4095]);
    double v = parser.Eval();
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FreshTexts_muParser);

void BM_CachedCondition(benchmark::State& state) {
  rt::declarePublic("AGE") = rt::Value::integer(40);
  rt::declarePublic("NAME") = rt::Value("Smith");
  for (auto _ : state) {
    rt::Value v = rt::evalCached("AGE > 30 .AND. NAME = 'Sm'");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_CachedCondition);

rt::Value pBench(rt::Args& a) { return rt::Value::integer(a.count()); }

void BM_CallByName(benchmark::State& state) {
  for (auto _ : state) {
    rt::Value v = rt::call("bench_proc");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_CallByName);

void BM_CallByNameInAText(benchmark::State& state) {
  rt::declarePublic("X") = rt::Value::integer(1);
  for (auto _ : state) {
    rt::Value v = rt::evalCached("bench_proc(X)");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_CallByNameInAText);

// Keeps each benchmark's time per iteration for the ratio.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) nsPerIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nsPerIteration;
};

}  // namespace

int main(int argc, char** argv) {
  rt::registerBuiltins();
  rt::registerModule("BENCH", {{"BENCH_PROC", pBench}});
  rt::setDecimalsSetting(2);
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const auto& t = recorder.nsPerIteration;
  auto ours = t.find("BM_FreshTexts_Evaluator"), theirs = t.find("BM_FreshTexts_muParser");
  if (ours != t.end() && theirs != t.end())
    std::printf("fresh texts: evaluator %.1f ns, muParser %.1f ns, rate ratio %.1fx (target at least 10x)\n",
                ours->second, theirs->second, theirs->second / ours->second);
  if (auto c = t.find("BM_CallByName"); c != t.end())
    std::printf("call by name: %.1f ns (target under 100 ns)\n", c->second);
  benchmark::Shutdown();
  return 0;
}
