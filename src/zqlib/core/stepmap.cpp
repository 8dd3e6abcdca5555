#include "zqlib/core/state.h"
#include "zqlib/procs.h"

namespace zqlib::proc {

// The map is registered once at start; rows are stored as given, unchecked,
// and the result is the new row's position.

rt::Value ZQ_ESARES(rt::Args& args) {
  return rt::Value::integer(append(pub::kStepResources, rt::makeList({args[1], args[2]})));
}

rt::Value ZQ_ESAGOAL(rt::Args& args) {
  return rt::Value::integer(append(pub::kStepGoals, rt::makeList({args[1], args[2]})));
}

rt::Value ZQ_ESASTEP(rt::Args& args) {
  return rt::Value::integer(append(pub::kSteps, rt::makeList({args[1], args[2], args[3], args[4]})));
}

}  // namespace zqlib::proc
