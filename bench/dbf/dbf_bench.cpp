// Appends with commit against the disk's own write-plus-fsync rate, measured
// in the same folder in the same run, and lock round trips.
// The folder is a fresh one under TMPDIR (or /tmp): point TMPDIR at the disk
// that holds the shared tables.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "rt/error.h"
#include "rt/procs.h"

namespace {

std::string gDir;
std::string gTable;
constexpr size_t kRecordSize = 77;  // the queue table's row below, with its deletion flag

// Rows per second of every measured run (the last of each batch is the
// reported one), for the ratio of the medians.
std::vector<double> gRawRates, gAppendRates;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Rows per second of the loop.
template <class Body>
double timed(benchmark::State& state, Body body) {
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
  return s > 0 ? state.iterations() / s : 0;
}

void BM_RawWriteFsync(benchmark::State& state) {
  std::string p = gDir + "/raw.bin";
  int fd = open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  std::string row(kRecordSize, 'x');
  double rate = timed(state, [&] {
    if (write(fd, row.data(), row.size()) != static_cast<ssize_t>(row.size()) || fsync(fd) != 0)
      state.SkipWithError("write failed");
  });
  gRawRates.push_back(rate);
  close(fd);
  unlink(p.c_str());
}

void BM_AppendWithCommit(benchmark::State& state) {
  dbf::useArea(gTable, true);
  double rate = timed(state, [&] {
    if (!dbf::fileLock() || !dbf::appendBlank()) {
      state.SkipWithError("append failed");
      return;
    }
    dbf::fieldPut("OP_CODE", "3");
    dbf::fieldPut("ZQ_R1", "Server1");
    dbf::fieldPut("ZQ_R2", "Server2");
    dbf::fieldPut("ZQ_R3", "data text");
    dbf::fieldPut("ZQ_R4", "        12");
    dbf::fieldPut("ZQ_R5", "FALSE");
    dbf::commitAll();
    dbf::unlock();
  });
  gAppendRates.push_back(rate);
  dbf::closeAll();
}

void BM_FileLockUnlock(benchmark::State& state) {
  dbf::useArea(gTable, true);
  timed(state, [&] {
    if (!dbf::fileLock()) state.SkipWithError("lock refused");
    dbf::unlock();
  });
  dbf::closeAll();
}

void BM_RecordLockUnlock(benchmark::State& state) {
  dbf::useArea(gTable, true);
  timed(state, [&] {
    if (!dbf::recordLock(1)) state.SkipWithError("lock refused");
    dbf::unlock();
  });
  dbf::closeAll();
}

BENCHMARK(BM_RawWriteFsync)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_AppendWithCommit)->UseRealTime()->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_FileLockUnlock)->UseRealTime();
BENCHMARK(BM_RecordLockUnlock)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/dbf-bench-XXXXXX";
  if (!mkdtemp(tmpl.data())) return 1;
  gDir = tmpl;
  gTable = gDir + "/zq2.dbf";
  // The table comes from independent DBF software, as the shared tables do.
  std::string make = "/usr/bin/python3 -c \"import dbf, sys; dbf.Table(sys.argv[1], "
                     "'op_code C(1); zq_r1 C(20); zq_r2 C(20); zq_r3 C(20); zq_r4 C(10); "
                     "zq_r5 C(5)', dbf_type='db3').close()\" " +
                     gTable;
  if (std::system(make.c_str()) != 0) return 1;
  rt::resetForTests();
  dbf::registerModule();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double raw = median(gRawRates), append = median(gAppendRates);
  if (raw > 0 && append > 0)
    std::printf(
        "appends with commit: %.0f/s, raw write+fsync: %.0f/s, ratio %.2f (target >= 0.80; "
        "medians)\n",
        append, raw, append / raw);
  std::filesystem::remove_all(gDir);
  return 0;
}
