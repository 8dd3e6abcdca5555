// The idle list: sweeps, the shutdown test, ZQ_AS around each call, the wait.
#include <chrono>
#include <string>
#include <vector>

#include "support.h"
#include "zqlib/firing/records.h"

namespace zqtest {
namespace {

// Shuts down the server active when it is called.
rt::Value shut(rt::Args&) {
  // The flag goes on the server that ZQ_AS names during the call, and it stays set, so both the
  // test before the next entry and a later sweep started from that server see it.
  zqlib::activeServer()->setField(zqlib::firing::kShutdown, true);
  recordedCalls().push_back({var("ZQ_AS").asInt(), {"SHUT"}, ""});
  return {};
}

// Puts "Idle1" on the idle list the first time it is called.
rt::Value adder(rt::Args&) {
  recordedCalls().push_back({var("ZQ_AS").asInt(), {"ADDER"}, ""});
  // The call just recorded is counted, so 1 means nothing else has run since sweep() cleared the
  // list; later calls add nothing, which keeps the list from growing without end.
  if (recordedCalls().size() == 1) call("ZQ_ADDRES", {"Idle1"});
  return {};
}

// Makes server 2 active and leaves it so.
rt::Value switcher(rt::Args&) {
  // Not recorded, so a sweep that runs it shows no trace of it in its result.
  var("ZQ_AS") = num(2);
  return {};
}

class IdleTest : public ZqTest {
 protected:
  void SetUp() override {
    ZqTest::SetUp();
    rt::registerProcedure("SHUT", shut);
    rt::registerProcedure("ADDER", adder);
    rt::registerProcedure("SWITCHER", switcher);
    // Both servers bind the same addresses, so the outcome of an entry differs only by the server
    // it runs for.
    for (const char* server : {"Server1", "Server2"}) {
      call("ZQ_NEWSERVER", {server, "Slave", "000"});
      call("ZQ_NEWR", {"REC()", "Idle1"});
      call("ZQ_NEWR", {"REC()", "Idle2"});
      call("ZQ_NEWR", {"SHUT()", "Shut"});
      call("ZQ_NEWR", {"ADDER()", "Adder"});
      call("ZQ_NEWR", {"SWITCHER()", "Switcher"});
    }
  }
  // Appends an idle entry of that server.
  static void idle(int64_t server, const char* address) {
    // ZQ_ADDRES takes the server from ZQ_AS, which is left changed here; sweep() sets it anew.
    var("ZQ_AS") = num(server);
    call("ZQ_ADDRES", {address});
  }
  // Each call of the sweep as "server:what".
  static std::vector<std::string> sweep(int64_t active) {
    recordedCalls().clear();
    var("ZQ_AS") = num(active);
    EXPECT_TRUE(call("ZQ_DOEVENTS").isNil());
    // Checked on every sweep: the caller's server is active again, whatever the entries did to
    // ZQ_AS.
    EXPECT_EQ(describe(var("ZQ_AS")), describe(num(active)));
    std::vector<std::string> seen;
    for (const RecordedCall& c : recordedCalls())
      seen.push_back(std::to_string(c.active) + ":" + (c.args.empty() ? "REC" : c.args[0]));
    return seen;
  }
  static void shutDown(int64_t server) { zqlib::serverAt(num(server))->setField(zqlib::firing::kShutdown, true); }
};

using Calls = std::vector<std::string>;

// Duplicates are kept, and an address is stored as given, neither trimmed nor checked for a
// binding.
TEST_F(IdleTest, AddresAppendsTheActiveServersEntry) {
  idle(2, "Idle1");
  idle(2, "Idle1");
  idle(1, "  anything(at all) ");
  EXPECT_EQ(tableOf("ZQ_IDLE").size(), 3u);
  EXPECT_EQ(describe(tableOf("ZQ_IDLE").at(3).list().at(1)), "N1");
  EXPECT_EQ(describe(tableOf("ZQ_IDLE").at(3).list().at(2)), "C  anything(at all) ");
}

TEST_F(IdleTest, AnEmptyListLeavesEverythingAsItIs) {
  var("ZQ_AS") = "not a server";
  call("ZQ_DOEVENTS");
  EXPECT_EQ(describe(var("ZQ_AS")), "Cnot a server");
  EXPECT_TRUE(recordedCalls().empty());
}

TEST_F(IdleTest, EachEntryRunsForItsOwnServer) {
  idle(1, "Idle1");
  idle(2, "Idle2");
  idle(2, "Idle2");
  EXPECT_EQ(sweep(1), (Calls{"1:REC", "2:REC", "2:REC"}));
  EXPECT_EQ(sweep(2), (Calls{"1:REC", "2:REC", "2:REC"}));
  // The stack reads innermost first: the sweep reaches a resistance through ZQ_CALLR.
  EXPECT_EQ(recordedCalls()[0].stack, "REC<ZQ_CALLR<ZQ_DOEVENTS");
}

TEST_F(IdleTest, AnUnboundAddressCallsNothing) {
  idle(1, "Nowhere");
  idle(2, "Idle1");
  EXPECT_EQ(sweep(1), (Calls{"2:REC"}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(IdleTest, TheCallersShutDownServerStopsTheSweepAtOnce) {
  idle(1, "Idle1");
  idle(2, "Idle2");
  shutDown(1);
  EXPECT_TRUE(sweep(1).empty());
  EXPECT_EQ(sweep(2), (Calls{"1:REC"}));  // then server 1, active, is shut down
}

TEST_F(IdleTest, AResistanceThatShutsItsServerDownEndsTheSweep) {
  idle(1, "Shut");
  idle(1, "Idle1");
  idle(2, "Idle2");
  // Server 2 passes the first test; SHUT then runs with server 1 active and flags it, so the test
  // before the second entry ends the sweep.
  EXPECT_EQ(sweep(2), (Calls{"1:SHUT"}));
  EXPECT_TRUE(sweep(1).empty());
}

// The test looks at the server active at that moment, not at the entry's.
TEST_F(IdleTest, TheServerTestedIsTheOneActiveBeforeTheEntry) {
  idle(1, "Idle1");
  idle(2, "Idle2");
  idle(1, "Idle1");
  shutDown(2);
  // Server 1 is active before the first two entries, so server 2 runs its entry although shut
  // down; it is then the active one before the third, and the sweep stops.
  EXPECT_EQ(sweep(1), (Calls{"1:REC", "2:REC"}));
}

TEST_F(IdleTest, AServerLeftActiveByAResistanceIsTheOneTested) {
  idle(1, "Switcher");
  idle(1, "Idle1");
  shutDown(2);
  EXPECT_TRUE(sweep(1).empty());  // SWITCHER left shut-down server 2 active
  EXPECT_EQ(describe(var("ZQ_AS")), "N1");
}

TEST_F(IdleTest, AnEntryAddedDuringTheSweepIsCalledInIt) {
  idle(2, "Adder");
  // The added entry belongs to server 2, active while ADDER runs, and is reached because the end
  // of the list is not fixed when the sweep starts.
  EXPECT_EQ(sweep(2), (Calls{"2:ADDER", "2:REC"}));
  EXPECT_EQ(tableOf("ZQ_IDLE").size(), 2u);
}

TEST_F(IdleTest, SleepWithNothingToWaitReturnsAtOnce) {
  idle(1, "Idle1");
  // Without a positive number to wait for, not even one sweep is made.
  for (const char* seconds : {"0", "-1", "abc", "", " -0.5"}) {
    call("ZQ_SLEEPT", {seconds});
    EXPECT_TRUE(recordedCalls().empty()) << seconds;
  }
}

TEST_F(IdleTest, SleepCallsTheIdleListForTheWholeWait) {
  idle(1, "Idle1");
  var("ZQ_AS") = num(1);
  const auto start = std::chrono::steady_clock::now();
  // The number is read from the front of the text and the word after it is ignored.
  EXPECT_TRUE(call("ZQ_SLEEPT", {"0.3 seconds"}).isNil());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 0.3);
  EXPECT_LT(elapsed, 5.0);
  // With a single entry on the list, this many calls means the sweep is repeated throughout the
  // wait.
  EXPECT_GT(recordedCalls().size(), 10u);
}

// The entry on the list would give away a sweep, as its call would be recorded.
TEST_F(IdleTest, TheEntryPointsThatDoNothing) {
  idle(1, "Idle1");
  for (const char* proc : {"ZQ_MEFIREON", "ZQ_REPSTART", "ZQ_REPEND", "ZQ_SIC"})
    EXPECT_TRUE(call(proc, {"ignored"}).isNil()) << proc;
  EXPECT_TRUE(recordedCalls().empty());
  EXPECT_EQ(tableOf("ZQ_IDLE").size(), 1u);
}

}  // namespace
}  // namespace zqtest
