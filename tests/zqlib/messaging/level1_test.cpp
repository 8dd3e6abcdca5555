// Level 1: clients and targets in one process, called directly; the
// server side's answers, and the channels.
#include <string>
#include <vector>

#include "msg_support.h"

namespace zqtest {
namespace {

using Level1Test = MessagingTest;

struct Exchange {
  const char* name;
  Lines servers;  // defined in this order, each with vetos RECV and V and receive veto RECV
  std::string client;
  Lines targets;  // of the client's connection, as written
  bool accept;    // whether each RECV accepts a connect request
  Lines ops;      // "connect", "data:<text>", "veto:<name>", "disconnect"
  Lines results;  // each op's result, described
  Lines trace;
  Lines blocks;
};

TEST_F(Level1Test, ClientAndTargetExchanges) {
  const std::vector<Exchange> cases = {
      {"accepted", {"Server1", "Server2"}, "Server1", {"Server2"}, true,
       {"connect", "data:x", "veto:V", "veto:", "veto:r"}, {"U", "U", "U", "U", "U"},
       {"Server2.RECV@2 k1", "Server2.RECV@2 k2", "Server2.RECV@2 k3 vV", "Server2.V@2 k3 vV",
        "Server2.RECV@2 k3 v", "Server2.V@2 k3 v", "Server2.RECV@2 k3 vr", "Server2.RECV@2 k3 vr"},
       {"2:N1,N1,N1:Cx"}},
      {"not accepted", {"Server1", "Server2"}, "Server1", {"Server2"}, false,
       {"connect", "data:x", "veto:V"}, {"U", "LF", "LF"}, {"Server2.RECV@2 k1"}, {}},
      {"blanks and case at connect, not at send", {"Server1", "Server2"}, "Server1", {" SERVER2  "}, true,
       {"connect", "data:x", "veto:V"}, {"U", "U", "U"}, {"Server2.RECV@2 k1"}, {}},
      {"a trailing blank at send", {"Server1", "Server2"}, "Server1", {"Server2 "}, true,
       {"connect", "data:x"}, {"U", "U"}, {"Server2.RECV@2 k1"}, {}},
      {"ServerAB before ServerA takes the accept", {"ServerAB", "ServerA", "T"}, "ServerA", {"T"}, true,
       {"connect", "data:x", "veto:V"}, {"U", "LF", "LF"}, {"T.RECV@3 k1"}, {}},
      {"ServerA before ServerAB", {"ServerA", "ServerAB", "T"}, "ServerA", {"T"}, true,
       {"connect", "data:x"}, {"U", "U"}, {"T.RECV@3 k1", "T.RECV@3 k2"}, {"3:N1,N1,N1:Cx"}},
      {"after a disconnect sends go nowhere", {"Server1", "Server2"}, "Server1", {"Server2"}, true,
       {"connect", "disconnect", "data:x", "veto:V"}, {"U", "U", "U", "U"}, {"Server2.RECV@2 k1"}, {}},
      {"targets in list order, an unknown one skipped", {"Server1", "Server2", "Server3"}, "Server1",
       {"Server3", "Nobody", "Server2", "Server3"}, true, {"connect", "data:x"}, {"U", "U"},
       {"Server3.RECV@3 k1", "Server2.RECV@2 k1", "Server3.RECV@3 k1", "Server3.RECV@3 k2", "Server2.RECV@2 k2",
        "Server3.RECV@3 k2"},
       {"3:N1,N1,N1:Cx", "2:N1,N1,N1:Cx", "3:N1,N1,N1:Cx"}},
  };
  for (const Exchange& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    int64_t client = 0;
    for (size_t i = 0; i < c.servers.size(); ++i) {
      defineServer(c.servers[i], {"RECV", "V"}, "RECV");
      if (c.accept)
        actions_[c.servers[i] + ".RECV"] = [] {
          if (call("ZQ_RTCON").isTrue()) call("ZQ_ACCCON");
        };
      if (c.servers[i] == c.client) client = static_cast<int64_t>(i) + 1;
    }
    var("ZQ_AS") = num(client);
    defineConnection("C1", c.targets);
    ASSERT_TRUE(select("C1").isTrue());
    Lines results;
    for (const std::string& op : c.ops) {
      const size_t colon = op.find(':');
      const std::string verb = op.substr(0, colon), arg = colon == std::string::npos ? "" : op.substr(colon + 1);
      rt::Value r;
      if (verb == "connect") r = call("ZQ_CCONNECT");
      if (verb == "data") r = call("ZQ_CSD", {rt::Value(arg)});
      if (verb == "veto") r = call("ZQ_CSV", {rt::Value(arg)});
      if (verb == "disconnect") r = call("ZQ_CDISCONNECT");
      results.push_back(describe(r));
      EXPECT_EQ(describe(var("ZQ_AS")), describe(num(client))) << op;
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(trace_, c.trace);
    EXPECT_EQ(dataBlocks(), c.blocks);
    EXPECT_TRUE(errors_.empty());
  }
}

TEST_F(Level1Test, ConnectSetsTheSlotsAndDisconnectClearsThem) {
  defineServer("Server1", {}, "");
  call("ZQ_NEWSERVER", {"Server2", "Master", "123"});
  defineConnection("C1", {"Server1"});
  EXPECT_TRUE(call("ZQ_CCONNECT").isNil());  // nothing selected: nothing happens
  EXPECT_EQ(describe(slot(24)), "A0");
  EXPECT_EQ(describe(slot(25)), "C");

  ASSERT_TRUE(select("C1").isTrue());
  EXPECT_EQ(describe(slot(23)), "N1");
  call("ZQ_CCONNECT");
  EXPECT_EQ(describe(slot(25)) + describe(slot(26)) + describe(slot(27)), "CServer2CMasterC123");
  // The connection's own list: a target added later is a target of later sends.
  call("ZQ_CONSERVER", {"Server3"});
  EXPECT_EQ(describe(slot(24)), "A2");
  EXPECT_TRUE(slot(24).same(tableOf("ZQ_CONNECTIONS").at(1).list().at(13)));

  call("ZQ_CDISCONNECT");
  EXPECT_EQ(describe(slot(23)), "N0");
  EXPECT_EQ(describe(slot(24)), "A0");
  EXPECT_EQ(describe(tableOf("ZQ_CONNECTIONS").at(1).list().at(13)), "A2");  // the connection keeps its targets
}

TEST_F(Level1Test, SelectionByKey) {
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  setFlags(4, 3, 4);
  call("ZQ_NEWCONNECTION", {"UNKEYED"});  // key fields stay 0: nothing matches them
  call("ZQ_NEWCONNECTION", {"PARTIAL"});
  call("ZQ_NEWATOM", {"DATA"});
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  defineConnection("MYCON", {"TCPIP"});
  defineConnection("MYCON2", {"TCPIP"});
  var("ZQ_AS") = num(1);
  const std::vector<std::pair<Lines, std::string>> cases = {
      {{"DATA", "K", "P", "MYCON"}, "N3"}, {{"data", "k", "p", "mycon2"}, "N4"},
      {{"", "", "", ""}, "N3"},            {{"DA", "", "", "MYCON2"}, "N4"},
      {{"DATA", "K", "P", "MYCONX"}, ""},  {{"DATA ", "K", "P", "MYCON"}, ""},
  };
  for (const auto& [key, selected] : cases) {
    slot(23) = num(0);
    const rt::Value r = call("ZQ_SCC", {rt::Value(key[0]), rt::Value(key[1]), rt::Value(key[2]), rt::Value(key[3])});
    EXPECT_EQ(describe(r), selected.empty() ? "LF" : "LT") << key[3];
    EXPECT_EQ(describe(slot(23)), selected.empty() ? "N0" : selected) << key[3];
  }
  tableOf("ZQ_CONNECTIONS").clear();
  EXPECT_EQ(describe(call("ZQ_SCC", {"", "", "", ""})), "LF");
}

// Kept for callers of the interface: each answers NIL and leaves the
// connection, the data and the console as they were.
TEST_F(Level1Test, TheProceduresThatDoNothing) {
  defineServer("Server1", {"RECV"}, "RECV");
  defineConnection("C1", {"Server1"});
  ASSERT_TRUE(select("C1").isTrue());
  call("ZQ_CCONNECT");
  trace_.clear();
  auto state = [] {
    return describe(slot(23)) + describe(slot(24)) + describe(slot(25)) + describe(field(1, 22)) +
           describe(num(static_cast<int64_t>(tableOf("ZQ_VARS").size())));
  };
  const std::string before = state();
  for (const char* name : {"ZQ_CBT", "ZQ_CET", "ZQ_CSIC", "ZQ_CSOC"}) EXPECT_TRUE(call(name).isNil()) << name;
  for (const char* name : {"ZQ_CCPF", "ZQ_CCGF"}) EXPECT_TRUE(call(name, {"a", num(1), true}).isNil()) << name;
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(trace_.empty());
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(console_.out, "");
}

// A receive veto that selects and connects another connection redirects
// the second pass of the send that called it.
TEST_F(Level1Test, AReceiveVetoThatReconnectsRedirectsTheSecondPass) {
  defineServer("Client", {}, "");
  defineServer("T1", {"RECV", "V"}, "RECV");
  defineServer("T2", {"RECV", "V"}, "RECV");
  var("ZQ_AS") = num(1);
  defineConnection("C1", {"T1"});
  defineConnection("C2", {"T2"});
  actions_["T1.RECV"] = [] {
    if (call("ZQ_RTCON").isTrue()) call("ZQ_ACCCON");
    if (call("ZQ_RTSV").isTrue()) {
      select("C2");
      call("ZQ_CCONNECT");
    }
  };
  select("C1");
  call("ZQ_CCONNECT");
  call("ZQ_CSV", {"V"});
  EXPECT_EQ(trace_, (Lines{"T1.RECV@2 k1", "T1.RECV@2 k3 vV", "T2.RECV@3 k1", "T2.V@3 k1"}));
  EXPECT_EQ(describe(slot(25)), "CT1");  // the nested connect was made by T1
}

TEST_F(Level1Test, EveryReceiveVetoRunsBeforeAnyValueIsDelivered) {
  defineServer("Client", {}, "");
  defineServer("T1", {"RECV"}, "RECV");
  defineServer("T2", {"RECV"}, "RECV");
  Lines seen;
  for (const char* t : {"T1.RECV", "T2.RECV"})
    actions_[t] = [&seen] {
      if (call("ZQ_RTCON").isTrue()) call("ZQ_ACCCON");
      if (call("ZQ_RTSD").isTrue()) seen.push_back(std::to_string(dataBlocks().size()));
    };
  var("ZQ_AS") = num(1);
  defineConnection("C1", {"T1", "T2"});
  select("C1");
  call("ZQ_CCONNECT");
  const rt::Value list = rt::makeList({num(1), "two"});
  for (const rt::Value& v : {num(12), list}) call("ZQ_CSD", {v});  // any value, unchanged
  EXPECT_EQ(seen, (Lines{"0", "0", "2", "2"}));
  EXPECT_EQ(dataBlocks(), (Lines{"2:N1,N1,N1:N12", "3:N1,N1,N1:N12", "2:N1,N1,N1:A2", "3:N1,N1,N1:A2"}));
  EXPECT_TRUE(tableOf("ZQ_VARS").at(3).list().at(8).same(list));
}

TEST_F(Level1Test, AcceptAndRefuseSetTheFlagOfTheFirstServerNamedLikeThePeer) {
  defineServer("Server1", {}, "");
  defineServer("Server12", {}, "");
  const std::vector<std::tuple<const char*, const char*, Lines>> cases = {
      {"Server1", "ZQ_ACCCON", {"LT", "LF"}}, {"Server12", "ZQ_ACCCON", {"LT", "LT"}},
      {"server1", "ZQ_REFCON", {"LF", "LT"}}, {"Server12", "ZQ_REFCON", {"LF", "LF"}},
      {"Nobody", "ZQ_ACCCON", {"LF", "LF"}},  {"", "ZQ_ACCCON", {"LT", "LF"}},
  };
  for (const auto& [peer, answer, flags] : cases) {
    slot(25) = rt::Value(peer);
    EXPECT_TRUE(call(answer).isNil());
    EXPECT_EQ((Lines{describe(field(1, 22)), describe(field(2, 22))}), flags) << peer << " " << answer;
  }
  var("ZQ_AS") = num(1);
  EXPECT_EQ(describe(call("ZQ_CONACC")), "LT");
  var("ZQ_AS") = num(2);
  EXPECT_EQ(describe(call("ZQ_CONACC")), "LF");
}

TEST_F(Level1Test, TheReceivingSideAsksWhatWasRequested) {
  defineServer("Client", {}, "");
  defineServer("T", {"RECV", "SAVEALL", "SAVE"}, "RECV");
  Lines seen;
  actions_["T.RECV"] = [&seen] {
    seen.push_back(describe(call("ZQ_RTCON")) + describe(call("ZQ_RTSD")) + describe(call("ZQ_RTSV")) + " " +
                   describe(call("ZQ_RVNAME")) + " " + describe(call("ZQ_GSSNAME")) +
                   describe(call("ZQ_GSSTYPE")) + describe(call("ZQ_GSSEV")));
    if (call("ZQ_RTCON").isTrue()) call("ZQ_ACCCON");
  };
  EXPECT_EQ(describe(call("ZQ_RVNAME")), "C");
  EXPECT_TRUE(call("ZQ_GVDEC").isNil());
  var("ZQ_AS") = num(1);
  defineConnection("C1", {"T"});
  select("C1");
  call("ZQ_CCONNECT");
  call("ZQ_CSV", {"SAVE"});
  call("ZQ_CSD", {"x"});
  EXPECT_EQ(seen, (Lines{"LTLFLF C CClientCSlaveC000", "LFLFLT CSAVE CClientCSlaveC000",
                         "LFLTLF CSAVE CClientCSlaveC000"}));
  // SAVE names both SAVEALL and SAVE: the last one that begins with it runs.
  EXPECT_EQ(trace_[2], "T.SAVE@2 k3 vSAVE");
}

TEST_F(Level1Test, TheSettersOfTheReceivingSide) {
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  call("ZQ_SICH", {" In "});
  call("ZQ_RECVETO", {"Recv "});
  call("ZQ_SENVETO", {num(3)});
  EXPECT_EQ(describe(field(1, 21)) + describe(field(1, 23)) + describe(field(1, 24)), "C In CRecv N3");
}

class ChannelTest : public MessagingTest {
 protected:
  void SetUp() override {
    MessagingTest::SetUp();
    // Server 1's DATA (its atom 2) comes first in ZQ_ATOMS.
    call("ZQ_NEWSERVER", {"Other", "Slave", "000"});
    setFlags(1, 1, 1);
    call("ZQ_NEWATOM", {"X"});
    call("ZQ_NEWATOM", {"DATA"});
    call("ZQ_NEWSHELL", {"K"});
    call("ZQ_NEWSUBSHELL", {"S"});
    defineServer("Server1", {}, "");  // its input channel IN: DATA, K, S, all with id 1
    setFlags(1, 1, 1);
    call("ZQ_NEWVAR", {"MSG_V", num(1), "stored"});
    setFlags(4, 3, 3);
    call("ZQ_NEWCHANNEL", {"UNFILLED"});
  }
};

TEST_F(ChannelTest, DataTakesTheAreaIdsOfTheFirstMatchesOfAnyServer) {
  call("ZQ_CSD", {"x"});  // not accepted: nothing
  field(2, 22) = true;
  defineConnection("C1", {"Server1"});
  select("C1");
  call("ZQ_CCONNECT");
  call("ZQ_CSD", {"x"});
  // The ids of server 1's DATA, K, S: a block of server 2 outside its own area.
  EXPECT_EQ(dataBlocks(), (Lines{"2:N2,N1,N1:Cx"}));
  EXPECT_EQ(describe(field(2, 7)), "N2");

  call("ZQ_SICH", {"unfilled"});
  call("ZQ_CSD", {"y"});
  call("ZQ_SICH", {"NONE"});
  call("ZQ_CSD", {"dropped"});
  EXPECT_EQ(dataBlocks(), (Lines{"2:N2,N1,N1:Cx", "2:U,U,U:Cy"}));
}

TEST_F(ChannelTest, OpenStoreAndClear) {
  // Two blocks in IN's own area (its atom id is 1 of server 1).
  for (const char* v : {"b1", "b2"})
    tableOf("ZQ_VARS").push(rt::makeList({num(2), num(1), num(1), num(1), num(9), num(2), "DATA_BLOCK", rt::Value(v)}));
  EXPECT_EQ(describe(call("ZQ_OPCH", {"NONE"})), "LF");
  EXPECT_EQ(describe(slot(1)), "N0");  // the selection stays as it was

  EXPECT_EQ(describe(call("ZQ_OPCH", {"in"})), "LT");
  EXPECT_EQ(describe(slot(1)) + describe(slot(2)) + describe(slot(3)), "CDATACKCS");
  EXPECT_EQ(describe(slot(4)), "A3");
  EXPECT_EQ(describe(var("MSG_V")), "Cstored");
  var("MSG_V") = "changed";
  call("ZQ_CLOSECH");
  EXPECT_EQ(describe(slot(4)), "A0");
  EXPECT_EQ(describe(tableOf("ZQ_VARS").at(1).list().at(8)), "Cchanged");
  call("ZQ_CLEARCH");  // after a close: nothing to delete
  EXPECT_EQ(tableOf("ZQ_VARS").size(), 3u);

  EXPECT_EQ(describe(call("ZQ_OPCH", {""})), "LT");  // the server's first channel
  call("ZQ_CLEARCH");
  EXPECT_TRUE(tableOf("ZQ_VARS").empty());
  EXPECT_EQ(describe(var("MSG_V")), "Cchanged");  // the variable remains

  // A channel whose area was never filled: no area, an empty domain.
  tableOf("ZQ_VARS").push(rt::makeList({num(2), {}, {}, {}, num(9), num(2), "DATA_BLOCK", "unset"}));
  EXPECT_EQ(describe(call("ZQ_OPCH", {"UNF"})), "LT");
  EXPECT_EQ(describe(slot(1)) + describe(slot(4)) + describe(slot(5)), "UA0N0");
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace zqtest
