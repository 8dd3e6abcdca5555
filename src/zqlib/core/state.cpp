// ZQ_ON: the runtime's 33 public variables with their initial values, the
// core's own and those the subsystems hand to it.
#include <algorithm>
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
    {1, pub::kVisible, no},          {2, pub::kServers},        {3, pub::kActive, zero},
    {4, pub::kFlag, zero},           {5, pub::kFlag2, zero},    {6, pub::kFlag3, zero},
    {7, pub::kResistances},          {16, pub::kCircuits},      {17, pub::kBranches},
    {18, pub::kBranchResistances},   {22, pub::kSysMem, initialMemory},
    {31, pub::kStepResources},       {32, pub::kStepGoals},     {33, pub::kSteps},
};

// A variable that exists already is kept and given its first value again: a
// second ZQ_ON resets everything.
rt::Value ZQ_ON(rt::Args&) {
  std::vector<PublicVariable> variables(std::begin(kCoreVariables), std::end(kCoreVariables));
  for (const Subsystem* s : subsystems()) variables.insert(variables.end(), s->tables.begin(), s->tables.end());
  std::ranges::sort(variables, {}, &PublicVariable::place);
  for (const PublicVariable& v : variables) rt::declarePublic(v.name) = v.first();
  return {};
}

constexpr rt::ProcDef kProcs[] = {{"ZQ_ON", ZQ_ON}};

}  // namespace

extern const rt::ProcTable kStateProcs = kProcs;

}  // namespace zqlib
