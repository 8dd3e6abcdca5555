// Level 2 between real processes sharing a folder, each server in its own
// firing loop: the rows after each step as python3-dbf reads them.
#include <string>
#include <vector>

#include "msg_support.h"

namespace zqtest {
namespace {

class ProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override { makeSharedTables(dir_.str()); }
  Lines rows() const { return queueRows(dir_.str()); }
  TempDir dir_;
};

const std::string kConn1 = "         1";

TEST_F(ProcessesTest, ConnectAcceptDataBothWaysAVetoCallAndDisconnect) {
  ServerProcess b({"ServerB", dir_.str(), {}, true});
  ServerProcess a({"ServerA", dir_.str(), {"ServerB"}, true});

  EXPECT_EQ(a.command("connect"), "ok");
  EXPECT_EQ(rows(), Lines{" |1|ServerA|Slave|000|ServerB|FALSE"});
  EXPECT_EQ(b.poll(), Lines{"veto RECV k1 v peer=ServerA"});
  EXPECT_EQ(rows(), Lines{" |1|ServerA|Slave|000|ServerB|TRUE"});
  EXPECT_EQ(b.command("accepted"), "1");

  EXPECT_EQ(a.command("data hello"), "ok");
  EXPECT_EQ(rows().back(), " |3|ServerA|ServerB|hello|" + kConn1 + "|FALSE");
  EXPECT_EQ(b.poll(), Lines{"veto RECV k2 v peer=ServerA"});
  EXPECT_EQ(rows().back(), "*|3|ServerA|ServerB|hello|" + kConn1 + "|FALSE");
  EXPECT_EQ(b.command("blocks"), "hello");

  // The reply goes to the sender, under the connection's number.
  EXPECT_EQ(b.command("data  back "), "ok");
  EXPECT_EQ(rows().back(), " |3|ServerB|ServerA| back|" + kConn1 + "|FALSE");
  // One row per cycle: A's cursor passes rows 1 and 2, which are not its own.
  EXPECT_EQ(a.poll(), Lines{});
  EXPECT_EQ(a.poll(), Lines{});
  // Data rows leave the peer slots alone: A's still hold its own connect's.
  EXPECT_EQ(a.poll(), Lines{"veto RECV k2 v peer=ServerA"});
  EXPECT_EQ(a.command("blocks"), "back");
  EXPECT_EQ(rows()[2], "*|3|ServerB|ServerA| back|" + kConn1 + "|FALSE");

  EXPECT_EQ(a.command("veto V"), "ok");
  EXPECT_EQ(rows().back(), " |2|ServerA|ServerB|V|" + kConn1 + "|FALSE");
  EXPECT_EQ(b.poll(), Lines{});  // its own reply, addressed to ServerA
  EXPECT_EQ(b.poll(), (Lines{"veto RECV k3 vV peer=ServerA", "veto V k3 vV peer=ServerA"}));
  EXPECT_EQ(rows().back(), "*|2|ServerA|ServerB|V|" + kConn1 + "|FALSE");

  EXPECT_EQ(a.command("disconnect"), "ok");
  EXPECT_EQ(rows().back(), " |4|ServerA|ServerB||" + kConn1 + "|");
  EXPECT_EQ(b.poll(), Lines{});
  EXPECT_EQ(b.command("accepted"), "");
  EXPECT_EQ(rows(), (Lines{"*|1|ServerA|Slave|000|ServerB|TRUE", "*|3|ServerA|ServerB|hello|" + kConn1 + "|FALSE",
                           "*|3|ServerB|ServerA| back|" + kConn1 + "|FALSE", "*|2|ServerA|ServerB|V|" + kConn1 + "|FALSE",
                           "*|4|ServerA|ServerB||" + kConn1 + "|"}));
  // After the disconnect, the connection's rows are no longer B's.
  EXPECT_EQ(a.command("data late"), "ok");
  EXPECT_EQ(b.poll(), Lines{});
  EXPECT_EQ(rows().back()[0], ' ');
  EXPECT_EQ(zqtest::rows(dir_ / "ZQ1.DBF"), (Lines{"ServerB|Slave|000", "ServerA|Slave|000"}));
  EXPECT_EQ(a.quit(), 0);
  EXPECT_EQ(b.quit(), 0);
}

// A third process holding a lock for longer than the bound: each operation
// that needs it waits the bound and goes on without its row, "Lock Process
// Failed" (and for the append lock, first its defaultable error). The file
// lock covers every record lock, so a held record lock refuses appends too.
struct HeldLock {
  const char* name;
  int64_t start, length;
  bool dataRowHeld;  // the lock is on row 2, a data row of the accepted connection, not on the connect row
  Lines sendTold, pollTold;
  Lines rowsAfter;  // once the holder has gone and a row "kept" is sent
};

class HeldLockTest : public ProcessesTest, public ::testing::WithParamInterface<HeldLock> {};

TEST_P(HeldLockTest, TheOperationsThatNeedItGoOnWithoutTheirRows) {
  const HeldLock& c = GetParam();
  ServerProcess b({"ServerB", dir_.str(), {}, true});
  ServerProcess a({"ServerA", dir_.str(), {"ServerB"}, true});
  auto told = [](ServerProcess& p, const std::string& command) {
    p.process().send(command);
    std::string last;
    Lines lines = linesUntil(p.process(), "ok", last);
    EXPECT_EQ(last, "ok") << command;
    return lines;
  };
  EXPECT_EQ(told(a, "connect"), Lines{});
  if (c.dataRowHeld) {
    EXPECT_EQ(b.poll(), Lines{"veto RECV k1 v peer=ServerA"});
    EXPECT_EQ(told(a, "data x"), Lines{});
  }
  {
    LockHolder third(dir_ / "ZQ2.DBF", c.start, c.length);
    EXPECT_EQ(told(a, "data lost"), c.sendTold);
    EXPECT_EQ(b.poll(), c.pollTold);
  }
  // The accept stands all the same: B acts on the connection's rows.
  EXPECT_EQ(b.command("accepted"), "1");
  EXPECT_EQ(told(a, "data kept"), Lines{});
  EXPECT_EQ(b.poll(), Lines{"veto RECV k2 v peer=ServerA"});
  EXPECT_EQ(rows(), c.rowsAfter);
  EXPECT_EQ(b.command("blocks"), c.dataRowHeld ? "x,kept" : "kept");
}

const Lines kRefused{"console Lock Process Failed"};
const std::string kConnect = "|1|ServerA|Slave|000|ServerB|", kData = "|3|ServerA|ServerB|";

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldLockTest,
    ::testing::Values(
        HeldLock{"TheFileLock", 1000000001, 1000000000, false, kRefused,
                 Lines{"veto RECV k1 v peer=ServerA", kRefused[0]},
                 Lines{" " + kConnect + "FALSE", "*" + kData + "kept|" + kConn1 + "|FALSE"}},
        HeldLock{"TheConnectRowsRecordLock", 1000000001, 1, false, kRefused,
                 Lines{"veto RECV k1 v peer=ServerA", kRefused[0]},
                 Lines{" " + kConnect + "FALSE", "*" + kData + "kept|" + kConn1 + "|FALSE"}},
        HeldLock{"ADataRowsRecordLock", 1000000002, 1, true, kRefused,
                 Lines{"veto RECV k2 v peer=ServerA", kRefused[0]},
                 Lines{" " + kConnect + "TRUE", " " + kData + "x|" + kConn1 + "|FALSE",
                       "*" + kData + "kept|" + kConn1 + "|FALSE"}},
        HeldLock{"TheAppendLock", 1000000000, 1, false, Lines{"error 40 Append lock failed", kRefused[0]},
                 Lines{"veto RECV k1 v peer=ServerA"},
                 Lines{" " + kConnect + "TRUE", "*" + kData + "kept|" + kConn1 + "|FALSE"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that refuses: the row says "FALSE", and its data is skipped.
TEST_F(ProcessesTest, ARefusingServer) {
  ServerProcess b({"ServerB", dir_.str(), {}, false});
  ServerProcess a({"ServerA", dir_.str(), {"ServerB"}, true});
  a.command("connect");
  EXPECT_EQ(b.poll(), Lines{"veto RECV k1 v peer=ServerA"});
  a.command("data x");
  EXPECT_EQ(b.poll(), Lines{});
  EXPECT_EQ(rows(), (Lines{" |1|ServerA|Slave|000|ServerB|FALSE", " |3|ServerA|ServerB|x|" + kConn1 + "|FALSE"}));
  EXPECT_EQ(b.command("blocks"), "");
}

}  // namespace
}  // namespace zqtest
