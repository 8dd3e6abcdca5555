#include "zqlib/core/state.h"

#include <string>

#include "rt/rt.h"
#include "zqlib/procs.h"

namespace zqlib {

rt::Value& publicVar(std::string_view name) {
  if (rt::Value* v = rt::findPublic(name)) return *v;
  return rt::declarePublic(name);
}

rt::List& table(std::string_view name) {
  rt::Value& v = publicVar(name);
  if (!v.isList()) v = rt::makeList({});
  return v.list();
}

int64_t append(std::string_view tableName, rt::Value record) {
  rt::List& t = table(tableName);
  t.push(std::move(record));
  return static_cast<int64_t>(t.size());
}

bool publicIs(std::string_view name, int64_t n) {
  return sameNumber(publicVar(name), rt::Value::integer(n));
}

rt::Value& mem(Slot slot) { return table(pub::kSysMem).at(static_cast<size_t>(slot)); }

// ---- Records ----------------------------------------------------------------

namespace {
const rt::Value kZero = rt::Value::integer(0);
}

rt::Value Server::make(const rt::Value& name, const rt::Value& type, const rt::Value& eigenvalue) {
  std::vector<rt::Value> f;
  f.reserve(38);
  f.push_back(name);
  f.push_back(type);
  f.push_back(eigenvalue);
  for (int counter = 4; counter <= 15; ++counter) f.push_back(kZero);
  f.push_back(false);                 // 16 shutdown
  f.push_back(false);                 // 17 restart
  f.push_back(rt::Value::integer(1)); // 18 firing direction
  f.push_back(kZero);                 // 19 working circuit
  f.push_back(kZero);                 // 20 working branch
  f.push_back("");                    // 21 input channel
  f.push_back(false);                 // 22 connect request accepted
  f.push_back("");                    // 23 receive veto
  f.push_back("");                    // 24 send veto
  f.push_back(kZero);                 // 25 kind of the request delivered
  f.push_back("");                    // 26 veto requested
  f.push_back(kZero);                 // 27 queue cursor
  f.push_back(kZero);                 // 28 connect-request row
  f.push_back(rt::makeList({}));     // 29 accepted connections
  f.push_back(kZero);                 // 30 current connection
  f.push_back(true);                  // 31 first poll
  f.push_back("");                    // 32 start resistance
  f.push_back(kZero);                 // 33 class counter
  f.push_back(kZero);                 // 34 object counter
  f.push_back("");                    // 35 with-object name
  f.push_back(kZero);                 // 36 with-object id
  f.push_back(false);                 // 37 a method runs
  f.push_back("");                    // 38 object of THIS
  return rt::makeList(std::move(f));
}

int64_t Server::counter(Counter c) const {
  const rt::Value& v = counterValue(c);
  return v.isNumber() ? v.asInt() : 0;
}

int64_t Server::next(Counter c) {
  int64_t id = counter(c) + 1;
  field(static_cast<int>(c)) = rt::Value::integer(id);
  return id;
}

std::optional<Server> serverAt(const rt::Value& number) {
  if (!number.isNumber()) return std::nullopt;
  rt::List& servers = table(pub::kServers);
  int64_t i = number.asInt();
  if (i < 1 || i > static_cast<int64_t>(servers.size())) return std::nullopt;
  rt::Value& rec = servers.at(static_cast<size_t>(i));
  if (!rec.isList()) return std::nullopt;
  return Server(rec.list());
}

std::optional<Server> activeServer() { return serverAt(activeNumber()); }

rt::Value Binding::make(const rt::Value& server, const rt::Value& callText, const rt::Value& address) {
  return rt::makeList({server, callText, address});
}

rt::Value Circuit::make(const rt::Value& server, int64_t id, const rt::Value& name) {
  return rt::makeList({server, rt::Value::integer(id), name, "", "OFF"});
}

rt::Value Branch::make(const rt::Value& server, int64_t circuitId, int64_t id, const rt::Value& name) {
  return rt::makeList(
      {server, rt::Value::integer(circuitId), rt::Value::integer(id), name, kZero, "OFF"});
}

rt::Value BranchResistance::make(const rt::Value& server, int64_t circuitId, int64_t branchId,
                                 int64_t id, const rt::Value& name) {
  return rt::makeList({server, rt::Value::integer(circuitId), rt::Value::integer(branchId),
                       rt::Value::integer(id), name});
}

rt::Value Veto::make(const rt::Value& server, int64_t id, const rt::Value& name) {
  return rt::makeList({server, rt::Value::integer(id), name, {}, {}, {}, {}});
}

rt::Value IdleEntry::make(const rt::Value& server, const rt::Value& address) {
  return rt::makeList({server, address});
}

rt::List* latestRecord(std::string_view tableName, int idField, Counter counter) {
  std::optional<Server> server = activeServer();
  if (!server) return nullptr;
  const rt::Value id = rt::Value::integer(server->counter(counter));
  const rt::Value& owner = activeNumber();
  rt::List& t = table(tableName);
  // Ids are unique per server and kind; the latest one is usually near the end.
  for (size_t i = t.size(); i >= 1; --i) {
    rt::Value& rec = t.at(i);
    if (!rec.isList() || rec.list().size() < static_cast<size_t>(idField)) continue;
    rt::List& r = rec.list();
    if (sameNumber(r.at(1), owner) && sameNumber(r.at(static_cast<size_t>(idField)), id)) return &r;
  }
  return nullptr;
}

// ---- Console report ---------------------------------------------------------

namespace {
std::string reportText(const rt::Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return rt::str(v.number());
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  if (v.isNil()) return "NIL";
  return {};
}
}  // namespace

void report(std::string_view title, std::initializer_list<ReportLine> lines) {
  if (!publicVar(pub::kVisible).isTrue()) return;
  rt::consoleSetColor("BG+/RB");
  rt::consoleClear();
  rt::consoleLine(title);
  rt::consoleLine("");
  rt::consoleLine("");
  for (const ReportLine& l : lines) rt::consoleLine(std::string(l.label) + reportText(l.value));
  rt::consoleWaitKey();
}

// ---- ZQ_ON ------------------------------------------------------------------

namespace proc {

namespace {
void create(std::string_view name, rt::Value initial) { rt::declarePublic(name) = std::move(initial); }

rt::Value initialMemory() {
  using rt::Value;
  const Value zero = Value::integer(0);
  std::vector<Value> s(kSlotCount, zero);
  auto set = [&s](Slot slot, Value v) { s[static_cast<size_t>(slot) - 1] = std::move(v); };
  set(Slot::OpenVdf, "");
  set(Slot::CurrentArea, Value::integer(1));
  set(Slot::TargetServers, rt::makeList({}));
  set(Slot::PeerName, "");
  set(Slot::PeerType, "");
  set(Slot::PeerEigenvalue, "");
  set(Slot::TransportLevel, Value::integer(1));
  set(Slot::SharedPath, "");
  set(Slot::SystemEventsOn, false);
  set(Slot::CurrentNet, "");
  set(Slot::EventResult, true);
  for (Slot f : {Slot::StartFunction1, Slot::StartFunction2, Slot::StartFunction3, Slot::StartFunction4})
    set(f, "");
  set(Slot::PollAlias, "");
  set(Slot::SharedOpen, false);
  set(Slot::SharedAlias, "");
  set(Slot::Polling, false);
  set(Slot::Level3, false);
  set(Slot::RelayUp, false);
  for (Slot l : {Slot::VesselAtoms, Slot::ReactionVessels, Slot::ReactionAtoms, Slot::ReactionShells,
                 Slot::ReactionSubshells})
    set(l, rt::makeList({}));
  return rt::makeList(std::move(s));
}
}  // namespace

rt::Value ZQ_ON(rt::Args&) {
  create(pub::kVisible, false);
  create(pub::kServers, rt::makeList({}));
  for (std::string_view name : {pub::kActive, pub::kFlag, pub::kFlag2, pub::kFlag3})
    create(name, rt::Value::integer(0));
  for (std::string_view name :
       {pub::kResistances, pub::kAtoms, pub::kShells, pub::kSubshells, pub::kVars, pub::kVessels,
        pub::kVesselAtoms, pub::kReactions, pub::kReactionItems, pub::kCircuits, pub::kBranches,
        pub::kBranchResistances, pub::kVetos, pub::kChannels, pub::kConnections})
    create(name, rt::makeList({}));
  create(pub::kSysMem, initialMemory());
  create(pub::kSysEvents, rt::makeList({}));
  for (int event = 1; event <= 23; ++event) table(pub::kSysEvents).push(rt::makeList({}));
  create(pub::kNets, rt::makeList({}));
  mem(Slot::Domain) = rt::makeList({});
  mem(Slot::VdfFields) = rt::makeList({});
  for (std::string_view name : {pub::kVdfs, pub::kAreas, pub::kIdle, pub::kClasses, pub::kObjects,
                                pub::kAccessPoints, pub::kStepResources, pub::kStepGoals, pub::kSteps})
    create(name, rt::makeList({}));
  return {};
}

}  // namespace proc
}  // namespace zqlib
