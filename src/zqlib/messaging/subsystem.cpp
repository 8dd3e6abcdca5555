// What the messaging hands to the core: the first values of its fields and
// slots, its tables, what its sections give the builders below it to do,
// and the registration of a new server at level 2.
#include <optional>

#include "rt/rt.h"
#include "zqlib/core/subsystems.h"
#include "zqlib/messaging/records.h"
#include "zqlib/messaging/route.h"
#include "zqlib/messaging/transport.h"
#include "zqlib/names.h"
#include "zqlib/sections.h"

namespace zqlib::messaging {
namespace {

constexpr Start kFields[] = {
    {kInputChannel, First::kEmptyText}, {kAccepted, First::kFalse},         {kReceiveVeto, First::kEmptyText},
    {kSendVeto, First::kEmptyText},     {kRequestedVeto, First::kEmptyText}, {kAcceptedConnections, First::kEmptyList},
    {kFirstPoll, First::kTrue},
};

constexpr Start kSlots[] = {
    {kTargetServers.n, First::kEmptyList}, {kPeerName.n, First::kEmptyText},  {kPeerType.n, First::kEmptyText},
    {kPeerEigenvalue.n, First::kEmptyText}, {kTransportLevel.n, First::kOne}, {kSharedPath.n, First::kEmptyText},
    {kSharedOpen.n, First::kFalse},         {kSharedAlias.n, First::kEmptyText}, {kLevel3.n, First::kFalse},
    {kRelayUp.n, First::kFalse},
};

constexpr PublicVariable kTables[] = {
    {pub::kVetos}, {pub::kChannels}, {pub::kConnections}, {pub::kAccessPoints},
};

// The circuit, branch and resistance builders name the latest veto's
// target (a monitor names its resistance too); the atom, shell and subshell
// builders the latest channel's area.
void vetosAndChannels(Builder builder, const rt::Value& name) {
  int vetoField = 0, channelField = 0;
  switch (builder) {
    case Builder::kCircuit: vetoField = Veto::kCircuitName; break;
    case Builder::kBranch: vetoField = Veto::kBranchName; break;
    case Builder::kMonitor:
    case Builder::kResistance: vetoField = Veto::kResistanceName; break;
    case Builder::kAtom: channelField = Channel::kAtomName; break;
    case Builder::kShell: channelField = Channel::kShellName; break;
    case Builder::kSubshell: channelField = Channel::kSubshellName; break;
  }
  if (vetoField) {
    if (std::optional<Veto> v = latest<Veto>(counter::kVetos)) v->setTargetName(vetoField, name);
  } else if (std::optional<Channel> c = latest<Channel>(counter::kChannels)) {
    c->setAreaName(channelField, name);
  }
}

// The atom, shell and subshell builders give the latest connection's key
// through ZQ_CONSET.
void connections(Builder builder, const rt::Value& name) {
  int k = 0;
  switch (builder) {
    case Builder::kAtom: k = Connection::kKeyAtom; break;
    case Builder::kShell: k = Connection::kKeyShell; break;
    case Builder::kSubshell: k = Connection::kKeySubshell; break;
    default: return;
  }
  rt::call(name::kConSet, {name, rt::Value::integer(k)});
}

constexpr SectionFill kSections[] = {
    {section::kVetosAndChannels.flag3, vetosAndChannels},
    {section::kConnections.flag3, connections},
};

// At level 2 a new server is a row of the registry table.
void registerServer(const rt::Value& name, const rt::Value& type, const rt::Value& eigenvalue) {
  if (route(Operation::kServer).kind != Route::kQueue) return;
  if (SharedTable registry{kRegistryFile}) appendSharedRow({{"ZQ_F1", name}, {"ZQ_F2", type}, {"ZQ_F3", eigenvalue}});
}

}  // namespace

extern const Subsystem kSubsystem = {
    .fields = kFields, .slots = kSlots, .tables = kTables, .sections = kSections, .serverAdded = registerServer};

}  // namespace zqlib::messaging
