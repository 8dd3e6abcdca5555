// The evaluator against muParser on fresh arithmetic texts, a cached
// condition over two variables, and calls by name; then one text over five
// variables against muParser compiled once, taking turns in pairs, with no
// privates and with 1,000 privates alive.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "rt/rt.h"

namespace {

// Distinct texts, so that nothing can be reused from the text before.
const std::vector<std::string>& freshTexts() {
  // Built on the first call and kept for the whole run, so both fresh-text benchmarks read the
  // same list in the same order and building it is not timed.
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    // The fixed seed keeps the list the same from one run of the program to the next.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t mod) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of this generator repeat after few steps, so the lowest eight are dropped
      // before the remainder is taken.
      return (seed >> 8) % mod;
    };
    // The count must stay a power of two, because the benchmarks wrap their index with `& 4095`.
    // Adding 1 to the divisor gives 1 to 9, so no text divides by zero.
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
    // The mask takes index 4096 back to 0, so a long run goes round the list again.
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
    // Setting the text inside the loop makes muParser parse it anew each time, as the evaluator
    // has to.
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
    // 40 > 30 holds, so the left side alone cannot settle the .AND. and the text comparison counts
    // too.
    rt::Value v = rt::evalCached("AGE > 30 .AND. NAME = 'Sm'");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_CachedCondition);

// Does next to nothing, so the timings are those of the call itself: it returns 0 for the bare
// call and 1 for bench_proc(X).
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
    // No benchmark here sets a time unit, so the library's default, nanoseconds, applies. A
    // repeated name keeps its last figure.
    for (const Run& r : runs) nsPerIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nsPerIteration;
};

// ---- One text over five variables, in pairs with muParser --------------------

constexpr std::string_view kFiveNames = "A*B+C/(D-E)";
constexpr int kRunsPerSample = 1000000;
constexpr int kPairs = 10;

// The callable is a template parameter, so no std::function call is added to each run. 50,000,000
// ns for the sample gives 50 ns; the loop's own cost is included for every contender alike.
template <class F>
double nsPerRun(F&& run) {
  const auto t = std::chrono::steady_clock::now();
  for (int i = 0; i < kRunsPerSample; ++i) benchmark::DoNotOptimize(run());
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t).count() / kRunsPerSample;
}

// Needs an even, non-zero count: with kPairs at 10 it averages sorted elements 4 and 5. The vector
// is taken by value, so the caller's order stays.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Medians {
  double cached, compiled, muParser;
};

// evalCached, Compiled::run and muParser in turn, kPairs times; the
// variables are publics, as the library's own texts read them.
Medians fiveNamesInPairs() {
  // 3*4+10/(7-2) is 14, a whole number that a double holds exactly, so the results can be compared
  // with !=.
  const double values[] = {3, 4, 10, 7, 2};
  const char* names[] = {"A", "B", "C", "D", "E"};
  mu::Parser parser;
  double muVars[5];
  for (int i = 0; i < 5; ++i) {
    rt::declarePublic(names[i]) = rt::Value::decimal(values[i], 2, 10);
    muVars[i] = values[i];
    // muParser keeps the address, not the value, so muVars must last as long as the parser
    // evaluates.
    parser.DefineVar(names[i], &muVars[i]);
  }
  parser.SetExpr(std::string(kFiveNames));
  const rt::Compiled compiled = rt::compile(kFiveNames);
  // This untimed first evaluation also makes muParser build its bytecode before the samples start.
  const double ours = rt::evalCached(kFiveNames).asDouble(), theirs = parser.Eval();
  if (ours != theirs || compiled.run().asDouble() != theirs) std::printf("results differ: %g against %g\n", ours, theirs);
  std::vector<double> cached, run, peer;
  // Taking turns spreads a drift in machine speed over all three instead of loading it on one.
  for (int i = 0; i < kPairs; ++i) {
    cached.push_back(nsPerRun([] { return rt::evalCached(kFiveNames); }));
    peer.push_back(nsPerRun([&parser] { return parser.Eval(); }));
    run.push_back(nsPerRun([&compiled] { return compiled.run(); }));
  }
  return {median(cached), median(run), median(peer)};
}

void reportFiveNames(const char* title, const Medians& m) {
  std::printf("%s: evalCached %.1f ns (%.1fx), Compiled::run %.1f ns (%.1fx), muParser compiled once %.1f ns "
              "(target at most 3x)\n",
              title, m.cached, m.cached / m.muParser, m.compiled, m.compiled / m.muParser, m.muParser);
}

}  // namespace

int main(int argc, char** argv) {
  rt::registerBuiltins();
  // Must come before the benchmarks run, since two of them call this procedure by name.
  rt::registerModule("BENCH", {{"BENCH_PROC", pBench}});
  rt::setDecimalsSetting(2);
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  const auto& t = recorder.nsPerIteration;
  // A filter on the command line can leave either benchmark out; find then skips the line without
  // adding an empty entry.
  auto ours = t.find("BM_FreshTexts_Evaluator"), theirs = t.find("BM_FreshTexts_muParser");
  if (ours != t.end() && theirs != t.end())
    std::printf("fresh texts: evaluator %.1f ns, muParser %.1f ns, rate ratio %.1fx (target at least 10x)\n",
                ours->second, theirs->second, theirs->second / ours->second);
  if (auto c = t.find("BM_CallByName"); c != t.end())
    std::printf("call by name: %.1f ns (target under 100 ns)\n", c->second);

  const Medians none = fiveNamesInPairs();
  reportFiveNames("\"A*B+C/(D-E)\", no privates", none);
  Medians many;
  {
    // The privates belong to this frame, so the second measurement has to stay inside the block.
    // P0 to P999 hide none of A to E.
    rt::FrameGuard frame("BENCH_PRIVATES");
    for (int i = 0; i < 1000; ++i) {
      std::string name = "P";
      name += std::to_string(i);
      rt::declarePrivate(name, rt::Value::integer(i));
    }
    many = fiveNamesInPairs();
  }
  reportFiveNames("\"A*B+C/(D-E)\", 1,000 privates alive", many);
  // A fifth of the whole evaluation, arithmetic included: 250 ns a run prints as 50 ns a name.
  std::printf("per name with 1,000 privates alive: evalCached %.1f ns against %.1f ns (%.2fx), Compiled::run %.1f ns "
              "against %.1f ns (%.2fx) (target at most 1.5x)\n",
              many.cached / 5, none.cached / 5, many.cached / none.cached, many.compiled / 5, none.compiled / 5,
              many.compiled / none.compiled);
  benchmark::Shutdown();
  return 0;
}
