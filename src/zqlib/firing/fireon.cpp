// ZQ_FIREON: the run loop of the active server.
//
// Every handler the loop calls may change anything: append records, switch
// circuits, make another server active, nest a loop of its own. So the loop
// reads ZQ_AS, the flags and the table lengths again at each test, holds no
// record across a call, and relies only on table indexes, which stay valid
// because nothing removes records from these tables.
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "rt/rt.h"
#include "zqlib/firing/records.h"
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

// ---- Keys --------------------------------------------------------------------

// The fields a scan compares (server number, circuit id, branch id), kept
// beside a table so that the scans pass other servers' records without
// reaching them. A number that compares as an exact integer is its own
// key; a field that is no number equals nothing; anything else (a
// fraction, a number too large to compare exactly, a damaged record) is a
// candidate, which the loop then reads itself. So the keys may let too
// much through, never too little; a watch over the table and its records
// rebuilds them after any change, and another list in the variable is
// another table.
using Key = int64_t;
constexpr Key kNoNumber = INT64_MIN;
constexpr Key kUnsure = INT64_MIN + 1;
constexpr int kKeyFields = 3;
using RecordKeys = std::array<Key, kKeyFields>;

Key keyOf(const rt::Value& v) {
  if (!v.isNumber()) return kNoNumber;
  constexpr int64_t kExact = int64_t{1} << 53;  // beyond, int and double may round alike
  const rt::Number& n = v.number();
  if (n.isInt) return n.i > -kExact && n.i < kExact ? n.i : kUnsure;
  if (n.d > -kExact && n.d < kExact && n.d == std::trunc(n.d)) return static_cast<Key>(n.d);
  return kUnsure;
}

class TableKeys {
 public:
  explicit TableKeys(size_t fields) : fields_(fields) {}

  const std::vector<RecordKeys>& of(const rt::ListPtr& t) {
    const bool same = !table_.owner_before(t) && !t.owner_before(table_);
    if (!same || watch_.count() != count_) rebuild(t);
    return keys_;
  }

 private:
  void rebuild(const rt::ListPtr& t) {
    table_ = t;
    watch_.add(*t);
    keys_.clear();
    keys_.reserve(t->size());
    for (const rt::Value& rec : std::as_const(*t)) {
      RecordKeys k{kUnsure, kUnsure, kUnsure};
      if (rec.isList() && rec.list().size() >= fields_) {
        const rt::List& r = rec.list();
        watch_.add(r);
        for (int f = 0; f < kKeyFields && static_cast<size_t>(f) < fields_; ++f)
          k[static_cast<size_t>(f)] = keyOf(r.at(static_cast<size_t>(f) + 1));
      }
      keys_.push_back(k);
    }
    count_ = watch_.count();
  }

  const size_t fields_;
  rt::Watch watch_;
  std::weak_ptr<rt::List> table_;
  uint64_t count_ = 0;
  std::vector<RecordKeys> keys_;
};

// The sought values of the first N key fields; without exact keys for
// them every record is a candidate.
template <int N>
struct Sought {
  std::array<Key, N> keys;
  bool exact;
  explicit Sought(std::array<const rt::Value*, N> values) : exact(true) {
    for (size_t i = 0; i < N; ++i) {
      keys[i] = keyOf(*values[i]);
      exact = exact && keys[i] != kNoNumber && keys[i] != kUnsure;
    }
  }
  bool candidate(const RecordKeys& k) const {
    for (size_t i = 0; i < N; ++i)
      if (k[i] != keys[i] && k[i] != kUnsure) return false;
    return true;
  }
};

// ---- The loop ------------------------------------------------------------------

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

bool ownedBy(const rt::List& r, const rt::Value& server) { return sameNumber(r.at(1), server); }
bool inCircuit(const rt::List& r, const rt::Value& server, const Visit& v) {
  return ownedBy(r, server) && sameNumber(r.at(2), v.id);
}
bool inBranch(const rt::List& r, const rt::Value& server, const Visit& v, const BranchInPass& b) {
  return inCircuit(r, server, v) && sameNumber(r.at(3), b.id);
}

template <class View>
TableKeys& keysOf() {
  static TableKeys keys(View::kFields);
  return keys;
}

class Loop {
 public:
  void run();

 private:
  // The record of the server ZQ_AS names at the moment, read in place
  // (without a view: the flags are tested several times per resistance).
  const rt::List* activeRecord() {
    const rt::List& servers = std::as_const(table(servers_, pub::kServers));
    if (!active_.isNumber()) return nullptr;
    const int64_t i = active_.asInt();
    if (i < 1 || i > static_cast<int64_t>(servers.size())) return nullptr;
    return checkRecord(servers.at(static_cast<size_t>(i)), Server::kFields, Server::kTable);
  }
  bool flag(int field) {
    const rt::List* s = activeRecord();
    return s && s->at(static_cast<size_t>(field)).isTrue();
  }
  bool shutdownSet() { return flag(kShutdown); }
  bool restartSet() { return flag(kRestart); }
  int direction();

  // The record at index i, which lengths read earlier allow; a table that
  // application code replaced by a shorter one is a bound error.
  template <class View>
  std::optional<View> recordAt(rt::Value& variable, size_t i);

  // The first index from `from` on, or back, whose record may match the
  // sought fields; past the end (or 0) when none may. Records that are no
  // candidates call nothing, so the flag tests after each of them find what
  // the test after the last record that did found (false, or the loop would
  // have left): skipping them gives what testing each would, and ZQ_AS
  // stays as read at the start.
  enum Step { kOnward, kBack };
  template <class View, int N>
  size_t candidate(rt::Value& variable, size_t from, Step step, std::array<const rt::Value*, N> sought);

  // Each returns true when the loop is to return.
  bool visit(size_t c);
  bool branchLoop(const Visit& v);
  bool forward(const Visit& v, const BranchInPass& b);
  bool backward(const Visit& v, const BranchInPass& b);
  // Sets slot 22 and composes the address when resistance r is the branch's.
  bool resistance(size_t r, const Visit& v, const BranchInPass& b);

  // The source line of each call shows in the error report.
  void call(const rt::Procedure* p, std::string_view name, std::span<rt::Value> args, int line) {
    rt::setLine(line);
    if (!p) {
      rt::call(name, args);  // reports the missing procedure
      return;
    }
    rt::Args a(args);
    rt::call(*p, a);
  }
  void callR(const rt::Value& address, int line) {
    other_ = address;
    call(callR_, name::kCallR, std::span(&other_, 1), line);
  }
  void callResistance(int line) { call(callR_, name::kCallR, std::span(&address_, 1), line); }
  void doEvents(int line) { call(doEvents_, name::kDoEvents, {}, line); }
  void poll();

  // The public variables and procedures of every step, found once: a public
  // variable stays where it is while procedures run, and so does a
  // registered procedure; what they hold is read at each use.
  rt::Value& active_ = publicVar(pub::kActive);
  rt::Value& servers_ = publicVar(pub::kServers);
  rt::Value& circuits_ = publicVar(pub::kCircuits);
  rt::Value& branches_ = publicVar(pub::kBranches);
  rt::Value& resistances_ = publicVar(pub::kBranchResistances);
  rt::Value& sysMem_ = publicVar(pub::kSysMem);
  const rt::Procedure* const callR_ = rt::findProcedure(name::kCallR);
  const rt::Procedure* const doEvents_ = rt::findProcedure(name::kDoEvents);

  rt::Value start_;
  bool hasStart_ = false;
  // The arguments of the calls by address, their buffers kept from call to
  // call: the composed address of the resistance, and any other.
  rt::Value address_ = std::string();
  rt::Value other_ = std::string();
};

int Loop::direction() {
  const rt::List* s = activeRecord();
  if (!s || !s->at(kDirection).isNumber()) return 0;
  const double d = s->at(kDirection).asDouble();
  for (int n : {kDown, kUp, kDownUp, kUpDown})
    if (d == n) return n;
  return 0;
}

template <class View>
std::optional<View> Loop::recordAt(rt::Value& variable, size_t i) {
  const rt::List& t = std::as_const(table(variable, View::kTable));
  if (i > t.size()) {
    raiseDamaged(View::kTable);
    return std::nullopt;
  }
  return viewOf<View>(t.at(i));
}

template <class View, int N>
size_t Loop::candidate(rt::Value& variable, size_t from, Step step, std::array<const rt::Value*, N> sought) {
  table(variable, View::kTable);
  const Sought<N> s(sought);
  if (!s.exact) return from;
  const std::vector<RecordKeys>& k = keysOf<View>().of(variable.listPtr());
  size_t i = std::min(from, k.size() + 1);
  while (i >= 1 && i <= k.size() && !s.candidate(k[i - 1])) step == kOnward ? ++i : --i;
  return i;
}

void Loop::run() {
  std::optional<Server> server = activeServer();
  if (!server) return;
  start_ = server->field(kStartResistance);  // read once, for the whole call
  hasStart_ = isSet(start_);
  server.reset();
  if (hasStart_) callR(start_, __LINE__);
  rt::setLine(__LINE__);
  if (!rt::call(name::kSysWork).isTrue()) return;
  if (table(circuits_, pub::kCircuits).empty()) return;
  for (;;) {
    doEvents(__LINE__);
    poll();
    for (size_t c = 1; c <= table(circuits_, pub::kCircuits).size(); ++c) {
      if (visit(c)) return;
      if (restartSet()) {
        activeServer()->setField(kRestart, false);
        c = 0;
        continue;
      }
      c = candidate<Circuit, 1>(circuits_, c + 1, kOnward, {&active_}) - 1;
    }
    // Only a visit of the active server's own circuit tests for a shutdown.
    // A cycle without one (the server owns no circuit, or a handler left a
    // server active that owns none) tests here, or it could never end.
    if (!activeRecord() || shutdownSet()) return;
  }
}

// The application's work area and record are kept around the poll, which
// may select and close the queue table.
void Loop::poll() {
  const std::string alias = dbf::alias();
  const int64_t record = dbf::recNo();
  mem(sysMem_, kPolling) = true;
  mem(sysMem_, kPollAlias) = alias;
  mem(sysMem_, kPollRecord) = rt::Value::integer(record);
  rt::setLine(__LINE__);
  rt::call(name::kCvSer);
  mem(sysMem_, kPolling) = false;
  mem(sysMem_, kPollAlias) = "";
  mem(sysMem_, kPollRecord) = rt::Value::integer(0);
  if (!alias.empty() && dbf::selectAlias(alias)) dbf::goTo(record);
}

bool Loop::visit(size_t c) {
  std::optional<Circuit> circuit = recordAt<Circuit>(circuits_, c);
  if (!circuit || !ownedBy(*circuit->list(), active_)) return false;
  const Visit v{circuit->id(), circuit->name(), circuit->monitor(), isSet(circuit->monitor())};
  const rt::Value switchText = circuit->switchText();
  circuit.reset();
  mem(sysMem_, kFiredCircuit) = v.name;
  mem(sysMem_, kFiredBranch) = "No branch";
  mem(sysMem_, kFiredResistance) = "No resistance";
  if (v.hasMonitor) callR(v.monitor, __LINE__);
  if (shutdownSet()) return true;
  if (table(branches_, pub::kBranches).empty() || !isOn(switchText)) return false;
  return branchLoop(v);
}

bool Loop::branchLoop(const Visit& v) {
  for (size_t i = 1; i <= table(branches_, pub::kBranches).size(); ++i) {
    const int d = direction();
    std::optional<Branch> branch = recordAt<Branch>(branches_, i);
    if (branch && inCircuit(*branch->list(), active_, v)) {
      std::string head = "Circuits\\";
      head += v.name.textOrEmpty();
      head += '\\';
      head += branch->name().textOrEmpty();
      head += '\\';
      const BranchInPass b{branch->id(), std::move(head)};
      const rt::Value switchText = branch->switchText();
      mem(sysMem_, kFiredBranch) = branch->name();
      branch.reset();
      if (!table(resistances_, pub::kBranchResistances).empty() && isOn(switchText)) {
        if ((d == kDown || d == kDownUp) && forward(v, b)) return true;
        if ((d == kUp || d == kDownUp || d == kUpDown) && backward(v, b)) return true;
      }
    }
    if (restartSet()) return false;
    i = candidate<Branch, 2>(branches_, i + 1, kOnward, {&active_, &v.id}) - 1;
  }
  return false;
}

bool Loop::resistance(size_t r, const Visit& v, const BranchInPass& b) {
  std::optional<BranchResistance> res = recordAt<BranchResistance>(resistances_, r);
  if (!res || !inBranch(*res->list(), active_, v, b)) return false;
  mem(sysMem_, kFiredResistance) = res->name();
  std::string& address = address_.text();
  address = b.addressHead;
  address += res->name().textOrEmpty();
  return true;
}

// Per resistance: the monitor, the resistance, the monitor, the idle
// resistances, each followed by a shutdown test.
bool Loop::forward(const Visit& v, const BranchInPass& b) {
  for (size_t r = 1; r <= table(resistances_, pub::kBranchResistances).size(); ++r) {
    if (resistance(r, v, b)) {
      if (shutdownSet()) return true;
      if (v.hasMonitor) callR(v.monitor, __LINE__);
      if (shutdownSet()) return true;
      callResistance(__LINE__);
      if (shutdownSet()) return true;
      if (v.hasMonitor) callR(v.monitor, __LINE__);
      if (shutdownSet()) return true;
      doEvents(__LINE__);
      if (shutdownSet()) return true;
    }
    if (restartSet()) return false;
    r = candidate<BranchResistance, 3>(resistances_, r + 1, kOnward, {&active_, &v.id, &b.id}) - 1;
  }
  return false;
}

// Over the resistances there were when it began, last first: the start
// resistance, the resistance, the monitor and the idle resistances, with
// one shutdown test after them.
bool Loop::backward(const Visit& v, const BranchInPass& b) {
  for (size_t r = table(resistances_, pub::kBranchResistances).size(); r >= 1; --r) {
    if (resistance(r, v, b)) {
      if (hasStart_) callR(start_, __LINE__);
      callResistance(__LINE__);
      if (v.hasMonitor) callR(v.monitor, __LINE__);
      doEvents(__LINE__);
      if (shutdownSet()) return true;
    }
    if (restartSet()) return false;
    r = candidate<BranchResistance, 3>(resistances_, r - 1, kBack, {&active_, &v.id, &b.id}) + 1;
  }
  return false;
}

rt::Value ZQ_FIREON(rt::Args&) {
  Loop().run();
  return {};
}

constexpr rt::ProcDef kProcs[] = {{"ZQ_FIREON", ZQ_FIREON}};

}  // namespace

extern const rt::ProcTable kFireOnProcs = kProcs;

}  // namespace zqlib::firing
