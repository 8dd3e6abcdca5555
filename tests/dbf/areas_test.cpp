// Work areas, aliases, positioning, closing, and fields read by name.
#include "dbf/dbf.h"
#include "rt/eval.h"
#include "rt/procs.h"
#include "rt/vars.h"
#include "support.h"

namespace dbftest {
namespace {

using rt::Value;

// Gives the tests a small table of known content. It is written by python3-dbf and not by the
// layer under test, so a mistake in that layer's writing cannot hide one in its reading. The field
// is four wide, so "r1" reads back as "r1" and two blanks.
class AreasTest : public DbfTest {
 protected:
  // Three rows whose NAME is "r1", "r2", "r3".
  std::string threeRows(const std::string& name) {
    std::string p = path(name);
    python("import dbf, sys\n"
           "t = dbf.Table(sys.argv[1], 'name C(4)', dbf_type='db3')\n"
           "t.open(dbf.READ_WRITE)\n"
           "for i in (1, 2, 3): t.append(('r%d' % i,))\n"
           "t.close()\n",
           {p});
    return p;
  }
};

TEST_F(AreasTest, OpensInTheFirstFreeAreaUnderTheFileName) {
  std::string a = threeRows("first.dbf");
  std::string b = threeRows("Queue.Dbf");
  EXPECT_EQ(dbf::alias(), "");
  ASSERT_TRUE(dbf::useArea(a, true));
  EXPECT_EQ(dbf::currentArea(), 1);
  EXPECT_EQ(dbf::alias(), "FIRST");
  ASSERT_TRUE(dbf::useArea(b, true));
  EXPECT_EQ(dbf::currentArea(), 2);
  EXPECT_EQ(dbf::alias(), "QUEUE");

  dbf::selectArea(1);
  // Closing empties the area but leaves it selected.
  dbf::closeArea();
  EXPECT_EQ(dbf::alias(), "");
  EXPECT_EQ(dbf::currentArea(), 1);
  dbf::selectArea(2);
  // Area 2 is current and in use, yet the table lands in area 1: the open takes the lowest free
  // area, not the one after the current. The given alias replaces the one from the file name and
  // is folded to upper case.
  ASSERT_TRUE(dbf::useArea(a, true, "other"));
  EXPECT_EQ(dbf::currentArea(), 1);
  EXPECT_EQ(dbf::alias(), "OTHER");

  EXPECT_TRUE(dbf::selectAlias("queue"));
  EXPECT_EQ(dbf::currentArea(), 2);
  // The first file is open again, but as OTHER, so its earlier alias is gone. A failed selection
  // leaves the current area as it was.
  EXPECT_FALSE(dbf::selectAlias("FIRST"));
  EXPECT_EQ(dbf::currentArea(), 2);
  // Zero asks for the lowest free area; with 1 and 2 in use that is 3.
  dbf::selectArea(0);
  EXPECT_EQ(dbf::currentArea(), 3);
  EXPECT_EQ(dbf::alias(), "");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AreasTest, AnAliasInUseRefusesTheOpen) {
  std::string a = threeRows("t.dbf");
  ASSERT_TRUE(dbf::useArea(a, true));
  // Without an alias the second open derives T from the file name again, and T is taken by area 1.
  EXPECT_FALSE(dbf::useArea(a, true));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].genCode.asInt(), 21);
  // The refused open has already moved the selection to an empty area, while the first table stays
  // open and can be selected by its alias.
  EXPECT_EQ(dbf::alias(), "");
  EXPECT_TRUE(dbf::selectAlias("T"));
  EXPECT_EQ(dbf::currentArea(), 1);
}

TEST_F(AreasTest, GoesToRowsAndToTheEndPosition) {
  ASSERT_TRUE(dbf::useArea(threeRows("t.dbf"), true));
  EXPECT_EQ(dbf::recNo(), 1);
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "r1  ");
  ASSERT_TRUE(dbf::goTo(3));
  EXPECT_EQ(dbf::recNo(), 3);
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "r3  ");
  // The end position is one past the last row, here 3 + 1 = 4, and each number outside 1 to 3
  // leads there, be it zero, negative or too large for 32 bits. Fields read there as blanks in
  // their full width, and the position does not count as deleted.
  for (int64_t past : {int64_t{0}, int64_t{4}, int64_t{-1}, int64_t{1} << 40}) {
    EXPECT_FALSE(dbf::goTo(past)) << past;
    EXPECT_EQ(dbf::recNo(), 4);
    EXPECT_EQ(dbf::fieldGet("NAME").text(), "    ");
    EXPECT_FALSE(dbf::isDeleted());
  }
  ASSERT_TRUE(dbf::goTo(2));
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "r2  ");
}

TEST_F(AreasTest, AnEmptyTableStandsAtItsEnd) {
  ASSERT_TRUE(dbf::useArea(makeTable("e.dbf", "name C(3)"), false));
  EXPECT_EQ(dbf::recCount(), 0);
  // With no rows the end position is 0 + 1 = 1. The append keeps that number, but it then names a
  // real row.
  EXPECT_EQ(dbf::recNo(), 1);
  EXPECT_FALSE(dbf::goTo(1));
  ASSERT_TRUE(dbf::appendBlank());
  EXPECT_EQ(dbf::recCount(), 1);
  EXPECT_EQ(dbf::recNo(), 1);
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "   ");
}

// Without a table the row number is 0, unlike the 1 of an empty table. The calls refuse by their
// result alone: none of them raises an error, and unlock() and closeArea() simply do nothing.
TEST_F(AreasTest, NothingOpenAnswersEmpty) {
  EXPECT_EQ(dbf::recNo(), 0);
  EXPECT_EQ(dbf::recCount(), 0);
  EXPECT_FALSE(dbf::goTo(1));
  EXPECT_FALSE(dbf::appendBlank());
  EXPECT_FALSE(dbf::fileLock());
  EXPECT_FALSE(dbf::recordLock(1));
  EXPECT_FALSE(dbf::deleteRecord());
  EXPECT_TRUE(dbf::fieldGet("NAME").isNil());
  dbf::unlock();
  dbf::closeArea();
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AreasTest, DbCloseAllClosesEveryArea) {
  std::string a = threeRows("a.dbf");
  std::string b = threeRows("b.dbf");
  ASSERT_TRUE(dbf::useArea(a, true));
  ASSERT_TRUE(dbf::useArea(b, true));
  // The same file may be open twice when shared, but needs a second alias because A is in use.
  ASSERT_TRUE(dbf::useArea(a, true, "again"));
  rt::call("DBCLOSEALL");
  for (int area : {1, 2, 3}) {
    dbf::selectArea(area);
    EXPECT_EQ(dbf::alias(), "") << area;
  }
  // No shared holder is left to refuse an exclusive open.
  EXPECT_TRUE(dbf::useArea(a, false));
  EXPECT_TRUE(dbf::useArea(b, false));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AreasTest, NamesReadAFieldOfTheCurrentTableFirst) {
  rt::declarePublic("NAME") = Value("variable");
  // OTHER is not a field of the table, so its lookup has to fall through to the variable even
  // while an area is open.
  rt::declarePublic("OTHER") = Value("other");
  ASSERT_TRUE(dbf::useArea(threeRows("t.dbf"), true));
  dbf::goTo(2);
  Value v;
  ASSERT_TRUE(rt::readName("name", v));
  EXPECT_EQ(v.text(), "r2  ");
  ASSERT_TRUE(rt::readName("OTHER", v));
  EXPECT_EQ(v.text(), "other");

  dbf::selectArea(2);  // an empty area has no fields
  ASSERT_TRUE(rt::readName("NAME", v));
  EXPECT_EQ(v.text(), "variable");
  dbf::selectArea(1);
  dbf::closeArea();
  ASSERT_TRUE(rt::readName("NAME", v));
  EXPECT_EQ(v.text(), "variable");
  EXPECT_FALSE(rt::readName("NOSUCH", v));
}

// A text compiled once reads, at each run, the field of the area current at
// that moment, or the variable where that area has no such field; a table
// opened by a call in the middle of a run is read by the names after it.
std::string gOpenedByCall;

TEST_F(AreasTest, ACompiledNameFollowsTheCurrentAreasFields) {
  rt::declarePublic("NAME") = Value("variable");
  // Compiled once, kept by evalCached and compiled afresh by eval.
  const rt::Compiled name = rt::compile("NAME");
  // Evaluates NAME in three ways at the same moment and expects them to agree, so each step below
  // checks the kept forms as well as the fresh one. The returned text is that of the fresh
  // evaluation.
  auto read = [&name] {
    const Value fresh = rt::eval("NAME");
    EXPECT_TRUE(name.run().same(fresh)) << "compiled once";
    EXPECT_TRUE(rt::evalCached("NAME").same(fresh)) << "by evalCached";
    return fresh.textOrEmpty();
  };
  EXPECT_EQ(read(), "variable");
  ASSERT_TRUE(dbf::useArea(threeRows("t.dbf"), true));
  EXPECT_EQ(read(), "r1  ");
  dbf::goTo(3);
  EXPECT_EQ(read(), "r3  ");
  dbf::selectArea(2);  // an empty area
  EXPECT_EQ(read(), "variable");
  rt::declarePublic("OTHER");  // NAME is found again, in the empty area
  EXPECT_EQ(read(), "variable");
  dbf::selectArea(1);
  EXPECT_EQ(read(), "r3  ");
  dbf::closeArea();
  EXPECT_EQ(read(), "variable");

  // The registered lambda captures nothing, so the file name reaches it through this global.
  gOpenedByCall = path("t.dbf");
  rt::registerModule("T", {{"OPENT", [](rt::Args&) { return Value(dbf::useArea(gOpenedByCall, true) ? "+" : "-"); }}});
  // The parts are evaluated from left to right. No table is open at the first NAME, which gives
  // "variable"; OPENT() opens t.dbf and gives "+"; the second NAME then finds the field and gives
  // "r1" with its two blanks.
  const char* around = "NAME + OPENT() + NAME";
  const rt::Compiled aroundOpen = rt::compile(around);
  for (int run = 1; run <= 2; ++run) {
    // Each run must start with no table open. Otherwise the first NAME would read the field, and
    // OPENT() would be refused because T is in use, giving "-". The second run shows that nothing
    // found in the first one sticks.
    dbf::closeAll();
    EXPECT_EQ(aroundOpen.run().textOrEmpty(), "variable+r1  ") << "compiled once, run " << run;
    dbf::closeAll();
    EXPECT_EQ(rt::evalCached(around).textOrEmpty(), "variable+r1  ") << "by evalCached, run " << run;
  }
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace dbftest

namespace dbftest {
namespace {

// How a writer leaves the row it changed.
struct Leaving {
  // leave() is called with the writer's area selected and its changed row 2 not yet left.
  const char* name;
  void (*leave)();
};

class RowWriteTest : public AreasTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(RowWriteTest, ChangesReachTheFileWhenTheRowIsLeft) {
  std::string p = threeRows("t.dbf");
  // Two areas hold the same file, so the reader sees the change only once the writer's row has
  // reached the file, and not from the writer's own record.
  ASSERT_TRUE(dbf::useArea(p, true, "reader"));
  ASSERT_TRUE(dbf::useArea(p, true, "writer"));
  ASSERT_TRUE(dbf::goTo(2));
  ASSERT_TRUE(dbf::recordLock(2));
  ASSERT_TRUE(dbf::fieldPut("NAME", rt::Value("new")));
  ASSERT_TRUE(dbf::deleteRecord());
  GetParam().leave();

  ASSERT_TRUE(dbf::selectAlias("reader"));
  ASSERT_TRUE(dbf::goTo(2));
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "new ");
  EXPECT_TRUE(dbf::isDeleted());
  ASSERT_TRUE(dbf::goTo(1));  // the neighbours keep their bytes
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "r1  ");
  EXPECT_FALSE(dbf::isDeleted());
  ASSERT_TRUE(dbf::goTo(3));
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "r3  ");
  EXPECT_TRUE(errors_.empty());
}

// Append adds a fourth row, which does not disturb the checks, since they look at rows 1 to 3
// only.
INSTANTIATE_TEST_SUITE_P(
    Ways, RowWriteTest,
    ::testing::Values(Leaving{"GoTo", [] { dbf::goTo(1); }},
                      Leaving{"Append", [] { dbf::appendBlank(); }},
                      Leaving{"Commit", [] { dbf::commitAll(); }},
                      Leaving{"Unlock", [] { dbf::unlock(); }},
                      Leaving{"Close", [] { dbf::closeArea(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dbftest
