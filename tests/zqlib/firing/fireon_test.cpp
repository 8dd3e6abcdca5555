// The firing loop: the order of its calls in every direction, shutdown and
// restart from each handler, records appended while it runs, switches,
// names as stored, the slots of what is being fired, nested loops, other
// servers made active, and the work area around the poll.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "support.h"
#include "zqlib/firing/records.h"

namespace zqtest {
namespace {

using zqlib::firing::kShutdown;

// The trace: each call by address appends its address (without the head
// "Circuits\C1\B1\" of the first branch), each ZQ_DOEVENTS an "I". An
// action may be attached to the n-th entry of a label; it runs as the call
// ends, inside it.
struct Action {
  std::string label;
  int nth;
  std::function<void()> act;
};

std::vector<std::string> gTrace;
std::vector<Action> gActions;
std::function<void(const std::string&)> gOnEachCall;  // sees every entry
rt::ProcFn gRealCallR = nullptr, gRealDoEvents = nullptr;

void shutDownEveryServer() {
  for (const rt::Value& s : tableOf("ZQ_SERVERS")) s.listPtr()->set(kShutdown, true);
}

void traced(const std::string& label) {
  gTrace.push_back(label);
  if (gOnEachCall) gOnEachCall(label);
  const int nth = static_cast<int>(std::count(gTrace.begin(), gTrace.end(), label));
  for (const Action& a : gActions)
    if (a.label == label && a.nth == nth) a.act();
  // A loop that does not end fails its case instead of hanging the run.
  if (gTrace.size() > 300) shutDownEveryServer();
}

rt::Value tracedCallR(rt::Args& args) {
  std::string address = args[1].textOrEmpty();
  const std::string head = "Circuits\\C1\\B1\\";
  if (address.starts_with(head)) address.erase(0, head.size());
  rt::Value result = gRealCallR(args);
  traced(address);
  return result;
}

rt::Value tracedDoEvents(rt::Args& args) {
  rt::Value result = gRealDoEvents(args);
  traced("I");
  return result;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& e : v) s += (s.empty() ? "" : " ") + e;
  return s;
}

class FireOnTest : public ZqTest {
 protected:
  void SetUp() override {
    ZqTest::SetUp();
    gTrace.clear();
    gActions.clear();
    gOnEachCall = nullptr;
    gRealCallR = rt::standIn("ZQ_CALLR", tracedCallR);
    gRealDoEvents = rt::standIn("ZQ_DOEVENTS", tracedDoEvents);
  }
  void TearDown() override {
    gOnEachCall = nullptr;
    gActions.clear();
    ZqTest::TearDown();
  }

  static void server(const char* name, const char* type = "Slave") { call("ZQ_NEWSERVER", {name, type, "000"}); }
  // A circuit of the active server with its switch, then its branches.
  static void circuit(const char* name, const char* switchText = "ON") {
    setFlags(4, 3, 2);
    call("ZQ_NEWCIRCUIT", {name});
    call("ZQ_MSWITCH", {switchText});
  }
  static void branch(const char* name, std::vector<const char*> resistances, const char* switchText = "ON") {
    setFlags(4, 3, 2);
    call("ZQ_NEWBRANCH", {name});
    call("ZQ_BSWITCH", {switchText});
    for (const char* r : resistances) call("ZQ_NRESIS", {r});
  }
  static void monitor(const char* address) {
    setFlags(4, 3, 2);
    call("ZQ_MRESIS", {address});
  }
  static void direction(rt::Value d) { zqlib::activeServer()->setField(zqlib::firing::kDirection, std::move(d)); }
  static void on(std::string label, int nth, std::function<void()> act) {
    gActions.push_back({std::move(label), nth, std::move(act)});
  }
  static std::string fire() {
    EXPECT_TRUE(call("ZQ_FIREON").isNil());
    return joined(gTrace);
  }
  static std::string slots() {
    return describe(call("ZQ_GACIRCUIT")) + "," + describe(call("ZQ_GABRANCH")) + "," + describe(call("ZQ_GARES"));
  }
};

void shut() { call("ZQ_SHUTDOWN"); }
void restart() { call("ZQ_RESTART"); }
// A resistance of the latest branch defined: the branch being fired.
std::function<void()> append(const char* name) {
  return [name] {
    setFlags(4, 3, 2);
    call("ZQ_NRESIS", {name});
  };
}

struct TraceCase {
  const char* name;
  int64_t direction;
  bool monitor, start;
  std::vector<Action> actions;
  std::string trace;
  const char* circuitSwitch = "ON";
  const char* branchSwitch = "ON";
};

std::ostream& operator<<(std::ostream& os, const TraceCase& c) { return os << c.name; }

class FireOnTrace : public FireOnTest, public testing::WithParamInterface<TraceCase> {};

// Server 1's circuit C1 with branch B1 holding A and B; M the monitor, S
// the start resistance.
TEST_P(FireOnTrace, CallsInTheOrderOfTheDirection) {
  const TraceCase& c = GetParam();
  server("Server1");
  circuit("C1", c.circuitSwitch);
  if (c.monitor) monitor("M");
  branch("B1", {"A", "B"}, c.branchSwitch);
  if (c.start) call("ZQ_SMSR", {"S"});
  direction(num(c.direction));
  gActions = c.actions;
  EXPECT_EQ(fire(), c.trace);
  EXPECT_EQ(describe(var("ZQ_AS")), "N1");
}

// Ends the loop at the visit of the second cycle: the n-th idle call is the
// one that begins it.
Action endAtCycle2(int nth) { return {"I", nth, shut}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, FireOnTrace,
    testing::Values(
        // Directions
        TraceCase{"Down", 1, false, false, {endAtCycle2(4)}, "I A I B I I"},
        TraceCase{"DownWithMonitorAndStart", 1, true, true, {endAtCycle2(4)}, "S I M M A M I M B M I I M"},
        TraceCase{"Up", 2, true, true, {endAtCycle2(4)}, "S I M S B M I S A M I I M"},
        TraceCase{"UpWithoutMonitorOrStart", 2, false, false, {endAtCycle2(4)}, "I B I A I I"},
        TraceCase{"DownUp", 3, true, true, {endAtCycle2(6)}, "S I M M A M I M B M I S B M I S A M I I M"},
        TraceCase{"UpWithStartOnly", 2, false, true, {endAtCycle2(4)}, "S I S B I S A I I"},
        TraceCase{"DownWithMonitorOnly", 1, true, false, {endAtCycle2(4)}, "I M M A M I M B M I I M"},
        TraceCase{"DownUpWithoutMonitorOrStart", 3, false, false, {endAtCycle2(6)}, "I A I B I B I A I I"},
        TraceCase{"UpDownFiresAsUp", 4, true, true, {endAtCycle2(4)}, "S I M S B M I S A M I I M"},
        TraceCase{"UpDownWithoutMonitorOrStart", 4, false, false, {endAtCycle2(4)}, "I B I A I I"},
        TraceCase{"OutOfRangeFiresNothing", 5, true, true, {endAtCycle2(2)}, "S I M I M"},
        TraceCase{"ZeroFiresNothing", 0, false, false, {endAtCycle2(2)}, "I I"},
        // Shutdown in the forward pass: the loop returns at the next test.
        TraceCase{"ShutByTheResistanceDown", 1, true, true, {{"A", 1, shut}}, "S I M M A"},
        TraceCase{"ShutByTheMonitorBeforeDown", 1, true, true, {{"M", 2, shut}}, "S I M M"},
        TraceCase{"ShutByTheMonitorAfterDown", 1, true, true, {{"M", 3, shut}}, "S I M M A M"},
        TraceCase{"ShutByTheIdleCallDown", 1, true, true, {{"I", 2, shut}}, "S I M M A M I"},
        // The start resistance runs before the loop; the first visit ends it.
        TraceCase{"ShutByTheStartAtEntry", 1, true, true, {{"S", 1, shut}}, "S I M"},
        // Shutdown in the backward pass: the step's monitor and idle call still run.
        TraceCase{"ShutByTheResistanceUp", 2, true, true, {{"B", 1, shut}}, "S I M S B M I"},
        TraceCase{"ShutByTheMonitorUp", 2, true, true, {{"M", 2, shut}}, "S I M S B M I"},
        TraceCase{"ShutByTheStartUp", 2, true, true, {{"S", 2, shut}}, "S I M S B M I"},
        // Restart: the pass and the branch loop are left, and the first circuit
        // is visited again without an idle call or a poll in between.
        TraceCase{"RestartByTheResistanceDown", 1, true, true, {{"A", 1, restart}, {"I", 4, shut}},
                  "S I M M A M I M M A M I M B M I"},
        TraceCase{"RestartByTheMonitorDown", 1, true, true, {{"M", 3, restart}, {"I", 4, shut}},
                  "S I M M A M I M M A M I M B M I"},
        // Set before the pass, it still lets the pass handle its first index.
        TraceCase{"RestartByTheVisitsMonitor", 1, true, true, {{"M", 1, restart}, {"I", 4, shut}},
                  "S I M M A M I M M A M I M B M I"},
        TraceCase{"RestartByTheStartAtEntry", 1, true, true, {{"S", 1, restart}, {"I", 4, shut}},
                  "S I M M A M I M M A M I M B M I"},
        TraceCase{"RestartByTheResistanceUp", 2, true, true, {{"B", 1, restart}, {"I", 4, shut}},
                  "S I M S B M I M S B M I S A M I"},
        TraceCase{"RestartByTheMonitorUp", 2, true, true, {{"M", 2, restart}, {"I", 4, shut}},
                  "S I M S B M I M S B M I S A M I"},
        TraceCase{"RestartByTheStartUp", 2, true, true, {{"S", 2, restart}, {"I", 4, shut}},
                  "S I M S B M I M S B M I S A M I"},
        // Seen in the forward pass of direction 3, the backward pass still
        // handles its first index.
        TraceCase{"RestartInTheForwardPassOfDownUp", 3, true, true, {{"A", 1, restart}, {"I", 8, shut}},
                  "S I M M A M I S B M I M M A M I M B M I S B M I S A M I I M"},
        // Appended while it runs: fired in the same forward pass, and in the
        // next backward pass only.
        TraceCase{"AppendedDuringTheForwardPass", 1, true, true, {{"A", 1, append("C")}, endAtCycle2(5)},
                  "S I M M A M I M B M I M C M I I M"},
        TraceCase{"AppendedDuringTheBackwardPass", 2, true, true, {{"B", 1, append("C")}, {"I", 5, shut}},
                  "S I M S B M I S A M I I M S C M I"},
        // A new start resistance changes neither the backward passes of the
        // loop that runs nor its start.
        TraceCase{"StartResistanceSetWhileFiring", 2, true, true,
                  {{"B", 1, [] { call("ZQ_SMSR", {"S2"}); }}, endAtCycle2(4)}, "S I M S B M I S A M I I M"},
        // Switches: on when, trimmed and upper-cased, they begin with "ON".
        TraceCase{"OffCircuitWithAMonitor", 1, true, false, {endAtCycle2(3)}, "I M I M I M", "OFF"},
        TraceCase{"CircuitOnInBlanks", 1, false, false, {{"I", 3, shut}}, "I A I B I", " on "},
        TraceCase{"CircuitONX", 1, false, false, {{"I", 3, shut}}, "I A I B I", "ONX"},
        TraceCase{"CircuitO", 1, false, false, {{"I", 3, shut}}, "I I I", "O"},
        TraceCase{"CircuitEmpty", 1, false, false, {{"I", 3, shut}}, "I I I", ""},
        TraceCase{"BranchOnInBlanks", 1, false, false, {{"I", 3, shut}}, "I A I B I", "ON", " on "},
        TraceCase{"BranchONX", 1, false, false, {{"I", 3, shut}}, "I A I B I", "ON", "ONX"},
        TraceCase{"BranchO", 1, false, false, {{"I", 3, shut}}, "I I I", "ON", "O"},
        TraceCase{"BranchEmpty", 1, false, false, {{"I", 3, shut}}, "I I I", "ON", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FireOnTest, NoCircuitAtAllReturnsAfterTheStartUpWork) {
  server("Server1");
  call("ZQ_SMSR", {"S"});
  EXPECT_EQ(fire(), "S");
}

TEST_F(FireOnTest, NoActiveServerReturnsAtOnce) {
  server("Server1");
  circuit("C1");
  call("ZQ_SMSR", {"S"});
  for (rt::Value as : {num(0), num(2), rt::Value("1")}) {
    var("ZQ_AS") = as;
    EXPECT_EQ(fire(), "");
  }
}

// Only visits of the active server's own circuits test the flag; a cycle
// without one tests it at its end.
TEST_F(FireOnTest, AShutdownEndsTheLoopOfAServerThatOwnsNoCircuit) {
  server("Server1");
  circuit("C1");
  branch("B1", {"A"});
  server("Server2");
  on("I", 3, shut);
  EXPECT_EQ(fire(), "I I I");
  EXPECT_EQ(describe(var("ZQ_AS")), "N2");
}

TEST_F(FireOnTest, AServerShutDownBeforeStopsAtItsFirstVisit) {
  server("Server1");
  circuit("C1");
  monitor("M");
  branch("B1", {"A"});
  call("ZQ_SMSR", {"S"});
  call("ZQ_SHUTDOWN");
  EXPECT_EQ(fire(), "S I M");
  EXPECT_EQ(fire(), "S I M S I M");
}

// Circuit, branch and resistance names go into the address as stored; only
// the whole address is trimmed when its binding is looked up.
TEST_F(FireOnTest, NamesKeepTheirTrailingBlanksInsideTheAddress) {
  server("Server1");
  circuit("C1 ");
  branch("B1 ", {"A ", "B"});
  call("ZQ_NEWR", {"REC(1)", "Circuits\\C1\\B1\\A"});  // never called: the blanks are inside
  call("ZQ_NEWR", {"REC(2)", "  Circuits\\C1 \\B1 \\B"});
  call("ZQ_NEWR", {"REC(3)", "Circuits\\C1 \\B1 \\A"});  // the trailing blank is trimmed
  on("I", 3, shut);
  EXPECT_EQ(fire(), "I Circuits\\C1 \\B1 \\A  I Circuits\\C1 \\B1 \\B I");
  ASSERT_EQ(recordedCalls().size(), 2u);
  EXPECT_EQ(recordedCalls()[0].args, std::vector<std::string>{"N3"});
  EXPECT_EQ(recordedCalls()[1].args, std::vector<std::string>{"N2"});
}

// What ZQ_GACIRCUIT, ZQ_GABRANCH and ZQ_GARES return inside each call:
// slot 22 is reset per visit only, so a later branch that fires nothing
// leaves the resistance of an earlier one.
TEST_F(FireOnTest, TheSlotsOfWhatIsBeingFiredSeenFromTheHandlers) {
  server("Server1");
  circuit("C1");
  monitor("M");
  branch("B1", {"A"});
  branch("B2", {}, "OFF");
  EXPECT_EQ(slots(), "N0,N0,N0");
  std::vector<std::string> seen;
  gOnEachCall = [&seen](const std::string& label) { seen.push_back(label + ":" + slots()); };
  on("M", 4, shut);
  EXPECT_EQ(fire(), "I M M A M I I M");
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "I:N0,N0,N0",
                      "M:CC1,CNo branch,CNo resistance",
                      "M:CC1,CB1,CA",
                      "A:CC1,CB1,CA",
                      "M:CC1,CB1,CA",
                      "I:CC1,CB1,CA",
                      "I:CC1,CB2,CA",
                      "M:CC1,CNo branch,CNo resistance",
                  }));
  EXPECT_EQ(slots(), "CC1,CNo branch,CNo resistance");  // kept after the loop
}

// A resistance fires server 2's loop and makes server 1 active again; the
// outer loop goes on with server 1.
TEST_F(FireOnTest, NestedLoopForASecondServer) {
  server("Server1");
  circuit("C1");
  branch("B1", {"A"});
  server("Server2");
  circuit("C2");
  branch("B2", {"X"});
  var("ZQ_AS") = num(1);
  on("A", 1, [] {
    var("ZQ_AS") = num(2);
    EXPECT_TRUE(call("ZQ_FIREON").isNil());
    var("ZQ_AS") = num(1);
  });
  on("Circuits\\C2\\B2\\X", 1, shut);  // server 2's
  on("I", 4, shut);                     // server 1's
  EXPECT_EQ(fire(), "I A I Circuits\\C2\\B2\\X I I");
  EXPECT_TRUE(zqlib::serverAt(num(2))->field(kShutdown).isTrue());
}

// The rest of the loop follows the server a handler leaves active: server
// 1's B is not fired, server 2's circuit is visited.
TEST_F(FireOnTest, AHandlerThatMakesAnotherServerActive) {
  server("Server1");
  circuit("C0", "OFF");  // C1 gets id 2, which no circuit of server 2 has
  circuit("C1");
  branch("B1", {"A", "B"});
  server("Server2");
  circuit("C2");
  branch("B2", {"X"});
  var("ZQ_AS") = num(1);
  on("A", 1, [] { var("ZQ_AS") = num(2); });
  on("I", 4, shut);
  EXPECT_EQ(fire(), "I A I Circuits\\C2\\B2\\X I I");
  EXPECT_EQ(describe(var("ZQ_AS")), "N2");
}

// A server created by a handler is active from then on; it owns no
// circuit, so nothing fires until it is shut down.
TEST_F(FireOnTest, AHandlerThatCreatesAServer) {
  server("Server1");
  circuit("C1");
  branch("B1", {"A", "B"});
  on("A", 1, [] { server("Server2"); });
  on("I", 3, shut);
  EXPECT_EQ(fire(), "I A I I");
  EXPECT_EQ(describe(var("ZQ_AS")), "N2");
  EXPECT_TRUE(zqlib::serverAt(num(2))->field(kShutdown).isTrue());
}

TEST_F(FireOnTest, TheRestartFlagIsClearedAndFiringGoesOnWithTheFirstCircuit) {
  server("Server1");
  circuit("C1");
  branch("B1", {"A"});
  circuit("C2");
  branch("B2", {"X"});
  on("Circuits\\C2\\B2\\X", 1, restart);
  on("I", 4, shut);
  EXPECT_EQ(fire(), "I A I Circuits\\C2\\B2\\X I A I");
  EXPECT_TRUE(zqlib::activeServer()->field(zqlib::firing::kRestart).isLogical());
  EXPECT_FALSE(zqlib::activeServer()->field(zqlib::firing::kRestart).isTrue());
}

// A restart set before a branch loop or a pass still lets it handle its
// first index, and fires nothing when that index is another server's.
class RestartBeforeTheFirstIndex : public FireOnTest, public testing::WithParamInterface<bool> {};

TEST_P(RestartBeforeTheFirstIndex, WhichIsAnotherServers) {
  const bool firstBranchIsOther = GetParam();
  auto otherServer = [] {
    server("Server2");
    circuit("Z");
    branch("ZB", {"Z1"});
  };
  if (firstBranchIsOther) otherServer();
  server("Server1");
  circuit("C1");
  monitor("M");
  branch("B1", {});
  if (!firstBranchIsOther) {
    otherServer();  // its resistance comes first in the table
    var("ZQ_AS") = num(1);
  }
  setFlags(4, 3, 2);
  call("ZQ_NRESIS", {"A"});
  call("ZQ_NRESIS", {"B"});
  on("M", 1, restart);
  on("I", 3, shut);
  EXPECT_EQ(fire(), "I M M M A M I M B M I");
}

INSTANTIATE_TEST_SUITE_P(BranchLoopOrPass, RestartBeforeTheFirstIndex, testing::Bool(),
                         [](const auto& info) { return info.param ? "BranchLoop" : "ForwardPass"; });

// Application code may change any record or put another list in a table
// variable; the loop sees it at its next step.
TEST_F(FireOnTest, ChangesToTheTablesAreSeenAtOnce) {
  server("Server1");
  circuit("C1");
  branch("B1", {"A"});
  server("Server2");
  circuit("C2");
  branch("B2", {"X"});
  var("ZQ_AS") = num(1);
  on("I", 3, [] {  // as cycle 2 begins, server 2's X moves into server 1's branch
    rt::List& x = tableOf("ZQ_RES").at(2).list();
    x.set(1, rt::Value::decimal(1.0, 1, 10));
    x.set(2, num(1));
  });
  on("X", 1, [] {
    var("ZQ_RES") = rt::makeList({rt::makeList({num(1), num(1), num(1), num(9), "Z"})});
  });
  on("Z", 1, shut);
  EXPECT_EQ(fire(), "I A I I A I X I I Z");
}

// Owners and ids compare by value whatever their kind: a decimal ZQ_AS, a
// fractional circuit id, a branch id too large for a decimal to hold.
TEST_F(FireOnTest, NumbersCompareByValue) {
  server("Server1");
  circuit("C1");
  branch("B1", {"A"});
  const rt::Value fraction = rt::Value::decimal(1.5, 1, 10), huge = num((int64_t{1} << 60) + 1);
  tableOf("ZQ_CIRCUITS").at(1).list().set(2, fraction);
  tableOf("ZQ_BRANCHES").at(1).list().set(2, fraction);
  tableOf("ZQ_BRANCHES").at(1).list().set(3, huge);
  tableOf("ZQ_RES").at(1).list().set(2, fraction);
  tableOf("ZQ_RES").at(1).list().set(3, huge);
  setFlags(4, 3, 2);
  call("ZQ_NRESIS", {"B"});  // ids 1 and 1: another branch's
  var("ZQ_AS") = rt::Value::decimal(1.0, 1, 10);
  on("I", 3, shut);
  EXPECT_EQ(fire(), "I A I I");
}

// A record that is no record of its table is a bound error for the handler;
// the loop goes on past it.
TEST_F(FireOnTest, ADamagedRecordIsABoundError) {
  server("Server1");
  circuit("C1");
  branch("B1", {"A"});
  tableOf("ZQ_CIRCUITS").push(rt::Value("no circuit"));
  tableOf("ZQ_RES").insert(1, rt::makeList({num(1)}));
  on("I", 3, shut);
  EXPECT_EQ(fire(), "I A I I");
  ASSERT_FALSE(errors_.empty());
  EXPECT_EQ(errors_[0], "2 Bound error: array access ");
}

// The direction is read anew for every branch index.
TEST_F(FireOnTest, ANewDirectionTakesEffectAtTheNextBranch) {
  server("Server1");
  circuit("C1");
  branch("B1", {"A", "B"});
  branch("B2", {"Y", "Z"});
  on("A", 1, [] { call("ZQ_SDUP"); });
  on("I", 5, shut);
  EXPECT_EQ(fire(), "I A I B I Circuits\\C1\\B2\\Z I Circuits\\C1\\B2\\Y I");
}

// Slots 42, 38 and 39 mark the poll; the application's work area and
// record come back after it, and handlers called during it see them.
rt::Value pollingCvSer(rt::Args&) {
  RecordedCall c{0, {}, ""};
  for (int slot : {42, 38, 39}) c.args.push_back(describe(tableOf("ZQ_SYSMEM").at(static_cast<size_t>(slot))));
  recordedCalls().push_back(c);
  dbf::selectAlias("B");
  dbf::goTo(1);
  call("ZQ_CALLR", {"Seen"});  // a handler of the poll
  dbf::selectAlias("B");
  dbf::goTo(2);
  return {};
}

rt::Value seenWorkArea(rt::Args&) {
  recordedCalls().push_back({0, {dbf::alias(), std::to_string(dbf::recNo())}, ""});
  return {};
}

TEST_F(FireOnTest, ThePollKeepsTheApplicationsWorkArea) {
  TempDir dir;
  python(R"(
import sys, dbf
for name in ('A.DBF', 'B.DBF'):
    t = dbf.Table(sys.argv[1] + '/' + name, 'F C(5)', dbf_type='db3')
    t.open(dbf.READ_WRITE)
    for i in range(3):
        t.append((str(i),))
    t.close()
)", {dir.str()});
  rt::standIn("ZQ_CVSER", pollingCvSer);
  rt::registerProcedure("SEEN", seenWorkArea);
  server("Server1");
  call("ZQ_NEWR", {"SEEN()", "Seen"});
  circuit("C1");
  monitor("Seen");
  ASSERT_TRUE(dbf::useArea(dir / "B.DBF", true));
  ASSERT_TRUE(dbf::useArea(dir / "A.DBF", true));
  dbf::goTo(3);
  on("Seen", 2, shut);  // at the first visit
  EXPECT_EQ(fire(), "I Seen Seen");
  ASSERT_EQ(recordedCalls().size(), 3u);
  EXPECT_EQ(recordedCalls()[0].args, (std::vector<std::string>{"LT", "CA", "N3"}));
  EXPECT_EQ(recordedCalls()[1].args, (std::vector<std::string>{"A", "3"}));  // during the poll
  EXPECT_EQ(recordedCalls()[2].args, (std::vector<std::string>{"A", "3"}));  // the visit's monitor
  EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(42)) + describe(tableOf("ZQ_SYSMEM").at(38)) +
                describe(tableOf("ZQ_SYSMEM").at(39)),
            "LFCN0");
  dbf::closeAll();
}

// Below level 2 the poll returns at once: no table opened, nothing moved.
TEST_F(FireOnTest, ThePollAtLevelOneDoesNothing) {
  TempDir dir;
  python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1] + '/A.DBF', 'F C(5)', dbf_type='db3')
t.open(dbf.READ_WRITE)
for i in range(3):
    t.append((str(i),))
t.close()
)", {dir.str()});
  ASSERT_TRUE(dbf::useArea(dir / "A.DBF", true));
  dbf::goTo(2);
  const rt::Value memory = rt::makeList(tableOf("ZQ_SYSMEM").items());
  EXPECT_TRUE(call("ZQ_CVSER").isNil());
  EXPECT_EQ(dbf::alias() + std::to_string(dbf::recNo()), "A2");
  for (size_t slot = 1; slot <= 54; ++slot)
    EXPECT_TRUE(tableOf("ZQ_SYSMEM").at(slot).same(memory.list().at(slot))) << slot;
  dbf::closeAll();
}

TEST_F(FireOnTest, TheStartResistanceIsStoredAsPassed) {
  server("Server1");
  call("ZQ_SMSR", {" Circuits\\Start "});
  EXPECT_EQ(describe(zqlib::activeServer()->field(32)), "C Circuits\\Start ");
}

// With no work area open when the cycle begins, the poll's own selection stays.
TEST_F(FireOnTest, WithNoTableOpenThePollLeavesItsWorkArea) {
  TempDir dir;
  python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1] + '/B.DBF', 'F C(5)', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('x',))
t.close()
)", {dir.str()});
  rt::standIn("ZQ_CVSER", pollingCvSer);
  rt::registerProcedure("SEEN", seenWorkArea);
  server("Server1");
  call("ZQ_NEWR", {"SEEN()", "Seen"});
  circuit("C1");
  monitor("Seen");
  ASSERT_TRUE(dbf::useArea(dir / "B.DBF", true));
  dbf::selectArea(0);
  on("Seen", 2, shut);
  EXPECT_EQ(fire(), "I Seen Seen");
  ASSERT_EQ(recordedCalls().size(), 3u);
  EXPECT_EQ(recordedCalls()[0].args, (std::vector<std::string>{"LT", "C", "N0"}));
  EXPECT_EQ(recordedCalls()[1].args, (std::vector<std::string>{"B", "1"}));  // no restore during the poll
  EXPECT_EQ(recordedCalls()[2].args, (std::vector<std::string>{"B", "2"}));  // as the poll left it
  dbf::closeAll();
}

}  // namespace
}  // namespace zqtest
