// Server types and the start-up work of each: networks, their members, the
// start functions of a NETWORK server, and event servers that do not fire.
#include <string>
#include <vector>

#include "support.h"
#include "zqlib/firing/records.h"

namespace zqtest {
namespace {

class ServerTypesTest : public ZqTest {
 protected:
  static void server(const char* name, const char* type, const char* eigenvalue = "000") {
    call("ZQ_NEWSERVER", {name, type, eigenvalue});
  }
  // The networks as "name/type: member(name,type,eigenvalue) ...".
  static std::vector<std::string> nets() {
    std::vector<std::string> out;
    for (const rt::Value& n : tableOf("ZQ_NETS")) {
      const rt::List& net = n.list();
      std::string s = describe(net.at(1));
      s += '/';
      s += describe(net.at(2));
      s += ':';
      for (const rt::Value& m : net.at(3).list())
        for (size_t f = 1; f <= 3; ++f) {
          s += f == 1 ? ' ' : ',';
          s += describe(m.list().at(f));
        }
      out.push_back(s);
    }
    return out;
  }
  static std::string slot(size_t n) { return describe(tableOf("ZQ_SYSMEM").at(n)); }
  static size_t handlers(size_t event) { return tableOf("ZQ_ZQSYS").at(event).list().size(); }
};

using Strings = std::vector<std::string>;

struct TypeCase {
  const char* text;
  int64_t number;
  bool fires;
};

TEST_F(ServerTypesTest, TypeTextsAndWhetherTheServerFires) {
  const std::vector<TypeCase> cases = {
      {"PROCEDURE", 1, true},     {"class", 2, true},       {" slave ", 3, true},     {"Master", 4, true},
      {"network", 5, true},       {"Connection", 6, true},  {"data", 7, false},       {"CODE", 8, false},
      {"Veto", 9, false},         {"Super Data", 10, false}, {"super code", 11, false}, {"SUPER VETO", 12, false},
      {"morVANE", 13, false},     {"SUPER  DATA", 0, true}, {"SLAVES", 0, true},      {"SLAV", 0, true},
      {"", 0, true},              {"\tslave", 3, true},     {"slave\t", 0, true},
  };
  for (const TypeCase& c : cases) {
    server("S", c.text);
    EXPECT_EQ(describe(call("ZQ_SERTYPE")), describe(num(c.number))) << "[" << c.text << "]";
    EXPECT_EQ(describe(call("ZQ_SYSWORK")), c.fires ? "LT" : "LF") << "[" << c.text << "]";
  }
}

TEST_F(ServerTypesTest, NameTrimmedAndUpperCasedEigenvalueAsStored) {
  server("  my Server ", "Slave", " 0x1 ");
  EXPECT_EQ(describe(call("ZQ_SERNAME")), "CMY SERVER");
  EXPECT_EQ(describe(call("ZQ_SEREIGEN")), "C 0x1 ");
}

TEST_F(ServerTypesTest, ANetworkServerCreatesTheCurrentNetwork) {
  server(" net one ", "Network", " 7 ");
  {
    rt::FrameGuard caller("CALLER");  // the work variables of ZQ_SNEWNET are the caller's
    rt::declarePrivate("P1");
    rt::declarePrivate("P3");
    call("ZQ_SNEWNET");
    EXPECT_EQ(describe(*rt::findVariable("P1")) + describe(*rt::findVariable("P3")), "CNET ONEC 7 ");
  }
  tableOf("ZQ_NETS").clear();
  EXPECT_EQ(describe(call("ZQ_SYSWORK")), "LT");
  EXPECT_EQ(nets(), Strings{"CNET ONE/N0: CNET ONE,N5,C 7 "});
  EXPECT_EQ(slot(32), "CNET ONE");
  EXPECT_EQ(describe(call("ZQ_GETNETNAME")), "CNET ONE");
  EXPECT_EQ(describe(call("ZQ_GETNETTYPE")), "N0");
}

TEST_F(ServerTypesTest, ServersOfTypesOneToFourJoinTheCurrentNetwork) {
  server("Solo", "Slave");
  call("ZQ_SYSWORK");  // no current network: joins nothing, still fires
  EXPECT_TRUE(nets().empty());
  EXPECT_EQ(describe(call("ZQ_GETNETNAME")), "C");
  EXPECT_TRUE(call("ZQ_GETNETTYPE").isNil());

  server("Net", "NETWORK", "1");
  call("ZQ_SYSWORK");
  server("Net", "NETWORK", "2");  // the same name again: a second network
  call("ZQ_SYSWORK");
  server("p", "procedure", "3");
  call("ZQ_SYSWORK");
  call("ZQ_SYSWORK");  // no duplicate check
  server("m", "MASTER", "4");
  call("ZQ_SYSWORK");
  EXPECT_EQ(nets(), (Strings{"CNET/N0: CNET,N5,C1 CP,N1,C3 CP,N1,C3 CM,N4,C4",
                             "CNET/N0: CNET,N5,C2 CP,N1,C3 CP,N1,C3 CM,N4,C4"}));
  // Membership is by name: server 1 "Solo" is in none, "p" in the first.
  var("ZQ_AS") = num(4);
  EXPECT_EQ(describe(call("ZQ_GETNETNAME")), "CNET");
  tableOf("ZQ_NETS").at(1).list().set(2, num(9));
  EXPECT_EQ(describe(call("ZQ_GETNETTYPE")), "N9");
  var("ZQ_AS") = num(1);
  EXPECT_EQ(describe(call("ZQ_GETNETNAME")), "C");
}

// The start functions record the active server and the work variables.
rt::Value startFunction(rt::Args&) {
  std::string seen = rt::procName(0).data();
  for (const char* v : {"MYAS", "R"}) {
    const rt::Value* var = rt::findVariable(v);
    seen += std::string(" ") + v + "=" + (var ? describe(*var) : "none");
  }
  recordedCalls().push_back({var("ZQ_AS").asInt(), {seen}, ""});
  return {};
}

rt::Value startThatCreatesAServer(rt::Args& args) {
  startFunction(args);
  call("ZQ_NEWSERVER", {"Made", "Slave", "000"});
  return {};
}

// A start function that starts a DATA server: its handlers go under the
// network just created, and its loop returns at once.
rt::Value startThatFiresAnEventServer(rt::Args& args) {
  startFunction(args);
  call("ZQ_NEWSERVER", {"Events", "DATA", "000"});
  call("ZQ_FIREON");
  return {};
}

TEST_F(ServerTypesTest, StartFunctionsRunOnceWithTheNetworkServerActiveAgain) {
  rt::registerProcedure("STARTA", startThatCreatesAServer);
  rt::registerProcedure("STARTC", startThatFiresAnEventServer);
  server("Net", "Network");
  call("ZQ_SETDS", {" startA "});
  call("ZQ_SETCS", {"  "});  // blank: not called, left as it is
  call("ZQ_SETVS", {"STARTC"});
  EXPECT_EQ(describe(call("ZQ_SYSWORK")), "LT");
  ASSERT_EQ(recordedCalls().size(), 2u);
  EXPECT_EQ(recordedCalls()[0].args[0], "STARTA MYAS=N1 R=C startA ");
  EXPECT_EQ(recordedCalls()[0].active, 1);
  EXPECT_EQ(recordedCalls()[1].args[0], "STARTC MYAS=N1 R=CSTARTC");
  EXPECT_EQ(recordedCalls()[1].active, 1);  // not server 2, which STARTA made active
  EXPECT_EQ(describe(var("ZQ_AS")), "N1");
  EXPECT_EQ(slot(34) + slot(35) + slot(36) + slot(37), "CC  CC");
  EXPECT_EQ(rt::findVariable("MYAS"), nullptr);  // privates of ZQ_SYSWORK

  // The DATA server registered its fourteen handlers under "NET".
  for (size_t event = 1; event <= 23; ++event) EXPECT_EQ(handlers(event), event <= 14 ? 1u : 0u) << event;
  EXPECT_EQ(describe(tableOf("ZQ_ZQSYS").at(1).list().at(1).list().at(3)), "CNET");

  // Started again, a network server calls only what was set anew.
  recordedCalls().clear();
  call("ZQ_SETSS", {"STARTA"});
  call("ZQ_SYSWORK");
  ASSERT_EQ(recordedCalls().size(), 1u);
  EXPECT_EQ(slot(37), "C");
  EXPECT_EQ(tableOf("ZQ_NETS").size(), 2u);
}

TEST_F(ServerTypesTest, AStartFunctionThatIsNoFunctionIsARunTimeError) {
  server("Net", "Network");
  call("ZQ_SETDS", {"NOSUCHSTART"});
  call("ZQ_SYSWORK");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "12 Undefined function ");
}

struct EventServerCase {
  const char* type;
  size_t first, last;
};

// The loop of an event server returns right after registering its
// handlers: no idle call, no circuit fired, even with circuits defined.
TEST_F(ServerTypesTest, EventServersRegisterAndDoNotFire) {
  const std::vector<EventServerCase> cases = {
      {"DATA", 1, 14},      {"CODE", 15, 20},       {"VETO", 21, 23},      {"SUPER DATA", 1, 14},
      {"super code", 15, 20}, {"Super Veto", 21, 23}, {"MORVANE", 1, 23},
  };
  for (const EventServerCase& c : cases) {
    SCOPED_TRACE(c.type);
    call("ZQ_ON");
    recordedCalls().clear();
    server("Events", c.type);
    call("ZQ_NEWR", {"REC()", "Circuits\\C\\B\\R"});
    call("ZQ_NEWR", {"REC()", "Idle"});
    call("ZQ_ADDRES", {"Idle"});
    setFlags(4, 3, 2);
    call("ZQ_NEWCIRCUIT", {"C"});
    call("ZQ_MSWITCH", {"ON"});
    call("ZQ_NEWBRANCH", {"B"});
    call("ZQ_BSWITCH", {"ON"});
    call("ZQ_NRESIS", {"R"});
    EXPECT_TRUE(call("ZQ_FIREON").isNil());
    EXPECT_TRUE(recordedCalls().empty());
    for (size_t event = 1; event <= 23; ++event)
      EXPECT_EQ(handlers(event), event >= c.first && event <= c.last ? 1u : 0u) << event;
  }
}

}  // namespace
}  // namespace zqtest
