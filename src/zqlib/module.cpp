/*
 * Joins the separately compiled parts of the library into one module. The externs name tables and
 * subsystem descriptions defined in other source files; registerModule passes the descriptions to
 * the core, then registers the procedure tables under the name "ZQLIB". A new table needs both a
 * declaration here and an entry in that call.
 */
#include "zqlib/zqlib.h"

#include "rt/procs.h"
#include "zqlib/core/subsystems.h"

namespace zqlib {

// Each source file's table of the procedures it defines, and what each
// subsystem hands to the core.
extern const rt::ProcTable kStateProcs, kServerProcs, kBindingProcs, kCircuitProcs, kStepMapProcs;
namespace firing {
// The same name kSubsystem is declared in four namespaces, so each use below must be qualified. A
// const at namespace scope is local to its source file unless declared extern, hence the extern
// here and at the definitions.
extern const Subsystem kSubsystem;
extern const rt::ProcTable kIdleProcs;
extern const rt::ProcTable kFireOnProcs, kControlProcs, kServerTypeProcs, kEventProcs;
}
namespace messaging {
extern const Subsystem kSubsystem;
extern const rt::ProcTable kTransportProcs;
extern const rt::ProcTable kPollerProcs, kLevel3Procs;
extern const rt::ProcTable kDefinitionProcs, kClientProcs, kServerSideProcs;
}
namespace data {
extern const Subsystem kSubsystem;
extern const rt::ProcTable kBuilderProcs, kVesselProcs, kReactionProcs, kAreaProcs, kDomainProcs;
extern const rt::ProcTable kAreaOpProcs, kVdfProcs, kVdfRecordProcs;
}
namespace objects {
extern const Subsystem kSubsystem;
extern const rt::ProcTable kClassProcs, kMemberProcs, kExpressionProcs;
}

void registerModule() {
  // Goes by pointer, so the loop itself copies no description; the core receives them in list
  // order, messaging last.
  for (const Subsystem* s : {&firing::kSubsystem, &data::kSubsystem, &objects::kSubsystem, &messaging::kSubsystem})
    addSubsystem(*s);
  // A table declared above but left out of this list still compiles, yet its procedures are not
  // registered by this call.
  rt::registerModule("ZQLIB", {kStateProcs, kServerProcs, kBindingProcs, kCircuitProcs, kStepMapProcs,
                               firing::kIdleProcs, messaging::kTransportProcs,
                               data::kBuilderProcs, data::kVesselProcs, data::kReactionProcs,
                               data::kAreaProcs, data::kDomainProcs,
                               // Firing engine and system events
                               firing::kFireOnProcs, firing::kControlProcs, firing::kServerTypeProcs,
                               firing::kEventProcs, messaging::kPollerProcs, messaging::kLevel3Procs,
                               // Area operations and virtual data files
                               data::kAreaOpProcs, data::kVdfProcs, data::kVdfRecordProcs,
                               // Classes and objects
                               objects::kClassProcs, objects::kMemberProcs, objects::kExpressionProcs,
                               // Messaging between servers
                               messaging::kDefinitionProcs, messaging::kClientProcs,
                               messaging::kServerSideProcs});
}

}  // namespace zqlib
