// The system events: the switch, registration with its 23 addresses,
// raising an event for the raising server's network, the result flag of
// the handlers, and removal by prefix.
#include <string>
#include <vector>

#include "support.h"

namespace zqtest {
namespace {

// The helpers register through ZQ_SYSADD but read table ZQ_ZQSYS directly. Each entry there is one
// event's list of handlers, and each handler is a list of address, type, network and registering
// server, in that order.
class EventsTest : public ZqTest {
 protected:
  // The new server becomes the active one, so a handler added next belongs to it until ZQ_AS
  // changes.
  static void server(const char* name, const char* type = "Slave") { call("ZQ_NEWSERVER", {name, type, "000"}); }
  // Returns the live list, not a copy: clear() on it really drops the event's registrations.
  // Events and handlers count from 1.
  static rt::List& handlers(size_t event) { return tableOf("ZQ_ZQSYS").at(event).list(); }
  static void add(int64_t event, const char* address, int64_t type, const char* network) {
    call("ZQ_SYSADD", {num(event), address, num(type), network});
  }
  // Field 1 of each handler, in table order, so a comparison also checks that the order is kept.
  static std::vector<std::string> addresses(size_t event) {
    std::vector<std::string> out;
    for (const rt::Value& h : handlers(event)) out.push_back(h.list().at(1).text());
    return out;
  }
  // Raises the event; each handler call as "server:argument".
  static std::string run(int64_t event, const char* expectedResult) {
    // Calls recorded by an earlier run would otherwise show up in this one's string.
    recordedCalls().clear();
    EXPECT_EQ(describe(call("ZQ_SYSRUN", {num(event)})), expectedResult);
    std::string seen;
    // Reads args[0] unchecked, so a handler that records itself must record at least one argument.
    // REC('H1') run for server 2 gives "2:CH1 ", trailing blank included.
    for (const RecordedCall& c : recordedCalls()) seen += std::to_string(c.active) + ":" + c.args[0] + " ";
    return seen;
  }
};

using Strings = std::vector<std::string>;

TEST_F(EventsTest, TheSwitchesAndTheResultFlag) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"ZQ_SYSON", "LT"}, {"ZQ_SYSOFF", "LF"}, {"ZQ_SYSON", "LT"}};
  // Events start switched off.
  EXPECT_EQ(describe(call("ZQ_SYSSTATUS")), "LF");
  for (const auto& [proc, status] : cases) {
    EXPECT_TRUE(call(proc).isNil());
    EXPECT_EQ(describe(call("ZQ_SYSSTATUS")), status) << proc;
  }
  call("ZQ_SFOFF");
  // Slot 33 of ZQ_SYSMEM is where ZQ_SFOFF and ZQ_SFON leave the handlers' result flag.
  EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(33)), "LF");
  call("ZQ_SFON");
  EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(33)), "LT");
}

TEST_F(EventsTest, AddAppendsTheHandlerWithTheActiveServer) {
  server("S1");
  server("S2");
  add(5, "Circuits\\x", 7, " Net ");
  add(5, "Circuits\\x", 7, " Net ");  // no duplicate check
  ASSERT_EQ(handlers(5).size(), 2u);
  const rt::List& h = handlers(5).at(1).list();
  // The network keeps its blanks in the table; trimming happens only when an event is raised. The
  // last field is 2 because S2 was created last and is active.
  EXPECT_EQ(describe(h.at(1)) + describe(h.at(2)) + describe(h.at(3)) + describe(h.at(4)), "CCircuits\\xN7C Net N2");
}

// Every event server binds these addresses; the registration gives them the
// active server's type number and the current network.
TEST_F(EventsTest, RegistrationGivesEachEventItsAddress) {
  const Strings expected = {
      "Circuits\\networks_data_events\\Atoms_Events\\atom_open",
      "Circuits\\networks_data_events\\Atoms_Events\\atom_close",
      "Circuits\\networks_data_events\\Shells_Events\\shell_open",
      "Circuits\\networks_data_events\\Shells_Events\\shell_close",
      "Circuits\\networks_data_events\\SubShells_Events\\subshell_open",
      "Circuits\\networks_data_events\\SubShells_Events\\subshell_close",
      "Circuits\\networks_data_events\\SubShells_Events\\electron_add",
      "Circuits\\networks_data_events\\SubShells_Events\\electron_delete",
      "Circuits\\networks_data_events\\SubShells_Events\\electron_read",
      "Circuits\\networks_data_events\\SubShells_Events\\electron_change",
      "Circuits\\networks_data_events\\Vessels_Events\\vessel_open",
      "Circuits\\networks_data_events\\Vessels_Events\\vessel_close",
      "Circuits\\networks_data_events\\Reactions_Events\\Reaction_open",
      "Circuits\\networks_data_events\\Reactions_Events\\Reaction_close",
      "Circuits\\networks_Code_events\\Circuit_Events\\Circuit_Start",
      "Circuits\\networks_Code_events\\Circuit_Events\\Circuit_end",
      "Circuits\\networks_Code_events\\Branch_Events\\Branch_Start",
      "Circuits\\networks_Code_events\\Branch_Events\\Branch_end",
      "Circuits\\networks_Code_events\\Resistances_Events\\Resistance_Start",
      "Circuits\\networks_Code_events\\Resistances_Events\\Resistance_end",
      "Circuits\\networks_veto_events\\Veto_Events\\Veto_request",
      "Circuits\\networks_veto_events\\Veto_Events\\Veto_accepted",
      "Circuits\\networks_veto_events\\Veto_Events\\Veto_refused",
  };
  server("Events", "Super Code");
  // The registration procedures take the current network from slot 32, so it must be set before
  // they are called.
  tableOf("ZQ_SYSMEM").at(32) = "NET1";
  for (const char* proc : {"ZQ_SRDATA", "ZQ_SRCODE", "ZQ_SRVETO"}) EXPECT_TRUE(call(proc).isNil());
  for (size_t event = 1; event <= 23; ++event) {
    ASSERT_EQ(handlers(event).size(), 1u) << event;
    const rt::List& h = handlers(event).at(1).list();
    // The vector counts from 0 and events from 1: event 15 must hold expected[14], the
    // Circuit_Start address.
    EXPECT_EQ(h.at(1).text(), expected[event - 1]);
    EXPECT_EQ(describe(h.at(2)) + describe(h.at(3)) + describe(h.at(4)), "N11CNET1N1") << event;
  }
}

// Handler bindings: "H1" and "H2" record themselves, "Refuse" calls ZQ_SFOFF.
class RaiseTest : public EventsTest {
 protected:
  // The bindings are repeated after each server is created because a handler runs on behalf of the
  // server that registered it. S3 is active at the end, so each test picks its server with as().
  void SetUp() override {
    EventsTest::SetUp();
    for (const char* s : {"S1", "S2", "S3"}) {
      server(s);
      call("ZQ_NEWR", {"REC('H1')", "H1"});
      call("ZQ_NEWR", {"REC('H2')", "H2"});
      call("ZQ_NEWR", {"ZQ_SFOFF()", "Refuse"});
    }
    // While events are off ZQ_SYSRUN answers true and calls nothing, so the tests below need the
    // switch on.
    call("ZQ_SYSON");
  }
  static void as(int64_t server) { var("ZQ_AS") = num(server); }
};

TEST_F(RaiseTest, EventsOffCallNothing) {
  as(2);
  add(3, "H1", 7, "");
  call("ZQ_SYSOFF");
  EXPECT_EQ(run(3, "LT"), "");
}

// A server in no network reaches the handlers registered without one, each
// on behalf of the server that registered it; ZQ_AS is the raiser's after.
TEST_F(RaiseTest, WithoutANetworkOnlyTheHandlersWithoutOne) {
  as(2);
  add(3, "H1", 7, "");
  add(3, "H2", 7, "NET1");
  as(3);
  add(3, "H2", 7, "  ");  // trimmed, empty
  as(1);
  // Handlers run in the order they were added; the one registered for NET1 is passed over.
  EXPECT_EQ(run(3, "LT"), "2:CH1 3:CH2 ");
  EXPECT_EQ(describe(var("ZQ_AS")), "N1");
  EXPECT_EQ(run(4, "LT"), "");  // an event without handlers
}

TEST_F(RaiseTest, TheNetworkIsComparedTrimmedInAnyCase) {
  as(1);
  // The network server is active once created, so ZQ_SNEWNET runs for it; server 2 is made active
  // again before ZQ_SASER.
  call("ZQ_NEWSERVER", {"Net1", "NETWORK", "000"});  // server 4
  call("ZQ_SNEWNET");
  as(2);
  call("ZQ_SASER", {"S2", num(3), "000"});
  add(7, "H1", 7, " net1 ");
  add(7, "H2", 7, "");
  as(3);
  add(7, "H2", 7, "NET1");
  as(2);
  // For a raiser in a network, server 2's own handler without a network is left out, while server
  // 3's is reached.
  EXPECT_EQ(run(7, "LT"), "2:CH1 3:CH2 ");
  EXPECT_EQ(describe(var("ZQ_AS")), "N2");
}

struct ResultCase {
  const char* name;
  Strings handlers;
  bool refusedBefore;  // ZQ_SFOFF outside any handler
  const char* result;
};

// The flag is set back to true after each handler, not before the first. With Refuse then H1, the
// first answer is false, the flag returns to true, H1 leaves it so, and the run answers true.
TEST_F(RaiseTest, TheResultIsTheFlagTheLastHandlerLeft) {
  const std::vector<ResultCase> cases = {
      {"FirstRefusesSecondNot", {"Refuse", "H1"}, false, "LT"},
      {"SecondRefuses", {"H1", "Refuse"}, false, "LF"},
      {"BothRefuse", {"Refuse", "Refuse"}, false, "LF"},
      {"UnboundAnswersTrue", {"Refuse", "Nowhere"}, false, "LT"},
      {"AFalseLeftBeforeIsTheFirstAnswer", {"H1"}, true, "LF"},
      {"NoHandler", {}, true, "LT"},
  };
  as(1);
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share event 9, so the handlers of the previous case must go first.
    handlers(9).clear();
    for (const std::string& h : c.handlers) add(9, h.c_str(), 7, "");
    if (c.refusedBefore) call("ZQ_SFOFF");
    run(9, c.result);
    // Even a run that answered false leaves the flag true. Only with no handler to reset it does
    // an earlier false remain, and the run still answers true.
    EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(33)), c.refusedBefore && c.handlers.empty() ? "LF" : "LT");
    // Keeps a false left by one case from becoming the first answer of the next.
    call("ZQ_SFON");
  }
}

// A handler added while the event runs is called in the same run.
rt::Value addsAHandler(rt::Args&) {
  // Stored without a kind letter, hence "3:ADDER" beside "3:CH2" in the trace.
  recordedCalls().push_back({var("ZQ_AS").asInt(), {"ADDER"}, ""});
  // Server 3 is active during the call, so the new handler is registered for server 3, although
  // server 1 raised the event.
  call("ZQ_SYSADD", {num(2), "H2", num(7), ""});
  return {};
}

TEST_F(RaiseTest, TheListIsReadAgainAfterEachHandler) {
  rt::registerProcedure("ADDER", addsAHandler);
  as(3);
  call("ZQ_NEWR", {"ADDER()", "Adder"});
  add(2, "Adder", 7, "");
  as(1);
  EXPECT_EQ(run(2, "LT"), "3:ADDER 3:CH2 ");
  EXPECT_EQ(handlers(2).size(), 2u);
}

TEST_F(EventsTest, DeleteRemovesByPrefixWithRegardToCase) {
  struct DelCase {
    const char* address;
    int64_t type;
    const char* network;
    Strings left;
  };
  // Address and network both match as prefixes, the type exactly: "NET" takes NET1 and NET2 alike,
  // and an empty string matches everything. The address is not trimmed, so the one ending in a
  // blank matches nothing.
  const std::vector<DelCase> cases = {
      {"Circuits\\A", 7, "NET", {"Circuits\\B\\x", "Circuits\\A\\y"}},  // two adjacent go
      {"circuits\\a", 7, "NET", {"Circuits\\A\\x", "Circuits\\A\\x", "Circuits\\B\\x", "Circuits\\A\\y"}},
      {"Circuits\\A", 7, "net", {"Circuits\\A\\x", "Circuits\\A\\x", "Circuits\\B\\x", "Circuits\\A\\y"}},
      {"Circuits\\A", 8, "", {"Circuits\\A\\x", "Circuits\\A\\x", "Circuits\\B\\x"}},
      {"", 7, "", {"Circuits\\A\\y"}},  // every handler of type 7
      {"Circuits\\A\\x ", 7, "", {"Circuits\\A\\x", "Circuits\\A\\x", "Circuits\\B\\x", "Circuits\\A\\y"}},
  };
  for (const DelCase& c : cases) {
    SCOPED_TRACE(std::string(c.address) + "|" + c.network);
    handlers(4).clear();
    // These two stand side by side, so a removal that skipped the entry after a deleted one would
    // leave the second behind.
    add(4, "Circuits\\A\\x", 7, "NET1");
    add(4, "Circuits\\A\\x", 7, "NET2");
    add(4, "Circuits\\B\\x", 7, "NET1");
    add(4, "Circuits\\A\\y", 8, " NET1");
    EXPECT_TRUE(call("ZQ_SYSDEL", {num(4), c.address, num(c.type), c.network}).isNil());
    EXPECT_EQ(addresses(4), c.left);
  }
}

TEST_F(EventsTest, AnEventNumberOutsideOneToTwentyThreeIsABoundError) {
  server("S1");
  for (int64_t n : {0, 24}) call("ZQ_SYSADD", {num(n), "H1", num(7), ""});
  call("ZQ_SYSON");
  EXPECT_EQ(describe(call("ZQ_SYSRUN", {num(24)})), "LT");
  // One error for each of the two registrations and one for the raise, which still answers true.
  EXPECT_EQ(errors_, Strings(3, "2 Bound error: array access "));
}

}  // namespace
}  // namespace zqtest
