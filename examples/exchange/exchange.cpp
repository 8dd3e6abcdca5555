// Two servers in two processes exchanging data at transport level 2, through
// the shared tables of a folder made with zq-tables:
//
//   zq-tables FOLDER
//   example_exchange receiver FOLDER &     # prints "Receiver: ready" first
//   example_exchange sender FOLDER hello world
//
// The receiver has to be polling before the sender connects: rows that were
// in the queue before a server's first poll are never its own. Each server
// runs in its firing loop; each cycle polls one row of the queue, then calls
// the one resistance Circuits\Main\Main\Step. The receiver accepts the
// connect request in its receive veto and answers each text with the text
// in upper case. Once every answer is in, the sender calls the receiver's
// veto DONE, which ends the receiver's loop; then it disconnects and ends
// its own.
#include <cstdio>
#include <string>
#include <vector>

#include "start.h"

namespace {

namespace section = zqlib::section;
using rt::call;

std::string gFolder;
std::vector<std::string> gTexts;  // what the sender sends

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The atom, shell and subshell builders, whose meaning the section gives.
void area(const char* atom, const char* shell, const char* subshell) {
  call("ZQ_NEWATOM", {atom});
  call("ZQ_NEWSHELL", {shell});
  call("ZQ_NEWSUBSHELL", {subshell});
}

// A server at level 2 on the folder, with the area INBOX, K, S that its
// input channel IN takes the data blocks into, and a loop of one resistance
// bound to `step`.
void defineServer(const char* name, const char* step) {
  call("ZQ_SVSL", {"2"});
  call("ZQ_SVSP", {rt::Value(gFolder)});
  call("ZQ_NEWSERVER", {name, "Slave", "000"});
  example::open(section::kData);
  area("INBOX", "K", "S");
  example::open(section::kCircuits);
  call("ZQ_NEWCIRCUIT", {"Main"});
  call("ZQ_MSWITCH", {"ON"});
  call("ZQ_NEWBRANCH", {"Main"});
  call("ZQ_BSWITCH", {"ON"});
  call("ZQ_NRESIS", {"Step"});
  call("ZQ_NEWR", {step, "Circuits\\Main\\Main\\Step"});
  example::open(section::kVetosAndChannels);
  call("ZQ_NEWCHANNEL", {"IN"});
  area("INBOX", "K", "S");
  call("ZQ_SICH", {"IN"});
}

// A veto: its target resistance, named in the vetos' section, is bound to
// the function-call text `handler`.
void defineVeto(const char* name, const char* handler) {
  call("ZQ_NEWVETO", {name});
  call("ZQ_NEWCIRCUIT", {"Vetos"});
  call("ZQ_NEWBRANCH", {"Main"});
  call("ZQ_NRESIS", {name});
  call("ZQ_NEWR", {handler, rt::Value(std::string("Circuits\\Vetos\\Main\\") + name)});
}

// The texts of the data blocks in the input channel, which are then deleted.
std::vector<std::string> takeInput() {
  std::vector<std::string> texts;
  call("ZQ_OPCH", {"IN"});
  const int64_t entries = call("ZQ_AEC").asInt();
  call("ZQ_GTFE");
  for (int64_t i = 0; i < entries; ++i, call("ZQ_GTNE"))
    if (call("ZQ_ENAME").textOrEmpty() == "DATA_BLOCK") texts.push_back(call("ZQ_EVALUE").textOrEmpty());
  call("ZQ_CLEARCH");
  return texts;
}

// ---- The receiver ---------------------------------------------------------------

rt::Value RECEIVER(rt::Args&) {
  defineServer("Receiver", "RECEIVERSTEP()");
  defineVeto("RECV", "ONREQUEST()");
  defineVeto("DONE", "ONDONE()");
  call("ZQ_RECVETO", {"RECV"});
  call("ZQ_FIREON");
  return {};
}

// The receive veto: every request passes it first.
rt::Value ONREQUEST(rt::Args&) {
  if (call("ZQ_RTCON").isTrue()) {
    say("Receiver: connect request from " + rt::allTrim(call("ZQ_GSSNAME").textOrEmpty()));
    call("ZQ_ACCCON");
  }
  return {};
}

rt::Value ONDONE(rt::Args&) {
  say("Receiver: veto DONE");
  call("ZQ_SHUTDOWN");
  return {};
}

rt::Value RECEIVERSTEP(rt::Args&) {
  static bool ready = false;
  if (!ready) say("Receiver: ready");
  ready = true;
  for (const std::string& text : takeInput()) {
    say("Receiver: got \"" + text + "\"");
    call("ZQ_CSD", {rt::upper(text)});
  }
  return {};
}

// ---- The sender -------------------------------------------------------------------

rt::Value SENDER(rt::Args&) {
  defineServer("Sender", "SENDERSTEP()");
  example::open(section::kConnections);
  call("ZQ_NEWCONNECTION", {"LINK"});
  area("LINK", "K", "P");  // the key that ZQ_SCC selects it by
  call("ZQ_CONSET", {"LINK", example::num(8)});
  call("ZQ_CONSERVER", {"Receiver"});
  call("ZQ_FIREON");
  return {};
}

rt::Value SENDERSTEP(rt::Args&) {
  static enum { kConnect, kWaiting, kDone } stage = kConnect;
  static size_t answers = 0;
  if (stage == kConnect) {
    call("ZQ_SCC", {"LINK", "K", "P", "LINK"});
    call("ZQ_CCONNECT");
    say("Sender: connect request to Receiver");
    for (const std::string& text : gTexts) {
      call("ZQ_CSD", {rt::Value(text)});
      say("Sender: sent \"" + text + "\"");
    }
    stage = kWaiting;
  }
  for (const std::string& text : takeInput()) {
    say("Sender: got \"" + text + "\"");
    ++answers;
  }
  if (stage == kWaiting && answers == gTexts.size()) {
    call("ZQ_CSV", {"DONE"});
    call("ZQ_CDISCONNECT");
    say("Sender: disconnected");
    call("ZQ_SHUTDOWN");
    stage = kDone;
  }
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"RECEIVER", RECEIVER}, {"ONREQUEST", ONREQUEST}, {"ONDONE", ONDONE}, {"RECEIVERSTEP", RECEIVERSTEP},
    {"SENDER", SENDER},     {"SENDERSTEP", SENDERSTEP},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string role = argc > 2 ? argv[1] : "";
  if (role != "receiver" && role != "sender") {
    std::fprintf(stderr, "usage: %s receiver FOLDER | sender FOLDER TEXT...\n", argv[0]);
    return 2;
  }
  gFolder = argv[2];
  gTexts.assign(argv + 3, argv + argc);
  example::startRuntime("EXCHANGE", kProcs);
  call(role == "receiver" ? "RECEIVER" : "SENDER");
  return 0;
}
