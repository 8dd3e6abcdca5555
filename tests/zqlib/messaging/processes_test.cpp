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

// The file lock covers every record lock: while a third process holds it,
// the client's append and the target's update of the connect row fail.
TEST_F(ProcessesTest, ALockHeldByAThirdProcess) {
  ServerProcess b({"ServerB", dir_.str(), {}, true});
  ServerProcess a({"ServerA", dir_.str(), {"ServerB"}, true});
  a.command("connect");
  {
    LockHolder third(dir_ / "ZQ2.DBF");
    EXPECT_EQ(a.command("data lost"), "console Lock Process Failed");
    EXPECT_EQ(a.process().receive(), "ok");
    EXPECT_EQ(b.poll(), (Lines{"veto RECV k1 v peer=ServerA", "console Lock Process Failed"}));
  }
  // The accept stands all the same: B acts on the connection's rows.
  EXPECT_EQ(b.command("accepted"), "1");
  EXPECT_EQ(a.command("data kept"), "ok");
  EXPECT_EQ(rows(), (Lines{" |1|ServerA|Slave|000|ServerB|FALSE", " |3|ServerA|ServerB|kept|" + kConn1 + "|FALSE"}));
  EXPECT_EQ(b.poll(), Lines{"veto RECV k2 v peer=ServerA"});
  EXPECT_EQ(b.command("blocks"), "kept");
}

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
