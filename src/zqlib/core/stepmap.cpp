// Step-map registration.
#include "zqlib/core/records.h"

namespace zqlib {
namespace {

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

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_ESARES", ZQ_ESARES},
    {"ZQ_ESAGOAL", ZQ_ESAGOAL},
    {"ZQ_ESASTEP", ZQ_ESASTEP},
};

}  // namespace

extern const rt::ProcTable kStepMapProcs = kProcs;

}  // namespace zqlib
