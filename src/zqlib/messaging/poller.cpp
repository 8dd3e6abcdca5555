// ZQ_CVSER: the poller of the message queue, one step per firing cycle.
#include "rt/procs.h"
#include "zqlib/messaging/transport.h"

namespace zqlib::messaging {
namespace {

// Below level 2 there is no queue, and the poll returns at once. The poll
// of "ZQ2.DBF" at level 2 comes with the shared queue.
rt::Value ZQ_CVSER(rt::Args&) {
  if (!transportIs2()) return {};
  return {};
}

constexpr rt::ProcDef kProcs[] = {{"ZQ_CVSER", ZQ_CVSER}};

}  // namespace

extern const rt::ProcTable kPollerProcs = kProcs;

}  // namespace zqlib::messaging
