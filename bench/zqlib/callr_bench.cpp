// ZQ_CALLR of a bound address against a call by name of the same procedure.
// The address is bound last of 100 bindings of the active server; the run
// ends with the ratio of the two and the heap allocations per ZQ_CALLR with
// 1 and with 100 bindings (equal when no comparison allocates).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "rt/rt.h"
#include "zqlib/zqlib.h"

// The counting operator new below pairs malloc with free; the compiler's
// check of inlined allocations cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const char* const kAddress = "Circuits\\Main\\Main\\Main";

rt::Value target(rt::Args&) { return {}; }

// A fresh runtime with one server and `bindings` bindings, ours the last.
void setUp(int bindings) {
  rt::resetForTests();
  rt::registerModule("BENCH", {{"TARGET", target}});
  zqlib::registerModule();
  rt::registerBuiltins();
  rt::call("ZQ_ON");
  rt::call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  char address[32];
  for (int i = 1; i < bindings; ++i) {
    std::snprintf(address, sizeof address, "Circuits\\Main\\Main\\R%03d", i);
    rt::call("ZQ_NEWR", {"TARGET()", rt::Value(address)});
  }
  rt::call("ZQ_NEWR", {"TARGET()", kAddress});
}

void BM_CallByName(benchmark::State& state) {
  setUp(100);
  for (auto _ : state) benchmark::DoNotOptimize(rt::call("TARGET"));
}
BENCHMARK(BM_CallByName);

void BM_CallrBoundLastOf100(benchmark::State& state) {
  setUp(100);
  const rt::Value address(kAddress);
  for (auto _ : state) benchmark::DoNotOptimize(rt::call("ZQ_CALLR", {address}));
}
BENCHMARK(BM_CallrBoundLastOf100);

long allocationsPerCall(int bindings) {
  setUp(bindings);
  const rt::Value address(kAddress);
  rt::call("ZQ_CALLR", {address});  // the evaluator's cache is filled
  constexpr int kCalls = 1000;
  const long before = gAllocations.load();
  for (int i = 0; i < kCalls; ++i) rt::call("ZQ_CALLR", {address});
  return (gAllocations.load() - before) / kCalls;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double byName = reporter.times["BM_CallByName"];
  const double callr = reporter.times["BM_CallrBoundLastOf100"];
  if (byName > 0 && callr > 0)
    std::printf("ZQ_CALLR (match last of 100) / call by name: %.1fx (target: at most 20x)\n", callr / byName);
  std::printf("heap allocations per ZQ_CALLR: %ld with 1 binding, %ld with 100 bindings\n",
              allocationsPerCall(1), allocationsPerCall(100));
  benchmark::Shutdown();
  return 0;
}
