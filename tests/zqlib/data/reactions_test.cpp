// Reactions: items recorded directly and by the builders, opening into four
// lists by type, and the 24 getters and movers.
#include <array>
#include <string>
#include <vector>

#include "data_support.h"

namespace zqtest {
namespace {

class ReactionsTest : public DataTest {
 protected:
  // The four lists of the opened reaction and their cursors.
  static std::vector<Fields> lists() {
    // Slots 47 to 50 hold the lists of item types 1 to 4: vessels, atoms, shells and subshells, so
    // index 0 of the result is type 1.
    std::vector<Fields> l;
    for (size_t slot = 47; slot <= 50; ++slot) l.push_back(fieldsOf(tableOf("ZQ_SYSMEM").at(slot)));
    return l;
  }
  static Fields cursors() {
    Fields c;
    // Slots 51 to 54 hold the cursors in the same order, each four slots after its list.
    for (size_t slot = 51; slot <= 54; ++slot) c.push_back(describe(tableOf("ZQ_SYSMEM").at(slot)));
    return c;
  }
};

TEST_F(ReactionsTest, TheBuildersRecordItemsUnderFlag2Of2) {
  struct Section {
    int64_t flag;
    bool shellToo;
  };
  // Only ZQ_FLAG of 1 also makes the shell record; the items are the same in all three sections.
  for (const Section s : {Section{3, false}, Section{2, false}, Section{1, true}}) {
    call("ZQ_ON");
    call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
    setFlags(s.flag, 2, 1);
    call("ZQ_NEWREACTION", {"R"});
    call("ZQ_NEWVESSEL", {"V"});
    call("ZQ_NEWATOM", {"DATA"});
    call("ZQ_NEWSHELL", {"K"});
    // Neither the subshell nor the variable leaves an item under these flags, so the fourth list
    // stays empty after opening.
    call("ZQ_NEWSUBSHELL", {"S"});
    call("ZQ_NEWVAR", {"X", num(1)});
    EXPECT_EQ(rowsOf("ZQ_RITEMS"), (Rows{{"N1", "N1", "N1", "CV"}, {"N1", "N1", "N2", "CDATA"},
                                         {"N1", "N1", "N3", "CK"}}))
        << s.flag;
    EXPECT_TRUE(tableOf("ZQ_VESSELS").empty());
    EXPECT_TRUE(tableOf("ZQ_ATOMS").empty());
    EXPECT_EQ(tableOf("ZQ_SHELLS").size(), s.shellToo ? 1u : 0u) << s.flag;
    call("ZQ_AR", {"R"});
    EXPECT_EQ(lists(), (std::vector<Fields>{{"CV"}, {"CDATA"}, {"CK"}, {}})) << s.flag;
    // Opening sets each cursor to 1 where its list has an entry and to 0 where it is empty.
    EXPECT_EQ(cursors(), (Fields{"N1", "N1", "N1", "N0"})) << s.flag;
  }
}

TEST_F(ReactionsTest, ReactionsAndItemsAreMadeUnderEveryFlagValue) {
  // Flags under which the builders make no structure, to show that ZQ_NEWREACTION and ZQ_NEWRITEM
  // do not depend on them.
  setFlags(4, 3, 4);
  call("ZQ_NEWRITEM", {"EARLY", num(2)});  // no reaction yet: reaction id 0
  call("ZQ_NEWREACTION", {"R"});
  call("ZQ_NEWRITEM", {"SUB", num(4)});
  call("ZQ_NEWRITEM", {"ODD", num(7)});  // stored, in no list
  // The type is stored as given, 2.0, but compared as a number on opening, so the item lands in
  // the list of type 2.
  call("ZQ_NEWRITEM", {"TWO", rt::Value::decimal(2.0, 1, 10)});
  EXPECT_EQ(rowsOf("ZQ_REACTIONS"), (Rows{{"N1", "N1", "CR"}}));
  EXPECT_EQ(rowsOf("ZQ_RITEMS"), (Rows{{"N1", "N0", "N2", "CEARLY"}, {"N1", "N1", "N4", "CSUB"},
                                       {"N1", "N1", "N7", "CODD"}, {"N1", "N1", "N2.0", "CTWO"}}));
  call("ZQ_AR", {"R"});
  // EARLY has type 2 as well but belongs to reaction 0, so it stays out of the opened reaction.
  EXPECT_EQ(lists(), (std::vector<Fields>{{}, {"CTWO"}, {}, {"CSUB"}}));
  EXPECT_EQ(cursors(), (Fields{"N0", "N1", "N0", "N1"}));
}

TEST_F(ReactionsTest, OpeningTakesTheLastPrefixMatchOfTheActiveServer) {
  call("ZQ_NEWREACTION", {"REACT ONE"});
  call("ZQ_NEWRITEM", {"A1", num(2)});
  // The leading space and the mixed case are there to show that matching ignores both, in the
  // stored name as in the one asked for.
  call("ZQ_NEWREACTION", {" React Two"});
  call("ZQ_NEWRITEM", {"A2", num(2)});
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  call("ZQ_NEWREACTION", {"REACT THREE"});
  call("ZQ_NEWRITEM", {"A3", num(2)});  // server 2's reaction 1
  call("ZQ_NEWRITEM", {"A4", num(2)});
  var("ZQ_AS") = num(1);
  // "react" fits both reactions of server 1 and the later one wins, giving A2; "react o" fits only
  // the first, giving A1. An empty text is a prefix of every name and so takes the last. NIL and a
  // name known only to server 2 leave the list empty.
  const std::vector<std::pair<rt::Value, Fields>> cases = {
      {"react", {"CA2"}}, {"  REACT ", {"CA2"}}, {"react o", {"CA1"}}, {"", {"CA2"}},
      {"REACT THREE", {}}, {rt::Value(), {}},
  };
  for (const auto& [name, atoms] : cases) {
    call("ZQ_AR", {name});
    EXPECT_EQ(lists()[1], atoms) << describe(name);  // never server 2's items of its reaction 1
  }
}

TEST_F(ReactionsTest, TheGettersAndMoversOfEachList) {
  struct Ops {
    const char *count, *name, *first, *last, *next, *previous;
    int64_t type;
  };
  // The rows follow the order of the lists, so the index of a row is also the index of its list
  // and cursor.
  const std::array<Ops, 4> ops = {{
      {"ZQ_GRVC", "ZQ_GRVN", "ZQ_RGTFV", "ZQ_RGTLV", "ZQ_RGTNV", "ZQ_RGTPV", 1},
      {"ZQ_GRAC", "ZQ_GRAN", "ZQ_RGTFA", "ZQ_RGTLA", "ZQ_RGTNA", "ZQ_RGTPA", 2},
      {"ZQ_GRSC", "ZQ_GRSN", "ZQ_RGTFS", "ZQ_RGTLS", "ZQ_RGTNS", "ZQ_RGTPS", 3},
      {"ZQ_GRSSC", "ZQ_GRSSN", "ZQ_RGTFSS", "ZQ_RGTLSS", "ZQ_RGTNSS", "ZQ_RGTPSS", 4},
  }};
  // EMPTY comes first because items join the latest reaction: all eight below go to FULL.
  call("ZQ_NEWREACTION", {"EMPTY"});
  call("ZQ_NEWREACTION", {"FULL"});
  for (const Ops& o : ops) {
    call("ZQ_NEWRITEM", {"FIRST" + std::to_string(o.type), num(o.type)});
    call("ZQ_NEWRITEM", {"SECOND" + std::to_string(o.type), num(o.type)});
  }
  for (size_t i = 0; i < ops.size(); ++i) {
    const Ops& o = ops[i];
    const std::string n = std::to_string(o.type);
    // Opened again for each row, since the row before ended with EMPTY open; this also puts all
    // four cursors back to 1.
    call("ZQ_AR", {"FULL"});
    auto cursor = [i] { return cursors()[i]; };
    EXPECT_EQ(describe(call(o.count)), "N2") << o.count;
    EXPECT_EQ(describe(call(o.name)), "CFIRST" + n) << o.name;
    // Starting from 1, each mover is tried once with room to move and once at the end: next stops
    // at 2 and previous at 1, without wrapping round.
    const std::vector<std::pair<const char*, std::string>> moves = {
        {o.next, "N2"}, {o.next, "N2"}, {o.previous, "N1"}, {o.previous, "N1"}, {o.last, "N2"}, {o.first, "N1"}};
    for (const auto& [mover, expected] : moves) {
      call(mover);
      EXPECT_EQ(cursor(), expected) << mover;
      // The four cursors are independent, so the other three must still stand where opening put
      // them.
      for (size_t other = 0; other < 4; ++other) {
        if (other == i) continue;
        EXPECT_EQ(cursors()[other], "N1") << mover << " moved another list";
      }
    }
    call(o.last);
    EXPECT_EQ(describe(call(o.name)), "CSECOND" + n) << o.name;

    call("ZQ_AR", {"EMPTY"});  // after one with items: all empty, cursors 0
    EXPECT_EQ(lists(), (std::vector<Fields>{{}, {}, {}, {}}));
    // With nothing to stand on, even the movers to the first and last entry leave the cursor at 0.
    for (const char* mover : {o.first, o.last, o.next, o.previous}) {
      call(mover);
      EXPECT_EQ(cursor(), "N0") << mover;
    }
    EXPECT_EQ(describe(call(o.count)), "N0") << o.count;
    // The name of no entry is an empty text, not NIL.
    EXPECT_EQ(describe(call(o.name)), "C") << o.name;
  }
  call("ZQ_AR", {"FULL"});
  // Closing empties the lists and also sets the cursors to 0, so no getter is left pointing into
  // the closed reaction.
  call("ZQ_UNAR");
  EXPECT_EQ(lists(), (std::vector<Fields>{{}, {}, {}, {}}));
  EXPECT_EQ(cursors(), (Fields{"N0", "N0", "N0", "N0"}));
}

TEST_F(ReactionsTest, WithoutAnyReactionOpeningChangesNothing) {
  // Keeps hold of the list itself, so that same() below can tell whether the slot still has that
  // very list or was given a new empty one.
  const rt::Value before = tableOf("ZQ_SYSMEM").at(48);
  call("ZQ_AR", {""});
  EXPECT_TRUE(tableOf("ZQ_SYSMEM").at(48).same(before));
}

}  // namespace
}  // namespace zqtest
