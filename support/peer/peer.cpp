/*
 * Forks a child joined to its parent by two pipes that carry text lines, and builds a messaging
 * server out of library calls. The body given to Process runs in the child with its own ends of
 * the pipes. There startRuntime must come before defineServer, which needs the registered
 * procedures; defineConnection can add further connections afterwards.
 */
#include "peer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "dbf/dbf.h"
#include "zqlib/sections.h"
#include "zqlib/zqlib.h"

namespace peer {

Process::Process(std::function<int(Process&)> body) {
  int down[2], up[2];
  if (::pipe(down) != 0 || ::pipe(up) != 0) std::abort();
  pid_ = ::fork();
  // The child never leaves this constructor: _exit ends it with the body's result, without running
  // the exit handlers it inherited from the parent.
  if (pid_ == 0) {
    ::close(down[1]);
    ::close(up[0]);
    in_ = down[0];
    out_ = up[1];
    ::_exit(body(*this));
  }
  ::close(down[0]);
  ::close(up[1]);
  in_ = up[0];
  out_ = down[1];
}

Process::~Process() {
  // Closing the write end first lets a child that is blocked in receive see the end of input and
  // finish; waiting first could hang both sides.
  if (pid_ > 0) {
    ::close(out_);
    out_ = -1;
    wait();
  }
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
}

void Process::send(const std::string& line) {
  const std::string l = line + "\n";
  if (::write(out_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) std::abort();
}

bool Process::readable(int ms) const {
  // A line already taken into the buffer is invisible to poll, so it has to be looked for here.
  if (buffered_.find('\n') != std::string::npos) return true;
  pollfd p{in_, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

std::string Process::receive(int ms) {
  for (;;) {
    if (size_t nl = buffered_.find('\n'); nl != std::string::npos) {
      std::string line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return line;
    }
    // On a timeout an unfinished line stays in the buffer, and a later call completes it.
    if (!readable(ms)) return "";
    char buf[512];
    const ssize_t n = ::read(in_, buf, sizeof buf);
    if (n <= 0) return "";
    buffered_.append(buf, static_cast<size_t>(n));
  }
}

void Process::kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int Process::wait() {
  int status = 0;
  if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
  // Forgetting the id keeps a later kill or wait, and the destructor, from acting on a process
  // that is already reaped.
  pid_ = -1;
  // A child ended by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void startRuntime(std::string_view module, std::initializer_list<rt::ProcDef> procs, const std::string& folder) {
  rt::resetForTests();
  rt::registerModule(module, procs);
  zqlib::registerModule();
  dbf::registerModule();
  rt::registerBuiltins();
  rt::call("ZQ_ON");
  rt::call("ZQ_SVSL", {"2"});
  rt::call("ZQ_SVSP", {rt::Value(folder)});
}

namespace {

// Sets the flags that select a section; each group of definitions below is preceded by its own
// call.
void open(const zqlib::Section& s) {
  rt::assign("ZQ_FLAG", rt::Value::integer(s.flag));
  rt::assign("ZQ_FLAG2", rt::Value::integer(s.flag2));
  rt::assign("ZQ_FLAG3", rt::Value::integer(s.flag3));
}

void area(const char* atom, const char* shell, const char* subshell) {
  rt::call("ZQ_NEWATOM", {atom});
  rt::call("ZQ_NEWSHELL", {shell});
  rt::call("ZQ_NEWSUBSHELL", {subshell});
}

}  // namespace

void defineServer(const ServerDefinition& server) {
  rt::call("ZQ_NEWSERVER", {rt::Value(server.name), "Slave", "000"});
  if (!server.vetos.empty()) {
    open(zqlib::section::kData);
    area("DATA", "K", "S");
  }
  if (!server.step.empty()) {
    open(zqlib::section::kCircuits);
    rt::call("ZQ_NEWCIRCUIT", {"Main"});
    rt::call("ZQ_MSWITCH", {"ON"});
    rt::call("ZQ_NEWBRANCH", {"B"});
    rt::call("ZQ_BSWITCH", {"ON"});
    rt::call("ZQ_NRESIS", {"STEP"});
    rt::call("ZQ_NEWR", {rt::Value(server.step), "Circuits\\Main\\B\\STEP"});
  }
  if (!server.vetos.empty()) {
    open(zqlib::section::kVetosAndChannels);
    // A veto named V gets its call text bound to Circuits\Vetos\B\V, so the name must be the same
    // in ZQ_NRESIS and in the address.
    for (const auto& [name, callText] : server.vetos) {
      rt::call("ZQ_NEWVETO", {rt::Value(name)});
      rt::call("ZQ_NEWCIRCUIT", {"Vetos"});
      rt::call("ZQ_NEWBRANCH", {"B"});
      rt::call("ZQ_NRESIS", {rt::Value(name)});
      rt::call("ZQ_NEWR", {rt::Value(callText), rt::Value("Circuits\\Vetos\\B\\" + name)});
    }
    rt::call("ZQ_NEWCHANNEL", {"IN"});
    area("DATA", "K", "S");
    rt::call("ZQ_RECVETO", {rt::Value(server.vetos.front().first)});
    rt::call("ZQ_SICH", {"IN"});
  }
  // An empty list still defines C1, without targets; only an absent one skips it.
  if (server.connection) defineConnection("C1", *server.connection);
}

void defineConnection(const std::string& name, const std::vector<std::string>& targets) {
  open(zqlib::section::kConnections);
  rt::call("ZQ_NEWCONNECTION", {rt::Value(name)});
  area("DATA", "K", "P");
  rt::call("ZQ_CONSET", {rt::Value(name), rt::Value::integer(8)});
  for (const std::string& t : targets) rt::call("ZQ_CONSERVER", {rt::Value(t)});
}

}  // namespace peer
