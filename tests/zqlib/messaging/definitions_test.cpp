// Vetos, channels and connections: the creators and setters under
// ZQ_FLAG3, the latest record of the active server, and the reports.
#include <string>
#include <vector>

#include "msg_support.h"

namespace zqtest {
namespace {

using DefinitionsTest = MessagingTest;

Lines fieldsOf(const rt::Value& record) {
  Lines f;
  for (const rt::Value& v : record.list().items()) f.push_back(describe(v));
  return f;
}
Lines record(std::string_view table, size_t i) { return fieldsOf(tableOf(table).at(i)); }

TEST_F(DefinitionsTest, EachCreatorActsOnlyInItsSection) {
  struct Case {
    const char* creator;
    const char* table;
    int counter;
    int64_t section;
  };
  const std::vector<Case> cases = {{"ZQ_NEWVETO", "ZQ_VETOS", 13, 3},
                                   {"ZQ_NEWCHANNEL", "ZQ_CHANNELS", 14, 3},
                                   {"ZQ_NEWCONNECTION", "ZQ_CONNECTIONS", 15, 4}};
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  for (const Case& c : cases) {
    for (int64_t flag3 : {0, 1, 2, 3, 4, 5}) {
      if (flag3 == c.section) continue;
      setFlags(4, 3, flag3);
      call(c.creator, {"X"});
      EXPECT_TRUE(tableOf(c.table).empty()) << c.creator << " with ZQ_FLAG3 " << flag3;
      EXPECT_EQ(describe(field(1, c.counter)), "N0") << c.creator;
    }
    setFlags(1, 1, c.section);  // the other flags do not matter
    call(c.creator, {" Name "});
    ASSERT_EQ(tableOf(c.table).size(), 1u) << c.creator;
    EXPECT_EQ(describe(field(1, c.counter)), "N1");
    const Lines r = record(c.table, 1);
    EXPECT_EQ(Lines(r.begin(), r.begin() + 3), (Lines{"N1", "N1", "C Name "})) << c.creator;
  }
  EXPECT_EQ(record("ZQ_VETOS", 1), (Lines{"N1", "N1", "C Name ", "U", "U", "U", "U"}));
  EXPECT_EQ(record("ZQ_CHANNELS", 1), (Lines{"N1", "N1", "C Name ", "U", "U", "U", "U"}));
  EXPECT_EQ(record("ZQ_CONNECTIONS", 1),
            (Lines{"N1", "N1", "C Name ", "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0", "A0"}));
  EXPECT_EQ(console_.out, "");  // ZQ_VISIBLE is false
}

TEST_F(DefinitionsTest, SettersWriteTheActiveServersLatestRecord) {
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  setFlags(4, 3, 3);
  call("ZQ_VTYPE", {"EARLY"});  // no veto yet: nothing
  call("ZQ_NEWVETO", {"A"});
  call("ZQ_NEWVETO", {"B"});
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  call("ZQ_NEWVETO", {"C"});
  call("ZQ_VTYPE", {"GENERAL"});
  EXPECT_EQ(record("ZQ_VETOS", 3), (Lines{"N2", "N1", "CC", "CGENERAL", "U", "U", "U"}));
  for (size_t i : {1, 2}) EXPECT_EQ(record("ZQ_VETOS", i)[3], "U");

  // Another type overwrites it; a channel created meanwhile changes nothing.
  call("ZQ_NEWCHANNEL", {"IN"});
  call("ZQ_VTYPE", {num(7)});
  call("ZQ_CHTYPE", {"Input"});
  EXPECT_EQ(record("ZQ_VETOS", 3)[3], "N7");
  EXPECT_EQ(record("ZQ_CHANNELS", 1), (Lines{"N2", "N1", "CIN", "CInput", "U", "U", "U"}));

  // The builders fill in the latest veto's target and the latest channel's area.
  call("ZQ_NEWCIRCUIT", {"SYS_C1"});
  call("ZQ_NEWBRANCH", {"B1"});
  call("ZQ_NRESIS", {"DATAARRIVAL"});
  call("ZQ_NEWATOM", {"DATA"});
  call("ZQ_NEWSHELL", {"K"});
  call("ZQ_NEWSUBSHELL", {"S"});
  EXPECT_EQ(record("ZQ_VETOS", 3), (Lines{"N2", "N1", "CC", "N7", "CSYS_C1", "CB1", "CDATAARRIVAL"}));
  EXPECT_EQ(record("ZQ_CHANNELS", 1), (Lines{"N2", "N1", "CIN", "CInput", "CDATA", "CK", "CS"}));

  setFlags(4, 3, 4);
  call("ZQ_CONSERVER", {"Early"});  // no connection yet: nothing
  call("ZQ_NEWCONNECTION", {"MYCON"});
  call("ZQ_CONTYPE", {num(1)});
  call("ZQ_CONSET", {"MY_INPUT_CHANNEL", num(1)});
  call("ZQ_CONSET", {"MY_OUTPUT_CHANNEL", num(2)});
  call("ZQ_NEWATOM", {"DATA"});
  call("ZQ_NEWSHELL", {"K"});
  call("ZQ_NEWSUBSHELL", {"P"});
  call("ZQ_CONSET", {"MYCON", num(8)});
  for (const char* k : {"0", "9", "13"}) call("ZQ_CONSET", {"outside", rt::Value(rt::val(k))});
  call("ZQ_CONSERVER", {"TCPIP"});
  call("ZQ_CONSERVER", {"TCPIP"});  // twice is twice
  EXPECT_EQ(record("ZQ_CONNECTIONS", 1), (Lines{"N2", "N1", "CMYCON", "N1", "CMY_INPUT_CHANNEL",
                                                "CMY_OUTPUT_CHANNEL", "N0", "N0", "CDATA", "CK", "CP", "CMYCON", "A2"}));
  EXPECT_EQ(fieldsOf(tableOf("ZQ_CONNECTIONS").at(1).list().at(13)), (Lines{"CTCPIP", "CTCPIP"}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DefinitionsTest, CreatorsReportWhileVisible) {
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  var("ZQ_VISIBLE") = true;
  const std::string head = "\x1b[96;45m\x1b[2J\x1b[H\n";
  struct Case {
    const char* creator;
    int64_t section;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"ZQ_NEWVETO", 3, head + " Creating New VETO...\n\n\n VETO NAME       : Name\n VETO ID         :          1"},
      {"ZQ_NEWCHANNEL", 3,
       head + " Creating New CHANNEL...\n\n\n CHANNEL NAME       : Name\n CHANNEL ID         :          1"},
      {"ZQ_NEWCONNECTION", 4,
       head + " Creating New CONNECTION...\n\n\n CONNECTION NAME       : Name\n CONNECTION ID         :          1"},
  };
  for (const Case& c : cases) {
    console_.out.clear();
    console_.keys = 0;
    setFlags(4, 3, c.section);
    call(c.creator, {"Name"});
    EXPECT_EQ(console_.out, c.shown) << c.creator;
    EXPECT_EQ(console_.keys, 1) << c.creator;
    console_.out.clear();
    call(c.creator == std::string("ZQ_NEWCONNECTION") ? "ZQ_CONTYPE" : "ZQ_VTYPE", {"T"});
    EXPECT_EQ(console_.out, "") << "a setter reports nothing";
  }
}

}  // namespace
}  // namespace zqtest
