// The firing controls: shutdown, restart, the direction, the working circuit
// and branch with their switches, and what is being fired.
#include <string>

#include "rt/rt.h"
#include "zqlib/core/match.h"
#include "zqlib/firing/records.h"

namespace zqlib::firing {
namespace {

rt::Value setField(int field, rt::Value v) {
  setActiveField(field, std::move(v));
  return {};
}

rt::Value ZQ_SHUTDOWN(rt::Args&) { return setField(kShutdown, true); }
rt::Value ZQ_RESTART(rt::Args&) { return setField(kRestart, true); }
rt::Value ZQ_SDDOWN(rt::Args&) { return setField(kDirection, rt::Value::integer(kDown)); }
rt::Value ZQ_SDUP(rt::Args&) { return setField(kDirection, rt::Value::integer(kUp)); }
rt::Value ZQ_SDDU(rt::Args&) { return setField(kDirection, rt::Value::integer(kDownUp)); }
rt::Value ZQ_SDUD(rt::Args&) { return setField(kDirection, rt::Value::integer(kUpDown)); }

// The record at a table index that a working field holds: 0 (or anything
// that is no index) is none; an index past the table's end is a bound error.
template <class View>
std::optional<View> recordAt(const rt::Value& index) {
  if (!index.isNumber() || index.asInt() < 1) return std::nullopt;
  const rt::List& t = std::as_const(table(View::kTable));
  const size_t i = static_cast<size_t>(index.asInt());
  if (i > t.size()) {
    raiseDamaged(View::kTable);
    return std::nullopt;
  }
  return viewOf<View>(t.at(i));
}

std::optional<Branch> workingBranch() { return recordAt<Branch>(activeField(kWorkingBranch)); }

// The first record of the active server, in table order, that `match`
// accepts; 0 when none does.
template <class View, class Match>
int64_t firstOwned(Match match) {
  const rt::Value server = activeNumber();
  const rt::List& t = std::as_const(table(View::kTable));
  for (size_t i = 1; i <= t.size(); ++i) {
    const rt::List* r = checkRecord(t.at(i), View::kFields, View::kTable);
    if (!r) return 0;
    if (sameNumber(r->at(1), server) && match(*r)) return static_cast<int64_t>(i);
  }
  return 0;
}

rt::Value ZQ_WCIRCUIT(rt::Args& args) {
  if (table(pub::kCircuits).empty()) return {};
  const std::string sought = args.text(1, "ZQ_WCIRCUIT");
  const int64_t found =
      firstOwned<Circuit>([&](const rt::List& c) { return trimmedNameEquals(c.at(3), sought); });
  if (found) setField(kWorkingCircuit, rt::Value::integer(found));
  return {};
}

rt::Value ZQ_EWCIRCUIT(rt::Args&) { return setField(kWorkingCircuit, rt::Value::integer(0)); }

// ZQ_SMSON and ZQ_SMSOFF keep the working circuit's index in the work
// variable X, which the caller may see.
rt::Value switchCircuit(const char* text) {
  const rt::Value w = activeField(kWorkingCircuit);
  if (rt::isEmpty(w)) return {};
  rt::assign("X", w);
  if (std::optional<Circuit> c = recordAt<Circuit>(w)) c->setSwitch(text);
  return {};
}

rt::Value ZQ_SMSON(rt::Args&) { return switchCircuit("ON"); }
rt::Value ZQ_SMSOFF(rt::Args&) { return switchCircuit("OFF"); }

rt::Value ZQ_SMRES(rt::Args& args) {
  if (std::optional<Circuit> c = recordAt<Circuit>(activeField(kWorkingCircuit))) c->setMonitor(args[1]);
  return {};
}

// The branch is sought in the working circuit only; its id is kept in the
// work variable Y.
rt::Value ZQ_WBRANCH(rt::Args& args) {
  std::optional<Circuit> w = recordAt<Circuit>(activeField(kWorkingCircuit));
  if (!w) return {};
  const rt::Value circuitId = w->id();
  rt::assign("Y", circuitId);
  if (table(pub::kBranches).empty()) return {};
  const std::string sought = args.text(1, "ZQ_WBRANCH");
  const int64_t found = firstOwned<Branch>([&](const rt::List& b) {
    return sameNumber(b.at(2), circuitId) && trimmedNameEquals(b.at(4), sought);
  });
  if (found) setField(kWorkingBranch, rt::Value::integer(found));
  return {};
}

rt::Value ZQ_EWBRANCH(rt::Args&) { return setField(kWorkingBranch, rt::Value::integer(0)); }

rt::Value ZQ_SSON(rt::Args&) {
  if (std::optional<Branch> b = workingBranch()) b->setSwitch("ON");
  return {};
}

rt::Value ZQ_SSOFF(rt::Args&) {
  if (std::optional<Branch> b = workingBranch()) b->setSwitch("OFF");
  return {};
}

rt::Value ZQ_SPARALLEL(rt::Args& args) {
  if (std::optional<Branch> b = workingBranch()) b->setParallel(args[1]);
  return {};
}

rt::Value ZQ_GBSS(rt::Args&) {
  std::optional<Branch> b = workingBranch();
  return b ? b->switchText() : rt::Value();
}

rt::Value ZQ_GPARALLEL(rt::Args&) {
  std::optional<Branch> b = workingBranch();
  return b ? b->parallel() : rt::Value();
}

rt::Value ZQ_GACIRCUIT(rt::Args&) { return mem(kFiredCircuit); }
rt::Value ZQ_GABRANCH(rt::Args&) { return mem(kFiredBranch); }
rt::Value ZQ_GARES(rt::Args&) { return mem(kFiredResistance); }

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_SHUTDOWN", ZQ_SHUTDOWN},   {"ZQ_RESTART", ZQ_RESTART},     {"ZQ_SDDOWN", ZQ_SDDOWN},
    {"ZQ_SDUP", ZQ_SDUP},           {"ZQ_SDDU", ZQ_SDDU},           {"ZQ_SDUD", ZQ_SDUD},
    {"ZQ_WCIRCUIT", ZQ_WCIRCUIT},   {"ZQ_EWCIRCUIT", ZQ_EWCIRCUIT}, {"ZQ_SMRES", ZQ_SMRES},
    {"ZQ_SMSON", ZQ_SMSON},         {"ZQ_SMSOFF", ZQ_SMSOFF},       {"ZQ_WBRANCH", ZQ_WBRANCH},
    {"ZQ_EWBRANCH", ZQ_EWBRANCH},   {"ZQ_SSON", ZQ_SSON},           {"ZQ_SSOFF", ZQ_SSOFF},
    {"ZQ_SPARALLEL", ZQ_SPARALLEL}, {"ZQ_GBSS", ZQ_GBSS},           {"ZQ_GPARALLEL", ZQ_GPARALLEL},
    {"ZQ_GACIRCUIT", ZQ_GACIRCUIT}, {"ZQ_GABRANCH", ZQ_GABRANCH},   {"ZQ_GARES", ZQ_GARES},
};

}  // namespace

extern const rt::ProcTable kControlProcs = kProcs;

}  // namespace zqlib::firing
