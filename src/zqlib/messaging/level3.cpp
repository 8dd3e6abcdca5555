// Level 3 and the server's start resistance.
#include "rt/procs.h"
#include "zqlib/messaging/records.h"

namespace zqlib::messaging {
namespace {

// The firing loop calls it first, and before each resistance of a
// backward pass.
rt::Value ZQ_SMSR(rt::Args& args) {
  if (std::optional<Server> s = activeServer()) s->setField(kStartResistance, args[1]);
  return {};
}

constexpr rt::ProcDef kProcs[] = {{"ZQ_SMSR", ZQ_SMSR}};

}  // namespace

extern const rt::ProcTable kLevel3Procs = kProcs;

}  // namespace zqlib::messaging
