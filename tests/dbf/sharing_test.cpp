// Shared and exclusive opening, within a process and between processes.
#include "dbf/dbf.h"
#include "support.h"

namespace dbftest {
namespace {

using rt::Value;

struct Modes {
  const char* name;
  // allowed is true just when both opens are shared; one exclusive side is enough for a refusal,
  // whichever came first.
  bool firstShared, secondShared, allowed;
};

class SharingTest : public DbfTest, public ::testing::WithParamInterface<Modes> {
 protected:
  // Must run while the area of the refused open is still current, since it expects an empty alias.
  // The same codes are expected whether the table is held by this process or by another.
  void expectRefused(const std::string& p) {
    ASSERT_EQ(errors_.size(), 1u);
    const rt::ErrorObject& e = errors_[0];
    EXPECT_EQ(e.genCode.asInt(), 21);
    EXPECT_EQ(e.osCode.asInt(), 32);
    EXPECT_TRUE(e.canDefault.isTrue());
    EXPECT_EQ(e.subsystem.text(), "DBF");
    EXPECT_EQ(e.description.text(), "Open error");
    EXPECT_EQ(e.fileName.text(), p);
    EXPECT_TRUE(rt::netErr());
    EXPECT_EQ(dbf::alias(), "");
  }
};

TEST_P(SharingTest, SecondWorkAreaOfOneProcess) {
  const Modes& m = GetParam();
  std::string p = makeTable("t.dbf", "name C(4)");
  ASSERT_TRUE(dbf::useArea(p, m.firstShared, "one"));
  // The aliases differ, so a refusal can only come from the sharing modes and not from a name in
  // use.
  bool opened = dbf::useArea(p, m.secondShared, "two");
  EXPECT_EQ(opened, m.allowed);
  if (!m.allowed) {
    expectRefused(p);
    // The refused open holds nothing: once the first closes, anything opens.
    dbf::selectAlias("one");
    // The refused open left an empty area current, so "one" has to be selected first or this would
    // not close the table that blocks the others.
    dbf::closeArea();
    // An exclusive open is the strictest check, as any leftover hold on the file would refuse it.
    EXPECT_TRUE(dbf::useArea(p, false, "three"));
  } else {
    EXPECT_TRUE(errors_.empty());
    EXPECT_FALSE(rt::netErr());
  }
}

TEST_P(SharingTest, AnotherProcessHoldsTheTable) {
  const Modes& m = GetParam();
  std::string p = makeTable("t.dbf", "name C(4)");
  Peer holder([&](Peer& self) {
    bool ok = dbf::useArea(p, m.firstShared);
    self.send(ok ? 'y' : 'n');
    // Blocks with the table still open until the parent has made its attempt; the end of the
    // process then releases it.
    self.recv();
    return 0;
  });
  // Waiting for the answer guarantees that the holder has the table before this process tries.
  ASSERT_EQ(holder.recv(), 'y');
  EXPECT_EQ(dbf::useArea(p, m.secondShared), m.allowed);
  if (!m.allowed) expectRefused(p);
  holder.send('q');
  EXPECT_EQ(holder.wait(), 0);
  // The second open may have succeeded, and its own hold would then refuse the exclusive open
  // below.
  dbf::closeAll();
  EXPECT_TRUE(dbf::useArea(p, false));  // the holder's end freed the file
}

INSTANTIATE_TEST_SUITE_P(Modes, SharingTest,
                         ::testing::Values(Modes{"SharedThenShared", true, true, true},
                                           Modes{"SharedThenExclusive", true, false, false},
                                           Modes{"ExclusiveThenShared", false, true, false},
                                           Modes{"ExclusiveThenExclusive", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class SharedCountTest : public DbfTest {};

TEST_F(SharedCountTest, RowsAppendedByAnotherProcessCountAtOnce) {
  std::string p = makeTable("t.dbf", "name C(4)");
  // Opened before the writer starts, so a count remembered from this moment would still say 0
  // later.
  ASSERT_TRUE(dbf::useArea(p, true));
  EXPECT_EQ(dbf::recCount(), 0);
  Peer writer([&](Peer& self) {
    // The fork copies the parent's open area too, so the child opens the table under an alias of
    // its own.
    if (!dbf::useArea(p, true, "peer")) return 1;
    for (const char* n : {"a", "b", "c"}) {
      if (!dbf::fileLock() || !dbf::appendBlank() || !dbf::fieldPut("NAME", Value(n))) return 2;
      dbf::commitAll();
      dbf::unlock();
    }
    self.send('w');
    return 0;
  });
  ASSERT_EQ(writer.recv(), 'w');
  EXPECT_EQ(writer.wait(), 0);
  // Row 0 does not exist, so the move fails and lands on the end position, one past the last row:
  // 3 + 1 = 4.
  EXPECT_FALSE(dbf::goTo(0));
  EXPECT_EQ(dbf::recNo(), 4) << "the end position follows the rows appended elsewhere";
  EXPECT_EQ(dbf::recCount(), 3);
  ASSERT_TRUE(dbf::goTo(3));
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "c   ");
}

TEST_F(SharedCountTest, QuietFailureNeedsTheHookToAnswerFalse) {
  std::string p = makeTable("t.dbf", "name C(4)");
  // The exclusive hold makes both later opens fail; only the hook's answer differs between them.
  ASSERT_TRUE(dbf::useArea(p, false));
  hookAnswer_ = Value();  // a hook that answers nothing lets the open fail without the flag
  EXPECT_FALSE(dbf::useArea(p, true, "b"));
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_FALSE(rt::netErr());
  hookAnswer_ = false;
  EXPECT_FALSE(dbf::useArea(p, true, "c"));
  EXPECT_TRUE(rt::netErr());
  // Returns to the exclusively opened table, because the refused opens left another area current.
  dbf::selectArea(1);
  ASSERT_TRUE(dbf::appendBlank());  // an append that succeeds clears the flag
  EXPECT_FALSE(rt::netErr());
}

}  // namespace
}  // namespace dbftest
