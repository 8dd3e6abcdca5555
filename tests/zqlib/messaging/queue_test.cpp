// Level 2 in one process: the rows the client side appends, each case of
// the poller, the answers of the server side, locks refused and tables that
// cannot be opened.
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "msg_support.h"

namespace zqtest {
namespace {

class QueueTest : public MessagingTest {
 protected:
  void SetUp() override {
    MessagingTest::SetUp();
    makeSharedTables(dir_.str());
    call("ZQ_SVSL", {"2"});
    call("ZQ_SVSP", {rt::Value(dir_.str())});
  }
  // Rows appended as another program would, each "op|r1|r2|r3|r4|r5", in a
  // work area of their own (python3-dbf would drop leading blanks).
  void appendRows(const Lines& rows) {
    const int area = dbf::currentArea();
    ASSERT_TRUE(dbf::useArea(dir_ / "ZQ2.DBF", true, "WRITER"));
    for (const std::string& row : rows) {
      ASSERT_TRUE(dbf::appendBlank());
      std::istringstream fields(row);
      std::string value;
      for (const char* f : {"OP_CODE", "ZQ_R1", "ZQ_R2", "ZQ_R3", "ZQ_R4", "ZQ_R5"})
        if (std::getline(fields, value, '|')) dbf::fieldPut(f, rt::Value(value));
    }
    dbf::commitAll();
    dbf::closeArea();
    dbf::selectArea(area);
  }
  Lines rows() const { return queueRows(dir_.str()); }
  // Polls as server n, `times` times.
  static void poll(int64_t server, int times = 1) {
    var("ZQ_AS") = num(server);
    for (int i = 0; i < times; ++i) call("ZQ_CVSER");
  }
  void expectClosed() {
    EXPECT_EQ(describe(slot(40)) + describe(slot(41)), "LFC");
    EXPECT_FALSE(dbf::selectAlias("ZQ2"));
  }
  TempDir dir_;
};

const std::string kConn2 = "         2";  // connection 2 as ZQ_R4 holds it

TEST_F(QueueTest, TheClientsRows) {
  defineServer("Client", {}, "");
  defineConnection("C1", {"A", "B"});
  select("C1");
  EXPECT_TRUE(call("ZQ_CCONNECT").isNil());
  EXPECT_EQ(describe(field(1, 29)), "A2");
  EXPECT_EQ(describe(field(1, 29).list().at(1)) + describe(field(1, 29).list().at(2)), "N1N2");
  EXPECT_EQ(describe(field(1, 30)), "N2");
  EXPECT_EQ(describe(call("ZQ_CONACC")), "LT");  // at level 2, always
  EXPECT_TRUE(call("ZQ_CSD", {"  some data  "}).isNil());
  EXPECT_TRUE(call("ZQ_CSV", {"SAVE"}).isNil());
  EXPECT_TRUE(call("ZQ_CDISCONNECT").isNil());
  EXPECT_EQ(rows(), (Lines{" |1|Client|Slave|000|A|FALSE", " |1|Client|Slave|000|B|FALSE",
                           " |3|Client|A|  some data|" + kConn2 + "|FALSE", " |3|Client|B|  some data|" + kConn2 + "|FALSE",
                           " |2|Client|A|SAVE|" + kConn2 + "|FALSE", " |2|Client|B|SAVE|" + kConn2 + "|FALSE",
                           " |4|Client|A||" + kConn2 + "|", " |4|Client|B||" + kConn2 + "|"}));
  // A disconnect at level 2 keeps the selection, the targets and the numbers.
  EXPECT_EQ(describe(slot(23)) + describe(slot(24)) + describe(field(1, 29)) + describe(field(1, 30)), "N1A2A2N2");
  EXPECT_EQ(zqtest::rows(dir_ / "ZQ1.DBF"), Lines{"Client|Slave|000"});
  EXPECT_EQ(console_.out, "");
  EXPECT_TRUE(trace_.empty());
  expectClosed();
}

TEST_F(QueueTest, ALockHeldByAnotherProcessLosesTheRows) {
  defineServer("Client", {}, "");
  defineConnection("C1", {"A", "B"});
  select("C1");
  {
    LockHolder other(dir_ / "ZQ2.DBF");
    call("ZQ_CCONNECT");
    EXPECT_EQ(console_.out, "\nLock Process Failed\nLock Process Failed");
    EXPECT_EQ(describe(field(1, 29)) + describe(field(1, 30)), "A0N0");
    console_.out.clear();
    call("ZQ_CSD", {"x"});
    call("ZQ_CDISCONNECT");
    EXPECT_EQ(console_.out, "\nLock Process Failed\nLock Process Failed\nLock Process Failed\nLock Process Failed");
  }
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(errors_.empty());
  expectClosed();
}

TEST_F(QueueTest, RowsBeforeTheFirstPollAreNeverExamined) {
  defineServer("Server1", {"RECV"}, "RECV");
  for (int i = 0; i < 5; ++i) appendRows({"1|Client|Slave|000|Server1|FALSE"});
  poll(1);
  EXPECT_EQ(describe(field(1, 27)) + describe(field(1, 31)), "N5LF");
  EXPECT_TRUE(trace_.empty());
  appendRows({"1|Client|Slave|000|Server1|FALSE"});
  poll(1);
  EXPECT_EQ(trace_, Lines{"Server1.RECV@1 k1"});
  EXPECT_EQ(describe(field(1, 27)) + describe(field(1, 28)), "N6N6");
  expectClosed();
}

TEST_F(QueueTest, OneRowPerCall) {
  defineServer("Server1", {"RECV"}, "RECV");
  poll(1);  // the first poll: an empty table
  appendRows({"1|C1|Slave|000|Server1|FALSE", "1|C2|Slave|000|Server1|FALSE", "1|C3|Slave|000|Server1|FALSE"});
  for (int i = 1; i <= 3; ++i) {
    poll(1);
    EXPECT_EQ(trace_.size(), static_cast<size_t>(i));
    EXPECT_EQ(describe(field(1, 27)), describe(num(i)));
    EXPECT_EQ(rt::trimView(slot(25).text()), std::string("C") + std::to_string(i));
    expectClosed();
  }
  poll(1);  // nothing new: nothing changes
  EXPECT_EQ(trace_.size(), 3u);
  EXPECT_EQ(describe(field(1, 27)), "N3");
  expectClosed();
}

TEST_F(QueueTest, AddressedByPrefixAndReceiveVetosByExactName) {
  defineServer("Server1", {"RECV", "RECV2"}, "RECV");
  defineServer("Server12", {"RECV", "OTHER", "recv "}, " Recv");
  defineServer("", {"RECV"}, "RECV");  // every row is addressed to a server without a name
  defineServer("Server2", {"RECV"}, "RECV");
  for (int64_t s = 1; s <= 4; ++s) poll(s);
  appendRows({"1|Client|Slave|000| server12 |FALSE"});
  for (int64_t s = 1; s <= 4; ++s) poll(s);
  // Server12's two vetos are both its receive veto, "recv " trimmed; their
  // targets meet the one binding of Circuits\C\B\RECV.
  EXPECT_EQ(trace_, (Lines{"Server1.RECV@1 k1", "Server12.RECV@2 k1", "Server12.RECV@2 k1", ".RECV@3 k1"}));
  // The connect row stays live, for each server's cursor to reach.
  EXPECT_EQ(rows(), Lines{" |1|Client|Slave|000| server12|FALSE"});
}

TEST_F(QueueTest, AcceptedConnectRequestAndTheReply) {
  defineServer("Server1", {"RECV"}, "RECV");
  Lines seen;
  actions_["Server1.RECV"] = [&] {
    seen.push_back("[" + call("ZQ_GSSNAME").text() + "] " + describe(call("ZQ_RTCON")) + " " +
                   describe(slot(40)) + dbf::alias());
    call("ZQ_ACCCON");
  };
  poll(1);
  appendRows({"1|Client|Slave|000|Server1|FALSE", "1|Client|Slave|000|Server1|FALSE"});
  poll(1, 2);
  const std::string padded = "Client" + std::string(34, ' ');  // as wide as ZQ_R1
  EXPECT_EQ(seen, (Lines{"[" + padded + "] LT LF", "[" + padded + "] LT LF"}));
  EXPECT_EQ(rows(), (Lines{" |1|Client|Slave|000|Server1|TRUE", " |1|Client|Slave|000|Server1|TRUE"}));
  EXPECT_EQ(describe(field(1, 29)) + describe(field(1, 30)), "A2N2");
  EXPECT_EQ(describe(slot(24).list().at(1)), "C" + padded);
  call("ZQ_CSD", {"reply"});
  EXPECT_EQ(rows().back(), " |3|Server1|Client|reply|" + kConn2 + "|FALSE");
  expectClosed();
}

TEST_F(QueueTest, ARefusedRequestKeepsEarlierAccepts) {
  defineServer("Server1", {"RECV"}, "RECV");
  poll(1);
  appendRows({"1|Client|Slave|000|Server1|FALSE"});
  actions_["Server1.RECV"] = [] { call("ZQ_ACCCON"); };
  poll(1);
  appendRows({"1|Other|Slave|000|Server1|FALSE"});
  actions_["Server1.RECV"] = [] { call("ZQ_REFCON"); };
  poll(1);
  EXPECT_EQ(rows(), (Lines{" |1|Client|Slave|000|Server1|TRUE", " |1|Other|Slave|000|Server1|FALSE"}));
  EXPECT_EQ(describe(field(1, 29)) + describe(field(1, 30)) + describe(field(1, 28)), "A1N1N2");
  // The other's rows are not of an accepted connection: skipped, left live.
  appendRows({"3|Other|Server1|x|         2|FALSE", "3|Client|Server1|y|         1|FALSE"});
  poll(1, 2);
  EXPECT_EQ(rows()[2], " |3|Other|Server1|x|         2|FALSE");
  EXPECT_EQ(rows()[3], "*|3|Client|Server1|y|         1|FALSE");
  EXPECT_EQ(dataBlocks(), Lines{"1:N1,N1,N1:Cy"});
}

TEST_F(QueueTest, NothingPendingNothingDone) {
  defineServer("Server1", {}, "");
  defineConnection("C1", {"A"});
  call("ZQ_CCONNECT");  // no connection selected
  call("ZQ_ACCCON");    // no connect request delivered
  call("ZQ_REFCON");
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(describe(field(1, 29)) + describe(field(1, 30)) + describe(slot(24)), "A0N0A0");
  EXPECT_EQ(console_.out, "");
  EXPECT_TRUE(errors_.empty());
  expectClosed();
}

TEST_F(QueueTest, VetoCallsAndDataOfAnAcceptedConnection) {
  defineServer("Server1", {"RECV", "SAVEALL", "SAVE"}, "RECV");
  actions_["Server1.RECV"] = [&] {
    trace_.back() += " open:" + describe(slot(40)) + " [" + describe(call("ZQ_RVNAME")) + "]";
    if (call("ZQ_RTCON").isTrue()) call("ZQ_ACCCON");
  };
  poll(1);
  appendRows({"1|Client|Slave|000|Server1|FALSE", "2|Client|Server1|SAVE|         1|FALSE",
              "2|Client|Server1|NOSUCH|         1|FALSE", "3|Client|Server1|   abc   |         1|FALSE",
              "2|Client|Server1||1|FALSE"});
  poll(1, 5);
  EXPECT_EQ(trace_, (Lines{"Server1.RECV@1 k1 open:LF [C]", "Server1.RECV@1 k3 vSAVE open:LF [CSAVE]",
                           "Server1.SAVE@1 k3 vSAVE", "Server1.RECV@1 k3 vNOSUCH open:LF [CNOSUCH]",
                           "Server1.RECV@1 k2 open:LF [CNOSUCH]", "Server1.RECV@1 k3 v open:LF [C]",
                           "Server1.SAVE@1 k3 v"}));
  EXPECT_EQ(dataBlocks(), Lines{"1:N1,N1,N1:Cabc"});
  const Lines r = rows();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0][0], ' ');  // the connection's row
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(r[i][0], '*') << r[i];
  EXPECT_EQ(describe(slot(24).list().at(1)), "CClient" + std::string(34, ' '));
  EXPECT_EQ(describe(field(1, 30)), "N1");
  expectClosed();
}

TEST_F(QueueTest, ADisconnectNoticeEndsTheConnection) {
  defineServer("Server1", {"RECV"}, "RECV");
  defineServer("Server12", {"RECV"}, "RECV");
  actions_["Server1.RECV"] = [] {
    if (call("ZQ_RTCON").isTrue()) {
      call("ZQ_ACCCON");
      call("ZQ_ACCCON");  // twice: the number is held twice
    }
  };
  poll(1);
  poll(2);
  appendRows({"1|Client|Slave|000|Server12|FALSE", "4|Client|Server1||         1|",
              "3|Client|Server1|late|         1|FALSE"});
  poll(1);
  EXPECT_EQ(describe(field(1, 29)), "A2");
  poll(1, 2);
  EXPECT_EQ(describe(field(1, 29)), "A0");
  EXPECT_EQ(rows(), (Lines{"*|1|Client|Slave|000|Server12|TRUE", "*|4|Client|Server1||         1|",
                           " |3|Client|Server1|late|         1|FALSE"}));
  EXPECT_TRUE(dataBlocks().empty());
  // Deletion hides nothing: Server12 still meets the connect row.
  poll(2);
  EXPECT_EQ(trace_.back(), "Server12.RECV@2 k1");
  expectClosed();
}

TEST_F(QueueTest, TheAcceptedListDirectly) {
  defineServer("Server1", {}, "");
  appendRows({"1|Client|Slave|000|Server1|FALSE"});
  field(1, 29).list().push(num(1));
  field(1, 29).list().push(num(7));
  EXPECT_EQ(describe(call("ZQ_VSL2ICA", {num(7)})) + describe(call("ZQ_VSL2ICA", {num(3)})), "LTLF");
  call("ZQ_VSL2DFCA", {num(1)});  // called without the queue open, it opens it itself
  EXPECT_EQ(rows(), Lines{"*|1|Client|Slave|000|Server1|FALSE"});
  EXPECT_EQ(describe(field(1, 29)), "A1");
  expectClosed();
}

// A connection number is the number its text reads as, decimals and all:
// 1.5, written by another program, is no connection 1, and 7.5 is not 7.
TEST_F(QueueTest, AConnectionNumberWithDecimalsIsNoWholeOne) {
  defineServer("Server1", {"RECV"}, "RECV");
  poll(1);
  field(1, 29).list().push(num(1));
  field(1, 29).list().push(num(7));
  EXPECT_EQ(describe(call("ZQ_VSL2ICA", {rt::Value(rt::Number::decimalValueWidth(7.5, 1))})), "LF");
  python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1] + '/ZQ2.DBF')
t.open(dbf.READ_WRITE)
for r3, r4 in (('x', '       1.5'), ('y', '         1')):
    t.append(('3', 'Client', 'Server1', r3, r4, 'FALSE'))
t.close()
)", {dir_.str()});
  poll(1, 2);
  EXPECT_EQ(trace_, Lines{"Server1.RECV@1 k2"});
  EXPECT_EQ(dataBlocks(), Lines{"1:N1,N1,N1:Cy"});
  EXPECT_EQ(rows()[0][0], ' ');
}

// Whatever number the application leaves as the current connection, it
// travels as ten characters: its text of width 10, whole, asterisks when
// it does not fit.
TEST_F(QueueTest, AConnectionNumberTravelsAsTenCharacters) {
  defineServer("Client", {}, "");
  defineConnection("C1", {"A"});
  select("C1");
  call("ZQ_CCONNECT");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<rt::Value, std::string>> cases = {
      {num(12), "        12"},
      {num(9999999999), "9999999999"},
      {num(10000000000), "**********"},
      {num(-999999999), "-999999999"},
      {num(-1000000000), "**********"},
      {rt::Value::decimal(2.5, 1, 10), "         3"},
      {rt::Value::decimal(1e308, 2, 20), "**********"},
      {rt::Value::decimal(-1e308, 0, 20), "**********"},
      {rt::Value::decimal(nan, 2, 10), "**********"},
      {"7", "         0"},
  };
  for (const auto& [number, text] : cases) {
    field(1, 30) = number;
    call("ZQ_CSD", {"x"});
  }
  const Lines queued = rows();
  ASSERT_EQ(queued.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(queued[i + 1], " |3|Client|A|x|" + cases[i].second + "|FALSE") << describe(cases[i].first);
}

TEST_F(QueueTest, ALevelOtherThan2LeavesTheQueueAlone) {
  defineServer("Server1", {}, "");
  defineConnection("C1", {"A"});
  select("C1");
  call("ZQ_SVSL", {"abc"});
  EXPECT_EQ(describe(call("ZQ_GVSL")), "N0");
  call("ZQ_CCONNECT");
  poll(1);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(describe(field(1, 31)), "LT");  // no poll happened
}

// A table that cannot be opened goes to the error handler; the operation
// then does nothing more, prints nothing and writes no other table.
class UnopenedQueueTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    defineServer("Server1", {"RECV"}, "RECV");
    defineConnection("C1", {"A"});
    select("C1");
    // The application's own table, current, with the queue's fields.
    ASSERT_EQ(makeSharedTables(app_.str()).find("created"), 0u);
    ASSERT_TRUE(dbf::useArea(app_ / "ZQ2.DBF", true, "APP"));
  }
  void everyOperation() {
    var("ZQ_AS") = num(1);
    field(1, 28) = num(1);
    call("ZQ_CCONNECT");
    call("ZQ_CSD", {"x"});
    call("ZQ_CSV", {"V"});
    call("ZQ_CDISCONNECT");
    call("ZQ_ACCCON");
    call("ZQ_REFCON");
    call("ZQ_CVSER");
    call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  }
  void expectNothingDone() {
    EXPECT_EQ(console_.out, "");  // no "Lock Process Failed": no row was tried
    ASSERT_TRUE(dbf::selectAlias("APP"));
    EXPECT_EQ(dbf::recCount(), 0);
    EXPECT_EQ(describe(field(1, 29)) + describe(field(1, 30)) + describe(field(1, 31)), "A0N0LT");
    EXPECT_EQ(describe(slot(40)), "LF");
  }
  TempDir app_;
};

TEST_F(UnopenedQueueTest, AMissingFolderGoesToTheHandler) {
  call("ZQ_SVSP", {rt::Value(dir_ / "gone")});
  everyOperation();
  const std::string error = "21 Open error " + (dir_ / "gone") + "/ZQ2.DBF";
  EXPECT_EQ(errors_, (Lines{error, error, error, error, error, error, error,
                            "21 Open error " + (dir_ / "gone") + "/ZQ1.DBF"}));
  expectNothingDone();
}

// A program without a handler ends with the error's line, the table's path
// in it.
TEST_F(UnopenedQueueTest, WithoutAHandlerTheLineNamesTheTable) {
  call("ZQ_SVSP", {rt::Value(dir_ / "gone")});
  rt::errorBlock(rt::Value());
  std::string line = "Unhandled error 21: Open error: ";
  for (char c : dir_ / "gone/ZQ2.DBF") (c == '.' ? line += "\\." : line += c);
  EXPECT_EXIT(call("ZQ_CCONNECT"), ::testing::ExitedWithCode(1), line + "\n");
}

TEST_F(UnopenedQueueTest, ASharingViolationSetsTheNetworkFlag) {
  Process holder([&](Process& self) {
    if (!dbf::useArea(dir_ / "ZQ2.DBF", false) || !dbf::useArea(dir_ / "ZQ1.DBF", false)) return 1;
    self.send("held");
    self.receive();
    return 0;
  });
  ASSERT_EQ(holder.receive(), "held");
  everyOperation();
  EXPECT_TRUE(rt::netErr());
  EXPECT_EQ(errors_.size(), 8u);
  expectNothingDone();
  holder.send("done");
  EXPECT_EQ(holder.wait(), 0);
}

}  // namespace
}  // namespace zqtest
