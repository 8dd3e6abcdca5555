// A writer and a poller killed with SIGKILL at any moment of their
// exchanges, round after round: the tables open afterwards here and in
// python3-dbf, every committed row is there as it was written, and the
// poller never passed a row that it met before its fields were there.
#include <chrono>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dbf/dbf.h"
#include "msg_support.h"

namespace zqtest {
namespace {

// The writer's exchanges for ever; after each operation it tells the row
// that it appended ("row ...") or that the lock was refused ("lost ...").
int writer(Process& self, const std::string& folder, const std::string& name) {
  runtimeOfItsOwn(self, folder, {});
  static peer::RefusalCount console;
  rt::setConsole(&console);
  peer::defineServer({name, "", {}, {{"Poller"}}});
  self.send("started");
  auto told = [&](const std::string& row, auto op) {
    const int before = console.refusals;
    op();
    self.send((console.refusals == before ? "row " : "lost ") + row);
  };
  auto number = [] { return rt::str(var("ZQ_SERVERS").list().at(1).list().at(30).number()); };
  for (int i = 0;; ++i) {
    told("1|" + name + "|Slave|000|Poller", [] {
      call("ZQ_SCC", {"DATA", "K", "P", "C1"});
      call("ZQ_CCONNECT");
    });
    for (int j = 0; j < 3; ++j) {
      const std::string value = name + "-" + std::to_string(i) + "-" + std::to_string(j);
      told("3|" + name + "|Poller|" + value + "|" + number() + "|FALSE", [&] { call("ZQ_CSD", {rt::Value(value)}); });
    }
    told("2|" + name + "|Poller|V|" + number() + "|FALSE", [] { call("ZQ_CSV", {"V"}); });
    told("4|" + name + "|Poller||" + number() + "|", [] { call("ZQ_CDISCONNECT"); });
  }
}

Lines split(const std::string& s) {
  Lines f;
  std::istringstream in(s);
  for (std::string x; std::getline(in, x, '|');) f.push_back(x);
  while (f.size() < 7) f.push_back("");
  return f;
}

// The poller's own rules over rows (first, last]: which data rows it
// delivers (connections it accepted, until their disconnect notices).
size_t deliveredData(const Lines& rows, size_t first, size_t last) {
  std::set<int64_t> accepted;
  size_t data = 0;
  for (size_t n = first + 1; n <= last && n <= rows.size(); ++n) {
    const Lines f = split(rows[n - 1]);
    const int64_t conn = rt::Value(rt::val(f[5])).asInt();
    if (f[1] == "1" && f[5] == "Poller") accepted.insert(static_cast<int64_t>(n));
    if (f[1] == "3" && f[3] == "Poller" && accepted.count(conn)) ++data;
    if (f[1] == "4" && f[3] == "Poller") accepted.erase(conn);
  }
  return data;
}

using KillTest = ZqTest;

TEST_F(KillTest, WriterAndPollerKilledInTheMiddleOfExchanges) {
  TempDir dir;
  makeSharedTables(dir.str());
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  size_t rowsSeen = 0, committedSeen = 0, deliveredSeen = 0;
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string name = "Writer" + std::to_string(round);
    Lines committed, pollerTold;
    {
      ServerProcess poller({"Poller", dir.str(), {}, true, true});
      pollerTold.push_back(poller.process().receive());  // its first poll is done
      Process w([&](Process& self) { return writer(self, dir.str(), name); });
      ASSERT_EQ(w.receive(), "started");
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 + random() % 90);
      auto drain = [](Process& p, Lines& into, int ms) {
        while (p.readable(ms)) {
          const std::string line = p.receive(ms);
          if (line.empty()) break;
          into.push_back(line);
        }
      };
      while (std::chrono::steady_clock::now() < end) {
        drain(w, committed, 0);
        drain(poller.process(), pollerTold, 1);
      }
      if (random() % 2) {
        w.kill();
        poller.process().kill();
      } else {
        poller.process().kill();
        w.kill();
      }
      drain(w, committed, 1000);
      drain(poller.process(), pollerTold, 1000);
      EXPECT_EQ(w.wait(), 128 + SIGKILL);
      EXPECT_EQ(poller.process().wait(), 128 + SIGKILL);
    }
    // Here: both tables open, with no error.
    for (const char* t : {"ZQ1.DBF", "ZQ2.DBF"}) {
      ASSERT_TRUE(dbf::useArea(dir / t, true)) << t;
      dbf::closeArea();
    }
    EXPECT_TRUE(errors_.empty());
    // In python3-dbf: every row, and not one of them half written.
    const Lines rows = queueRows(dir.str());
    EXPECT_EQ(zqtest::rows(dir / "ZQ1.DBF").size(), static_cast<size_t>(2 * round));
    Lines written;
    for (const std::string& r : rows) {
      const Lines f = split(r);
      EXPECT_TRUE(f[1] >= "1" && f[1] <= "4" && f[1].size() == 1) << r;
      if (f[2] == name) written.push_back(r.substr(2));
    }
    // Every committed row of this round's writer, in order, as written; at
    // most one more, committed as the kill came.
    Lines told;
    for (const std::string& c : committed)
      if (c.rfind("row ", 0) == 0) told.push_back(c.substr(4));
    ASSERT_GE(written.size(), told.size());
    EXPECT_LE(written.size(), told.size() + 1);
    for (size_t i = 0; i < told.size(); ++i) {
      const bool connect = told[i][0] == '1';
      const std::string w = connect ? written[i].substr(0, written[i].rfind('|')) : written[i];
      EXPECT_EQ(w, told[i]) << "row " << i;
      if (connect) {
        EXPECT_TRUE(written[i].ends_with("|FALSE") || written[i].ends_with("|TRUE")) << written[i];
      }
    }
    // The poller's last report: what it delivered is every data row of an
    // accepted connection that its cursor passed.
    ASSERT_GE(pollerTold.size(), 1u);
    int64_t first = -1, last = -1, blocks = -1;
    for (const std::string& line : pollerTold) {
      int64_t c = 0, b = 0;
      if (std::sscanf(line.c_str(), "cursor %ld blocks %ld", &c, &b) != 2) continue;
      if (first < 0) first = c;
      last = c;
      blocks = b;
    }
    ASSERT_GE(first, 0) << pollerTold[0];
    EXPECT_EQ(deliveredData(rows, static_cast<size_t>(first), static_cast<size_t>(last)),
              static_cast<size_t>(blocks));
    rowsSeen = rows.size();
    committedSeen += told.size();
    deliveredSeen += static_cast<size_t>(blocks);
  }
  EXPECT_GT(committedSeen, 50u) << "the rounds exchanged too little to show anything";
  std::printf("%zu rows, %zu committed by the writers seen, %zu data rows delivered\n", rowsSeen, committedSeen,
              deliveredSeen);
}

}  // namespace
}  // namespace zqtest
