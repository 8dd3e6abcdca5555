// ZQ_ON: the runtime's 33 public variables with their initial values, the
// core's own and those the subsystems hand to it.
#include <algorithm>
#include <vector>

#include "rt/rt.h"
#include "zqlib/core/subsystems.h"
#include "zqlib/core/tables.h"

namespace zqlib {
namespace {

// Every slot starts at 0 but those that the core and the subsystems give.
rt::Value initialMemory() {
  std::vector<rt::Value> s(kSlotCount, rt::Value::integer(0));
  auto set = [&s](int slot, First first) { s[static_cast<size_t>(slot) - 1] = firstValue(first); };
  set(kPollAlias.n, First::kEmptyText);
  set(kPolling.n, First::kFalse);
  for (const Subsystem* sub : subsystems())
    for (const Start& start : sub->slots) set(start.n, start.value);
  return rt::makeList(std::move(s));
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

// A variable that exists already keeps its place and takes its first value
// again: a second ZQ_ON resets everything.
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
