// Level 3: the relay server "TCPIP" reached through the system object
// VSL3, its system circuit SYS_C1, the access points, and the server's
// start resistance.
#include <optional>
#include <string>

#include "rt/rt.h"
#include "zqlib/core/match.h"
#include "zqlib/firing/records.h"
#include "zqlib/messaging/records.h"
#include "zqlib/names.h"
#include "zqlib/sections.h"

namespace zqlib::messaging {
namespace {

using rt::Value;

Value call(std::string_view procedure, rt::CallArgs args = {}) {
  return rt::call(procedure, args);
}

// The firing loop calls it first, and before each resistance of a
// backward pass.
Value ZQ_SMSR(rt::Args& args) {
  setActiveField(firing::kStartResistance, args[1]);
  return {};
}

Value ZQ_DSAP(rt::Args& args) {
  append(pub::kAccessPoints, AccessPoint::make(args[1], args[2], args[3]));
  return {};
}

Value ZQ_SSAP(rt::Args& args) {
  const std::string sought = args.text(1, "ZQ_SSAP");
  const rt::List& points = table(pub::kAccessPoints);
  for (size_t i = 1; i <= points.size(); ++i) {
    std::optional<AccessPoint> p = viewOf<AccessPoint>(points.at(i));
    if (!p) return false;
    if (!trimmedNameEquals(p->serverName(), sought)) continue;
    const Value address = p->address(), port = p->port();
    call(name::kOop1, {"VSL3.SOCKET_ADDRESS", address});
    call(name::kOop1, {"VSL3.SOCKET_PORT", port});
    return true;
  }
  return false;
}

Value ZQ_STARTBIND(rt::Args&) {
  std::optional<Server> s = activeServer();
  if (s && call(name::kSsap, {s->name()}).isTrue()) {
    call(name::kOop2, {"VSL3.LISTEN()"});
    mem(kRelayUp) = true;
  }
  return {};
}

Value ZQ_ENDBIND(rt::Args&) { return {}; }

Value ZQ_L3STARTUP(rt::Args&) { return call(name::kIpCli); }

void open(const Section& s) {
  publicVar(pub::kFlag) = Value::integer(s.flag);
  publicVar(pub::kFlag2) = Value::integer(s.flag2);
  publicVar(pub::kFlag3) = Value::integer(s.flag3);
}

void area(const char* atom, const char* shell, const char* subshell) {
  call(name::kNewAtom, {atom});
  call(name::kNewShell, {shell});
  call(name::kNewSubshell, {subshell});
}

constexpr const char* kMethods[] = {"CONNECT", "SENDDATA", "DATAARRIVAL", "CLOSE",
                                    "STARTUP", "SENDVETO", "NEW_CONNECTION", "LISTEN"};

struct SystemBinding {
  const char* callText;
  const char* address;
};
constexpr SystemBinding kBindings[] = {
    {"muzSLC1()", "Circuits\\SYS_C1\\B1\\CONNECT"},
    {"muzSLC2()", "Circuits\\SYS_C1\\B1\\SENDDATA"},
    {"muzSLC3()", "Circuits\\SYS_C1\\B1\\DATAARRIVAL"},
    {"muzSLC4()", "Circuits\\SYS_C1\\B1\\CLOSE"},
    {"muzSLC5()", "Circuits\\SYS_C1\\B1\\STARTUP"},
    {"muzSLC7()", "Circuits\\SYS_C1\\B1\\SENDVETO"},
    {"muzSLC8()", "Circuits\\SYS_C1\\B1\\NEW_CONNECTION"},
    {"muzSLC9()", "Circuits\\SYS_C1\\B2\\MAIN"},
    {"muzSLC10()", "Circuits\\SYS_C1\\B1\\LISTEN"},
};

// The system part, in the active server. The flags stay at 4, 3 and 4.
Value ZQ_IPCLI(rt::Args&) {
  open(section::kData);
  call(name::kNewAtom, {"DATA"});
  call(name::kNewShell, {"K"});
  call(name::kNewSubshell, {"S"});
  call(name::kNewSubshell, {"P"});
  call(name::kNewVar, {"MYCON", Value::integer(1), Value()});
  call(name::kNewSubshell, {"D"});
  call(name::kNewSubshell, {"F"});
  call(name::kNewShell, {"L"});
  call(name::kNewSubshell, {"S"});
  for (const char* attribute : {"Socket_Address", "Socket_Port", "DATASTR", "Feedback", "MultiSend"})
    call(name::kNewVar, {attribute, Value::integer(1), Value()});

  open(section::kCircuits);
  call(name::kSmsr, {"CIRCUITS\\SYS_C1\\B1\\STARTUP"});
  call(name::kNewCircuit, {"SYS_C1"});
  call(name::kNewBranch, {"B1"});
  call(name::kBpato, {Value::integer(0)});
  for (const char* method : kMethods) call(name::kNResis, {method});
  call(name::kNewBranch, {"B2"});
  call(name::kBpato, {Value::integer(0)});
  call(name::kNResis, {"MAIN"});

  publicVar(pub::kFlag3) = Value::integer(section::kVetosAndChannels.flag3);  // ZQ_FLAG3 alone
  call(name::kNewVeto, {"DATA_ARRIVAL"});
  call(name::kVType, {"GENERAL"});
  call(name::kNewCircuit, {"SYS_C1"});
  call(name::kNewBranch, {"B1"});
  call(name::kNResis, {"DATAARRIVAL"});
  call(name::kNewChannel, {"MY_INPUT_CHANNEL"});
  call(name::kChType, {"Input"});
  area("DATA", "K", "S");
  call(name::kNewChannel, {"MY_OUTPUT_CHANNEL"});
  call(name::kChType, {"Output"});
  area("DATA", "K", "D");

  publicVar(pub::kFlag3) = Value::integer(section::kConnections.flag3);
  call(name::kNewConnection, {"MYCON"});
  call(name::kConType, {Value::integer(1)});
  call(name::kConSet, {"MY_INPUT_CHANNEL", Value::integer(1)});
  call(name::kConSet, {"MY_OUTPUT_CHANNEL", Value::integer(2)});
  area("DATA", "K", "P");
  call(name::kConSet, {"MYCON", Value::integer(8)});
  call(name::kConServer, {"TCPIP"});

  for (const SystemBinding& b : kBindings) call(name::kNewR, {b.callText, b.address});
  call(name::kCallR, {"Circuits\\SYS_C1\\B2\\MAIN"});
  return {};
}

// The level-3 procedures switch level 3 off for the length of their
// method call, so that the client operations the method makes take the
// queue route to the relay server.
template <class Body>
Value withLevel3Off(Body body) {
  mem(kLevel3) = false;
  body();
  mem(kLevel3) = true;
  return {};
}

Value ZQ_L3CON(rt::Args&) {
  return withLevel3Off([] { call(name::kOop2, {"VSL3.CONNECT()"}); });
}

Value ZQ_L3DIS(rt::Args&) {
  return withLevel3Off([] { call(name::kOop2, {"VSL3.CLOSE()"}); });
}

Value ZQ_L3SD(rt::Args& args) {
  const Value value = args[1];
  return withLevel3Off([&] {
    call(name::kOop1, {"VSL3.DATASTR", value});
    call(name::kOop2, {"VSL3.SENDDATA()"});
  });
}

Value ZQ_L3SV(rt::Args& args) {
  const Value veto = args[1];
  return withLevel3Off([&] {
    call(name::kOop1, {"VSL3.DATASTR", veto});
    call(name::kOop2, {"VSL3.SENDVETO()"});
  });
}

bool asMethod() { return call(name::kCasMethod).isTrue(); }

Value attribute(const char* expression) { return call(name::kOop2, {expression}); }

// The relay's connection "MYCON", connected, with the access point's
// address and port sent first.
void connectRelay() {
  call(name::kScc, {"DATA", "K", "P", "MYCON"});
  call(name::kCConnect);
  call(name::kCsd, {attribute("VSL3.SOCKET_ADDRESS")});
  call(name::kCsd, {attribute("VSL3.SOCKET_PORT")});
}

// CONNECT
Value MUZSLC1(rt::Args&) {
  if (!asMethod()) return {};
  connectRelay();
  call(name::kCsv, {"CONNECT"});
  return {};
}

// SENDDATA
Value MUZSLC2(rt::Args&) {
  if (!asMethod()) return {};
  call(name::kCsd, {attribute("VSL3.DATASTR")});
  call(name::kCsv, {"SENDDATA"});
  return {};
}

// DATAARRIVAL, the target of the veto DATA_ARRIVAL
Value MUZSLC3(rt::Args&) { return {}; }

// CLOSE
Value MUZSLC4(rt::Args&) {
  call(name::kCsv, {"CLOSE"});
  call(name::kCDisconnect);
  return {};
}

// The shared-folder path: the whole of "VETOPATH.TXT" in the current
// directory, without an end-of-file mark and without blanks, tabs and line
// ends around it; "" when it cannot be read.
std::string vetoPath() {
  std::string text = rt::readFile("VETOPATH.TXT");
  if (!text.empty() && text.back() == '\x1A') text.pop_back();
  size_t b = 0, e = text.size();
  while (b < e && rt::isLeadBlank(text[b])) ++b;
  while (e > b && rt::isLeadBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// STARTUP, also the server's start resistance
Value MUZSLC5(rt::Args&) {
  const std::string path = vetoPath();
  call(name::kSvsl, {"2"});
  call(name::kSvsp, {path});
  return {};
}

// SENDVETO
Value MUZSLC7(rt::Args&) {
  if (!asMethod()) return {};
  call(name::kCsd, {attribute("VSL3.DATASTR")});
  call(name::kCsv, {"SENDVETO"});
  return {};
}

// NEW_CONNECTION
Value MUZSLC8(rt::Args&) {
  if (call(name::kRtCon).isTrue()) {
    rt::consoleLine("THERE ARE CONNECTION");
    call(name::kAccCon);
  }
  return {};
}

// MAIN: the class and object VSL3, started.
Value MUZSLC9(rt::Args&) {
  call(name::kNClass, {"VSL3", Value(), "DATA:L:S", "SYS_C1\\B1"});
  call(name::kOop2, {"VSL3.STARTUP()"});
  call(name::kOop1, {"VSL3.FEEDBACK", false});
  call(name::kOop1, {"VSL3.MULTISEND", false});
  return {};
}

// LISTEN: a connect request to the relay with this server's own address
// and port, "BIND" and the two options.
Value MUZSLC10(rt::Args&) {
  connectRelay();
  call(name::kCsv, {"BIND"});
  call(name::kCsv, {attribute("VSL3.MULTISEND").isTrue() ? "MULTISENDON" : "MULTISENDOFF"});
  call(name::kCsv, {attribute("VSL3.FEEDBACK").isTrue() ? "FEEDBACKON" : "FEEDBACKOFF"});
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_SMSR", ZQ_SMSR},         {"ZQ_DSAP", ZQ_DSAP},           {"ZQ_SSAP", ZQ_SSAP},
    {"ZQ_STARTBIND", ZQ_STARTBIND}, {"ZQ_ENDBIND", ZQ_ENDBIND},   {"ZQ_L3STARTUP", ZQ_L3STARTUP},
    {"ZQ_IPCLI", ZQ_IPCLI},       {"ZQ_L3CON", ZQ_L3CON},         {"ZQ_L3DIS", ZQ_L3DIS},
    {"ZQ_L3SD", ZQ_L3SD},         {"ZQ_L3SV", ZQ_L3SV},           {"MUZSLC1", MUZSLC1},
    {"MUZSLC2", MUZSLC2},         {"MUZSLC3", MUZSLC3},           {"MUZSLC4", MUZSLC4},
    {"MUZSLC5", MUZSLC5},         {"MUZSLC7", MUZSLC7},           {"MUZSLC8", MUZSLC8},
    {"MUZSLC9", MUZSLC9},         {"MUZSLC10", MUZSLC10},
};

}  // namespace

extern const rt::ProcTable kLevel3Procs = kProcs;

}  // namespace zqlib::messaging
