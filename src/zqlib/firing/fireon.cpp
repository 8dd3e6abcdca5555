// ZQ_FIREON: the run loop of the active server.
//
// Every handler the loop calls may change anything: append records, switch
// circuits, make another server active, nest a loop of its own. So the loop
// reads ZQ_AS, the flags and the table lengths again at each test, holds no
// record across a call, and relies only on table indexes, which stay valid
// because nothing removes records from these tables.
#include <string>

#include "dbf/dbf.h"
#include "rt/rt.h"
#include "zqlib/firing/records.h"
#include "zqlib/messaging/records.h"
#include "zqlib/names.h"

namespace zqlib::firing {
namespace {

// A text counts as set when something is left after trimming.
bool isSet(const rt::Value& v) { return v.isText() && !rt::trimView(v.text()).empty(); }

// A switch is on when, trimmed and upper-cased, it begins with "ON".
bool isOn(const rt::Value& v) {
  if (!v.isText()) return false;
  const std::string_view t = rt::trimView(v.text());
  return t.size() >= 2 && rt::upperAscii(t[0]) == 'O' && rt::upperAscii(t[1]) == 'N';
}

// A flag of the server active at the moment of the test.
bool activeFlag(int field) {
  std::optional<Server> s = activeServer();
  return s && s->field(field).isTrue();
}

bool shutdownSet() { return activeFlag(kShutdown); }
bool restartSet() { return activeFlag(kRestart); }

int direction() {
  std::optional<Server> s = activeServer();
  if (!s || !s->field(kDirection).isNumber()) return 0;
  const double d = s->field(kDirection).asDouble();
  for (int n : {kDown, kUp, kDownUp, kUpDown})
    if (d == n) return n;
  return 0;
}

// Records that do not match call nothing, so the flag tests after each of
// them find what the test after the last record that did find (false, or
// the loop would have left): skipping them to the next candidate gives what
// testing each would, and ZQ_AS stays as read at the start. A damaged
// record is a candidate, so that taking its view reports it.
template <class View, class Match>
size_t nextCandidate(size_t from, Match match) {
  const rt::List& t = std::as_const(table(View::kTable));
  const rt::Value server = activeNumber();
  size_t i = from;
  for (; i <= t.size(); ++i) {
    const rt::Value& rec = t.at(i);
    if (!rec.isList() || rec.list().size() < View::kFields || match(rec.list(), server)) break;
  }
  return i;
}

// The same downward; 0 when there is none.
template <class View, class Match>
size_t previousCandidate(size_t from, Match match) {
  const rt::List& t = std::as_const(table(View::kTable));
  const rt::Value server = activeNumber();
  size_t i = std::min(from, t.size());
  for (; i >= 1; --i) {
    const rt::Value& rec = t.at(i);
    if (!rec.isList() || rec.list().size() < View::kFields || match(rec.list(), server)) break;
  }
  return i;
}

// Whether a record belongs to the server, and a branch or a resistance to
// the circuit and branch being fired.
bool ownedBy(const rt::List& c, const rt::Value& server) { return sameNumber(c.at(1), server); }

// The view of the record at a table index. Indexes come from lengths read
// earlier; a table that application code replaced by a shorter one is a
// bound error.
template <class View>
std::optional<View> recordAt(size_t i) {
  const rt::List& t = std::as_const(table(View::kTable));
  if (i > t.size()) {
    raiseDamaged(View::kTable);
    return std::nullopt;
  }
  return viewOf<View>(t.at(i));
}

// What one visit reads of its circuit, once.
struct Visit {
  rt::Value id, name, monitor;
  bool hasMonitor;
};

// What the passes read of their branch, once per branch index.
struct BranchInPass {
  rt::Value id;
  std::string addressHead;  // "Circuits\" circuit "\" branch "\", the names as stored
};

bool inCircuit(const rt::List& b, const rt::Value& server, const Visit& v) {
  return ownedBy(b, server) && sameNumber(b.at(2), v.id);
}

bool inBranch(const rt::List& r, const rt::Value& server, const Visit& v, const BranchInPass& b) {
  return inCircuit(r, server, v) && sameNumber(r.at(3), b.id);
}

class Loop {
 public:
  explicit Loop(rt::Value start) : start_(std::move(start)), hasStart_(isSet(start_)) {}

  void run();

 private:
  // Each returns true when the loop is to return.
  bool visit(size_t c);
  bool branchLoop(const Visit& v);
  bool forward(const Visit& v, const BranchInPass& b);
  bool backward(const Visit& v, const BranchInPass& b);

  // The resistance of index r, if it is one of the branch's: its address.
  std::optional<rt::Value> resistance(size_t r, const Visit& v, const BranchInPass& b);

  // The source line of each call shows in the error report.
  static void callR(const rt::Value& address, int line) {
    rt::setLine(line);
    rt::call(name::kCallR, {address});
  }
  static void doEvents(int line) {
    rt::setLine(line);
    rt::call(name::kDoEvents);
  }
  void poll();

  const rt::Value start_;
  const bool hasStart_;
};

void Loop::run() {
  if (hasStart_) callR(start_, __LINE__);
  rt::setLine(__LINE__);
  if (!rt::call(name::kSysWork).isTrue()) return;
  if (table(pub::kCircuits).empty()) return;
  for (;;) {
    doEvents(__LINE__);
    poll();
    for (size_t c = 1; c <= table(pub::kCircuits).size(); ++c) {
      if (visit(c)) return;
      if (restartSet()) {
        activeServer()->setField(kRestart, false);
        c = 0;
        continue;
      }
      c = nextCandidate<Circuit>(c + 1, ownedBy) - 1;
    }
    // Only a visit of the active server's own circuit tests for a shutdown.
    // A cycle without one (the server owns no circuit, or a handler left a
    // server active that owns none) tests here, or it could never end.
    if (!activeServer() || shutdownSet()) return;
  }
}

// The application's work area and record are kept around the poll, which
// may select and close the queue table.
void Loop::poll() {
  const std::string alias = dbf::alias();
  const int64_t record = dbf::recNo();
  mem(kPolling) = true;
  mem(kPollAlias) = alias;
  mem(kPollRecord) = rt::Value::integer(record);
  rt::setLine(__LINE__);
  rt::call(name::kCvSer);
  mem(kPolling) = false;
  mem(kPollAlias) = "";
  mem(kPollRecord) = rt::Value::integer(0);
  if (!alias.empty() && dbf::selectAlias(alias)) dbf::goTo(record);
}

bool Loop::visit(size_t c) {
  std::optional<Circuit> circuit = recordAt<Circuit>(c);
  if (!circuit || !circuit->ownedBy(activeNumber())) return false;
  const Visit v{circuit->id(), circuit->name(), circuit->monitor(), isSet(circuit->monitor())};
  const rt::Value switchText = circuit->switchText();
  circuit.reset();
  mem(kFiredCircuit) = v.name;
  mem(kFiredBranch) = "No branch";
  mem(kFiredResistance) = "No resistance";
  if (v.hasMonitor) callR(v.monitor, __LINE__);
  if (shutdownSet()) return true;
  if (table(pub::kBranches).empty() || !isOn(switchText)) return false;
  return branchLoop(v);
}

bool Loop::branchLoop(const Visit& v) {
  const auto candidate = [&v](const rt::List& b, const rt::Value& server) { return inCircuit(b, server, v); };
  for (size_t i = 1; i <= table(pub::kBranches).size(); ++i) {
    const int d = direction();
    std::optional<Branch> branch = recordAt<Branch>(i);
    if (branch && inCircuit(*branch->list(), activeNumber(), v)) {
      const BranchInPass b{branch->id(), "Circuits\\" + v.name.textOrEmpty() + "\\" +
                                             branch->name().textOrEmpty() + "\\"};
      const rt::Value switchText = branch->switchText();
      mem(kFiredBranch) = branch->name();
      branch.reset();
      if (!table(pub::kBranchResistances).empty() && isOn(switchText)) {
        if ((d == kDown || d == kDownUp) && forward(v, b)) return true;
        if ((d == kUp || d == kDownUp || d == kUpDown) && backward(v, b)) return true;
      }
    }
    if (restartSet()) return false;
    i = nextCandidate<Branch>(i + 1, candidate) - 1;
  }
  return false;
}

std::optional<rt::Value> Loop::resistance(size_t r, const Visit& v, const BranchInPass& b) {
  std::optional<BranchResistance> res = recordAt<BranchResistance>(r);
  if (!res || !inBranch(*res->list(), activeNumber(), v, b)) return std::nullopt;
  mem(kFiredResistance) = res->name();
  return rt::Value(b.addressHead + res->name().textOrEmpty());
}

// Per resistance: the monitor, the resistance, the monitor, the idle
// resistances, each followed by a shutdown test.
bool Loop::forward(const Visit& v, const BranchInPass& b) {
  const auto candidate = [&](const rt::List& r, const rt::Value& server) { return inBranch(r, server, v, b); };
  for (size_t r = 1; r <= table(pub::kBranchResistances).size(); ++r) {
    if (std::optional<rt::Value> address = resistance(r, v, b)) {
      if (shutdownSet()) return true;
      if (v.hasMonitor) callR(v.monitor, __LINE__);
      if (shutdownSet()) return true;
      callR(*address, __LINE__);
      if (shutdownSet()) return true;
      if (v.hasMonitor) callR(v.monitor, __LINE__);
      if (shutdownSet()) return true;
      doEvents(__LINE__);
      if (shutdownSet()) return true;
    }
    if (restartSet()) return false;
    r = nextCandidate<BranchResistance>(r + 1, candidate) - 1;
  }
  return false;
}

// Over the resistances there were when it began, last first: the start
// resistance, the resistance, the monitor and the idle resistances, with
// one shutdown test after them.
bool Loop::backward(const Visit& v, const BranchInPass& b) {
  const auto candidate = [&](const rt::List& r, const rt::Value& server) { return inBranch(r, server, v, b); };
  for (size_t r = table(pub::kBranchResistances).size(); r >= 1; --r) {
    if (std::optional<rt::Value> address = resistance(r, v, b)) {
      if (hasStart_) callR(start_, __LINE__);
      callR(*address, __LINE__);
      if (v.hasMonitor) callR(v.monitor, __LINE__);
      doEvents(__LINE__);
      if (shutdownSet()) return true;
    }
    if (restartSet()) return false;
    r = previousCandidate<BranchResistance>(r - 1, candidate) + 1;
  }
  return false;
}

rt::Value ZQ_FIREON(rt::Args&) {
  std::optional<Server> server = activeServer();
  if (!server) return {};
  Loop loop(server->field(messaging::kStartResistance));
  server.reset();
  loop.run();
  return {};
}

constexpr rt::ProcDef kProcs[] = {{"ZQ_FIREON", ZQ_FIREON}};

}  // namespace

extern const rt::ProcTable kFireOnProcs = kProcs;

}  // namespace zqlib::firing
