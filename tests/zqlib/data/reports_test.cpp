// The data model's console reports, byte for byte.
#include <functional>
#include <string>
#include <vector>

#include "data_support.h"

namespace zqtest {
namespace {

using ReportsTest = DataTest;

// The common form: colour, cleared screen, the title (when there is one),
// two empty lines and the label lines, each line after a line break.
std::string shown(const char* title, const std::vector<std::string>& lines) {
  // The prefix sets the colour before it clears the screen and homes the cursor. The comparison is
  // byte for byte, so these sequences must keep this order.
  std::string s = "\x1b[96;45m\x1b[2J\x1b[H";
  // A null title adds nothing, not even its line break. Titles bring their own leading space.
  if (title) s += std::string("\n") + title;
  // Added with or without a title: shown(nullptr, {"a"}) ends in three line breaks and "a", while
  // a title "T" puts "\nT" before those same three breaks.
  s += "\n\n";
  // The break goes before each line, so a report ends right after its last label line, with no
  // trailing line break.
  for (const std::string& l : lines) s += "\n" + l;
  return s;
}

// Numbers are expected right-aligned in ten columns: nine spaces and one digit.
const std::string kOne = "         1", kTwo = "         2", kThree = "         3", kFive = "         5";

TEST_F(ReportsTest, EachCreationShowsItsReport) {
  struct Case {
    const char* what;
    // Held as a function so that building the table creates nothing; each creation runs in the
    // loop, once the flags and ZQ_VISIBLE are set.
    std::function<void()> make;
    std::string expected;
  };
  // The order matters, because the cases share one data model and each builds on those before it.
  // The four ZQ_NEWVAR cases all land in subshell P and get electron ids 1 to 4, so a creation
  // inserted among them shifts the later ids. The vessel member case needs V1 to exist, and its
  // change of the first flag to 2 stays in force for the reaction cases.
  const std::vector<Case> cases = {
      {"atom", [] { call("ZQ_NEWATOM", {"DATA"}); },
       shown(" Creating New ATOM...", {" ATOM NAME                : DATA", " ATOM ID                  : " + kOne})},
      {"shell", [] { call("ZQ_NEWSHELL", {"K"}); },
       shown(" Creating New SHELL...", {" ATOM ID                : " + kOne, " SHELL ID               : " + kOne,
                                        " SHELL NAME             : K"})},
      {"subshell", [] { call("ZQ_NEWSUBSHELL", {"P"}); },
       shown(" Creating New SUBSHELL...",
             {" ATOM ID                : " + kOne, " SHELL ID               : " + kOne,
              " SUBSHELL ID            : " + kOne, " SUBSHELL NAME          : P"})},
      {"variable", [] { call("ZQ_NEWVAR", {"MYCON", num(1)}); },
       shown(" Creating New ELECTRON(VARIABLE)...",
             {" ATOM ID                : " + kOne, " SHELL ID               : " + kOne,
              " SUBSHELL ID            : " + kOne, " ELECTRON ID            : " + kOne,
              " ELECTRON TYPE          : " + kOne, " ELECTRON NAME          : MYCON"})},
      {"data block", [] { call("ZQ_NEWVAR", {"BLOCK", num(2), "not shown"}); },
       shown(" Creating New ELECTRON(DATABLOCK)...",
             {" ATOM ID                : " + kOne, " SHELL ID               : " + kOne,
              " SUBSHELL ID            : " + kOne, " ELECTRON ID            : " + kTwo,
              " ELECTRON TYPE          : " + kTwo, " ELECTRON NAME          : BLOCK"})},
      {"reference", [] { call("ZQ_NEWVAR", {"REF", num(3)}); },
       shown(" Creating New ELECTRON(REFRENCE)...",
             {" ATOM ID                : " + kOne, " SHELL ID               : " + kOne,
              " SUBSHELL ID            : " + kOne, " ELECTRON ID            : " + kThree,
              " ELECTRON TYPE          : " + kThree, " ELECTRON NAME          : REF"})},
      {"other kind", [] { call("ZQ_NEWVAR", {"ODD", num(5)}); },
       shown(nullptr, {" ATOM ID                : " + kOne, " SHELL ID               : " + kOne,
                       " SUBSHELL ID            : " + kOne, " ELECTRON ID            :          4",
                       " ELECTRON TYPE          : " + kFive, " ELECTRON NAME          : ODD"})},
      {"vessel", [] { call("ZQ_NEWVESSEL", {"V1"}); },
       shown(" Creating New VESSEL...", {" VESSEL NAME                : V1", " VESSEL ID                  : " + kOne})},
      {"vessel member", [] { setFlags(2, 1, 1); call("ZQ_NEWATOM", {"DATA"}); },
       shown(" Adding New ATOM TO VESSEL...",
             {" ATOM NAME                  : DATA", " VESSEL ID                  : " + kOne})},
      {"reaction", [] { call("ZQ_NEWREACTION", {"R1"}); },
       shown(" Creating New REACTION...",
             {" REACTION NAME             : R1", " REACTION ID               : " + kOne})},
      {"reaction item", [] { call("ZQ_NEWRITEM", {"K", num(3)}); },
       shown(" Adding Item to REACTION...", {" ITEM TYPE           : " + kThree, " ITEM NAME           : K",
                                             " REACTION ID         : " + kOne})},
  };
  setFlags(1, 1, 1);
  var("ZQ_VISIBLE") = true;
  for (const Case& c : cases) {
    // Without this reset the output and key count of earlier cases would add up, and only the
    // first case could match.
    console_.out.clear();
    console_.keys = 0;
    c.make();
    EXPECT_EQ(console_.out, c.expected) << c.what;
    // Each report waits for exactly one key.
    EXPECT_EQ(console_.keys, 1) << c.what;
  }
}

TEST_F(ReportsTest, NothingIsShownWhileNotVisible) {
  defineLevel3Data();
  call("ZQ_NEWVESSEL", {"V1"});
  call("ZQ_NEWREACTION", {"R1"});
  call("ZQ_NEWRITEM", {"K", num(3)});
  EXPECT_TRUE(console_.out.empty());
  // Checked apart from the output, since a hidden creation could print nothing and still wait for
  // a key.
  EXPECT_EQ(console_.keys, 0);
}

}  // namespace
}  // namespace zqtest
