// Circuits, branches and branch resistances. In their own section the
// builders define and set them; in a section of another subsystem they do
// what that subsystem gives them to do (the vetos take their target).
#include "zqlib/core/records.h"
#include "zqlib/core/subsystems.h"
#include "zqlib/sections.h"

namespace zqlib {
namespace {

// Used alone by the setters that have no hand-off: outside the circuits section they do nothing
// and leave their argument unused.
bool inWiring() { return publicIs(pub::kFlag3, section::kCircuits.flag3); }

// Whether the builder is in its own section; if not, its argument goes to
// the section that ZQ_FLAG3 names.
bool inWiringElseFill(Builder builder, const rt::Value& argument) {
  // A copy, not a reference, because fillInSection may run other code and the public variable must
  // not be held by reference across that.
  const rt::Value flag3 = publicVar(pub::kFlag3);
  if (sameNumber(flag3, rt::Value::integer(section::kCircuits.flag3))) return true;
  fillInSection(flag3, builder, argument);
  // False tells the builder that its argument has been handed on, so it must not also add or
  // change a circuit record.
  return false;
}

// Empty when no server is active or when the table has no record with the counter's id, as before
// the first circuit; the setters then do nothing. Since the counter picks the record, a setter
// must run after its own record is made and before the next of that kind.
std::optional<Circuit> latestCircuit() { return latest<Circuit>(counter::kCircuits); }
std::optional<Branch> latestBranch() { return latest<Branch>(counter::kBranches); }

rt::Value ZQ_NEWCIRCUIT(rt::Args& args) {
  const rt::Value name = args[1];
  if (!inWiringElseFill(Builder::kCircuit, name)) return {};
  if (std::optional<Server> s = activeServer()) {
    // The counter rises before the record is added, so the first circuit gets id 1 and
    // latestCircuit() finds the new record by the same number.
    const int64_t id = s->next(counter::kCircuits);
    append(pub::kCircuits, Circuit::make(activeNumber(), id, name));
    report(" Creating New CIRCUIT...", {{" CIRCUIT NAME       : ", name},
                                        {" CIRCUIT ID         : ", rt::Value::integer(id)}});
  }
  return {};
}

rt::Value ZQ_MRESIS(rt::Args& args) {
  // The monitor is also a builder for other sections, so outside this one its argument is handed
  // on; only here does it reach field 4 of the latest circuit.
  if (inWiringElseFill(Builder::kMonitor, args[1]))
    if (std::optional<Circuit> c = latestCircuit()) c->setMonitor(args[1]);
  return {};
}

rt::Value ZQ_MSWITCH(rt::Args& args) {
  if (inWiring())
    if (std::optional<Circuit> c = latestCircuit()) c->setSwitch(args[1]);
  return {};
}

rt::Value ZQ_NEWBRANCH(rt::Args& args) {
  const rt::Value name = args[1];
  if (!inWiringElseFill(Builder::kBranch, name)) return {};
  if (std::optional<Server> s = activeServer()) {
    const int64_t id = s->next(counter::kBranches);
    // The circuits counter serves as the parent's id, which ties the branch to the circuit made
    // last. With 2 circuits and 4 branches on server 1, the record becomes {1, 2, 5, name, 0,
    // "OFF"}: branch ids run on through the whole server and don't restart per circuit.
    append(pub::kBranches, Branch::make(activeNumber(), s->counter(counter::kCircuits), id, name));
    report(" Creating New BRANCH...", {{" BRANCH NAME       : ", name},
                                       {" BRANCH ID         : ", rt::Value::integer(id)}});
  }
  return {};
}

rt::Value ZQ_BPATO(rt::Args& args) {
  if (inWiring())
    if (std::optional<Branch> b = latestBranch()) b->setParallel(args[1]);
  return {};
}

rt::Value ZQ_BSWITCH(rt::Args& args) {
  if (inWiring())
    if (std::optional<Branch> b = latestBranch()) b->setSwitch(args[1]);
  return {};
}

rt::Value ZQ_NRESIS(rt::Args& args) {
  const rt::Value name = args[1];
  if (!inWiringElseFill(Builder::kResistance, name)) return {};
  if (std::optional<Server> s = activeServer()) {
    const int64_t id = s->next(counter::kBranchResistances);
    // Both parents come from the counters as they stand now, so a resistance belongs to the latest
    // circuit and the latest branch. A counter still at 0 is stored as parent 0.
    append(pub::kBranchResistances,
           BranchResistance::make(activeNumber(), s->counter(counter::kCircuits), s->counter(counter::kBranches), id,
                                  name));
    report(" Creating New RESISTANCE...", {{" RESISTANCE NAME       : ", name},
                                           {" RESISTANCE ID         : ", rt::Value::integer(id)}});
  }
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NEWCIRCUIT", ZQ_NEWCIRCUIT}, {"ZQ_MRESIS", ZQ_MRESIS}, {"ZQ_MSWITCH", ZQ_MSWITCH},
    {"ZQ_NEWBRANCH", ZQ_NEWBRANCH},   {"ZQ_BPATO", ZQ_BPATO},   {"ZQ_BSWITCH", ZQ_BSWITCH},
    {"ZQ_NRESIS", ZQ_NRESIS},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; extern lets other sources
// refer to this table while kProcs stays local.
extern const rt::ProcTable kCircuitProcs = kProcs;

}  // namespace zqlib
