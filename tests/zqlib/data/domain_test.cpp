// The electron domain: its cursor and readers, removals and the rule that
// keeps entries naming their electrons, named lists, the stack and queue,
// and the list shared through ZQ_SETDOMAIN.
#include <string>
#include <vector>

#include "data_support.h"

namespace zqtest {
namespace {

class DomainTest : public DataTest {
 protected:
  // Eight electrons: O1 to O3 in (A, B, OTHER), E4 to E6 in (A, B, C) with
  // the values 4 to 6, L7 and L8 in (A, B, LAST); (A, B, C) is selected.
  void SetUp() override {
    DataTest::SetUp();
    setFlags(1, 1, 1);
    call("ZQ_NEWATOM", {"A"});
    call("ZQ_NEWSHELL", {"B"});
    const std::vector<std::pair<const char*, std::vector<const char*>>> subshells = {
        {"OTHER", {"O1", "O2", "O3"}}, {"C", {"E4", "E5", "E6"}}, {"LAST", {"L7", "L8"}}};
    int64_t value = 0;
    for (const auto& [subshell, vars] : subshells) {
      call("ZQ_NEWSUBSHELL", {subshell});
      for (const char* name : vars) newVar(name, 1, num(++value));
    }
    select("A", "B", "C");
  }
  // The names of the electron table, in order.
  static Fields names() {
    Fields n;
    for (const rt::Value& rec : tableOf("ZQ_VARS").items()) n.push_back(rec.list().items()[6].text());
    return n;
  }
  static rt::Value positions(std::vector<int64_t> entries) {
    std::vector<rt::Value> v;
    for (int64_t e : entries) v.push_back(num(e));
    return rt::makeList(v);
  }
  static std::string d(const char* proc) { return describe(call(proc)); }
};

TEST_F(DomainTest, ALoadAndTheCursor) {
  ASSERT_EQ(names(), (Fields{"O1", "O2", "O3", "E4", "E5", "E6", "L7", "L8"}));
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(d("ZQ_AEC"), "N3");
  EXPECT_EQ(d("ZQ_ENUM"), "N1");
  EXPECT_EQ(d("ZQ_EID"), "N4");
  EXPECT_EQ(d("ZQ_ENAME"), "CE4");
  call("ZQ_GTLE");
  EXPECT_EQ(d("ZQ_ENUM"), "N3");
  EXPECT_EQ(d("ZQ_EID"), "N6");
  EXPECT_EQ(d("ZQ_EVALUE"), "N6");

  call("ZQ_SETDOMAIN", {positions({4, 5, 6})});  // the cursor stands on none
  const std::vector<std::pair<const char*, std::string>> moves = {
      {"ZQ_GTPE", "N0"}, {"ZQ_GTNE", "N1"}, {"ZQ_GTPE", "N1"}, {"ZQ_GTNE", "N2"}, {"ZQ_GTNE", "N3"},
      {"ZQ_GTNE", "N3"}, {"ZQ_GTPE", "N2"}, {"ZQ_GTFE", "N1"}, {"ZQ_GTLE", "N3"},
  };
  for (const auto& [mover, cursor] : moves) {
    call(mover);
    EXPECT_EQ(d("ZQ_ENUM"), cursor) << mover;
  }
}

TEST_F(DomainTest, AnEmptyDomain) {
  call("ZQ_CLOSEDOMAIN");
  for (const char* mover : {"ZQ_GTFE", "ZQ_GTLE", "ZQ_GTNE", "ZQ_GTPE"}) {
    call(mover);
    EXPECT_EQ(cursor(), "N0") << mover;
  }
  EXPECT_EQ(d("ZQ_EID"), "N0");
  EXPECT_EQ(d("ZQ_ENAME"), "C");
  EXPECT_EQ(d("ZQ_EVALUE"), "C");
  call("ZQ_SEVALUE", {"X"});
  call("ZQ_DAE");
  call("ZQ_DAAE");
  EXPECT_EQ(d("ZQ_POP"), "C");
  EXPECT_EQ(names().size(), 8u);
  EXPECT_EQ(domain(), Fields{});
  EXPECT_EQ(cursor(), "N0");
}

TEST_F(DomainTest, EntriesThatNameNoElectron) {
  call("ZQ_SETDOMAIN", {rt::makeList({num(0), num(99), "x", num(5)})});
  call("ZQ_GTFE");
  EXPECT_EQ(d("ZQ_EID"), "N0");
  EXPECT_EQ(d("ZQ_ENAME"), "C");
  call("ZQ_SEVALUE", {"lost"});
  call("ZQ_GTNE");
  EXPECT_EQ(d("ZQ_EID"), "N99");
  EXPECT_EQ(d("ZQ_EVALUE"), "C");
  call("ZQ_DAE");  // the entry alone goes
  EXPECT_EQ(domain(), (Fields{"N0", "Cx", "N5"}));
  EXPECT_EQ(cursor(), "N1");
  EXPECT_EQ(names().size(), 8u);
  call("ZQ_GTLE");
  call("ZQ_SEVALUE", {"set"});
  EXPECT_EQ(describe(tableOf("ZQ_VARS").items()[4].list().at(8)), "Cset");
  EXPECT_EQ(describe(tableOf("ZQ_VARS").items()[4].list().at(6)), "N1");  // its kind as it was
}

TEST_F(DomainTest, RemovingTheCurrentEntry) {
  struct Case {
    std::vector<int64_t> domain;
    int64_t cursor;
    Fields domainAfter;
    std::string cursorAfter;
    Fields namesAfter;
  };
  const std::vector<Case> cases = {
      // The later electrons move up and the entries follow.
      {{4, 5, 6}, 2, {"N4", "N5"}, "N1", {"O1", "O2", "O3", "E4", "E6", "L7", "L8"}},
      {{4, 5, 6}, 1, {"N4", "N5"}, "N1", {"O1", "O2", "O3", "E5", "E6", "L7", "L8"}},
      {{4, 5, 6}, 3, {"N4", "N5"}, "N2", {"O1", "O2", "O3", "E4", "E5", "L7", "L8"}},
      {{4}, 1, {}, "N0", {"O1", "O2", "O3", "E5", "E6", "L7", "L8"}},
      // Unordered, and naming one electron twice: that entry becomes 0.
      {{8, 5, 2, 5, 7}, 2, {"N7", "N2", "N0", "N6"}, "N1", {"O1", "O2", "O3", "E4", "E6", "L7", "L8"}},
  };
  for (const Case& c : cases) {
    SetUp();
    call("ZQ_SETDOMAIN", {positions(c.domain)});
    tableOf("ZQ_SYSMEM").at(5) = num(c.cursor);
    call("ZQ_DAE");
    EXPECT_EQ(domain(), c.domainAfter) << c.domain.size() << " " << c.cursor;
    EXPECT_EQ(cursor(), c.cursorAfter) << c.domain.size() << " " << c.cursor;
    EXPECT_EQ(names(), c.namesAfter) << c.domain.size() << " " << c.cursor;
  }
}

TEST_F(DomainTest, EachEntryKeepsNamingItsElectron) {
  call("ZQ_LOADSUBSHELL");  // [4, 5, 6]
  call("ZQ_GTNE");
  call("ZQ_DAE");  // E5
  call("ZQ_GTLE");
  EXPECT_EQ(d("ZQ_ENAME"), "CE6");
  call("ZQ_CNELE", {"NEW", num(2)});
  EXPECT_EQ(domain(), (Fields{"N4", "N5", "N8"}));
  call("ZQ_GTFE");
  call("ZQ_DAE");  // E4: every entry goes down by one
  EXPECT_EQ(domain(), (Fields{"N4", "N7"}));
  EXPECT_EQ(d("ZQ_ENAME"), "CE6");
  call("ZQ_GTLE");
  EXPECT_EQ(d("ZQ_ENAME"), "CNEW");
}

TEST_F(DomainTest, RemovingAllNamedElectronsInOnePass) {
  call("ZQ_LOADSUBSHELL");
  call("ZQ_DAAE");
  EXPECT_EQ(names(), (Fields{"O1", "O2", "O3", "L7", "L8"}));
  EXPECT_EQ(domain(), Fields{});
  EXPECT_EQ(cursor(), "N0");

  const rt::Value given = rt::makeList({num(5), num(2), num(5), num(0), num(99), "x"});
  call("ZQ_SETDOMAIN", {given});
  call("ZQ_DAAE");  // each once, whatever the order
  EXPECT_EQ(names(), (Fields{"O1", "O3", "L7"}));
  EXPECT_EQ(fieldsOf(given), (Fields{"N5", "N2", "N5", "N0", "N99", "Cx"}));  // it keeps its entries
  EXPECT_FALSE(tableOf("ZQ_SYSMEM").at(4).same(given));
  EXPECT_EQ(describe(call("ZQ_EC")), "N8");  // no counter goes back
}

TEST_F(DomainTest, AStack) {
  call("ZQ_CLOSEDOMAIN");
  call("ZQ_PUSH", {num(1)});
  call("ZQ_PUSH", {num(2)});
  EXPECT_EQ(domain(), (Fields{"N9", "N10"}));
  EXPECT_EQ(rowsOf("ZQ_VARS").back(), (Fields{"N1", "N1", "N1", "N2", "N10", "N2", "CANY_NAME", "N2"}));
  EXPECT_EQ(d("ZQ_POP"), "N2");
  EXPECT_EQ(cursor(), "N1");
  EXPECT_EQ(d("ZQ_POP"), "N1");
  EXPECT_EQ(d("ZQ_POP"), "C");
  EXPECT_EQ(domain(), Fields{});
  EXPECT_EQ(cursor(), "N0");
  EXPECT_EQ(names().size(), 8u);
}

TEST_F(DomainTest, AQueueOnAnAreaOfItsOwn) {
  setFlags(1, 1, 1);
  call("ZQ_NEWSUBSHELL", {"QUEUE"});
  select("A", "B", "QUEUE");
  call("ZQ_LOADSUBSHELL");
  call("ZQ_PUSH", {num(1)});
  call("ZQ_PUSH", {num(2)});
  EXPECT_EQ(d("ZQ_FRONT"), "N1");
  EXPECT_EQ(domain(), (Fields{"N9"}));  // loaded again
  EXPECT_EQ(cursor(), "N1");
  EXPECT_EQ(d("ZQ_FRONT"), "N2");
  EXPECT_EQ(d("ZQ_FRONT"), "C");
  EXPECT_EQ(domain(), Fields{});
  EXPECT_EQ(cursor(), "N0");
}

TEST_F(DomainTest, PopAndFrontTakeWhateverStandsAtTheEnd) {
  call("ZQ_LOADSUBSHELL");  // E4, E5, E6
  call("ZQ_PUSH", {num(5)});
  EXPECT_EQ(d("ZQ_POP"), "N5");
  EXPECT_EQ(d("ZQ_POP"), "N6");  // E6's stored value, and E6 goes
  EXPECT_EQ(names(), (Fields{"O1", "O2", "O3", "E4", "E5", "L7", "L8"}));

  // The front reloads the area: a list put in place is replaced, and a
  // variable changed since the last store gets its stored value back.
  const rt::Value mine = positions({1, 2});
  call("ZQ_SETDOMAIN", {mine});
  var("E5") = "changed";
  EXPECT_EQ(d("ZQ_FRONT"), "N1");  // O1's value; O1 goes
  EXPECT_EQ(domain(), (Fields{"N3", "N4"}));
  EXPECT_EQ(fieldsOf(mine), (Fields{"N1"}));
  EXPECT_EQ(describe(var("E5")), "N5");
}

TEST_F(DomainTest, NamedLists) {
  const rt::Value seven = rt::makeList({num(7), rt::Value::decimal(7.0, 1, 10), num(9)});
  rt::declarePublic("MYLIST") = seven;
  rt::declarePublic("NOTALIST") = num(3);
  call("ZQ_SETDOMAIN", {positions({7, 8})});
  call("ZQ_AETL");  // no list open: nothing
  EXPECT_EQ(fieldsOf(seven), (Fields{"N7", "N7.0", "N9"}));

  call("ZQ_OEL", {"MYLIST"});
  call("ZQ_AETL");  // cursor 0: appends 0
  EXPECT_EQ(fieldsOf(seven), (Fields{"N7", "N7.0", "N9", "N0"}));
  call("ZQ_GTFE");
  call("ZQ_DEFL");  // every entry equal to 7, compared as numbers
  EXPECT_EQ(fieldsOf(seven), (Fields{"N9", "N0"}));
  call("ZQ_AETL");
  call("ZQ_AETL");  // no test for an entry already present
  EXPECT_EQ(fieldsOf(seven), (Fields{"N9", "N0", "N7", "N7"}));

  for (const char* name : {"NOTALIST", "NOSUCHVARIABLE", ""}) {
    call("ZQ_OEL", {name});
    call("ZQ_AETL");
    call("ZQ_DEFL");
  }
  call("ZQ_OEL", {"MYLIST"});
  call("ZQ_CEL", {"ignored"});
  EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(6)), "N0");
  call("ZQ_AETL");
  EXPECT_EQ(fieldsOf(seven), (Fields{"N9", "N0", "N7", "N7"}));
  EXPECT_TRUE(errors_.empty());

  // A named list made the domain follows removals as the domain does.
  call("ZQ_SETDOMAIN", {seven});
  call("ZQ_GTLE");
  call("ZQ_DAE");  // L7 goes; the other 7 named it too
  EXPECT_EQ(fieldsOf(seven), (Fields{"N8", "N0", "N0"}));
}

TEST_F(DomainTest, SetDomainSharesTheCallersList) {
  const rt::Value mine = positions({4});
  call("ZQ_SETDOMAIN", {mine});
  EXPECT_TRUE(tableOf("ZQ_SYSMEM").at(4).same(mine));
  call("ZQ_PUSH", {"x"});
  EXPECT_EQ(fieldsOf(mine), (Fields{"N4", "N9"}));
  mine.listPtr()->push(num(6));  // what the caller changes changes the domain
  EXPECT_EQ(d("ZQ_AEC"), "N3");
  call("ZQ_CLOSEDOMAIN");
  EXPECT_EQ(fieldsOf(mine), (Fields{"N4", "N9", "N6"}));
  EXPECT_EQ(domain(), Fields{});

  call("ZQ_SETDOMAIN", {"not a list"});
  EXPECT_EQ(errors_, (std::vector<std::string>{"1 Argument error: list expected "}));
  EXPECT_EQ(domain(), Fields{});
}

}  // namespace
}  // namespace zqtest
