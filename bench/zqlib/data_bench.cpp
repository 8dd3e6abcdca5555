// The data model's costs that must not grow with the electron table:
// ZQ_PUSH and ZQ_POP on one area from 1,000 to 100,000 entries, ZQ_DAAE of
// 1,000 electrons among 100,000 against removing them one ZQ_DAE at a time,
// and ZQ_LOADSUBSHELL of 100 variables among 100,000 electrons against the
// same among 1,000. Only the operations measured are timed; the run ends
// with the figures per operation and their targets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "rt/rt.h"
#include "zqlib/zqlib.h"

namespace {

using Clock = std::chrono::steady_clock;

void select(const char* subshell) {
  rt::call("ZQ_SELECT", {rt::Value::integer(1), "DATA"});
  rt::call("ZQ_SELECT", {rt::Value::integer(2), "K"});
  rt::call("ZQ_SELECT", {rt::Value::integer(3), subshell});
}

// A fresh runtime with one server, the atom DATA, shell K and subshells
// OTHER and AREA; `total` electrons of which `inArea`, spread evenly, are
// variables of AREA; AREA selected and the domain empty.
void setUp(int total, int inArea) {
  rt::resetForTests();
  zqlib::registerModule();
  rt::registerBuiltins();
  rt::call("ZQ_ON");
  rt::call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  rt::declarePublic("ZQ_FLAG") = rt::Value::integer(1);
  rt::declarePublic("ZQ_FLAG2") = rt::Value::integer(1);
  rt::call("ZQ_NEWATOM", {"DATA"});
  rt::call("ZQ_NEWSHELL", {"K"});
  rt::call("ZQ_NEWSUBSHELL", {"OTHER"});
  rt::call("ZQ_NEWSUBSHELL", {"AREA"});
  const int every = inArea ? total / inArea : total + 1;
  char name[16];
  for (int i = 0; i < total; ++i) {
    const bool mine = i % every == every - 1;
    select(mine ? "AREA" : "OTHER");
    std::snprintf(name, sizeof name, "V%d", i);
    rt::call("ZQ_CNELE", {rt::Value(name), rt::Value::integer(mine ? 1 : 2)});
  }
  select("AREA");
  rt::call("ZQ_CLOSEDOMAIN");
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// One untimed round of pushes and pops after the set-up, so that the timed
// part starts warm (registry, variables and caches just rebuilt by the
// reset) and the table and domain are back as they were.
void warmUp() {
  for (int i = 0; i < 1000; ++i) rt::call("ZQ_PUSH", {rt::Value::integer(i)});
  for (int i = 0; i < 1000; ++i) rt::call("ZQ_POP");
}

int64_t domainSize() { return rt::call("ZQ_AEC").asInt(); }

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark check failed: %s\n", what);
    std::exit(1);
  }
}

void BM_Push(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    setUp(0, 0);
    warmUp();
    const auto t = Clock::now();
    for (int i = 0; i < n; ++i) rt::call("ZQ_PUSH", {rt::Value::integer(i)});
    state.SetIterationTime(since(t));
    check(domainSize() == n, "every push is in the domain");
  }
}
BENCHMARK(BM_Push)->Arg(1000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Push)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Pop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    setUp(0, 0);
    warmUp();
    for (int i = 0; i < n; ++i) rt::call("ZQ_PUSH", {rt::Value::integer(i)});
    const auto t = Clock::now();
    rt::Value last;
    for (int i = 0; i < n; ++i) last = rt::call("ZQ_POP");
    state.SetIterationTime(since(t));
    check(last.isNumber() && last.asInt() == 0 && domainSize() == 0, "last in, first out, down to nothing");
  }
}
BENCHMARK(BM_Pop)->Arg(1000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pop)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// ZQ_DAAE of the loaded area, or the peer: the same electrons removed one
// ZQ_DAE at a time, each shifting the table behind it.
template <bool OnePass>
void BM_RemoveDomain(benchmark::State& state) {
  for (auto _ : state) {
    setUp(100000, 1000);
    rt::call("ZQ_LOADSUBSHELL");
    check(domainSize() == 1000, "the area holds 1,000 electrons");
    const auto t = Clock::now();
    if (OnePass) {
      rt::call("ZQ_DAAE");
    } else {
      rt::call("ZQ_GTFE");
      for (int i = 0; i < 1000; ++i) rt::call("ZQ_DAE");
    }
    state.SetIterationTime(since(t));
    check(domainSize() == 0 && rt::call("ZQ_EC").asInt() == 100000, "the domain is empty");
    check(rt::findPublic("ZQ_VARS")->list().size() == 99000, "exactly the 1,000 are gone");
  }
}
BENCHMARK(BM_RemoveDomain<true>)->Name("BM_Daae")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDomain<false>)->Name("BM_DaeOneByOne")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadSubshell(benchmark::State& state) {
  setUp(static_cast<int>(state.range(0)), 100);
  for (auto _ : state) {
    const auto t = Clock::now();
    rt::call("ZQ_LOADSUBSHELL");
    state.SetIterationTime(since(t));
  }
  check(domainSize() == 100, "the area holds 100 variables");
}
BENCHMARK(BM_LoadSubshell)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSubshell)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) seconds[r.benchmark_name()] = r.real_accumulated_time / r.iterations;
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;  // per iteration
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter r;
  benchmark::RunSpecifiedBenchmarks(&r);
  auto per = [&r](const char* name, double ops) { return r.seconds[name] / ops * 1e6; };  // microseconds
  for (const char* op : {"Push", "Pop"}) {
    const std::string small = std::string("BM_") + op + "/1000/iterations:50/manual_time";
    const std::string large = std::string("BM_") + op + "/100000/iterations:5/manual_time";
    if (!r.seconds.count(small) || !r.seconds.count(large)) continue;
    const double a = per(small.c_str(), 1000), b = per(large.c_str(), 100000);
    std::printf("ZQ_%s per operation: %.3f us with 1,000, %.3f us with 100,000 (ratio %.2f; target under 2 us)\n",
                op, a, b, b / a);
  }
  const char* daae = "BM_Daae/iterations:5/manual_time";
  const char* dae = "BM_DaeOneByOne/iterations:3/manual_time";
  if (r.seconds.count(daae) && r.seconds.count(dae))
    std::printf("ZQ_DAAE of 1,000 among 100,000: %.3f ms (target under 5 ms); 1,000 ZQ_DAE: %.3f ms\n",
                r.seconds[daae] * 1e3, r.seconds[dae] * 1e3);
  const char* load1k = "BM_LoadSubshell/1000/manual_time";
  const char* load100k = "BM_LoadSubshell/100000/manual_time";
  if (r.seconds.count(load1k) && r.seconds.count(load100k))
    std::printf("ZQ_LOADSUBSHELL of 100 variables: %.1f us among 100,000 electrons, %.1f us among 1,000 "
                "(target under 1 ms)\n",
                r.seconds[load100k] * 1e6, r.seconds[load1k] * 1e6);
  benchmark::Shutdown();
  return 0;
}
