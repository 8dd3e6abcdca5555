#include "zqlib/core/state.h"
#include "zqlib/procs.h"

namespace zqlib::proc {

namespace {
constexpr int kWiring = 2;     // ZQ_FLAG3: circuits, branches and resistances are defined
constexpr int kVetoFill = 3;   // ZQ_FLAG3: the builders fill in the latest veto's target

int wiringMode() {
  if (publicIs(pub::kFlag3, kWiring)) return kWiring;
  if (publicIs(pub::kFlag3, kVetoFill)) return kVetoFill;
  return 0;
}

std::optional<Veto> latestVeto() { return latest<Veto>(pub::kVetos, Counter::Vetos); }
std::optional<Circuit> latestCircuit() { return latest<Circuit>(pub::kCircuits, Counter::Circuits); }
std::optional<Branch> latestBranch() { return latest<Branch>(pub::kBranches, Counter::Branches); }
}  // namespace

rt::Value ZQ_NEWCIRCUIT(rt::Args& args) {
  const rt::Value name = args[1];
  switch (wiringMode()) {
    case kWiring:
      if (std::optional<Server> s = activeServer()) {
        const int64_t id = s->next(Counter::Circuits);
        append(pub::kCircuits, Circuit::make(activeNumber(), id, name));
        report(" Creating New CIRCUIT...", {{" CIRCUIT NAME       : ", name},
                                            {" CIRCUIT ID         : ", rt::Value::integer(id)}});
      }
      break;
    case kVetoFill:
      if (std::optional<Veto> v = latestVeto()) v->setCircuitName(name);
      break;
  }
  return {};
}

rt::Value ZQ_MRESIS(rt::Args& args) {
  switch (wiringMode()) {
    case kWiring:
      if (std::optional<Circuit> c = latestCircuit()) c->setMonitor(args[1]);
      break;
    case kVetoFill:
      if (std::optional<Veto> v = latestVeto()) v->setResistanceName(args[1]);
      break;
  }
  return {};
}

rt::Value ZQ_MSWITCH(rt::Args& args) {
  if (wiringMode() == kWiring)
    if (std::optional<Circuit> c = latestCircuit()) c->setSwitch(args[1]);
  return {};
}

rt::Value ZQ_NEWBRANCH(rt::Args& args) {
  const rt::Value name = args[1];
  switch (wiringMode()) {
    case kWiring:
      if (std::optional<Server> s = activeServer()) {
        const int64_t id = s->next(Counter::Branches);
        append(pub::kBranches, Branch::make(activeNumber(), s->counter(Counter::Circuits), id, name));
        report(" Creating New BRANCH...", {{" BRANCH NAME       : ", name},
                                           {" BRANCH ID         : ", rt::Value::integer(id)}});
      }
      break;
    case kVetoFill:
      if (std::optional<Veto> v = latestVeto()) v->setBranchName(name);
      break;
  }
  return {};
}

rt::Value ZQ_BPATO(rt::Args& args) {
  if (wiringMode() == kWiring)
    if (std::optional<Branch> b = latestBranch()) b->setParallel(args[1]);
  return {};
}

rt::Value ZQ_BSWITCH(rt::Args& args) {
  if (wiringMode() == kWiring)
    if (std::optional<Branch> b = latestBranch()) b->setSwitch(args[1]);
  return {};
}

rt::Value ZQ_NRESIS(rt::Args& args) {
  const rt::Value name = args[1];
  switch (wiringMode()) {
    case kWiring:
      if (std::optional<Server> s = activeServer()) {
        const int64_t id = s->next(Counter::BranchResistances);
        append(pub::kBranchResistances,
               BranchResistance::make(activeNumber(), s->counter(Counter::Circuits),
                                      s->counter(Counter::Branches), id, name));
        report(" Creating New RESISTANCE...", {{" RESISTANCE NAME       : ", name},
                                               {" RESISTANCE ID         : ", rt::Value::integer(id)}});
      }
      break;
    case kVetoFill:
      if (std::optional<Veto> v = latestVeto()) v->setResistanceName(name);
      break;
  }
  return {};
}

}  // namespace zqlib::proc
