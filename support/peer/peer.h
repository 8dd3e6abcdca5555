// A server started in a process of its own, as the messaging tests and the
// messaging benchmark start one: the process with a line to talk over, a
// fresh runtime at level 2 on a shared folder, and the server it defines.
#pragma once

#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/rt.h"

namespace peer {

// A process of its own that runs `body` and ends with its result; the two
// ends exchange lines.
class Process {
 public:
  explicit Process(std::function<int(Process&)> body);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  void send(const std::string& line);
  // The next line; "" when the other end has gone or `ms` have passed (-1:
  // no end to the wait).
  std::string receive(int ms = 20000);
  // Whether a line is waiting (or the other end has gone) within `ms`.
  bool readable(int ms) const;
  void kill();
  int wait();  // exit code, or 128 + signal

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffered_;
};

// A fresh runtime, in a process forked for it: the module of `procs` first,
// then ZQLIB, the table layer and the built-in functions; ZQ_ON, and
// transport level 2 on `folder`.
void startRuntime(std::string_view module, std::initializer_list<rt::ProcDef> procs, const std::string& folder);

// A console that counts the rows a refused lock cost ("Lock Process
// Failed") and answers every key wait.
struct RefusalCount : rt::Console {
  int refusals = 0;
  void write(std::string_view bytes) override { refusals += bytes.find("Lock Process Failed") != std::string_view::npos; }
  int waitKey() override { return 13; }
};

// A server, made active.
struct ServerDefinition {
  std::string name;
  // The call text bound to the one resistance of the firing loop,
  // Circuits\Main\B\STEP, switched on; none when empty.
  std::string step;
  // Vetos by name, each with the call text bound to its target
  // Circuits\Vetos\B\<name>. The first is the receive veto; with them the
  // server has an input channel IN on its area DATA, K, S.
  std::vector<std::pair<std::string, std::string>> vetos;
  // The targets of its connection C1; no connection when none.
  std::optional<std::vector<std::string>> connection;
};
void defineServer(const ServerDefinition& server);
// A connection of the active server keyed DATA, K, P, <name>, with its
// targets.
void defineConnection(const std::string& name, const std::vector<std::string>& targets);

}  // namespace peer
