// Many writers at once, and a writer killed in the middle of its appends.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <memory>
#include <set>

#include "dbf/dbf.h"
#include "support.h"

namespace dbftest {
namespace {

using rt::Value;

constexpr int kWriters = 8;
constexpr int kAttempts = 500;

int64_t number(const Value& v) {
  int64_t n = -1;
  std::string s = v.text();
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos || std::from_chars(s.data() + b, s.data() + s.size(), n).ptr ==
                                    s.data() + b)
    return -1;
  return n;
}

void sendNumber(Peer& p, int64_t n) {
  for (char c : std::to_string(n) + "\n") p.send(c);
}

int64_t recvNumber(Peer& p) {
  std::string s;
  for (char c = p.recv(); c != '\n' && c != 0; c = p.recv()) s += c;
  return s.empty() ? -1 : std::stoll(s);
}

struct Protocol {
  const char* name;
  bool fileLock;  // the rows' protocol; without it only the append lock guards appends
};

class ManyWritersTest : public DbfTest, public ::testing::WithParamInterface<Protocol> {};

TEST_P(ManyWritersTest, EveryReportedRowIsThereIntact) {
  const bool withLock = GetParam().fileLock;
  std::string p = makeTable("q.dbf", "who C(2); seq C(6); pad C(30)");
  std::vector<std::unique_ptr<Peer>> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(std::make_unique<Peer>([&, w](Peer& self) {
      if (!dbf::useArea(p, true)) return 1;
      self.send('r');
      self.recv();
      int64_t written = 0;
      for (int i = 0; i < kAttempts; ++i) {
        if (withLock && !dbf::fileLock()) continue;  // refused: the row is not written
        if (!dbf::appendBlank() || !dbf::fieldPut("WHO", Value(std::to_string(w))) ||
            !dbf::fieldPut("SEQ", Value(std::to_string(written))) ||
            !dbf::fieldPut("PAD", Value(std::string(30, static_cast<char>('a' + w)))))
          return 2;
        dbf::commitAll();
        dbf::unlock();
        ++written;
      }
      sendNumber(self, written);
      return 0;
    }));
  }
  for (auto& w : writers) ASSERT_EQ(w->recv(), 'r');
  for (auto& w : writers) w->send('g');
  std::vector<int64_t> written;
  int64_t total = 0;
  for (auto& w : writers) {
    written.push_back(recvNumber(*w));
    EXPECT_EQ(w->wait(), 0);
    total += written.back();
  }
  if (!withLock) {
    EXPECT_EQ(total, kWriters * kAttempts);
  }
  EXPECT_GT(total, 0);
  RecordProperty("rows", static_cast<int>(total));

  ASSERT_TRUE(dbf::useArea(p, true));
  ASSERT_EQ(dbf::recCount(), total);
  std::vector<int64_t> next(kWriters, 0);
  for (int64_t r = 1; r <= total; ++r) {
    ASSERT_TRUE(dbf::goTo(r));
    int64_t w = number(dbf::fieldGet("WHO"));
    ASSERT_TRUE(w >= 0 && w < kWriters) << "row " << r;
    EXPECT_EQ(number(dbf::fieldGet("SEQ")), next[w]++) << "row " << r;
    EXPECT_EQ(dbf::fieldGet("PAD").text(), std::string(30, static_cast<char>('a' + w)));
    EXPECT_FALSE(dbf::isDeleted());
  }
  EXPECT_EQ(next, written);

  std::string out = python(R"(import dbf, sys
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
intact = sum(1 for r in t if r.pad == chr(ord('a') + int(r.who)) * 30)
print(len(t), intact)
t.close()
)",
                           {p});
  EXPECT_EQ(out, std::to_string(total) + " " + std::to_string(total) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Protocols, ManyWritersTest,
                         ::testing::Values(Protocol{"FileLockTriedOnce", true},
                                           Protocol{"AppendLockOnly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class KilledWriterTest : public DbfTest {};

std::string joined(const std::set<int64_t>& rows) {
  std::string s;
  for (int64_t r : rows) {
    if (!s.empty()) s += ',';
    s += std::to_string(r);
  }
  return s;
}

TEST_F(KilledWriterTest, LeavesATableBothReadersOpen) {
  std::string p = makeTable("q.dbf", "n C(10)");
  auto label = [](int64_t rec) {
    std::string s = std::to_string(rec);
    return std::string(10 - s.size(), ' ') + s;
  };
  // A killed writer may leave its last row blank; the next one appends behind it.
  std::set<int64_t> lastRows;
  for (int round = 1; round <= 5; ++round) {
    Peer writer([&](Peer&) {
      if (!dbf::useArea(p, true, "peer")) return 1;
      for (;;) {
        if (!dbf::appendBlank()) return 2;
        dbf::fieldPut("N", Value(label(dbf::recNo())));
      }
    });
    ASSERT_TRUE(dbf::useArea(p, true));
    while (dbf::recCount() < round * 300) usleep(200);
    ASSERT_EQ(kill(writer.pid(), SIGKILL), 0);
    EXPECT_EQ(writer.wait(), 128 + SIGKILL);
    dbf::closeArea();

    ASSERT_TRUE(dbf::useArea(p, true)) << "round " << round;
    int64_t n = dbf::recCount();
    ASSERT_GE(n, round * 300);
    lastRows.insert(n);
    for (int64_t r = 1; r <= n; ++r) {
      ASSERT_TRUE(dbf::goTo(r));
      std::string got = dbf::fieldGet("N").text();
      if (!lastRows.count(r) || got != std::string(10, ' ')) {
        ASSERT_EQ(got, label(r)) << "row " << r;
      }
    }
    dbf::closeArea();

    std::string out = python(R"(import dbf, sys
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
last = {int(x) for x in sys.argv[2].split(',')}
bad = [i + 1 for i, r in enumerate(t) if r.n.strip() != str(i + 1) and not (i + 1 in last and r.n.strip() == '')]
print(len(t), bad)
t.close()
)",
                             {p, joined(lastRows)});
    EXPECT_EQ(out, std::to_string(n) + " []\n") << "round " << round;
  }
}

}  // namespace
}  // namespace dbftest
