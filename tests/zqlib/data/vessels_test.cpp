// Vessels: defining them and their members, opening by the last prefix
// match, the cursor, and selecting the member under it.
#include <string>
#include <vector>

#include "data_support.h"

namespace zqtest {
namespace {

class VesselsTest : public DataTest {
 protected:
  static void vessel(const char* name, std::vector<const char*> members) {
    setFlags(2, 1, 1);
    call("ZQ_NEWVESSEL", {name});
    for (const char* m : members) call("ZQ_NEWATOM", {m});
  }
  static Fields opened() { return fieldsOf(tableOf("ZQ_SYSMEM").at(45)); }
  static std::string vesselCursor() { return describe(tableOf("ZQ_SYSMEM").at(46)); }
  // What opening `name` lists.
  static Fields open(const rt::Value& name) {
    call("ZQ_OVESSEL", {name});
    return opened();
  }
};

TEST_F(VesselsTest, MembersJoinTheLatestVesselAndMakeNoAtom) {
  setFlags(2, 1, 1);
  call("ZQ_NEWATOM", {"EARLY"});  // no vessel yet: vessel id 0, in none
  vessel("V1", {"DATA", "K", "DATA"});
  EXPECT_EQ(rowsOf("ZQ_VESSELS"), (Rows{{"N1", "N1", "CV1"}}));
  EXPECT_EQ(rowsOf("ZQ_VSATOMS"),
            (Rows{{"N1", "N0", "CEARLY"}, {"N1", "N1", "CDATA"}, {"N1", "N1", "CK"}, {"N1", "N1", "CDATA"}}));
  EXPECT_TRUE(tableOf("ZQ_ATOMS").empty());
  EXPECT_EQ(open("V1"), (Fields{"CDATA", "CK", "CDATA"}));
  EXPECT_EQ(vesselCursor(), "N1");

  // Under (1, 1) a vessel is made and ZQ_NEWATOM makes atoms.
  setFlags(1, 1, 1);
  call("ZQ_NEWVESSEL", {"V2"});
  call("ZQ_NEWATOM", {"A"});
  EXPECT_EQ(rowsOf("ZQ_VESSELS").back(), (Fields{"N1", "N2", "CV2"}));
  EXPECT_EQ(tableOf("ZQ_VSATOMS").size(), 4u);
  EXPECT_EQ(rowsOf("ZQ_ATOMS"), (Rows{{"N1", "N1", "CA"}}));
}

TEST_F(VesselsTest, TheLastVesselWhoseNameBeginsWithTheNameOpens) {
  vessel("DATABASE", {"FIRST"});
  vessel(" data2 ", {"SECOND"});
  vessel("KEYS", {"THIRD"});
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  vessel("DATA", {"OTHER SERVER"});
  var("ZQ_AS") = num(1);
  struct Case {
    rt::Value name;
    Fields members;
  };
  const std::vector<Case> cases = {
      {"DATA", {"CSECOND"}},      {"data", {"CSECOND"}},   {"\t Data ", {"CSECOND"}},
      {"DATA\t", {}},  // a trailing tab stays
      {"DATAB", {"CFIRST"}},      {"", {"CTHIRD"}},        {"   ", {"CTHIRD"}},
      {"DATABASES", {}},          {"X", {}},               {rt::Value(), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.name), c.members) << describe(c.name);
    EXPECT_EQ(vesselCursor(), c.members.empty() ? "N0" : "N1") << describe(c.name);
  }

  vessel("KEYS", {"LATER"});  // two of one name: the later one
  EXPECT_EQ(open("KEYS"), (Fields{"CLATER"}));
  var("ZQ_AS") = num(2);
  EXPECT_EQ(open("KEYS"), Fields{});  // another server's vessels never open
  EXPECT_EQ(open("DATA"), (Fields{"COTHER SERVER"}));
}

TEST_F(VesselsTest, MembersOfAnotherServerAreNotListed) {
  vessel("V", {"MINE"});
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  setFlags(2, 1, 1);
  call("ZQ_NEWVESSEL", {"W"});
  call("ZQ_NEWATOM", {"THEIRS"});  // server 2's member of its vessel 1
  var("ZQ_AS") = num(1);
  EXPECT_EQ(open("V"), (Fields{"CMINE"}));
}

TEST_F(VesselsTest, WithoutAnyVesselOpeningChangesNothing) {
  const rt::Value before = tableOf("ZQ_SYSMEM").at(45);
  call("ZQ_OVESSEL", {""});
  EXPECT_TRUE(tableOf("ZQ_SYSMEM").at(45).same(before));
  EXPECT_EQ(vesselCursor(), "N0");
}

TEST_F(VesselsTest, TheCursorOnFullAndEmptyLists) {
  vessel("V", {" DATA ", "K", "L"});
  vessel("EMPTY", {});
  const std::vector<std::pair<const char*, std::string>> onThree = {
      {"ZQ_GTNAA", "N2"}, {"ZQ_GTNAA", "N3"}, {"ZQ_GTNAA", "N3"}, {"ZQ_GTPAA", "N2"}, {"ZQ_GTFAA", "N1"},
      {"ZQ_GTPAA", "N1"}, {"ZQ_GTLAA", "N3"},
  };
  open("V");
  for (const auto& [mover, cursor] : onThree) {
    call(mover);
    EXPECT_EQ(vesselCursor(), cursor) << mover;
  }
  EXPECT_EQ(describe(call("ZQ_ANAME")), "CL");
  EXPECT_EQ(describe(call("ZQ_AACOUNT")), "N3");

  call("ZQ_GTFAA");
  call("ZQ_SAA");
  EXPECT_EQ(describe(call("ZQ_GAAN")), "CDATA");  // trimmed

  EXPECT_EQ(open("EMPTY"), Fields{});  // after one with members: empty, cursor 0
  for (const char* mover : {"ZQ_GTFAA", "ZQ_GTLAA", "ZQ_GTNAA", "ZQ_GTPAA"}) {
    call(mover);
    EXPECT_EQ(vesselCursor(), "N0") << mover;
  }
  EXPECT_EQ(describe(call("ZQ_ANAME")), "C");
  EXPECT_EQ(describe(call("ZQ_AACOUNT")), "N0");
  call("ZQ_SAA");
  EXPECT_EQ(describe(call("ZQ_GAAN")), "C");

  open("V");
  call("ZQ_CVESSEL");
  EXPECT_EQ(opened(), Fields{});
  EXPECT_EQ(vesselCursor(), "N0");
}

TEST_F(VesselsTest, TheOpenedListIsACopy) {
  vessel("V", {"A"});
  open("V");
  call("ZQ_NEWATOM", {"B"});  // a later member shows at the next opening
  EXPECT_EQ(opened(), (Fields{"CA"}));
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});  // nor does the opened vessel follow ZQ_AS
  EXPECT_EQ(opened(), (Fields{"CA"}));
  var("ZQ_AS") = num(1);
  EXPECT_EQ(open("V"), (Fields{"CA", "CB"}));
}

}  // namespace
}  // namespace zqtest
