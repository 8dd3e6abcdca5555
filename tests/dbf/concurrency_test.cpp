// Many writers at once, and a writer killed in the middle of its appends.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <memory>

#include "dbf/dbf.h"
#include "rt/text.h"
#include "support.h"

namespace dbftest {
namespace {

using rt::Value;

// The writer's number goes into WHO and also picks the letter of PAD: writer 2 fills its rows with
// "c". A row mixed from two writers therefore contradicts itself.
constexpr int kWriters = 8;
constexpr int kAttempts = 500;

// Gives -1 for a blank field or one that does not start with a number. from_chars does not skip
// blanks itself, so leading ones are stepped over first; trailing ones end the number, so "7" and
// a blank give 7.
int64_t number(const Value& v) {
  int64_t n = -1;
  std::string s = v.text();
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos || std::from_chars(s.data() + b, s.data() + s.size(), n).ptr ==
                                    s.data() + b)
    return -1;
  return n;
}

// Peers exchange single characters, so a number travels as its digits with a newline as the end
// mark.
void sendNumber(Peer& p, int64_t n) {
  for (char c : std::to_string(n) + "\n") p.send(c);
}

// A zero character also ends the number; when nothing came before it the result is -1, which no
// count sent here can be.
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

// Each writer numbers its own rows from 0 and reports how many it wrote. The file must then hold
// exactly that many rows, each intact, with every writer's numbers in ascending order however the
// writers interleave.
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
        // SEQ takes written and not i, so a refused lock leaves no hole: if attempt 0 is refused,
        // the row of attempt 1 still carries 0. The results 1 and 2 become the peer's exit status,
        // which the parent expects to be 0.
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
  // All writers report the table open before any of them is released, so that their appends
  // overlap.
  for (auto& w : writers) ASSERT_EQ(w->recv(), 'r');
  for (auto& w : writers) w->send('g');
  std::vector<int64_t> written;
  int64_t total = 0;
  for (auto& w : writers) {
    written.push_back(recvNumber(*w));
    EXPECT_EQ(w->wait(), 0);
    total += written.back();
  }
  // Only without the file lock is each attempt sure to write, giving 8 * 500 = 4000 rows. With it,
  // refused attempts lower the total by an amount that varies.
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
    // next[w] counts the rows met so far of writer w. The order 0/0, 1/0, 0/1 as WHO/SEQ passes; a
    // lost or doubled row breaks the sequence of its writer.
    EXPECT_EQ(number(dbf::fieldGet("SEQ")), next[w]++) << "row " << r;
    EXPECT_EQ(dbf::fieldGet("PAD").text(), std::string(30, static_cast<char>('a' + w)));
    EXPECT_FALSE(dbf::isDeleted());
  }
  // Ties the rows found to the counts reported, which catches a loss at the end of a writer's
  // sequence.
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

// Readers take no lock: whatever row count a reader meets, every row it
// counts must already hold its fields.
class ReaderTest : public DbfTest {};

TEST_F(ReaderTest, NeverSeesACountedRowWithoutItsFields) {
  constexpr int kAppenders = 4, kRowsEach = 25000;
  std::string p = makeTable("q.dbf", "who C(2); seq C(8)");
  Peer reader([&](Peer& self) {
    if (!dbf::useArea(p, true, "reader")) return 1;
    self.send('r');
    int64_t seen = 0, checked = 0, blank = 0;
    for (bool last = false; !last;) {
      // The signal is sampled before the rows are counted. Once it is there the writers have
      // ended, so this pass sees their last rows; sampled after the count, it could end the loop
      // with rows unread.
      last = self.readable(0);  // the writers are done: one more pass
      const int64_t n = dbf::recCount();
      // Visits each row once, in the first pass that counts it. That is when a row counted too
      // early would still be blank; a later visit might find it filled and miss the fault.
      for (int64_t r = seen + 1; r <= n; ++r, ++checked) {
        if (!dbf::goTo(r)) return 2;
        if (rt::emptyLooking(dbf::fieldGet("WHO").text()) || rt::emptyLooking(dbf::fieldGet("SEQ").text())) ++blank;
      }
      seen = n;
    }
    sendNumber(self, checked);
    sendNumber(self, blank);
    return 0;
  });
  ASSERT_EQ(reader.recv(), 'r');
  std::vector<std::unique_ptr<Peer>> writers;
  for (int w = 0; w < kAppenders; ++w) {
    writers.push_back(std::make_unique<Peer>([&, w](Peer&) {
      if (!dbf::useArea(p, true)) return 1;
      // There is no commit here: a row is written when the next append leaves it, and the last one
      // by closeAll().
      for (int i = 0; i < kRowsEach; ++i)
        if (!dbf::appendBlank() || !dbf::fieldPut("WHO", Value(std::to_string(w))) ||
            !dbf::fieldPut("SEQ", Value(std::to_string(i))))
          return 2;
      dbf::closeAll();
      return 0;
    }));
  }
  for (auto& w : writers) EXPECT_EQ(w->wait(), 0);
  reader.send('q');
  // The order matches the two sends of the reader: first the rows checked, then the blank ones.
  const int64_t checked = recvNumber(reader), blank = recvNumber(reader);
  EXPECT_EQ(reader.wait(), 0);
  EXPECT_EQ(checked, kAppenders * kRowsEach);
  EXPECT_EQ(blank, 0) << "counted rows read blank";
}

class KilledWriterTest : public DbfTest {};

// Writers killed at random moments of their appends leave every counted row
// whole, and a table that this layer and python3-dbf both open.
TEST_F(KilledWriterTest, LeavesNoCountedBlankRow) {
  constexpr int kRounds = 12, kWritersEach = 3;
  std::string p = makeTable("q.dbf", "n C(10); who C(2)");
  // Right-aligns the number in the ten characters of N, so 7 becomes nine blanks and a 7.
  auto label = [](int64_t i) {
    std::string s = std::to_string(i);
    return std::string(10 - s.size(), ' ') + s;
  };
  // The process id as seed varies the moments of the kills from run to run.
  srand(static_cast<unsigned>(getpid()));
  for (int round = 1; round <= kRounds; ++round) {
    std::vector<std::unique_ptr<Peer>> writers;
    for (int w = 0; w < kWritersEach; ++w) {
      writers.push_back(std::make_unique<Peer>([&, w](Peer& self) {
        if (!dbf::useArea(p, true, "peer")) return 1;
        self.send('r');
        // The loop has no end of its own. Only the kill stops it, hence the expected status of 128
        // + SIGKILL further down.
        for (int64_t i = 1;; ++i) {
          if (!dbf::appendBlank()) return 2;
          dbf::fieldPut("N", Value(label(i)));
          dbf::fieldPut("WHO", Value(std::to_string(w)));
          // Committing every seventh row lets the kills fall both on freshly committed rows and on
          // rows still pending.
          if (i % 7 == 0) dbf::commitAll();
        }
      }));
    }
    for (auto& w : writers) ASSERT_EQ(w->recv(), 'r');
    // Lets the writers run for 1000 to 20999 microseconds. The shorter pauses between the kills
    // leave the remaining writers appending after another has died.
    usleep(static_cast<useconds_t>(1000 + rand() % 20000));
    for (auto& w : writers) {
      ASSERT_EQ(kill(w->pid(), SIGKILL), 0);
      usleep(static_cast<useconds_t>(rand() % 500));
    }
    for (auto& w : writers) EXPECT_EQ(w->wait(), 128 + SIGKILL);

    ASSERT_TRUE(dbf::useArea(p, true)) << "round " << round;
    // The table is kept from round to round, so each check also covers the rows of earlier rounds,
    // and new writers append behind whatever the killed ones left.
    const int64_t n = dbf::recCount();
    for (int64_t r = 1; r <= n; ++r) {
      ASSERT_TRUE(dbf::goTo(r));
      ASSERT_FALSE(rt::emptyLooking(dbf::fieldGet("N").text())) << "row " << r << " of round " << round;
      ASSERT_FALSE(rt::emptyLooking(dbf::fieldGet("WHO").text())) << "row " << r << " of round " << round;
    }
    dbf::closeArea();
  }
  std::string out = python(R"(import dbf, sys
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
print(len(t) > 0, [i + 1 for i, r in enumerate(t) if not r.n.strip() or not r.who.strip()])
t.close()
)",
                           {p});
  EXPECT_EQ(out, "True []\n");
}

}  // namespace
}  // namespace dbftest
