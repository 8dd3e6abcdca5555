#include "zqlib/zqlib.h"

#include "rt/procs.h"

namespace zqlib {

// Each source file's table of the procedures it defines.
extern const rt::ProcTable kStateProcs, kServerProcs, kBindingProcs, kCircuitProcs, kStepMapProcs;
namespace firing {
extern const rt::ProcTable kIdleProcs;
}
namespace messaging {
extern const rt::ProcTable kTransportProcs;
}

void registerModule() {
  rt::registerModule("ZQLIB", {kStateProcs, kServerProcs, kBindingProcs, kCircuitProcs, kStepMapProcs,
                               firing::kIdleProcs, messaging::kTransportProcs});
}

}  // namespace zqlib
