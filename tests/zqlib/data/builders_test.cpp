// Atoms, shells, subshells and electrons under the definition-mode flags,
// with the vessel-member and reaction-item branches and the channel and
// connection steps.
#include <string>
#include <vector>

#include "data_support.h"
#include "zqlib/core/records.h"
#include "zqlib/messaging/records.h"

namespace zqtest {
namespace {

using BuildersTest = DataTest;

// Builders attach each record to the latest parent, so the call order in defineLevel3Data fixes
// the ids below. Ids run on through the whole server: the S under shell L is subshell 5, not 1,
// and Socket_Address is variable 2 because MYCON took 1.
TEST_F(BuildersTest, TheLevel3DataSequence) {
  defineLevel3Data();
  EXPECT_EQ(rowsOf("ZQ_ATOMS"), (Rows{{"N1", "N1", "CDATA"}}));
  EXPECT_EQ(rowsOf("ZQ_SHELLS"), (Rows{{"N1", "N1", "N1", "CK"}, {"N1", "N1", "N2", "CL"}}));
  EXPECT_EQ(rowsOf("ZQ_SUBSHELLS"), (Rows{{"N1", "N1", "N1", "N1", "CS"},
                                          {"N1", "N1", "N1", "N2", "CP"},
                                          {"N1", "N1", "N1", "N3", "CD"},
                                          {"N1", "N1", "N1", "N4", "CF"},
                                          {"N1", "N1", "N2", "N5", "CS"}}));
  EXPECT_EQ(rowsOf("ZQ_VARS"), (Rows{{"N1", "N1", "N1", "N2", "N1", "N1", "CMYCON", "U"},
                                     {"N1", "N1", "N2", "N5", "N2", "N1", "CSocket_Address", "U"},
                                     {"N1", "N1", "N2", "N5", "N3", "N1", "CSocket_Port", "U"},
                                     {"N1", "N1", "N2", "N5", "N4", "N1", "CDATASTR", "U"},
                                     {"N1", "N1", "N2", "N5", "N5", "N1", "CFeedback", "U"},
                                     {"N1", "N1", "N2", "N5", "N6", "N1", "CMultiSend", "U"}}));
  // The server's record keeps the last id given out for each kind. Fields 4 to 7 stand for atoms,
  // shells, subshells and variables: 1, 2, 5 and 6 here, matching the highest ids in the rows
  // above.
  const Fields counters = fieldsOf(tableOf("ZQ_SERVERS").at(1));
  EXPECT_EQ(Fields(counters.begin() + 3, counters.begin() + 9), (Fields{"N1", "N2", "N5", "N6", "N0", "N0"}));
  EXPECT_TRUE(console_.out.empty());  // ZQ_VISIBLE is false
}

// What one builder call added: "atom", "shell", "subshell", "electron",
// "vessel", "V" (a vessel member), "I2" (a reaction item of type 2), joined
// by "+"; "-" for nothing.
std::string effect(const char* builder) {
  // Parts are joined in the order of this table, so a builder that makes both a shell and an item
  // reads "shell+I3" whichever it wrote first.
  const std::vector<std::pair<const char*, const char*>> tables = {
      {"ZQ_ATOMS", "atom"},     {"ZQ_SHELLS", "shell"},   {"ZQ_SUBSHELLS", "subshell"},
      {"ZQ_VARS", "electron"},  {"ZQ_VESSELS", "vessel"}, {"ZQ_VSATOMS", "V"},
      {"ZQ_RITEMS", "I"},
  };
  std::vector<size_t> before;
  for (const auto& t : tables) before.push_back(tableOf(t.first).size());
  // Each builder gets the same two arguments. The 1 is the kind for ZQ_NEWVAR; elsewhere these
  // tests call the other builders with a name alone.
  call(builder, {"N", num(1)});
  std::string e;
  for (size_t i = 0; i < tables.size(); ++i) {
    const rt::List& t = tableOf(tables[i].first);
    // Lists count from 1, so the first new row is the old size plus one: with 2 rows before and 3
    // after, only row 3 is read.
    for (size_t r = before[i] + 1; r <= t.size(); ++r) {
      if (!e.empty()) e += "+";
      e += tables[i].second;
      // The third field of an item is its type. It is described as "N3", and dropping the letter
      // gives "I3".
      if (std::string(tables[i].first) == "ZQ_RITEMS") e += describe(t.at(r).list().at(3)).substr(1);
    }
  }
  return e.empty() ? "-" : e;
}

TEST_F(BuildersTest, TheStructureStepByFlagValues) {
  struct Row {
    rt::Value flag, flag2;
    // One effect for each builder, in the order of the inner loop that calls them.
    Fields atomShellSubshellVarVessel;
  };
  const rt::Value one = rt::Value::decimal(1.0, 1, 10);
  // With ZQ_FLAG at 1 the shell, subshell and variable are made whatever ZQ_FLAG2 holds in these
  // rows, while the atom and the vessel need ZQ_FLAG2 at 1. That is why (1, 2) gives a shell and
  // an item from one call.
  const std::vector<Row> rows = {
      {num(1), num(1), {"atom", "shell", "subshell", "electron", "vessel"}},
      {one, num(1), {"atom", "shell", "subshell", "electron", "vessel"}},  // numeric comparisons
      {num(1), num(2), {"I2", "shell+I3", "subshell", "electron", "I1"}},
      {num(1), num(3), {"-", "shell", "subshell", "electron", "-"}},
      {num(1), num(0), {"-", "shell", "subshell", "electron", "-"}},
      {num(2), num(1), {"V", "-", "-", "-", "vessel"}},
      {num(2), num(2), {"I2", "I3", "-", "-", "I1"}},
      {num(3), num(2), {"I2", "I3", "-", "-", "I1"}},
      {num(0), num(2), {"I2", "I3", "-", "-", "I1"}},
      {num(3), num(1), {"-", "-", "-", "-", "vessel"}},
      {num(0), num(1), {"-", "-", "-", "-", "vessel"}},
      {num(3), num(3), {"-", "-", "-", "-", "-"}},
      {num(2), num(3), {"-", "-", "-", "-", "-"}},
      {num(4), num(1), {"-", "-", "-", "-", "-"}},
      {num(4), num(2), {"-", "-", "-", "-", "-"}},
      {num(5), num(2), {"-", "-", "-", "-", "-"}},
      {"1", num(1), {"-", "-", "-", "-", "-"}},  // a text is no flag value
  };
  for (const Row& row : rows) {
    // ZQ_ON brings new tables, so each case begins with one server and no parents from the case
    // before.
    call("ZQ_ON");
    call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
    var("ZQ_FLAG") = row.flag;
    var("ZQ_FLAG2") = row.flag2;
    // A 3 would add the channel step and a 4 the connection step; 1 leaves the structure step
    // alone.
    var("ZQ_FLAG3") = num(1);
    Fields got;
    for (const char* b : {"ZQ_NEWATOM", "ZQ_NEWSHELL", "ZQ_NEWSUBSHELL", "ZQ_NEWVAR", "ZQ_NEWVESSEL"})
      got.push_back(effect(b));
    EXPECT_EQ(got, row.atomShellSubshellVarVessel) << describe(row.flag) << " " << describe(row.flag2);
  }
}

// A channel as ZQ_NEWCHANNEL makes it for the active server.
void newChannel(const char* name) {
  // The id is drawn from the active server's own counter, and ZQ_AS puts the same server into the
  // record, by which the channel step tells whose channel it is.
  const int64_t id = zqlib::activeServer()->next(zqlib::counter::kChannels);
  tableOf("ZQ_CHANNELS").push(zqlib::messaging::Channel::make(var("ZQ_AS"), id, name));
}

// Skips the first four fields and returns the atom, shell and subshell names, which read "U" until
// the channel step fills them.
Fields area(size_t channel) {
  const Fields f = fieldsOf(tableOf("ZQ_CHANNELS").at(channel));
  return Fields(f.begin() + 4, f.end());
}

// The flags set beforehand decide whether these calls make records, fill a channel, call ZQ_CONSET
// or do several of these.
void defineArea(const char* atom, const char* shell, const char* subshell) {
  call("ZQ_NEWATOM", {atom});
  call("ZQ_NEWSHELL", {shell});
  call("ZQ_NEWSUBSHELL", {subshell});
}

TEST_F(BuildersTest, TheChannelStepFillsTheLatestChannelsArea) {
  // (4, 3) makes no structure, so whatever changes below comes from the channel step alone.
  setFlags(4, 3, 3);
  newChannel("OLD");
  newChannel("MY_INPUT_CHANNEL");
  defineArea("DATA", "K", "S");
  call("ZQ_NEWVAR", {"X", num(1)});  // no channel meaning
  EXPECT_EQ(area(1), (Fields{"U", "U", "U"}));
  EXPECT_EQ(area(2), (Fields{"CDATA", "CK", "CS"}));
  for (const char* t : {"ZQ_ATOMS", "ZQ_SHELLS", "ZQ_SUBSHELLS", "ZQ_VARS"}) EXPECT_TRUE(tableOf(t).empty()) << t;
  // The channel step draws no ids either: the counters of atoms, shells, subshells and variables
  // still stand at 0.
  const Fields counters = fieldsOf(tableOf("ZQ_SERVERS").at(1));
  EXPECT_EQ(Fields(counters.begin() + 3, counters.begin() + 7), (Fields{"N0", "N0", "N0", "N0"}));

  // With (1, 1, 3) the records are made and the channel written as well.
  setFlags(1, 1, 3);
  // The second channel already holds DATA, K and S, and the new names overwrite them. The record
  // ids start at 1 because the first round drew none.
  defineArea("D2", "K2", "S2");
  EXPECT_EQ(area(2), (Fields{"CD2", "CK2", "CS2"}));
  EXPECT_EQ(rowsOf("ZQ_ATOMS"), (Rows{{"N1", "N1", "CD2"}}));
  EXPECT_EQ(rowsOf("ZQ_SHELLS"), (Rows{{"N1", "N1", "N1", "CK2"}}));
  EXPECT_EQ(rowsOf("ZQ_SUBSHELLS"), (Rows{{"N1", "N1", "N1", "N1", "CS2"}}));
}

TEST_F(BuildersTest, TheChannelStepWritesOnlyTheActiveServersOwnChannel) {
  setFlags(4, 3, 3);
  newChannel("S1");
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  defineArea("DATA", "K", "S");  // server 2 has no channel: nothing
  EXPECT_EQ(area(1), (Fields{"U", "U", "U"}));
  newChannel("S2");
  // Setting ZQ_AS is enough to switch servers; the builder goes by its value at the time of the
  // call.
  var("ZQ_AS") = num(1);
  call("ZQ_NEWATOM", {"ONE"});  // server 1's channel, although server 2's is later
  EXPECT_EQ(area(1), (Fields{"CONE", "U", "U"}));
  EXPECT_EQ(area(2), (Fields{"U", "U", "U"}));
}

TEST_F(BuildersTest, TheConnectionStepCallsConSet) {
  // ZQ_CONSET now runs the function of REC, so each call leaves its arguments and call stack in
  // recordedCalls().
  rt::standIn("ZQ_CONSET", rt::findProcedure("REC")->fn);
  setFlags(4, 3, 4);
  defineArea("DATA", "K", "P");
  call("ZQ_NEWVAR", {"MYCON", num(1)});
  call("ZQ_NEWVESSEL", {"V"});
  // Five builders ran, but the variable and the vessel have no connection step.
  ASSERT_EQ(recordedCalls().size(), 3u);
  // The second argument tells the kinds apart: 5 for an atom, 6 for a shell, 7 for a subshell.
  const std::vector<Fields> expected = {{"CDATA", "N5"}, {"CK", "N6"}, {"CP", "N7"}};
  const char* const builders[] = {"ZQ_CONSET<ZQ_NEWATOM", "ZQ_CONSET<ZQ_NEWSHELL", "ZQ_CONSET<ZQ_NEWSUBSHELL"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(recordedCalls()[i].args, expected[i]);
    EXPECT_EQ(recordedCalls()[i].stack, builders[i]);  // called by name from the builder
  }
  for (const char* t : {"ZQ_ATOMS", "ZQ_SHELLS", "ZQ_SUBSHELLS", "ZQ_VARS", "ZQ_VESSELS"})
    EXPECT_TRUE(tableOf(t).empty()) << t;

  // Both steps come on top of a structure step of the same call.
  recordedCalls().clear();
  // (1, 2) makes a shell and an item of type 3, and the 4 adds the call. No atom or reaction
  // exists yet, so both records carry 0 as their parent.
  setFlags(1, 2, 4);
  call("ZQ_NEWSHELL", {"K2"});
  EXPECT_EQ(rowsOf("ZQ_SHELLS"), (Rows{{"N1", "N0", "N1", "CK2"}}));
  EXPECT_EQ(rowsOf("ZQ_RITEMS"), (Rows{{"N1", "N0", "N3", "CK2"}}));
  ASSERT_EQ(recordedCalls().size(), 1u);
  EXPECT_EQ(recordedCalls()[0].args, (Fields{"CK2", "N6"}));
}

// Each parent id is taken on its own, by kind and server, and nothing checks that atom and shell
// belong together.
TEST_F(BuildersTest, ParentsAreTheLatestRecordsOfTheActiveServer) {
  setFlags(1, 1, 1);
  call("ZQ_NEWSHELL", {"ORPHAN"});  // before any atom: atom id 0
  call("ZQ_NEWATOM", {"A1"});
  call("ZQ_NEWSHELL", {"K1"});
  call("ZQ_NEWATOM", {"A2"});
  call("ZQ_NEWSUBSHELL", {"S"});  // atom 2, with atom 1's latest shell
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  call("ZQ_NEWATOM", {"B1"});  // its own atom 1
  var("ZQ_AS") = num(1);
  call("ZQ_NEWSHELL", {"K3"});  // server 1 again: shell 3 of atom 2
  EXPECT_EQ(rowsOf("ZQ_ATOMS"), (Rows{{"N1", "N1", "CA1"}, {"N1", "N2", "CA2"}, {"N2", "N1", "CB1"}}));
  EXPECT_EQ(rowsOf("ZQ_SHELLS"), (Rows{{"N1", "N0", "N1", "CORPHAN"},
                                       {"N1", "N1", "N2", "CK1"},
                                       {"N1", "N2", "N3", "CK3"}}));
  EXPECT_EQ(rowsOf("ZQ_SUBSHELLS"), (Rows{{"N1", "N2", "N2", "N1", "CS"}}));
}

// A missing value differs from a NIL one: two arguments store the text "NULL", three store what
// was given, even NIL. With the name alone, kind and value are both NIL.
TEST_F(BuildersTest, TheValueOfANewVariableByArgumentCount) {
  setFlags(1, 1, 1);
  call("ZQ_NEWVAR", {"TWO", num(1)});
  call("ZQ_NEWVAR", {"NIL", num(1), rt::Value()});
  call("ZQ_NEWVAR", {"LIST", num(2), rt::makeList({num(7)})});
  call("ZQ_NEWVAR", {"ONE"});
  call("ZQ_NEWVAR", {"KIND5", num(5), "x"});
  EXPECT_EQ(rowsOf("ZQ_VARS"), (Rows{{"N1", "N0", "N0", "N0", "N1", "N1", "CTWO", "CNULL"},
                                     {"N1", "N0", "N0", "N0", "N2", "N1", "CNIL", "U"},
                                     {"N1", "N0", "N0", "N0", "N3", "N2", "CLIST", "A1"},
                                     {"N1", "N0", "N0", "N0", "N4", "U", "CONE", "U"},
                                     {"N1", "N0", "N0", "N0", "N5", "N5", "CKIND5", "Cx"}}));
  // Variables need a ZQ_FLAG of 1, so these three calls add nothing to the five rows above.
  for (int64_t flag : {2, 3, 4}) {
    setFlags(flag, 1, 1);
    call("ZQ_NEWVAR", {"NO", num(1)});
  }
  EXPECT_EQ(tableOf("ZQ_VARS").size(), 5u);
}

}  // namespace
}  // namespace zqtest
