// Shared by the messaging tests: servers with vetos bound to a recording
// procedure, connections, the shared tables made by the project's command
// and read back by python3-dbf, and server processes of their own (started
// as the messaging benchmark starts them, support/peer).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "peer.h"
#include "support.h"

namespace zqtest {

using Lines = std::vector<std::string>;

// Creates "ZQ1.DBF" and "ZQ2.DBF" in a folder with zq-tables; its output.
std::string makeSharedTables(const std::string& folder);
// The rows of "ZQ2.DBF" as python3-dbf reads them: the deletion mark ("*"
// or " "), then the six fields with their trailing blanks cut, all joined
// by "|".
Lines queueRows(const std::string& folder);

class MessagingTest : public ZqTest {
 public:
  static rt::Value& field(int64_t server, int field);

  // Every veto call: "<server>.<veto>@<active server> k<request kind>",
  // with " v<requested veto>" for a veto call.
  Lines trace_;
  // What a veto does when it runs, by its "<server>.<veto>" tag.
  std::map<std::string, std::function<void()>> actions_;

 protected:
  void SetUp() override;
  void TearDown() override;

  // A server with the vetos named, each bound to VETO("<server>.<veto>")
  // at the address Circuits\C\B\<veto>, a receive veto, and an input
  // channel "IN" on the area DATA, K, S that the server defines too.
  static void defineServer(const std::string& name, const std::vector<std::string>& vetos,
                           const std::string& receiveVeto);
  // A connection of the active server keyed DATA, K, P, <name> with its
  // targets.
  static void defineConnection(const std::string& name, const std::vector<std::string>& targets);
  static rt::Value select(const std::string& connection) { return call("ZQ_SCC", {"DATA", "K", "P", rt::Value(connection)}); }
  static rt::Value& slot(int n) { return tableOf("ZQ_SYSMEM").at(static_cast<size_t>(n)); }
  // The data blocks in ZQ_VARS, each as "<server>:<atom>,<shell>,<subshell>:<value described>".
  static Lines dataBlocks();
};

using peer::Process;

// The lines a process tells until one that begins with `prefix`, which goes
// into `last` ("" when the process stopped answering, or told nothing for
// `ms`).
Lines linesUntil(Process& p, const std::string& prefix, std::string& last, int ms = 20000);

// A server of its own in a process of its own, with a veto RECV (its
// receive veto, which accepts connect requests when asked to) and a veto V,
// an input channel IN, a connection C1 to the targets given, and a firing
// loop whose one resistance takes the test's commands. Each "poll" lets one
// firing cycle run, and with it one poll of the queue.
// With `freeRunning` the loop takes no commands: each cycle that moved the
// queue cursor tells "cursor <field 27> blocks <data blocks held>".
// With `connections` it takes none either, and tells nothing of its vetos:
// it acts on the queue until it has accepted that many connections and
// every one of them is disconnected again, then tells "blocks <the data
// blocks' values, joined by ",">" and ends; with `tightLoop` its polls are
// ZQ_CVSER called in a loop of its own instead of its firing loop's.
struct ServerSetup {
  std::string name;
  std::string folder;
  Lines targets;
  bool accept = true;
  bool freeRunning = false;
  int connections = 0;
  bool tightLoop = false;
};
// In a forked process: a fresh runtime with ZQLIB, its console lines and
// its errors told to the other end ("console ...", "error <code> ..."), at
// level 2 on `folder`.
void runtimeOfItsOwn(Process& self, const std::string& folder, std::initializer_list<rt::ProcDef> procs);

class ServerProcess {
 public:
  explicit ServerProcess(ServerSetup setup);
  // One command ("connect", "data <text>", "veto <name>", "disconnect",
  // "sends <n>": n data rows "<server name> <i>" for i from 0, as fast as
  // it can; "blocks", "accepted"), and its reply: "ok", or the data blocks'
  // values, or the accepted-connection list, joined by ",".
  std::string command(const std::string& line);
  // One firing cycle; what the vetos and the console told meanwhile:
  // "veto <tag> k<kind> v<requested veto> peer=<peer name trimmed>",
  // "console <line>", "error <code> <description>".
  Lines poll();
  // Shuts the server down; its exit code.
  int quit();
  Process& process() { return process_; }

 private:
  Process process_;
  Lines waitFor(const std::string& last);
};

}  // namespace zqtest
