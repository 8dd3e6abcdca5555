// ZQ_ON: the runtime's 33 public variables with their initial values.
#include "rt/rt.h"
#include "zqlib/core/tables.h"
#include "zqlib/data/records.h"
#include "zqlib/firing/records.h"
#include "zqlib/messaging/records.h"

namespace zqlib {
namespace {

void create(std::string_view name, rt::Value initial) { rt::declarePublic(name) = std::move(initial); }

rt::Value initialMemory() {
  using rt::Value;
  std::vector<Value> s(kSlotCount, Value::integer(0));
  auto set = [&s](Slot slot, Value v) { s[static_cast<size_t>(slot.n) - 1] = std::move(v); };
  set(data::kOpenVdf, "");
  set(data::kCurrentArea, Value::integer(1));
  set(messaging::kTargetServers, rt::makeList({}));
  set(messaging::kPeerName, "");
  set(messaging::kPeerType, "");
  set(messaging::kPeerEigenvalue, "");
  set(messaging::kTransportLevel, Value::integer(1));
  set(messaging::kSharedPath, "");
  set(firing::kEventsOn, false);
  set(firing::kCurrentNet, "");
  set(firing::kEventResult, true);
  for (Slot f : {firing::kStartFunction1, firing::kStartFunction2, firing::kStartFunction3,
                 firing::kStartFunction4})
    set(f, "");
  set(firing::kPollAlias, "");
  set(messaging::kSharedOpen, false);
  set(messaging::kSharedAlias, "");
  set(firing::kPolling, false);
  set(messaging::kLevel3, false);
  set(messaging::kRelayUp, false);
  for (Slot l : {data::kVesselAtoms, data::kReactionVessels, data::kReactionAtoms, data::kReactionShells,
                 data::kReactionSubshells})
    set(l, rt::makeList({}));
  return rt::makeList(std::move(s));
}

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
  for (int event = 1; event <= firing::kSystemEvents; ++event) table(pub::kSysEvents).push(rt::makeList({}));
  create(pub::kNets, rt::makeList({}));
  mem(data::kDomain) = rt::makeList({});
  mem(data::kVdfFields) = rt::makeList({});
  for (std::string_view name : {pub::kVdfs, pub::kAreas, pub::kIdle, pub::kClasses, pub::kObjects,
                                pub::kAccessPoints, pub::kStepResources, pub::kStepGoals, pub::kSteps})
    create(name, rt::makeList({}));
  return {};
}

constexpr rt::ProcDef kProcs[] = {{"ZQ_ON", ZQ_ON}};

}  // namespace

extern const rt::ProcTable kStateProcs = kProcs;

}  // namespace zqlib
