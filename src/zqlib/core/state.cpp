// ZQ_ON: the runtime's 33 public variables with their initial values, the
// core's own and those the subsystems hand to it.
#include <span>
#include <vector>

#include "rt/rt.h"
#include "zqlib/core/subsystems.h"
#include "zqlib/core/tables.h"

namespace zqlib {
namespace {

// The slots that the core reads itself; every other slot that does not
// start at 0 is a subsystem's.
constexpr Start kCoreSlots[] = {{kPollAlias.n, First::kEmptyText}, {kPolling.n, First::kFalse}};

rt::Value initialMemory() {
  std::vector<rt::Value> slots(kSlotCount, rt::Value::integer(0));
  auto give = [&slots](std::span<const Start> starts) {
    for (const Start& s : starts) slots.at(static_cast<size_t>(s.n) - 1) = firstValue(s.value);
  };
  give(kCoreSlots);
  for (const Subsystem* s : subsystems()) give(s->slots);
  return rt::makeList(std::move(slots));
}

rt::Value no() { return false; }
rt::Value zero() { return rt::Value::integer(0); }

constexpr PublicVariable kCoreVariables[] = {
    {pub::kVisible, no},  {pub::kServers},            {pub::kActive, zero},           {pub::kFlag, zero},
    {pub::kFlag2, zero},  {pub::kFlag3, zero},        {pub::kResistances},            {pub::kCircuits},
    {pub::kBranches},     {pub::kBranchResistances},  {pub::kSysMem, initialMemory},  {pub::kStepResources},
    {pub::kStepGoals},    {pub::kSteps},
};

// A variable that exists already is kept and given its first value again: a
// second ZQ_ON resets everything.
rt::Value ZQ_ON(rt::Args&) {
  auto declare = [](std::span<const PublicVariable> variables) {
    for (const PublicVariable& v : variables) rt::declarePublic(v.name) = v.first();
  };
  declare(kCoreVariables);
  for (const Subsystem* s : subsystems()) declare(s->tables);
  return {};
}

constexpr rt::ProcDef kProcs[] = {{"ZQ_ON", ZQ_ON}};

}  // namespace

extern const rt::ProcTable kStateProcs = kProcs;

}  // namespace zqlib
