// The pieces of a text, and the names at an attribute address and at a
// method address, with the working variables these calls assign.
#include <string>
#include <vector>

#include "objects_support.h"

namespace zqtest {
namespace {

class MembersTest : public ObjectsTest {
 protected:
  static Fields hoop(const char* proc, const char* address) { return fieldsOf(call(proc, {address})); }
  static std::string visible(const char* name) {
    const rt::Value* v = rt::findVariable(name);
    return v ? describe(*v) : "none";
  }
};

TEST_F(MembersTest, PiecesBetweenSeparators) {
  struct Case {
    rt::Value text, separator;
    Fields pieces;
  };
  const std::vector<Case> cases = {
      {"", rt::Value(), {"C"}},
      {"a.b.", rt::Value(), {"Ca", "Cb", "C"}},
      {".a", rt::Value(), {"C", "Ca"}},
      {"VSL3.STARTUP()", rt::Value(), {"CVSL3", "CSTARTUP()"}},
      {"M(1.5)", ".", {"CM(1", "C5)"}},
      {"DATA:L:S", ":", {"CDATA", "CL", "CS"}},
      {"SYS_C1\\B1", "\\", {"CSYS_C1", "CB1"}},
      {"a..b", ".", {"Ca", "C", "Cb"}},
      {"a.b", "ab", {"Ca.b"}},  // a separator of another length equals no character
      {"a.b", "", {"Ca.b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fieldsOf(call("ZQ_HOOP1", {c.text, c.separator})), c.pieces) << describe(c.text) << describe(c.separator);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MembersTest, AttributeNamesAreTheVariablesOfTheArea) {
  systemPart();
  setFlags(1, 1, 1);
  call("ZQ_NEWVAR", {"BLOCK", num(2), rt::Value()});  // in DATA L S, but no variable
  call("ZQ_NEWVAR", {"REF", num(3), rt::Value()});
  const Fields level3 = {"CSocket_Address", "CSocket_Port", "CDATASTR", "CFeedback", "CMultiSend"};
  struct Case {
    const char* address;
    Fields names;
  };
  const std::vector<Case> cases = {
      {"DATA:L:S", level3},
      {" data :\tl: s ", level3},  // trimmed and without regard to case
      {"D:L:S", level3},           // prefixes
      {"::", {}},                  // the first of each level: DATA, K and S, which holds nothing
      {"DATA:K:P", {"CMYCON"}},
      {"DATA:K:S", {}},
      {"DATA:K:Q", {}},
      {"NOSUCH:L:S", {}},
      {"DATA:X:S", {}},
      {"DATA:L", {}},  // too few parts: the missing level is not found
      {"DATA", {}},
      {"", {}},
      {"DATA:L:S:EXTRA", level3},
  };
  for (const Case& c : cases) EXPECT_EQ(hoop("ZQ_HOOP2", c.address), c.names) << c.address;
  // Electrons of another server are not attributes, though their ids are the same.
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  EXPECT_EQ(hoop("ZQ_HOOP2", "DATA:L:S"), Fields{});
  defineLevel3Data();
  var("ZQ_AS") = num(1);
  EXPECT_EQ(hoop("ZQ_HOOP2", "DATA:L:S"), level3);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MembersTest, MethodNamesAreTheResistancesOfTheBranch) {
  systemPart();
  const Fields b1 = {"CCONNECT", "CSENDDATA", "CDATAARRIVAL",    "CCLOSE",
                     "CSTARTUP", "CSENDVETO", "CNEW_CONNECTION", "CLISTEN"};
  struct Case {
    const char* address;
    Fields names;
  };
  const std::vector<Case> cases = {
      {"SYS_C1\\B1", b1},
      {"sys_c1\\b1", b1},
      {"SYS_C\\B1", b1},  // prefixes
      {"SYS_C1\\B2", {"CMAIN"}},
      {"SYS_C1\\B", b1},
      {"SYS_C1\\", b1},
      {" SYS_C1\\B1", {}},  // not trimmed
      {"SYS_C1\\B1 ", {}},
      {"SYS_C2\\B1", {}},
      {"SYS_C1\\B3", {}},
      {"SYS_C1", {}},  // too few parts
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(hoop("ZQ_HOOP3", c.address), c.names) << c.address;
  // A branch of another circuit is not in this one; another server's are not seen.
  methods("OTHER", "B1", {"ELSEWHERE"});
  EXPECT_EQ(hoop("ZQ_HOOP3", "SYS_C1\\B1"), b1);
  EXPECT_EQ(hoop("ZQ_HOOP3", "OTHER\\B1"), Fields{"CELSEWHERE"});
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  EXPECT_EQ(hoop("ZQ_HOOP3", "SYS_C1\\B1"), Fields{});
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MembersTest, NamesAddedLaterAreSeenAtTheNextCall) {
  systemPart();
  call("ZQ_HOOP2", {"DATA:L:S"});
  setFlags(1, 1, 1);
  call("ZQ_NEWVAR", {"LATER", num(1), rt::Value()});
  EXPECT_EQ(hoop("ZQ_HOOP2", "DATA:L:S").back(), "CLATER");
  // The application's own change of an electron: a variable no more.
  rt::List& later = tableOf("ZQ_VARS").at(tableOf("ZQ_VARS").size()).list();
  later.set(6, num(2));
  EXPECT_EQ(hoop("ZQ_HOOP2", "DATA:L:S").back(), "CMultiSend");
  // Or moved into the area by the application.
  rt::List& mycon = tableOf("ZQ_VARS").at(1).list();
  mycon.set(3, num(2));
  mycon.set(4, num(5));
  EXPECT_EQ(hoop("ZQ_HOOP2", "DATA:L:S").front(), "CMYCON");

  setFlags(4, 3, 2);
  call("ZQ_NEWCIRCUIT", {"SYS_C1"});  // a second circuit of that name is never reached
  call("ZQ_NEWBRANCH", {"B1"});
  call("ZQ_NRESIS", {"UNSEEN"});
  EXPECT_EQ(hoop("ZQ_HOOP3", "SYS_C1\\B1").size(), 8u);
  tableOf("ZQ_RES").push(rt::makeList({num(1), num(1), num(1), num(99), "ADDED"}));
  EXPECT_EQ(hoop("ZQ_HOOP3", "SYS_C1\\B1").back(), "CADDED");
}

TEST_F(MembersTest, TheWorkingVariables) {
  systemPart();
  // Nothing visible of those names: each call's own privates, gone afterwards.
  call("ZQ_HOOP2", {"DATA:L:S"});
  EXPECT_EQ(visible("X"), "none");
  EXPECT_EQ(visible("V_ELENAME"), "none");
  // Visible ones are overwritten: the loop counter one past the table, the
  // name the last one found.
  rt::declarePublic("X") = "mine";
  rt::declarePublic("V_ELENAME") = "mine";
  rt::declarePublic("V_RESNAME") = "mine";
  call("ZQ_HOOP2", {"DATA:L:S"});
  EXPECT_EQ(visible("X"), "N7");  // six electrons
  EXPECT_EQ(visible("V_ELENAME"), "CMultiSend");
  call("ZQ_HOOP3", {"SYS_C1\\B1"});
  EXPECT_EQ(visible("X"), "N10");  // nine resistances
  EXPECT_EQ(visible("V_RESNAME"), "CLISTEN");
  // Finding nothing leaves the names as they were.
  call("ZQ_HOOP2", {"NOSUCH:L:S"});
  call("ZQ_HOOP3", {"NOSUCH\\B1"});
  EXPECT_EQ(visible("V_ELENAME"), "CMultiSend");
  EXPECT_EQ(visible("V_RESNAME"), "CLISTEN");
  EXPECT_EQ(visible("X"), "N10");
}

}  // namespace
}  // namespace zqtest
