// ZQ_OOP2 reading an attribute and calling an empty method of an object
// whose class chain has three levels of five attributes and five methods
// each, against a call by name of the same empty procedure, with 1,000 and
// with 100,000 unrelated electrons in ZQ_VARS. The attribute and the method
// are the last of the top level, so every list is gone through. The run
// ends with the ratios (medians of interleaved rounds) and their targets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "rt/rt.h"
#include "zqlib/zqlib.h"

namespace {

rt::Value noop(rt::Args&) { return {}; }

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark check failed: %s\n", what);
    std::exit(1);
  }
}

void flags(int64_t flag, int64_t flag2, int64_t flag3) {
  rt::declarePublic("ZQ_FLAG") = rt::Value::integer(flag);
  rt::declarePublic("ZQ_FLAG2") = rt::Value::integer(flag2);
  rt::declarePublic("ZQ_FLAG3") = rt::Value::integer(flag3);
}

// printf into a text (GCC 12 warns falsely on chains of + with short texts).
template <class... A>
rt::Value text(const char* format, A... a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a...);
  return rt::Value(buf);
}

// A fresh runtime with one server: classes L1 (the object's class), L2 and
// L3 (its parent and grandparent), each with its own area of attributes
// Ln_A1 to Ln_A5 and branch of methods Ln_M1 to Ln_M5 bound to NOOP();
// the object O with every attribute set; then `unrelated` electrons of an
// area of their own.
void setUp(int unrelated) {
  rt::resetForTests();
  rt::registerModule("BENCH", {{"NOOP", noop}});
  zqlib::registerModule();
  rt::registerBuiltins();
  rt::call("ZQ_ON");
  rt::call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  for (int level = 3; level >= 1; --level) {
    flags(1, 1, 1);
    rt::call("ZQ_NEWATOM", {text("L%d", level)});
    rt::call("ZQ_NEWSHELL", {"S"});
    rt::call("ZQ_NEWSUBSHELL", {"S"});
    for (int i = 1; i <= 5; ++i) rt::call("ZQ_NEWVAR", {text("L%d_A%d", level, i), rt::Value::integer(1)});
    flags(4, 3, 2);
    rt::call("ZQ_NEWCIRCUIT", {text("L%d", level)});
    rt::call("ZQ_NEWBRANCH", {"B"});
    for (int i = 1; i <= 5; ++i) {
      rt::call("ZQ_NRESIS", {text("L%d_M%d", level, i)});
      rt::call("ZQ_NEWR", {"NOOP()", text("Circuits\\L%d\\B\\L%d_M%d", level, level, i)});
    }
    const rt::Value parent = level == 3 ? rt::Value() : text("L%d", level + 1);
    rt::call("ZQ_NCLASS", {text("L%d", level), parent, text("L%d:S:S", level), text("L%d\\B", level)});
  }
  rt::call("ZQ_NOBJECT", {"O", "L1"});
  for (int level = 1; level <= 3; ++level)
    for (int i = 1; i <= 5; ++i) rt::call("ZQ_OOP1", {text("O.L%d_A%d", level, i), rt::Value::integer(level * 10 + i)});
  flags(1, 1, 1);
  rt::call("ZQ_NEWATOM", {"OTHER"});
  rt::call("ZQ_NEWSHELL", {"S"});
  rt::call("ZQ_NEWSUBSHELL", {"S"});
  rt::call("ZQ_SELECT", {rt::Value::integer(1), "OTHER"});
  rt::call("ZQ_SELECT", {rt::Value::integer(2), "S"});
  rt::call("ZQ_SELECT", {rt::Value::integer(3), "S"});
  for (int i = 0; i < unrelated; ++i) rt::call("ZQ_CNELE", {text("V%d", i), rt::Value::integer(1 + i % 2)});
  rt::call("ZQ_CLOSEDOMAIN");
  check(rt::call("ZQ_OOP2", {"O.L3_A5"}).asInt() == 35, "the attribute reads its value");
  check(rt::call("ZQ_OOP2", {"O.L3_M5()"}).isNil(), "the method runs");
}

// The ratio of an evaluation to a call by name, measured in rounds that
// alternate batches of the two, so that both meet the same load on a busy
// machine; the median of the rounds' ratios.
double ratioToCallByName(const rt::Value& expression, double* evaluationNs) {
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 41, kBatch = 400;
  std::vector<double> ratios, times;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(rt::call("NOOP"));
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(rt::call("ZQ_OOP2", {expression}));
    auto t2 = Clock::now();
    const double byName = std::chrono::duration<double>(t1 - t0).count();
    const double evaluation = std::chrono::duration<double>(t2 - t1).count();
    ratios.push_back(evaluation / byName);
    times.push_back(evaluation / kBatch * 1e9);
  }
  std::nth_element(ratios.begin(), ratios.begin() + kRounds / 2, ratios.end());
  std::nth_element(times.begin(), times.begin() + kRounds / 2, times.end());
  *evaluationNs = times[kRounds / 2];
  return ratios[kRounds / 2];
}

// Each benchmark's iterations are rounds of the measurement above; the
// counters carry the medians.
void measure(benchmark::State& state, const char* expression) {
  setUp(static_cast<int>(state.range(0)));
  const rt::Value e(expression);
  double ratio = 0, ns = 0;
  for (auto _ : state) ratio = ratioToCallByName(e, &ns);
  state.counters["ns"] = ns;
  state.counters["x_call_by_name"] = ratio;
}

void BM_ReadAttribute(benchmark::State& state) { measure(state, "O.L3_A5"); }
BENCHMARK(BM_ReadAttribute)->Arg(1000)->Arg(100000)->Iterations(3);

void BM_CallMethod(benchmark::State& state) { measure(state, "O.L3_M5()"); }
BENCHMARK(BM_CallMethod)->Arg(1000)->Arg(100000)->Iterations(3);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) ratios[r.benchmark_name()] = r.counters.at("x_call_by_name");
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ratios;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter r;
  benchmark::RunSpecifiedBenchmarks(&r);
  for (const char* op : {"ReadAttribute", "CallMethod"}) {
    const std::string name = std::string("BM_") + op;
    const double small = r.ratios[name + "/1000/iterations:3"], large = r.ratios[name + "/100000/iterations:3"];
    if (small <= 0 || large <= 0) continue;
    std::printf(
        "ZQ_OOP2 %s / call by name: %.1fx with 1,000 electrons (target under 50x), %.1fx with 100,000; "
        "100,000 / 1,000: %.2f (target within 2)\n",
        op, small, large, large / small);
  }
  benchmark::Shutdown();
  return 0;
}
