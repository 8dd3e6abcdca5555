// Area operations: the mark's and the copies' look-ups, what a copy is made
// of, what a move changes, and the areas that are not found.
#include <string>
#include <vector>

#include "data_support.h"

namespace zqtest {
namespace {

class AreaOpsTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    define();
  }
  // DATA (atom 1): KEYS (shell 1) with S (1): A, B and the data block BLK;
  // K (2) with S (2): C; "SP " (3) with T (3): D. SRC (atom 2): X (4) with
  // Y (4): E.
  static void define() {
    setFlags(1, 1, 1);
    call("ZQ_NEWATOM", {"DATA"});
    call("ZQ_NEWSHELL", {"KEYS"});
    call("ZQ_NEWSUBSHELL", {"S"});
    newVar("A", 1, num(1));
    newVar("B", 1, num(2));
    newVar("BLK", 2, num(3));
    call("ZQ_NEWSHELL", {"K"});
    call("ZQ_NEWSUBSHELL", {"S"});
    newVar("C", 1, num(4));
    call("ZQ_NEWSHELL", {"SP "});
    call("ZQ_NEWSUBSHELL", {"T"});
    newVar("D", 1, num(5));
    call("ZQ_NEWATOM", {"SRC"});
    call("ZQ_NEWSHELL", {"X"});
    call("ZQ_NEWSUBSHELL", {"Y"});
    newVar("E", 1, num(6));
  }
  static void fresh() {
    call("ZQ_ON");
    call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
    define();
  }
  // The names of the electron table, in order.
  static Fields names() {
    Fields n;
    for (const Fields& r : rowsOf("ZQ_VARS")) n.push_back(r[6]);
    return n;
  }
  static Fields idsOf(const Fields& row) { return Fields(row.begin() + 1, row.begin() + 4); }
  static std::string counter() { return rowsOf("ZQ_SERVERS")[0][6]; }
};

TEST_F(AreaOpsTest, TheCopiesFindEachLevelByAPrefixOfItsName) {
  struct Case {
    const char *atom, *shell, *subshell;
    Fields ids;
  };
  const std::vector<Case> cases = {
      {"DATA", "KEYS", "S", {"N1", "N1", "N1"}},
      {"DAT", "K", "S", {"N1", "N1", "N1"}},  // DAT finds DATA; K finds KEYS, the first
      {"data", "keys", "s", {"N1", "N1", "N1"}},
      {"", "", "", {"N1", "N1", "N1"}},
      {"DATA", "SP", "T", {"N1", "N3", "N3"}},  // "SP " begins with SP
      {"DATA", "SP ", "T", {"N1", "N3", "N3"}},
      {"DATA", "KEYS ", "S", {"N1", "U", "U"}},  // nothing is trimmed
      {" DATA", "KEYS", "S", {"U", "U", "U"}},
      {"NOPE", "KEYS", "S", {"U", "U", "U"}},
      {"DATA", "KEYS", "NOPE", {"N1", "N1", "U"}},
  };
  for (const Case& c : cases) {
    call("ZQ_ACOPYTA", {"SRC", "X", "Y", c.atom, c.shell, c.subshell});
    EXPECT_EQ(idsOf(rowsOf("ZQ_VARS").back()), c.ids) << c.atom << "|" << c.shell << "|" << c.subshell;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AreaOpsTest, TheMarkFindsAtomAndSubshellByTrimmedNameAndTheShellByATrimmedPrefix) {
  struct Case {
    const char *atom, *shell, *subshell;
    Fields marked;
  };
  const std::vector<Case> cases = {
      {"DATA", "KEYS", "S", {"A", "B"}},
      {"DAT", "KEYS", "S", {}},  // the atom's name must be equal
      {"\t data ", "keys", "s", {"A", "B"}},
      {"DATA\t", "KEYS", "S", {}},  // a trailing tab is not trimmed
      {"DATA", "K", "S", {"A", "B"}},  // K finds KEYS, the first
      {"DATA", "", "S", {"A", "B"}},
      {"DATA", "KEYS ", "S ", {"A", "B"}},  // both sides trimmed
      {"DATA", "SP", "T", {"D"}},
      {"DATA", "KEYS", "", {}},  // the subshell's name must be equal
      {"DATA", "KEYS", "NOPE", {}},
  };
  for (const Case& c : cases) {
    fresh();
    call("ZQ_ADDMARK", {"M_", c.atom, c.shell, c.subshell});
    Fields marked;
    for (const std::string& n : names())
      if (n.starts_with("CM_")) marked.push_back(n.substr(3));
    EXPECT_EQ(marked, c.marked) << c.atom << "|" << c.shell << "|" << c.subshell;
  }
}

TEST_F(AreaOpsTest, AMarkJoinsTheTrimmedMarkAndTheTrimmedName) {
  setFlags(1, 1, 1);
  call("ZQ_NEWATOM", {"MARKS"});
  call("ZQ_NEWSHELL", {"S"});
  call("ZQ_NEWSUBSHELL", {"T"});
  newVar("  PADDED  ", 1, num(1));
  newVar("TAB\t", 1, num(2));  // a trailing tab stays
  newVar(" BLOCK ", 2, num(3));
  newVar("NONAME", 1, num(4));
  tableOf("ZQ_VARS").items().back().listPtr()->set(7, num(9));  // a name that is no text stays
  call("ZQ_ADDMARK", {" \tM_ ", "MARKS", "S", "T"});
  const Fields all = names();
  EXPECT_EQ(Fields(all.end() - 4, all.end()), (Fields{"CM_PADDED", "CM_TAB\t", "C BLOCK ", "N9"}));
  EXPECT_EQ(names().size(), 10u);
}

TEST_F(AreaOpsTest, CopyingAnAreaOntoItselfCopiesEachVariableOnce) {
  select("DATA", "KEYS", "S");
  call("ZQ_COPYTA", {"DATA", "KEYS", "S"});
  const Rows rows = rowsOf("ZQ_VARS");
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[6], (Fields{"N1", "N1", "N1", "N1", "N7", "N1", "CA", "N1"}));
  EXPECT_EQ(rows[7], (Fields{"N1", "N1", "N1", "N1", "N8", "N1", "CB", "N2"}));
  EXPECT_EQ(rows[0], (Fields{"N1", "N1", "N1", "N1", "N1", "N1", "CA", "N1"}));  // the source as it was
  EXPECT_EQ(counter(), "N8");
}

TEST_F(AreaOpsTest, CopiesIntoAnAreaThatDoesNotExistHaveUnsetIds) {
  select("DATA", "KEYS", "S");
  call("ZQ_COPYTA", {"NOWHERE", "KEYS", "S"});
  const Rows rows = rowsOf("ZQ_VARS");
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[6], (Fields{"N1", "U", "U", "U", "N7", "N1", "CA", "N1"}));
  EXPECT_EQ(rows[7], (Fields{"N1", "U", "U", "U", "N8", "N1", "CB", "N2"}));
  EXPECT_EQ(counter(), "N8");

  // A source that is not found either: its electrons are those unset at
  // the same levels, here the two copies.
  call("ZQ_ACOPYTA", {"ALSO MISSING", "", "", "SRC", "X", "Y"});
  EXPECT_EQ(names().size(), 10u);
  EXPECT_EQ(rowsOf("ZQ_VARS")[8], (Fields{"N1", "N2", "N4", "N4", "N9", "N1", "CA", "N1"}));
}

TEST_F(AreaOpsTest, ACopyKeepsItsSourcesServerAndTakesTheActiveServersNextId) {
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  setFlags(1, 1, 1);
  call("ZQ_NEWATOM", {"THEIRS"});
  call("ZQ_NEWSHELL", {"X"});
  call("ZQ_NEWSUBSHELL", {"Y"});
  newVar("F", 1, "two");  // server 2's electron 1, ids (1, 1, 1)
  var("ZQ_AS") = num(1);
  select("THEIRS", "", "");  // the selected area is looked up among every server's
  call("ZQ_COPYTA", {"SRC", "X", "Y"});
  const Rows rows = rowsOf("ZQ_VARS");
  ASSERT_EQ(rows.size(), 10u);
  // THEIRS is server 2's atom 1, whose first shell and subshell are server
  // 1's KEYS and S: the area (1, 1, 1) holds A and B of server 1 as well.
  EXPECT_EQ(rows[7], (Fields{"N1", "N2", "N4", "N4", "N7", "N1", "CA", "N1"}));
  EXPECT_EQ(rows[8], (Fields{"N1", "N2", "N4", "N4", "N8", "N1", "CB", "N2"}));
  EXPECT_EQ(rows[9], (Fields{"N2", "N2", "N4", "N4", "N9", "N1", "CF", "Ctwo"}));
  EXPECT_EQ(counter(), "N9");
  EXPECT_EQ(rowsOf("ZQ_SERVERS")[1][6], "N1");
}

TEST_F(AreaOpsTest, AMoveChangesOnlyTheVariablesAreaIds) {
  const Rows before = rowsOf("ZQ_VARS");
  select("DATA", "KEYS", "S");
  call("ZQ_MOVETA", {"SRC", "X", "Y"});
  Rows expected = before;
  for (size_t i : {0u, 1u}) {  // A and B; the data block stays
    expected[i][1] = "N2";
    expected[i][2] = "N4";
    expected[i][3] = "N4";
  }
  EXPECT_EQ(rowsOf("ZQ_VARS"), expected);
  EXPECT_EQ(counter(), "N6");

  select("SRC", "X", "Y");  // now holding A, B and E
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(domain(), (Fields{"N1", "N2", "N6"}));
}

TEST_F(AreaOpsTest, VariablesMovedOutOfEveryAreaAreFoundByAnAreaLackingTheSameLevels) {
  call("ZQ_AMOVETA", {"DATA", "KEYS", "S", "DATA", "NOSHELL", ""});
  EXPECT_EQ(idsOf(rowsOf("ZQ_VARS")[0]), (Fields{"N1", "U", "U"}));
  EXPECT_EQ(idsOf(rowsOf("ZQ_VARS")[2]), (Fields{"N1", "N1", "N1"}));  // the data block
  call("ZQ_ADDMARK", {"LOST_", "DATA", "NONE", "S"});
  EXPECT_EQ(names()[0], "CLOST_A");
  EXPECT_EQ(names()[1], "CLOST_B");
  call("ZQ_AMOVETA", {"DATA", "OTHER", "", "SRC", "X", "Y"});
  EXPECT_EQ(idsOf(rowsOf("ZQ_VARS")[1]), (Fields{"N2", "N4", "N4"}));
}

TEST_F(AreaOpsTest, ArgumentsThatAreNoTextsAreRefused) {
  const Rows before = rowsOf("ZQ_VARS");
  call("ZQ_ADDMARK", {num(1), "DATA", "KEYS", "S"});
  call("ZQ_COPYTA", {"DATA", rt::Value(), "S"});
  call("ZQ_AMOVETA", {"DATA", "KEYS", "S", "SRC", "X", num(4)});
  EXPECT_EQ(errors_.size(), 3u);
  EXPECT_EQ(errors_[0], "1 Argument error: text expected ");
  EXPECT_EQ(rowsOf("ZQ_VARS"), before);
  EXPECT_EQ(counter(), "N6");
}

}  // namespace
}  // namespace zqtest
