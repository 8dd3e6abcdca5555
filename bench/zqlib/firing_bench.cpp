// The firing loop against the calls it makes. One server, one circuit, one
// branch, 10 resistances bound to an empty procedure, direction 1, no
// monitor: resistances fired per second by ZQ_FIREON, and by the same 10
// ZQ_CALLR calls plus one ZQ_DOEVENTS made in a plain C++ loop. Then one
// cycle of the active server with 10,000 circuits, branches and resistances
// of other servers in the tables. The run ends with the ratio and the cycle
// time against their targets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "rt/rt.h"
#include "zqlib/zqlib.h"

namespace {

// "prefix" followed by the number.
std::string numbered(std::string prefix, int n) {
  prefix += std::to_string(n);
  return prefix;
}

// The resistance: it counts, and shuts its server down after `gLimit` calls
// so that each benchmark iteration is one bounded run of the loop.
int64_t gCalls = 0;
int64_t gLimit = 0;

rt::Value work(rt::Args&) {
  if (++gCalls == gLimit) rt::call("ZQ_SHUTDOWN");
  return {};
}

rt::Value num(int64_t n) { return rt::Value::integer(n); }

void freshRuntime() {
  rt::resetForTests();
  rt::registerModule("BENCH", {{"WORK", work}});
  zqlib::registerModule();
  rt::registerBuiltins();
  rt::call("ZQ_ON");
  rt::assign("ZQ_FLAG", num(4));
  rt::assign("ZQ_FLAG2", num(3));
  rt::assign("ZQ_FLAG3", num(2));
}

// A switched-on circuit and branch of the active server with `resistances`
// resistances bound to WORK(); their addresses.
std::vector<rt::Value> wire(const std::string& circuit, int resistances) {
  rt::call("ZQ_NEWCIRCUIT", {circuit});
  rt::call("ZQ_MSWITCH", {"ON"});
  rt::call("ZQ_NEWBRANCH", {"B"});
  rt::call("ZQ_BSWITCH", {"ON"});
  std::vector<rt::Value> addresses;
  for (int i = 1; i <= resistances; ++i) {
    const std::string name = numbered("R", i);
    rt::call("ZQ_NRESIS", {name});
    std::string address = "Circuits\\";
    address += circuit;
    address += "\\B\\";
    address += name;
    addresses.emplace_back(address);
    rt::call("ZQ_NEWR", {"WORK()", addresses.back()});
  }
  return addresses;
}

void setShutdown(bool v) {
  rt::findPublic("ZQ_SERVERS")->list().at(static_cast<size_t>(rt::findPublic("ZQ_AS")->asInt())).list().set(16, v);
}

constexpr int kResistances = 10;
constexpr int kCyclesPerRun = 100;

void BM_FireOnResistances(benchmark::State& state) {
  freshRuntime();
  rt::call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  wire("Main", kResistances);
  for (auto _ : state) {
    gCalls = 0;
    gLimit = kResistances * kCyclesPerRun;
    setShutdown(false);
    rt::call("ZQ_FIREON");
  }
  state.SetItemsProcessed(state.iterations() * kResistances * kCyclesPerRun);
}
BENCHMARK(BM_FireOnResistances);

void BM_CallrAndDoEventsResistances(benchmark::State& state) {
  freshRuntime();
  rt::call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  const std::vector<rt::Value> addresses = wire("Main", kResistances);
  gLimit = -1;
  for (auto _ : state) {
    for (const rt::Value& a : addresses) rt::call("ZQ_CALLR", {a});
    rt::call("ZQ_DOEVENTS");
  }
  state.SetItemsProcessed(state.iterations() * kResistances);
}
BENCHMARK(BM_CallrAndDoEventsResistances);

// Ten other servers own 1,000 circuits, branches and resistances each, all
// before the active server's one circuit, branch and resistance.
void BM_CycleAmongOtherServersRecords(benchmark::State& state) {
  freshRuntime();
  for (int s = 1; s <= 10; ++s) {
    rt::call("ZQ_NEWSERVER", {numbered("Other", s), "Slave", "000"});
    for (int i = 1; i <= 1000; ++i) {
      rt::call("ZQ_NEWCIRCUIT", {"C"});
      rt::call("ZQ_MSWITCH", {"ON"});
      rt::call("ZQ_NEWBRANCH", {"B"});
      rt::call("ZQ_BSWITCH", {"ON"});
      rt::call("ZQ_NRESIS", {"R"});
    }
  }
  rt::call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  wire("Main", 1);
  for (auto _ : state) {
    gCalls = 0;
    gLimit = kCyclesPerRun;
    setShutdown(false);
    rt::call("ZQ_FIREON");
  }
  state.SetItemsProcessed(state.iterations() * kCyclesPerRun);
}
BENCHMARK(BM_CycleAmongOtherServersRecords)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        auto it = r.counters.find("items_per_second");
        if (it != r.counters.end()) perSecond[r.benchmark_name()] = it->second;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perSecond;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double loop = reporter.perSecond["BM_FireOnResistances"];
  const double peer = reporter.perSecond["BM_CallrAndDoEventsResistances"];
  const double cycles = reporter.perSecond["BM_CycleAmongOtherServersRecords"];
  if (loop > 0 && peer > 0)
    std::printf("resistances per second: loop %.0f, ZQ_CALLR + ZQ_DOEVENTS %.0f; cost ratio %.2f (target: at most 2)\n",
                loop, peer, peer / loop);
  if (cycles > 0)
    std::printf("one cycle with 10,000 circuits, branches and resistances of other servers: %.1f us "
                "(target: under 100 us)\n",
                1e6 / cycles);
  benchmark::Shutdown();
  return 0;
}
