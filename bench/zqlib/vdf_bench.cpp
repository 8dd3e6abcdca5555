// Virtual data file records at 1,000, 10,000 and 100,000 records of three
// fields (C, N, N): ZQ_ADDNR and ZQ_UR per record, and a full search
// (ZQ_SEARABOUT, then ZQ_SEAROTHER while ZQ_TAR) whose condition compares
// one numeric field and matches 1% of the records, field loads included.
// The peer is the same search with record k found by counting the data
// area's electrons from the start of the table at every step, at 1,000 and
// 10,000 records. The run ends with the cost per record and its targets.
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
using rt::Value;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark check failed: %s\n", what);
    std::exit(1);
  }
}

// A fresh runtime with one server and the file ITEMS open: details NAME_C_20,
// QTY_N_5 and PRICE_N_10_2, a data area with no records yet, and some
// electrons of another area before it in the table.
void setUp() {
  rt::resetForTests();
  zqlib::registerModule();
  rt::registerBuiltins();
  rt::call("ZQ_ON");
  rt::call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  rt::declarePublic("ZQ_FLAG") = Value::integer(1);
  rt::declarePublic("ZQ_FLAG2") = Value::integer(1);
  rt::call("ZQ_NEWATOM", {"FILE"});
  rt::call("ZQ_NEWSHELL", {"DET"});
  rt::call("ZQ_NEWSUBSHELL", {"F"});
  for (const char* field : {"NAME_C_20", "QTY_N_5", "PRICE_N_10_2"}) rt::call("ZQ_NEWVAR", {field, Value::integer(1)});
  rt::call("ZQ_NEWSHELL", {"OTHER"});
  rt::call("ZQ_NEWSUBSHELL", {"O"});
  char name[16];
  for (int i = 0; i < 100; ++i) {
    std::snprintf(name, sizeof name, "V%d", i);
    rt::call("ZQ_NEWVAR", {Value(name), Value::integer(1)});
  }
  rt::call("ZQ_NEWSHELL", {"DAT"});
  rt::call("ZQ_NEWSUBSHELL", {"R"});
  rt::call("ZQ_NVDF", {"ITEMS", "FILE", "DET", "F", "FILE", "DAT", "R"});
  rt::call("ZQ_OVDF", {"ITEMS"});
}

// n records, record i holding "ITEM i", i % 100 and i / 4; each appended
// and stored as an application does it, through the field variables.
void addRecords(int n) {
  Value& name = rt::declarePublic("NAME");
  Value& qty = rt::declarePublic("QTY");
  Value& price = rt::declarePublic("PRICE");
  char text[24];
  for (int i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, "ITEM %d", i);
    name = Value(text);
    qty = Value::integer(i % 100);
    price = Value::decimal(i / 4.0, 2, 10);
    rt::call("ZQ_ADDNR");
    rt::call("ZQ_UR");
  }
}

constexpr const char* kCondition = "QTY > 98";  // 1% of the records

int search() {
  int found = 0;
  for (rt::call("ZQ_SEARABOUT", {kCondition}); rt::call("ZQ_TAR").isTrue(); rt::call("ZQ_SEAROTHER")) ++found;
  return found;
}

// The peer: each record found by counting the data area's electrons from
// the start of the table, then its fields loaded and the condition run.
bool sameId(const Value& a, const Value& b) {
  return a.isNil() ? b.isNil() : a.isNumber() && b.isNumber() && a.asDouble() == b.asDouble();
}
int searchByCounting() {
  const rt::List& mem = rt::findPublic("ZQ_SYSMEM")->list();
  const rt::List& fields = mem.at(9).list();
  const int64_t count = mem.at(14).asInt();
  const rt::Compiled condition = rt::compile(kCondition);
  int found = 0;
  for (int64_t k = 1; k <= count; ++k) {
    const rt::List& vars = rt::findPublic("ZQ_VARS")->list();
    int64_t seen = 0;
    for (const Value& rec : vars) {
      const std::vector<Value>& e = rec.list().items();
      if (!sameId(e[1], mem.at(15)) || !sameId(e[2], mem.at(16)) || !sameId(e[3], mem.at(17)) || ++seen < k) continue;
      const rt::List& values = e[7].list();
      for (size_t i = 1; i <= fields.size(); ++i) {
        const std::string& field = fields.at(i).list().at(1).text();
        Value* v = rt::findVariable(field);
        if (!v) v = &rt::declarePublic(field);
        *v = values.at(i);
      }
      if (condition.run().isTrue()) ++found;
      break;
    }
  }
  return found;
}

void BM_AddAndStore(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    setUp();
    addRecords(100);  // warm: the registry, variables and caches just rebuilt by the reset
    rt::call("ZQ_CVDF");
    rt::call("ZQ_OVDF", {"ITEMS"});
    const int64_t before = rt::call("ZQ_GRC").asInt();
    const auto t = Clock::now();
    addRecords(n);
    state.SetIterationTime(since(t));
    check(rt::call("ZQ_GRC").asInt() == before + n, "every record is counted");
  }
}

template <int (*Search)()>
void BM_Search(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  setUp();
  addRecords(n);
  for (auto _ : state) {
    const auto t = Clock::now();
    const int found = Search();
    state.SetIterationTime(since(t));
    check(found == n / 100, "1% of the records match");
  }
}

BENCHMARK(BM_AddAndStore)->Arg(1000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndStore)->Arg(10000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndStore)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search<search>)->Name("BM_Search")->Arg(1000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search<search>)->Name("BM_Search")->Arg(10000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search<search>)->Name("BM_Search")->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search<searchByCounting>)
    ->Name("BM_SearchByCounting")->Arg(1000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search<searchByCounting>)
    ->Name("BM_SearchByCounting")->Arg(10000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) seconds[r.run_name.function_name + "/" + r.run_name.args] = r.real_accumulated_time / r.iterations;
    ConsoleReporter::ReportRuns(runs);
  }
  // Microseconds per record, or a negative number when it did not run.
  double perRecord(const std::string& name, int n) const {
    auto it = seconds.find(name + "/" + std::to_string(n));
    return it == seconds.end() ? -1 : it->second / n * 1e6;
  }
  std::map<std::string, double> seconds;  // per iteration
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter r;
  benchmark::RunSpecifiedBenchmarks(&r);
  for (const char* name : {"BM_AddAndStore", "BM_Search"}) {
    const double a = r.perRecord(name, 1000), b = r.perRecord(name, 10000), c = r.perRecord(name, 100000);
    if (a < 0 || c < 0) continue;
    std::printf("%s per record: %.3f us at 1,000, %.3f us at 10,000, %.3f us at 100,000 "
                "(100,000 against 1,000: %.2f; target flat and under 2 us)\n",
                name, a, b, c, c / a);
  }
  for (int n : {1000, 10000}) {
    const double ours = r.perRecord("BM_Search", n), peer = r.perRecord("BM_SearchByCounting", n);
    if (ours > 0 && peer > 0)
      std::printf("search by counting from the start at %d records: %.3f us per record, %.1f times the indexed search\n",
                  n, peer, peer / ours);
  }
  benchmark::Shutdown();
  return 0;
}
