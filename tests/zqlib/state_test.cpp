/*
 * Pins down the state that ZQ_ON creates: the public variables, the slots of ZQ_SYSMEM and the
 * event lists of ZQ_ZQSYS. The fixture has already run ZQ_ON when a test begins, so the first test
 * only compares. The others check that no two lists of the state are one and the same, and that a
 * second ZQ_ON restores the starting values after several tables were filled.
 */
#include <string>
#include <vector>

#include "support.h"

namespace zqtest {
namespace {

using StateTest = ZqTest;

// Values are written as describe() gives them. A list shows only its length, so "A54" and "A23"
// say nothing of the contents, which expectInitialState checks separately.
const std::vector<std::pair<std::string, std::string>> kInitialVariables = {
    {"ZQ_VISIBLE", "LF"}, {"ZQ_SERVERS", "A0"}, {"ZQ_AS", "N0"}, {"ZQ_FLAG", "N0"},
    {"ZQ_FLAG2", "N0"}, {"ZQ_FLAG3", "N0"}, {"ZQ_RESISTANCES", "A0"}, {"ZQ_ATOMS", "A0"},
    {"ZQ_SHELLS", "A0"}, {"ZQ_SUBSHELLS", "A0"}, {"ZQ_VARS", "A0"}, {"ZQ_VESSELS", "A0"},
    {"ZQ_VSATOMS", "A0"}, {"ZQ_REACTIONS", "A0"}, {"ZQ_RITEMS", "A0"}, {"ZQ_CIRCUITS", "A0"},
    {"ZQ_BRANCHES", "A0"}, {"ZQ_RES", "A0"}, {"ZQ_VETOS", "A0"}, {"ZQ_CHANNELS", "A0"},
    {"ZQ_CONNECTIONS", "A0"}, {"ZQ_SYSMEM", "A54"}, {"ZQ_ZQSYS", "A23"}, {"ZQ_NETS", "A0"},
    {"ZQ_VDFSA", "A0"}, {"ZQ_AREAS", "A0"}, {"ZQ_IDLE", "A0"}, {"ZQ_CLASSES", "A0"},
    {"ZQ_OBJECTS", "A0"}, {"ZQ_SAP", "A0"}, {"ZQ_ESRES", "A0"}, {"ZQ_ESGOAL", "A0"},
    {"ZQ_ESSTEP", "A0"},
};

// Slots 1 to 54 of SystemMemory right after ZQ_ON.
const std::vector<std::string> kInitialMemory = {
    "N0", "N0", "N0", "A0", "N0", "N0", "C",  "N1", "A0", "N0",   // 1-10
    "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0",   // 11-20
    "N0", "N0", "N0", "A0", "C",  "C",  "C",  "N1", "C",  "LF",   // 21-30
    "N0", "C",  "LT", "C",  "C",  "C",  "C",  "C",  "N0", "LF",   // 31-40
    "C",  "LF", "LF", "LF", "A0", "N0", "A0", "A0", "A0", "A0",   // 41-50
    "N0", "N0", "N0", "N0",                                       // 51-54
};

std::vector<std::string> memoryNow() {
  std::vector<std::string> slots;
  for (const rt::Value& v : tableOf("ZQ_SYSMEM").items()) slots.push_back(describe(v));
  return slots;
}

// The count guards the table of names itself: dropping an entry by mistake would otherwise pass
// unnoticed.
void expectInitialState() {
  ASSERT_EQ(kInitialVariables.size(), 33u);
  for (const auto& [name, initial] : kInitialVariables) EXPECT_EQ(describe(var(name)), initial) << name;
  EXPECT_EQ(memoryNow(), kInitialMemory);
  for (const rt::Value& event : tableOf("ZQ_ZQSYS").items()) EXPECT_EQ(describe(event), "A0");
}

TEST_F(StateTest, OnCreatesTheVariablesWithTheirInitialValues) { expectInitialState(); }

// Eight slots of ZQ_SYSMEM hold lists (4, 9, 24, 45 and 47 to 50), and all 23 items of ZQ_ZQSYS
// do. Each pair among the 31 is compared by identity, since equal empty lists look alike.
TEST_F(StateTest, EveryListOfTheStateIsItsOwn) {
  // These point into the two tables, so nothing may be added to either while they are in use.
  std::vector<const rt::Value*> lists;
  for (const rt::Value& v : tableOf("ZQ_SYSMEM").items())
    if (v.isList()) lists.push_back(&v);
  for (const rt::Value& v : tableOf("ZQ_ZQSYS").items()) lists.push_back(&v);
  ASSERT_EQ(lists.size(), 8u + 23u);
  for (size_t i = 0; i < lists.size(); ++i)
    for (size_t j = i + 1; j < lists.size(); ++j) EXPECT_FALSE(lists[i]->same(*lists[j])) << i << " " << j;

  // The same rule seen from its effect: an item pushed into slot 47 must not turn up in its
  // neighbours.
  tableOf("ZQ_SYSMEM").at(47).list().push("VESSEL1");
  for (size_t slot : {48u, 49u, 50u}) EXPECT_TRUE(tableOf("ZQ_SYSMEM").at(slot).list().empty()) << slot;
}

TEST_F(StateTest, ASecondOnResetsEverything) {
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  call("ZQ_NEWR", {"REC()", "Circuits\\Main\\Main\\Main"});
  setFlags(4, 3, 2);
  call("ZQ_NEWCIRCUIT", {"Main"});
  call("ZQ_ADDRES", {"WIN32EVENTS"});
  call("ZQ_ESARES", {"Circuits\\Main\\Main\\Main", num(47)});
  tableOf("ZQ_SYSMEM").at(4).list().push("ELECTRON");
  tableOf("ZQ_SYSMEM").at(28) = num(2);
  tableOf("ZQ_ZQSYS").at(5).list().push("HANDLER");
  // This copy refers to the same list as the variable, which makes it possible to tell afterwards
  // a new table from the old one emptied.
  const rt::Value oldServers = var("ZQ_SERVERS");

  EXPECT_TRUE(call("ZQ_ON").isNil());

  expectInitialState();
  EXPECT_FALSE(var("ZQ_SERVERS").same(oldServers));
  EXPECT_EQ(oldServers.list().size(), 1u);  // the old table is dropped, not emptied
}

}  // namespace
}  // namespace zqtest
