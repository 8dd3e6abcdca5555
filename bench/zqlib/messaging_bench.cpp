// Level 2 between two processes, and the poll of a long queue.
//
// 1. The table layer's append with commit: rows appended one at a time to a
//    queue-shaped table, each under the file lock, committed to disk and
//    unlocked, as the client's sends append them; rows per second.
// 2. Level-2 throughput: a sender process appends data rows with ZQ_CSD as
//    fast as it can, to a receiver with a receive veto that polls in its own
//    firing loop, or in a tight loop of ZQ_CVSER calls; data blocks
//    delivered into the receiver's input channel per second, against (1),
//    and the sends refused. Then the delivery latency, one row at a time:
//    from the start of the append to the block in the input channel.
//    (1) and (2) run on the disk as it is, and with 1 ms and 3 ms added to
//    every fsync.
// 3. One poll that examines one row, when "ZQ2.DBF" holds 1,000 and
//    1,000,000 rows (Google Benchmark).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "faults.h"
#include "peer.h"
#include "rt/rt.h"
#include "zqlib/messaging/records.h"

namespace {

using rt::Value;
namespace msg = zqlib::messaging;

int64_t nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

Value num(int64_t n) { return Value::integer(n); }
Value call(std::string_view name, rt::CallArgs args = {}) { return rt::call(name, args); }

std::string tempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zqbench-XXXXXX").string();
  return ::mkdtemp(tmpl.data());
}

void makeTables(const std::string& folder) {
  for (auto [file, layout] : {std::pair{msg::kRegistryFile, std::span<const dbf::CharField>(msg::kRegistryLayout)},
                              std::pair{msg::kQueueFile, std::span<const dbf::CharField>(msg::kQueueLayout)}})
    if (dbf::createTable(folder + "/" + std::string(file), layout, 0660) != 0) std::abort();
}

// ---- 1. The table layer's append with commit -------------------------------------

double appendWithCommitRate(int rows) {
  const std::string folder = tempFolder();
  makeTables(folder);
  rt::resetForTests();
  dbf::registerModule();
  if (!dbf::useArea(folder + "/ZQ2.DBF", true)) std::abort();
  const Value op("3"), who("Sender"), to("Receiver"), conn("         1"), no("FALSE");
  const int64_t t0 = nowNs();
  for (int i = 0; i < rows; ++i) {
    if (!dbf::fileLock() || !dbf::appendBlank()) std::abort();
    dbf::fieldPut("OP_CODE", op);
    dbf::fieldPut("ZQ_R1", who);
    dbf::fieldPut("ZQ_R2", to);
    dbf::fieldPut("ZQ_R3", Value(std::to_string(nowNs())));
    dbf::fieldPut("ZQ_R4", conn);
    dbf::fieldPut("ZQ_R5", no);
    dbf::commitAll();
    dbf::unlock();
  }
  const double rate = rows / ((nowNs() - t0) / 1e9);
  dbf::closeAll();
  std::filesystem::remove_all(folder);
  return rate;
}

// ---- 2. Level 2 between two processes --------------------------------------------------

peer::Process* gSender = nullptr;  // in the receiver's process
size_t gSeen = 0;
std::vector<int64_t> gDeliveredAt;  // when each data block was found in the input channel
int64_t gExpected = -1;
bool gDone = false, gQuit = false;
uint64_t gCycles = 0;

Value benchRecv(rt::Args&) {
  if (call("ZQ_RTCON").isTrue()) call("ZQ_ACCCON");
  return {};
}

// The receiver's one resistance, after each poll: the new data blocks, and
// now and then a word from the sender ("expect <rows>", "ping", "quit").
Value benchCheck(rt::Args&) {
  if (gCycles++ == 0) gSender->send("ready");
  const rt::List& vars = rt::findPublic("ZQ_VARS")->list();
  for (; gSeen < vars.size(); ++gSeen) {
    const rt::List& e = vars.at(gSeen + 1).list();
    if (!e.at(8).isText()) continue;
    const int64_t now = nowNs();
    gDeliveredAt.push_back(now);
    if (gDone) gSender->send("got " + std::to_string(now - std::atoll(e.at(8).text().c_str())));
  }
  if (gCycles % 64 == 0) {
    if (gSender->readable(0)) {
      const std::string word = gSender->receive(-1);
      if (word.rfind("expect ", 0) == 0) gExpected = std::atoll(word.c_str() + 7);
      if (word == "quit") {
        gQuit = true;
        call("ZQ_SHUTDOWN");
      }
    }
  }
  if (!gDone && gExpected >= 0 && static_cast<int64_t>(gDeliveredAt.size()) >= gExpected) {
    gDone = true;
    gSender->send("done " + std::to_string(gExpected ? gDeliveredAt[static_cast<size_t>(gExpected) - 1] : nowNs()));
  }
  return {};
}

enum class Polling { FiringLoop, TightLoop };

int receiver(peer::Process& sender, const std::string& folder, Polling polling) {
  gSender = &sender;
  peer::startRuntime("BENCH", {{"BENCHRECV", benchRecv}, {"BENCHCHECK", benchCheck}}, folder);
  static peer::RefusalCount quiet;
  rt::setConsole(&quiet);
  peer::defineServer({"Receiver", "BENCHCHECK()", {{"RECV", "BENCHRECV()"}}, std::nullopt});
  if (polling == Polling::FiringLoop) {
    call("ZQ_FIREON");
  } else {
    while (!gQuit) {
      call("ZQ_CVSER");
      call("BENCHCHECK");
    }
  }
  return 0;
}

struct Level2 {
  double perSecond;
  int written, refused;
  std::vector<double> latenciesUs;
};

Level2 level2(int rows, int pings, Polling polling) {
  const std::string folder = tempFolder();
  makeTables(folder);
  peer::Process receiver([&](peer::Process& self) { return ::receiver(self, folder, polling); });
  if (receiver.receive(-1) != "ready") std::abort();
  peer::startRuntime("BENCH", {}, folder);
  // A refused lock loses its row (the receiver's deletions hold record
  // locks, which the sender's file lock covers, for as long as a sync of the
  // file); the sender counts the refusals.
  peer::RefusalCount console;
  rt::setConsole(&console);
  peer::defineServer({"Sender", "", {}, {{"Receiver"}}});
  call("ZQ_SCC", {"DATA", "K", "P", "C1"});
  call("ZQ_CCONNECT");
  const int64_t t0 = nowNs();
  for (int i = 0; i < rows; ++i) call("ZQ_CSD", {Value(std::to_string(nowNs()))});
  Level2 r{0, rows - console.refusals, console.refusals, {}};
  receiver.send("expect " + std::to_string(r.written));
  const std::string done = receiver.receive(-1);
  r.perSecond = r.written / ((std::atoll(done.c_str() + 5) - t0) / 1e9);
  // One row at a time; a row whose lock was refused is sent again.
  while (static_cast<int>(r.latenciesUs.size()) < pings) {
    const int before = console.refusals;
    call("ZQ_CSD", {Value(std::to_string(nowNs()))});
    if (console.refusals == before) r.latenciesUs.push_back(std::atoll(receiver.receive(-1).c_str() + 4) / 1e3);
  }
  receiver.send("quit");
  receiver.wait();
  rt::setConsole(nullptr);
  rt::resetForTests();
  std::filesystem::remove_all(folder);
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// ---- 3. One poll of a long queue --------------------------------------------------------

// A queue of `rows` real rows, data rows for another server, written in
// bulk behind the header that the table layer created.
void fillQueue(const std::string& path, int64_t rows) {
  const int fd = ::open(path.c_str(), O_RDWR);
  std::string header(32, '\0');
  if (fd < 0 || ::pread(fd, header.data(), 32, 0) != 32) std::abort();
  const uint32_t headerSize = static_cast<unsigned char>(header[8]) | static_cast<unsigned char>(header[9]) << 8;
  std::string row(" 3");
  for (const dbf::CharField& f : msg::kQueueLayout) {
    if (f.name == "OP_CODE") continue;
    std::string v = f.name == "ZQ_R1" ? "Sender" : f.name == "ZQ_R2" ? "Other" : f.name == "ZQ_R4" ? "         1" : "x";
    v.resize(f.width, ' ');
    row += v;
  }
  std::string chunk;
  for (int i = 0; i < 4096; ++i) chunk += row;
  int64_t written = 0;
  while (written < rows) {
    const int64_t n = std::min<int64_t>(4096, rows - written);
    const size_t bytes = static_cast<size_t>(n) * row.size();
    if (::pwrite(fd, chunk.data(), bytes, headerSize + written * static_cast<int64_t>(row.size())) !=
        static_cast<ssize_t>(bytes))
      std::abort();
    written += n;
  }
  const char end = 0x1A;
  const unsigned char count[4] = {static_cast<unsigned char>(rows), static_cast<unsigned char>(rows >> 8),
                                  static_cast<unsigned char>(rows >> 16), static_cast<unsigned char>(rows >> 24)};
  if (::pwrite(fd, &end, 1, headerSize + rows * static_cast<int64_t>(row.size())) != 1 ||
      ::pwrite(fd, count, 4, 4) != 4)
    std::abort();
  ::close(fd);
}

void BM_PollOneRow(benchmark::State& state) {
  const int64_t rows = state.range(0);
  const std::string folder = tempFolder();
  makeTables(folder);
  fillQueue(folder + "/ZQ2.DBF", rows);
  peer::startRuntime("BENCH", {}, folder);
  call("ZQ_NEWSERVER", {"Poller", "Slave", "000"});
  call("ZQ_CVSER");  // the first poll: the cursor goes to the end
  rt::List& server = rt::findPublic("ZQ_SERVERS")->list().at(1).list();
  for (auto _ : state) {
    server.set(27, num(rows - 1));  // the last row is new again
    call("ZQ_CVSER");
  }
  if (server.at(27).asInt() != rows) state.SkipWithError("the poll did not examine the last row");
  rt::resetForTests();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PollOneRow)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) timeUs[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> timeUs;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double small = reporter.timeUs["BM_PollOneRow/1000"], large = reporter.timeUs["BM_PollOneRow/1000000"];
  if (small > 0 && large > 0)
    std::printf("one poll: %.1f us with 1,000 rows, %.1f us with 1,000,000 rows; ratio %.2f (target: flat)\n", small,
                large, large / small);

  // The disk is shared: the peer and the exchanges take turns, three times.
  struct Disk {
    int fsyncDelayMs, rows, pings;
  };
  for (const Disk disk : {Disk{0, 2000, 100}, Disk{1, 400, 0}, Disk{3, 200, 0}}) {
    faults::injected.fsyncDelay = std::chrono::milliseconds(disk.fsyncDelayMs);  // the receivers forked have it
    std::vector<double> appends, firing, tight, latencies;
    int sent = 0, refusedFiring = 0, refusedTight = 0;
    for (int round = 0; round < 3; ++round) {
      appends.push_back(appendWithCommitRate(disk.rows));
      const Level2 f = level2(disk.rows, disk.pings, Polling::FiringLoop);
      const Level2 t = level2(disk.rows, 0, Polling::TightLoop);
      firing.push_back(f.perSecond);
      tight.push_back(t.perSecond);
      latencies.insert(latencies.end(), f.latenciesUs.begin(), f.latenciesUs.end());
      sent += disk.rows;
      refusedFiring += f.refused;
      refusedTight += t.refused;
      std::printf("fsync +%d ms, round %d: append with commit %.0f rows/s; level 2 %.0f rows/s (firing loop), "
                  "%.0f rows/s (tight poll)\n",
                  disk.fsyncDelayMs, round + 1, appends.back(), firing.back(), tight.back());
    }
    const double append = median(appends);
    std::printf("fsync +%d ms: table layer, append with commit: %.0f rows/s (median of 3)\n", disk.fsyncDelayMs,
                append);
    std::printf("fsync +%d ms: level 2, receiver in its firing loop: %.0f data rows delivered per second, %.2fx the "
                "append rate; %d of %d sends refused (target: 0 refused, at least 0.4x)\n",
                disk.fsyncDelayMs, median(firing), median(firing) / append, refusedFiring, sent);
    std::printf("fsync +%d ms: level 2, receiver polling in a tight loop: %.0f data rows delivered per second, %.2fx "
                "the append rate; %d of %d sends refused (target: 0 refused, at least 0.4x)\n",
                disk.fsyncDelayMs, median(tight), median(tight) / append, refusedTight, sent);
    if (!latencies.empty())
      std::printf("median delivery latency, append to input channel, one row at a time: %.0f us\n", median(latencies));
  }
  faults::injected = faults::Injected{};
  benchmark::Shutdown();
  return 0;
}
