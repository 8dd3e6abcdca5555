// Registration of the step map, and the transport-level settings.
#include <string>
#include <vector>

#include "support.h"

namespace zqtest {
namespace {

using StepMapTest = ZqTest;

// Identical arguments are registered three times and must give three rows, so repeats are not
// merged. Texts are stored with their blanks and letter case.
TEST_F(StepMapTest, EachRegistrationReturnsThePositionOfItsRow) {
  struct Case {
    const char* proc;
    const char* table;
    std::vector<rt::Value> args;
    std::vector<std::string> row;
  };
  const std::vector<Case> cases = {
      {"ZQ_ESARES", "ZQ_ESRES", {" circuits\\Main ", num(47)}, {"C circuits\\Main ", "N47"}},
      {"ZQ_ESAGOAL", "ZQ_ESGOAL", {"Circuits\\Main", "Main"}, {"CCircuits\\Main", "CMain"}},
      {"ZQ_ESASTEP", "ZQ_ESSTEP", {"Circuits\\Main", "Activate window", num(156), num(157)},
       {"CCircuits\\Main", "CActivate window", "N156", "N157"}},
      {"ZQ_ESASTEP", "ZQ_ESSTEP", {"Circuits\\Main", "Window Events", num(0), num(0)},
       {"CCircuits\\Main", "CWindow Events", "N0", "N0"}},
  };
  for (const Case& c : cases) {
    // Two cases share ZQ_ESSTEP: the second finds three rows there and must be answered 4, 5 and
    // 6.
    const size_t before = tableOf(c.table).size();
    for (size_t n = 1; n <= 3; ++n) {
      // The procedure is handed the values themselves through a span, so each call gets a fresh
      // copy.
      std::vector<rt::Value> args = c.args;
      const rt::Value result = rt::call(c.proc, std::span<rt::Value>(args));
      EXPECT_EQ(describe(result), describe(num(static_cast<int64_t>(before + n)))) << c.proc;
    }
    std::vector<std::string> row;
    // Tables count from 1, so this is the first row the case added.
    for (const rt::Value& v : tableOf(c.table).at(before + 1).list().items()) row.push_back(describe(v));
    EXPECT_EQ(row, c.row) << c.proc;
  }
}

using TransportTest = ZqTest;

// Takes the place of ZQ_L3STARTUP and notes slots 28 and 43 at the moment of the call, which
// proves that both were set before the start and not after it.
rt::Value l3startup(rt::Args&) {
  recordedCalls().push_back({0, {"L3", describe(tableOf("ZQ_SYSMEM").at(28)), describe(tableOf("ZQ_SYSMEM").at(43))}, ""});
  return {};
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so " 2x"
// gives 2; a text without a leading number gives 0. None of these levels turns slot 43 on.
TEST_F(TransportTest, TheLevelIsTheNumberItsTextBeginsWith) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2", "N2"}, {"1", "N1"}, {" 2x", "N2"}, {"abc", "N0"}, {"", "N0"}};
  for (const auto& [text, level] : cases) {
    EXPECT_TRUE(call("ZQ_SVSL", {rt::Value(text)}).isNil());
    EXPECT_EQ(describe(call("ZQ_GVSL")), level) << text;
  }
  EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(43)), "LF");
}

TEST_F(TransportTest, Level3IsLevel2WithLevel3OnAndStartsIt) {
  // Must be in place before the level is set, because ZQ_SVSL makes the call itself.
  rt::standIn("ZQ_L3STARTUP", l3startup);
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  call("ZQ_SVSL", {"3"});
  EXPECT_EQ(describe(call("ZQ_GVSL")), "N2");
  ASSERT_EQ(recordedCalls().size(), 1u);
  EXPECT_EQ(recordedCalls()[0].args, (std::vector<std::string>{"L3", "N2", "LT"}));
}

// The getter takes no notice of an argument, and the blanks around the path come back untouched.
TEST_F(TransportTest, ThePathIsKeptAsGiven) {
  EXPECT_EQ(describe(call("ZQ_GVSP", {"ignored"})), "C");
  EXPECT_TRUE(call("ZQ_SVSP", {" /srv/share/ "}).isNil());
  EXPECT_EQ(describe(call("ZQ_GVSP")), "C /srv/share/ ");
}

}  // namespace
}  // namespace zqtest
