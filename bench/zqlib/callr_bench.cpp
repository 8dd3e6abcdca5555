// ZQ_CALLR of a bound address against a call by name of the same procedure,
// with 10, 100 and 1,000 bindings of the active server, ours bound last.
// The other addresses differ from ours either in the resistance's name at
// the end ("Circuits\Main\Main\R042") or in the circuit's name at the front
// ("Circuits\C042\Main\Main"), so that no comparison order is favoured. The
// run ends with each case's ratio to the call by name and the heap
// allocations per ZQ_CALLR with 1 and with 1,000 bindings.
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
constexpr int kCounts[] = {10, 100, 1000};
enum Differ : int64_t { kAtTheEnd, kAtTheFront };

rt::Value target(rt::Args&) { return {}; }

// A fresh runtime with one server and `bindings` bindings, ours the last.
void setUp(int bindings, int64_t differ) {
  rt::resetForTests();
  rt::registerModule("BENCH", {{"TARGET", target}});
  zqlib::registerModule();
  rt::registerBuiltins();
  rt::call("ZQ_ON");
  rt::call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  char address[40];
  for (int i = 1; i < bindings; ++i) {
    std::snprintf(address, sizeof address,
                  differ == kAtTheEnd ? "Circuits\\Main\\Main\\R%03d" : "Circuits\\C%03d\\Main\\Main", i);
    rt::call("ZQ_NEWR", {"TARGET()", rt::Value(address)});
  }
  rt::call("ZQ_NEWR", {"TARGET()", kAddress});
}

void BM_CallByName(benchmark::State& state) {
  setUp(100, kAtTheEnd);
  for (auto _ : state) benchmark::DoNotOptimize(rt::call("TARGET"));
}
BENCHMARK(BM_CallByName);

// Arguments: the number of bindings, then where the others differ.
void BM_CallrBoundLast(benchmark::State& state) {
  setUp(static_cast<int>(state.range(0)), state.range(1));
  const rt::Value address(kAddress);
  for (auto _ : state) benchmark::DoNotOptimize(rt::call("ZQ_CALLR", {address}));
  if (!rt::call("ZQ_GRFUNC", {address}).isText()) state.SkipWithError("the address is not bound");
}
BENCHMARK(BM_CallrBoundLast)->ArgsProduct({{10, 100, 1000}, {kAtTheEnd, kAtTheFront}});

long allocationsPerCall(int bindings) {
  setUp(bindings, kAtTheFront);
  const rt::Value address(kAddress);
  rt::call("ZQ_CALLR", {address});  // the index is built and the evaluator's cache filled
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
  std::printf("\nZQ_CALLR, bound last, against a call by name (%.1f ns); target at most 20x at 1000:\n", byName);
  std::printf("%-10s %14s %14s\n", "bindings", "differ at end", "at front");
  for (int n : kCounts) {
    std::printf("%-10d", n);
    for (int d : {kAtTheEnd, kAtTheFront}) {
      const double t = reporter.times["BM_CallrBoundLast/" + std::to_string(n) + "/" + std::to_string(d)];
      std::printf(" %13.1fx", byName > 0 ? t / byName : 0.0);
    }
    std::printf("\n");
  }
  std::printf("heap allocations per ZQ_CALLR: %ld with 1 binding, %ld with 1000 bindings\n",
              allocationsPerCall(1), allocationsPerCall(1000));
  benchmark::Shutdown();
  return 0;
}
