// Circuits, branches and branch resistances, and the veto fill of the same
// builders.
#include "zqlib/core/records.h"
#include "zqlib/messaging/records.h"

namespace zqlib {
namespace {

using messaging::Veto;

constexpr int kWiring = 2;     // ZQ_FLAG3: circuits, branches and resistances are defined
constexpr int kVetoFill = 3;   // ZQ_FLAG3: the builders fill in the latest veto's target

int wiringMode() {
  if (publicIs(pub::kFlag3, kWiring)) return kWiring;
  if (publicIs(pub::kFlag3, kVetoFill)) return kVetoFill;
  return 0;
}

std::optional<Veto> latestVeto() { return latest<Veto>(counter::kVetos); }
std::optional<Circuit> latestCircuit() { return latest<Circuit>(counter::kCircuits); }
std::optional<Branch> latestBranch() { return latest<Branch>(counter::kBranches); }

rt::Value ZQ_NEWCIRCUIT(rt::Args& args) {
  const rt::Value name = args[1];
  switch (wiringMode()) {
    case kWiring:
      if (std::optional<Server> s = activeServer()) {
        const int64_t id = s->next(counter::kCircuits);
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
        const int64_t id = s->next(counter::kBranches);
        append(pub::kBranches, Branch::make(activeNumber(), s->counter(counter::kCircuits), id, name));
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
        const int64_t id = s->next(counter::kBranchResistances);
        append(pub::kBranchResistances,
               BranchResistance::make(activeNumber(), s->counter(counter::kCircuits),
                                      s->counter(counter::kBranches), id, name));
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

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NEWCIRCUIT", ZQ_NEWCIRCUIT}, {"ZQ_MRESIS", ZQ_MRESIS}, {"ZQ_MSWITCH", ZQ_MSWITCH},
    {"ZQ_NEWBRANCH", ZQ_NEWBRANCH},   {"ZQ_BPATO", ZQ_BPATO},   {"ZQ_BSWITCH", ZQ_BSWITCH},
    {"ZQ_NRESIS", ZQ_NRESIS},
};

}  // namespace

extern const rt::ProcTable kCircuitProcs = kProcs;

}  // namespace zqlib
