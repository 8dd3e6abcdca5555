// Area selection, the area look-up, loading a subshell into variables and
// storing it back, and new electrons in the selected area.
#include <string>
#include <vector>

#include "data_support.h"
#include "dbf/dbf.h"

namespace zqtest {
namespace {

class AreasTest : public DataTest {
 protected:
  // The ids that a new electron of the selected area gets (fields 2 to 4).
  static Fields idsOfSelected() {
    call("ZQ_CNELE", {"PROBE", num(2)});
    const Fields f = fieldsOf(tableOf("ZQ_VARS").items().back());
    return Fields(f.begin() + 1, f.begin() + 4);
  }
  static std::string publicValue(const char* name) {
    const rt::Value* v = rt::findPublic(name);
    return v ? describe(*v) : "none";
  }
  static std::string valueAt(size_t position) { return describe(tableOf("ZQ_VARS").items()[position - 1].list().at(8)); }
};

TEST_F(AreasTest, LoadingTheLevel3Areas) {
  defineLevel3Data();
  select("DATA", "K", "P");
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(publicValue("MYCON"), "U");
  EXPECT_EQ(domain(), (Fields{"N1"}));
  EXPECT_EQ(cursor(), "N1");

  select("DATA", "L", "S");
  call("ZQ_LOADSUBSHELL");
  for (const char* name : {"Socket_Address", "Socket_Port", "DATASTR", "Feedback", "MultiSend"})
    EXPECT_EQ(publicValue(name), "U") << name;
  EXPECT_EQ(domain(), (Fields{"N2", "N3", "N4", "N5", "N6"}));
  EXPECT_EQ(cursor(), "N1");
}

TEST_F(AreasTest, TheLookUpTakesTheFirstPrefixMatchOfEachLevel) {
  defineLevel3Data();  // DATA: K (S 1, P 2, D 3, F 4), L (S 5)
  struct Case {
    rt::Value atom, shell, subshell;
    Fields ids;
  };
  const rt::Value nil;
  const std::vector<Case> cases = {
      {"DATA", "K", "P", {"N1", "N1", "N2"}},
      {"data", "k", "p", {"N1", "N1", "N2"}},
      {"DA", "", "", {"N1", "N1", "N1"}},  // an empty name takes the first
      {"", "L", "S", {"N1", "N2", "N5"}},
      {"DATA", "K", "S", {"N1", "N1", "N1"}},  // the S of K, never that of L
      {" DATA", "K", "P", {"U", "U", "U"}},    // neither side is trimmed
      {"DATA ", "K", "P", {"U", "U", "U"}},
      {"DATAX", "K", "P", {"U", "U", "U"}},
      {"DATA", "X", "P", {"N1", "U", "U"}},
      {"DATA", "K", "X", {"N1", "N1", "U"}},
      {nil, "K", "P", {"U", "U", "U"}},  // a level holding no text finds nothing
      {"DATA", num(0), "P", {"N1", "U", "U"}},
      {"DATA", "K", nil, {"N1", "N1", "U"}},
  };
  for (const Case& c : cases) {
    select(c.atom, c.shell, c.subshell);
    EXPECT_EQ(idsOfSelected(), c.ids) << describe(c.atom) << " " << describe(c.shell) << " " << describe(c.subshell);
  }
}

TEST_F(AreasTest, TheFirstAtomWhoseNameBeginsWithTheSelectedOne) {
  setFlags(1, 1, 1);
  call("ZQ_NEWATOM", {"DATABASE"});
  call("ZQ_NEWATOM", {"DATA"});
  call("ZQ_NEWATOM", {"DATA"});  // a duplicate name gets the next id
  for (const char* name : {"DATA", "DATAB", "d"}) {
    select(name, "", "");
    EXPECT_EQ(idsOfSelected()[0], "N1") << name;
  }
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});  // atoms of another server are never found
  select("DATA", "", "");
  EXPECT_EQ(idsOfSelected(), (Fields{"U", "U", "U"}));
}

TEST_F(AreasTest, SelectingStoresEachLevelUnchanged) {
  EXPECT_EQ(describe(call("ZQ_GAAN")), "N0");  // never selected
  call("ZQ_SELECT", {num(2), " k "});
  call("ZQ_SELECT", {num(4), "NO"});
  call("ZQ_SELECT", {"1", "NO"});
  EXPECT_EQ(describe(call("ZQ_GAAN")), "N0");
  EXPECT_EQ(describe(call("ZQ_GASN")), "C k ");
  EXPECT_EQ(describe(call("ZQ_GASSN")), "N0");
  call("ZQ_SELECT", {rt::Value::decimal(3.0, 1, 10), "S"});
  EXPECT_EQ(describe(call("ZQ_GASSN")), "CS");
}

TEST_F(AreasTest, OnlyVariablesBecomeVariables) {
  setFlags(1, 1, 1);
  call("ZQ_NEWATOM", {"A"});
  call("ZQ_NEWSHELL", {"B"});
  call("ZQ_NEWSUBSHELL", {"C"});
  newVar("BLOCK", 2, num(1));
  newVar("REF", 3, num(2));
  newVar("ODD", 5, num(3));
  newVar("NOT A NAME", 1, num(4));  // no expression could read it
  select("A", "B", "C");
  call("ZQ_LOADSUBSHELL");
  for (const char* name : {"BLOCK", "REF", "ODD", "NOT A NAME"}) EXPECT_EQ(publicValue(name), "none") << name;
  EXPECT_EQ(domain(), (Fields{"N1", "N2", "N3", "N4"}));
  EXPECT_EQ(cursor(), "N1");
  call("ZQ_UPLOADSUBSHELL");
  EXPECT_EQ(valueAt(4), "N4");
}

TEST_F(AreasTest, LoadAndStoreBack) {
  defineLevel3Data();
  newVar("feedback", 1, "later");  // in DATA L S too, differing in case
  select("DATA", "L", "S");
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(publicValue("FEEDBACK"), "Clater");  // one variable; the later electron's value

  var("FEEDBACK") = true;
  var("DATASTR") = rt::makeList({num(1), num(2)});
  call("ZQ_UPLOADSUBSHELL");
  EXPECT_EQ(valueAt(5), "LT");  // Feedback
  EXPECT_EQ(valueAt(7), "LT");  // feedback
  EXPECT_EQ(valueAt(4), "A2");  // DATASTR
  EXPECT_TRUE(tableOf("ZQ_VARS").items()[3].list().at(8).same(var("DATASTR")));  // shared, not copied
  EXPECT_EQ(domain(), Fields{});
  EXPECT_EQ(cursor(), "N0");
  EXPECT_EQ(publicValue("FEEDBACK"), "LT");

  // Storing back with another area selected writes that area's variables,
  // by name: here the application's own MYCON, never loaded.
  select("DATA", "K", "P");
  rt::declarePublic("MYCON") = "connection";
  call("ZQ_UPLOADSUBSHELL");
  EXPECT_EQ(valueAt(1), "Cconnection");
  EXPECT_EQ(valueAt(2), "U");  // Socket_Address, of the other area, as it was

  // A later load gives the stored value back.
  var("MYCON") = "changed";
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(publicValue("MYCON"), "Cconnection");
}

TEST_F(AreasTest, AVisibleVariableIsAssignedNotDeclared) {
  defineLevel3Data();
  select("DATA", "K", "P");
  tableOf("ZQ_VARS").at(1).list().set(8, "stored");
  {
    rt::FrameGuard caller("CALLER");
    rt::declarePrivate("MYCON", num(5));
    call("ZQ_LOADSUBSHELL");
    EXPECT_EQ(describe(*rt::findVariable("MYCON")), "Cstored");
    EXPECT_EQ(publicValue("MYCON"), "none");
    *rt::findVariable("MYCON") = "private";
    call("ZQ_UPLOADSUBSHELL");  // the visible one, the private, is read
    EXPECT_EQ(valueAt(1), "Cprivate");
  }
  call("ZQ_UPLOADSUBSHELL");  // nothing by that name now: the electron keeps its value
  EXPECT_EQ(valueAt(1), "Cprivate");
}

TEST_F(AreasTest, StoringBackReadsAFieldOfTheCurrentTableFirst) {
  TempDir dir;
  const std::string path = dir / "CURRENT.DBF";
  python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1], 'MYCON C(10); OTHER C(5)', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('from field', 'x'))
t.close()
)", {path});
  defineLevel3Data();
  select("DATA", "K", "P");
  call("ZQ_LOADSUBSHELL");
  var("MYCON") = "variable";
  ASSERT_TRUE(dbf::useArea(path, true));
  dbf::goTo(1);
  call("ZQ_UPLOADSUBSHELL");
  EXPECT_EQ(valueAt(1), "Cfrom field");
  dbf::closeAll();
  call("ZQ_UPLOADSUBSHELL");
  EXPECT_EQ(valueAt(1), "Cvariable");
  EXPECT_EQ(publicValue("MYCON"), "Cvariable");  // assigning by name never wrote the field
}

TEST_F(AreasTest, NewElectronsJoinTheDomain) {
  defineLevel3Data();
  select("DATA", "K", "P");
  call("ZQ_LOADSUBSHELL");
  call("ZQ_CNELE", {"X", num(1)});
  call("ZQ_CNELE", {"Y", num(2)});
  EXPECT_EQ(domain(), (Fields{"N1", "N7", "N8"}));
  EXPECT_EQ(cursor(), "N3");
  EXPECT_EQ(rowsOf("ZQ_VARS")[6], (Fields{"N1", "N1", "N1", "N2", "N7", "N1", "CX", "CNULL"}));
  EXPECT_EQ(rowsOf("ZQ_VARS")[7], (Fields{"N1", "N1", "N1", "N2", "N8", "N2", "CY", "CNULL"}));
  EXPECT_EQ(describe(call("ZQ_EC")), "N8");
  EXPECT_EQ(publicValue("X"), "none");  // its variable comes with the next load
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(publicValue("X"), "CNULL");
}

TEST_F(AreasTest, ElectronsOfAMissingAreaAreFoundUnderTheSameMissingLevels) {
  defineLevel3Data();
  select("NOWHERE", "K", "P");
  call("ZQ_CNELE", {"LOST", num(1)});
  EXPECT_EQ(rowsOf("ZQ_VARS").back(), (Fields{"N1", "U", "U", "U", "N7", "N1", "CLOST", "CNULL"}));
  select("DATA", "NOSHELL", "P");
  call("ZQ_CNELE", {"HALF", num(1)});
  EXPECT_EQ(rowsOf("ZQ_VARS").back(), (Fields{"N1", "N1", "U", "U", "N8", "N1", "CHALF", "CNULL"}));
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  select("ELSEWHERE", "", "");
  call("ZQ_CNELE", {"THEIRS", num(1)});  // server 2's, with unset ids too

  var("ZQ_AS") = num(1);
  select("ALSO MISSING", "", "");
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(domain(), (Fields{"N7"}));
  EXPECT_EQ(publicValue("LOST"), "CNULL");
  select("DATA", "MISSING", "");
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(domain(), (Fields{"N8"}));
}

TEST_F(AreasTest, NeitherFlagsNorReportsPlayAPart) {
  defineLevel3Data();
  setFlags(0, 0, 0);
  var("ZQ_VISIBLE") = true;
  select("DATA", "K", "P");
  call("ZQ_LOADSUBSHELL");
  call("ZQ_CNELE", {"X", num(1)});
  call("ZQ_UPLOADSUBSHELL");
  EXPECT_EQ(tableOf("ZQ_VARS").size(), 7u);
  EXPECT_TRUE(console_.out.empty());
}

}  // namespace
}  // namespace zqtest
