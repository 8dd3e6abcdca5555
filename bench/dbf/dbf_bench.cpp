// Durable appends to a shared table against the best a plain program can do
// for one row: write it at the end of a file and fsync. Both sides write the
// queue table's 77-byte row and wait for the disk once per row, in the same
// folder, in rounds run one after the other (raw, append, raw, append ...)
// so that the disk's drift hits both alike. Each run has a fixed row count,
// so the benchmark library runs it exactly once: every rate below comes from
// the counted rows alone. The run ends with each round's ratio and their
// median, then lock round trips.
//
// The append is the table layer's whole operation as the messaging does it:
// file lock, append under the append lock, six field writes, commit, unlock.
// On the file that is two writes, the row with its fields and end mark, then
// the header's date and count in the file's first block, and one fsync; the
// raw side writes the row once and syncs it, the best a plain program can do.
// A third run in each round does what the format itself asks, the row and
// the count written and synced without locks, to show where the gap lies.
// The folder is a fresh one under TMPDIR (or /tmp): point TMPDIR at the disk
// that holds the shared tables.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "rt/error.h"
#include "rt/procs.h"

namespace {

std::string gDir;
std::string gTable;
constexpr size_t kRecordSize = 77;  // the queue table's row below, with its deletion flag
constexpr int kRounds = 15;
constexpr int kRowsPerRun = 1500;

void rowsPerSecond(benchmark::State& state) {
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RawWriteFsync(benchmark::State& state) {
  const std::string p = gDir + "/raw.bin";
  int fd = open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  const std::string row(kRecordSize, 'x');
  for (auto _ : state)
    if (write(fd, row.data(), row.size()) != static_cast<ssize_t>(row.size()) || fsync(fd) != 0)
      state.SkipWithError("write failed");
  rowsPerSecond(state);
  close(fd);
  unlink(p.c_str());
}

// The row at the end, then the count in the first block, then one fsync.
void BM_RowAndCountFsync(benchmark::State& state) {
  const std::string p = gDir + "/format.bin";
  int fd = open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string row(kRecordSize + 1, 'x'), count(7, '\0');
  off_t end = 225;  // the queue table's header
  for (auto _ : state) {
    if (pwrite(fd, row.data(), row.size(), end) != static_cast<ssize_t>(row.size()) ||
        pwrite(fd, count.data(), count.size(), 1) != static_cast<ssize_t>(count.size()) || fsync(fd) != 0)
      state.SkipWithError("write failed");
    end += static_cast<off_t>(kRecordSize);
  }
  rowsPerSecond(state);
  close(fd);
  unlink(p.c_str());
}

void BM_AppendWithCommit(benchmark::State& state) {
  dbf::useArea(gTable, true);
  for (auto _ : state) {
    if (!dbf::fileLock() || !dbf::appendBlank()) {
      state.SkipWithError("append failed");
      break;
    }
    dbf::fieldPut("OP_CODE", "3");
    dbf::fieldPut("ZQ_R1", "Server1");
    dbf::fieldPut("ZQ_R2", "Server2");
    dbf::fieldPut("ZQ_R3", "data text");
    dbf::fieldPut("ZQ_R4", "        12");
    dbf::fieldPut("ZQ_R5", "FALSE");
    dbf::commitAll();
    dbf::unlock();
  }
  rowsPerSecond(state);
  dbf::closeAll();
}

void BM_FileLockUnlock(benchmark::State& state) {
  dbf::useArea(gTable, true);
  for (auto _ : state) {
    if (!dbf::fileLock()) state.SkipWithError("lock refused");
    dbf::unlock();
  }
  dbf::closeAll();
}

void BM_RecordLockUnlock(benchmark::State& state) {
  dbf::useArea(gTable, true);
  for (auto _ : state) {
    if (!dbf::recordLock(1)) state.SkipWithError("lock refused");
    dbf::unlock();
  }
  dbf::closeAll();
}

// Rows per second of every round's runs, by round.
class RoundReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.real_accumulated_time <= 0) continue;
      const double rate = static_cast<double>(r.iterations) / r.real_accumulated_time;
      const std::string name = r.run_name.function_name;
      int round = 0;
      if (std::sscanf(name.c_str(), "raw_%d", &round) == 1) raw[round] = rate;
      if (std::sscanf(name.c_str(), "format_%d", &round) == 1) format[round] = rate;
      if (std::sscanf(name.c_str(), "append_%d", &round) == 1) append[round] = rate;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<int, double> raw, format, append;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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

  for (int i = 1; i <= kRounds; ++i) {
    const std::string n = std::to_string(i);
    benchmark::RegisterBenchmark(("raw_" + n).c_str(), BM_RawWriteFsync)->Iterations(kRowsPerRun)->UseRealTime();
    benchmark::RegisterBenchmark(("format_" + n).c_str(), BM_RowAndCountFsync)->Iterations(kRowsPerRun)->UseRealTime();
    benchmark::RegisterBenchmark(("append_" + n).c_str(), BM_AppendWithCommit)->Iterations(kRowsPerRun)->UseRealTime();
  }
  benchmark::RegisterBenchmark("file_lock_unlock", BM_FileLockUnlock)->UseRealTime();
  benchmark::RegisterBenchmark("record_lock_unlock", BM_RecordLockUnlock)->UseRealTime();

  benchmark::Initialize(&argc, argv);
  RoundReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::vector<double> ratios, floors, raws, appends;
  std::printf("\n%-6s %14s %16s %16s %8s %8s\n", "round", "raw (rows/s)", "row+count (/s)", "append (rows/s)",
              "ratio", "floor");
  for (const auto& [round, raw] : reporter.raw) {
    auto a = reporter.append.find(round);
    auto f = reporter.format.find(round);
    if (a == reporter.append.end() || f == reporter.format.end()) continue;
    ratios.push_back(a->second / raw);
    floors.push_back(f->second / raw);
    raws.push_back(raw);
    appends.push_back(a->second);
    std::printf("%-6d %14.0f %16.0f %16.0f %8.2f %8.2f\n", round, raw, f->second, a->second, ratios.back(),
                floors.back());
  }
  if (!ratios.empty()) {
    std::printf(
        "median of %zu rounds: raw write+fsync %.0f/s, append with commit %.0f/s, ratio %.2f (target >= 0.80)\n",
        ratios.size(), median(raws), median(appends), median(ratios));
    std::printf("the format's own floor, row and count written and synced without locks: %.2f of raw\n",
                median(floors));
  }
  std::filesystem::remove_all(gDir);
  return 0;
}
