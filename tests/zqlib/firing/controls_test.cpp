// The firing controls: flags and direction of the active server, the
// working circuit and branch chosen by name, their switches, monitor and
// parallel value, and the work variables X and Y.
#include <string>
#include <vector>

#include "support.h"
#include "zqlib/firing/records.h"

namespace zqtest {
namespace {

using namespace zqlib::firing;

class ControlsTest : public ZqTest {
 protected:
  // Server 1: circuits "Main" (branches "Alpha", "Beta") and " main2 "
  // (branch "Alpha"); server 2: circuit "Main" (branch "Alpha"). Table
  // indexes: circuits 1, 2, 3; branches 1, 2, 3, 4.
  void SetUp() override {
    ZqTest::SetUp();
    call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
    setFlags(4, 3, 2);
    call("ZQ_NEWCIRCUIT", {"Main"});
    call("ZQ_NEWBRANCH", {"Alpha"});
    call("ZQ_NEWBRANCH", {"Beta"});
    call("ZQ_NEWCIRCUIT", {" main2 "});
    call("ZQ_NEWBRANCH", {"Alpha"});
    call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
    call("ZQ_NEWCIRCUIT", {"Main"});
    call("ZQ_NEWBRANCH", {"Alpha"});
    var("ZQ_AS") = num(1);
  }
  static std::string field(int n) { return describe(zqlib::activeServer()->field(n)); }
  static std::string circuitField(size_t index, size_t f) { return describe(tableOf("ZQ_CIRCUITS").at(index).list().at(f)); }
  static std::string branchField(size_t index, size_t f) { return describe(tableOf("ZQ_BRANCHES").at(index).list().at(f)); }
};

TEST_F(ControlsTest, FlagsAndDirectionOfTheActiveServer) {
  const std::vector<std::pair<const char*, std::pair<int, const char*>>> cases = {
      {"ZQ_SHUTDOWN", {kShutdown, "LT"}}, {"ZQ_RESTART", {kRestart, "LT"}}, {"ZQ_SDUP", {kDirection, "N2"}},
      {"ZQ_SDDU", {kDirection, "N3"}},    {"ZQ_SDUD", {kDirection, "N4"}},  {"ZQ_SDDOWN", {kDirection, "N1"}},
  };
  for (const auto& [proc, expected] : cases) {
    EXPECT_TRUE(call(proc).isNil()) << proc;
    EXPECT_EQ(field(expected.first), expected.second) << proc;
  }
  var("ZQ_AS") = num(2);
  EXPECT_EQ(field(kShutdown), "LF");
  EXPECT_EQ(field(kDirection), "N1");
}

TEST_F(ControlsTest, TheWorkingCircuitIsFoundByItsWholeNameTrimmedInAnyCase) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"MAIN", "N1"},      // the first of the active server's
      {" Main2\t", "N1"},  // trailing tabs stay: no match, unchanged
      {"main2  ", "N2"},
      {"Mai", "N2"},  // a prefix finds nothing
      {"", "N2"},
  };
  for (const auto& [name, expected] : cases) {
    call("ZQ_WCIRCUIT", {name});
    EXPECT_EQ(field(kWorkingCircuit), expected) << name;
  }
  call("ZQ_EWCIRCUIT");
  EXPECT_EQ(field(kWorkingCircuit), "N0");
  var("ZQ_AS") = num(2);
  call("ZQ_WCIRCUIT", {"main"});
  EXPECT_EQ(field(kWorkingCircuit), "N3");  // its own, not server 1's
}

TEST_F(ControlsTest, TwoCircuitsOfOneNameTheEarlierWins) {
  setFlags(4, 3, 2);
  call("ZQ_NEWCIRCUIT", {"Main"});  // table index 4, server 1
  call("ZQ_WCIRCUIT", {"Main"});
  EXPECT_EQ(field(kWorkingCircuit), "N1");
}

TEST_F(ControlsTest, TheWorkingBranchIsSoughtInTheWorkingCircuitOnly) {
  call("ZQ_WBRANCH", {"Alpha"});
  EXPECT_EQ(field(kWorkingBranch), "N0");  // no working circuit
  call("ZQ_WCIRCUIT", {"main2"});
  call("ZQ_WBRANCH", {"Beta"});
  EXPECT_EQ(field(kWorkingBranch), "N0");  // Beta is in Main
  call("ZQ_WBRANCH", {" alpha "});
  EXPECT_EQ(field(kWorkingBranch), "N3");
  call("ZQ_WCIRCUIT", {"Main"});
  call("ZQ_WBRANCH", {"ALPHA"});
  EXPECT_EQ(field(kWorkingBranch), "N1");
  call("ZQ_EWBRANCH");
  EXPECT_EQ(field(kWorkingBranch), "N0");
}

TEST_F(ControlsTest, SwitchesAndMonitorOfTheWorkingCircuit) {
  for (const char* proc : {"ZQ_SMSON", "ZQ_SMSOFF"}) call(proc);  // no working circuit: nothing
  call("ZQ_SMRES", {"Mon"});
  for (size_t c = 1; c <= 3; ++c) EXPECT_EQ(circuitField(c, 4) + circuitField(c, 5), "CCOFF");
  EXPECT_EQ(rt::findVariable("X"), nullptr);

  call("ZQ_WCIRCUIT", {"main2"});
  call("ZQ_SMSON");
  EXPECT_EQ(circuitField(2, 5), "CON");
  EXPECT_EQ(rt::findVariable("X"), nullptr);  // a private of its own, gone with it
  call("ZQ_SMRES", {" Circuits\\Mon "});
  EXPECT_EQ(circuitField(2, 4), "C Circuits\\Mon ");
  call("ZQ_SMSOFF");
  EXPECT_EQ(circuitField(2, 5), "COFF");
  EXPECT_EQ(circuitField(1, 5), "COFF");
}

// X holds the working circuit's index, Y its id; a caller's private or a
// public of that name is the variable they write.
TEST_F(ControlsTest, TheWorkVariablesAreThoseVisible) {
  rt::declarePublic("X") = "mine";
  call("ZQ_WCIRCUIT", {"main2"});
  call("ZQ_SMSOFF");
  EXPECT_EQ(describe(*rt::findPublic("X")), "N2");
  {
    rt::FrameGuard caller("CALLER");
    rt::declarePrivate("X", "mine");
    rt::declarePrivate("Y", "mine");
    call("ZQ_WCIRCUIT", {"Main"});
    call("ZQ_SMSON");
    call("ZQ_WBRANCH", {"Beta"});
    EXPECT_EQ(describe(*rt::findVariable("X")), "N1");
    call("ZQ_WCIRCUIT", {"main2"});
    call("ZQ_WBRANCH", {"Alpha"});
    EXPECT_EQ(describe(*rt::findVariable("Y")), "N2");
  }
  EXPECT_EQ(describe(*rt::findPublic("X")), "N2");
  EXPECT_EQ(rt::findVariable("Y"), nullptr);
}

TEST_F(ControlsTest, TheWorkingBranchStaysWhenTheCircuitChanges) {
  EXPECT_TRUE(call("ZQ_GBSS").isNil());
  EXPECT_TRUE(call("ZQ_GPARALLEL").isNil());
  call("ZQ_SSON");
  call("ZQ_SPARALLEL", {num(7)});
  for (size_t b = 1; b <= 4; ++b) EXPECT_EQ(branchField(b, 5) + branchField(b, 6), "N0COFF");

  call("ZQ_WCIRCUIT", {"Main"});
  call("ZQ_WBRANCH", {"Beta"});
  call("ZQ_WCIRCUIT", {"main2"});
  call("ZQ_SSON");
  EXPECT_EQ(branchField(2, 6), "CON");
  EXPECT_EQ(describe(call("ZQ_GBSS")), "CON");
  call("ZQ_SPARALLEL", {"any value"});
  EXPECT_EQ(describe(call("ZQ_GPARALLEL")), "Cany value");
  call("ZQ_SSOFF");
  EXPECT_EQ(describe(call("ZQ_GBSS")), "COFF");
  call("ZQ_EWBRANCH");
  EXPECT_TRUE(call("ZQ_GBSS").isNil());
  EXPECT_TRUE(call("ZQ_GPARALLEL").isNil());
  EXPECT_EQ(branchField(3, 6), "COFF");
}

// A working index that application code set past the table's end.
TEST_F(ControlsTest, AWorkingIndexPastTheTableIsABoundError) {
  zqlib::activeServer()->setField(kWorkingBranch, num(9));
  EXPECT_TRUE(call("ZQ_GBSS").isNil());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "2 Bound error: array access ");
}

}  // namespace
}  // namespace zqtest
