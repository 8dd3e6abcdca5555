/*
 * Checks ZQ_ESMAP, which turns a function name and a line number into a one-line text naming the
 * goal, step and resistance behind them. The fixture fills four public tables by hand:
 * ZQ_RESISTANCES leads from a call text to an address, and the other three hold that address's
 * line offset, goal and steps. One test compares whole texts over a list of cases, the others
 * cover absent tables and unchanged row counts.
 */
#include <gtest/gtest.h>

#include "errorsys/errorsys.h"
#include "rt/rt.h"

namespace {

using rt::Value;

const char* const kMain = "Circuits\\Main\\Main\\Main";

// The table must be declared before the first row is added, because the looked-up public is used
// directly.
void addRow(std::string_view table, std::vector<Value> row) {
  rt::findPublic(table)->list().push(rt::makeList(std::move(row)));
}
Value num(int64_t n) { return Value::integer(n); }

class EsMap : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::resetForTests();
    errorsys::registerModule();
    for (const char* t : {"ZQ_RESISTANCES", "ZQ_ESRES", "ZQ_ESGOAL", "ZQ_ESSTEP"})
      rt::declarePublic(t) = rt::makeList({});

    addRow("ZQ_RESISTANCES", {num(1), "RUZSLC1()", kMain});
    addRow("ZQ_RESISTANCES", {num(1), "GOALONLY()", "Goal\\Only"});
    addRow("ZQ_RESISTANCES", {num(1), "RESONLY()", "Res\\Only"});
    addRow("ZQ_RESISTANCES", {num(2), "BOUNDNOTHING()", "Bound\\Nothing"});
    addRow("ZQ_RESISTANCES", {num(2), "TWICE()", "Bound\\Nothing"});
    addRow("ZQ_RESISTANCES", {num(3), "TWICE()", kMain});
    addRow("ZQ_RESISTANCES", {num(1), "WITHARGS(1)", kMain});
    // Blanks and letter case differ from the MIXED rows of the other tables, yet the lookup joins
    // them. The expected text shows the address exactly as stored here, with its outer blanks.
    addRow("ZQ_RESISTANCES", {num(1), "  mixed()", " circuits\\MIXED  "});

    // The offset is subtracted from the reported line: 203 - 47 = 156, the relative line that the
    // steps are searched with.
    addRow("ZQ_ESRES", {kMain, num(47)});
    addRow("ZQ_ESRES", {kMain, num(0)});  // a second resource row is never used
    addRow("ZQ_ESRES", {"Res\\Only", num(10)});
    addRow("ZQ_ESRES", {"CIRCUITS\\mixed", num(100)});
    addRow("ZQ_ESGOAL", {kMain, "Main"});
    addRow("ZQ_ESGOAL", {kMain, "Other"});
    addRow("ZQ_ESGOAL", {"Goal\\Only", "G only"});
    addRow("ZQ_ESGOAL", {"  Circuits\\Mixed", "Mixed goal"});
    addRow("ZQ_ESSTEP", {kMain, "The First Step", num(0), num(0)});
    addRow("ZQ_ESSTEP", {kMain, "Define Window  ( win1 )", num(1), num(4)});
    addRow("ZQ_ESSTEP", {kMain, "Activate window", num(156), num(157)});
    addRow("ZQ_ESSTEP", {kMain, "Overlapping later row", num(150), num(160)});
    addRow("ZQ_ESSTEP", {"Res\\Only", "Steps need a goal", num(0), num(100)});
    addRow("ZQ_ESSTEP", {"circuits\\mixed ", "Mixed step", num(1), num(1)});
  }
};

struct Case {
  const char* name;
  int64_t line;
  const char* expected;
};

TEST_F(EsMap, FormsOfTheMap) {
  // Both ends of a step's range count, as 203 and 204 give 156 and 157. A relative line outside
  // the ranges, such as 40 - 47 = -7, drops the step but keeps goal and resistance. An address
  // without an offset row ends after the goal, with no line end.
  const Case cases[] = {
      {"RUZSLC1", 203,
       "Called From:  Goal: Main Step: Activate window Resistance: Circuits\\Main\\Main\\Main Line: 156 "
       "( RUZSLC1() , 203 ) \r\n"},
      {"RUZSLC1", 204,
       "Called From:  Goal: Main Step: Activate window Resistance: Circuits\\Main\\Main\\Main Line: 157 "
       "( RUZSLC1() , 204 ) \r\n"},
      {"RUZSLC1", 47,
       "Called From:  Goal: Main Step: The First Step Resistance: Circuits\\Main\\Main\\Main Line: 0 "
       "( RUZSLC1() , 47 ) \r\n"},
      {"RUZSLC1", 205,
       "Called From:  Goal: Main Step: Overlapping later row Resistance: Circuits\\Main\\Main\\Main "
       "Line: 158 ( RUZSLC1() , 205 ) \r\n"},
      {"RUZSLC1", 40,
       "Called From:  Goal: Main Resistance: Circuits\\Main\\Main\\Main Line: -7 ( RUZSLC1() , 40 ) \r\n"},
      {"RUZSLC1", 400,
       "Called From:  Goal: Main Resistance: Circuits\\Main\\Main\\Main Line: 353 ( RUZSLC1() , 400 ) \r\n"},
      {"GOALONLY", 5, "Called From:  Goal: G only"},
      {"RESONLY", 12, "Called From:  Resistance: Res\\Only Line: 2 ( RESONLY() , 12 ) \r\n"},
      {"ruzslc1", 48,
       "Called From:  Goal: Main Step: Define Window  ( win1 ) Resistance: Circuits\\Main\\Main\\Main "
       "Line: 1 ( ruzslc1() , 48 ) \r\n"},
      {"MIXED", 101,
       "Called From:  Goal: Mixed goal Step: Mixed step Resistance:  circuits\\MIXED   Line: 1 "
       "( MIXED() , 101 ) \r\n"},
      // A line that leaves no room for the offset: the relative line as the decimal it is.
      {"RUZSLC1", INT64_MIN,
       "Called From:  Goal: Main Resistance: Circuits\\Main\\Main\\Main Line: -9223372036854776000 "
       "( RUZSLC1() , -9223372036854775808 ) \r\n"},
      {"BOUNDNOTHING", 10, ""},
      {"TWICE", 203, ""},     // only the first binding counts
      {"WITHARGS", 203, ""},  // a call text with arguments never matches
      {"UNBOUND", 203, ""},
      {"{BLOCK}", 203, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.line));
    const Value r = rt::call("ZQ_ESMAP", {c.name, num(c.line)});
    ASSERT_TRUE(r.isText());
    EXPECT_EQ(r.text(), c.expected);
  }
}

TEST_F(EsMap, MissingTablesMapNothing) {
  // The second reset drops the tables that SetUp declared, so the lookup runs with none of the
  // four present.
  rt::resetForTests();
  errorsys::registerModule();
  EXPECT_EQ(rt::call("ZQ_ESMAP", {"RUZSLC1", num(203)}).text(), "");
}

TEST_F(EsMap, ChangesNoTable) {
  const size_t steps = rt::findPublic("ZQ_ESSTEP")->list().size();
  rt::call("ZQ_ESMAP", {"RUZSLC1", num(203)});
  EXPECT_EQ(rt::findPublic("ZQ_ESSTEP")->list().size(), steps);
  // Eight is the number of rows SetUp adds to this table; a row added there must be counted here
  // too.
  EXPECT_EQ(rt::findPublic("ZQ_RESISTANCES")->list().size(), 8u);
}

}  // namespace
