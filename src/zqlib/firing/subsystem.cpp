// What the firing engine hands to the core: the first values of its fields
// and slots, and its tables.
#include "zqlib/core/subsystems.h"
#include "zqlib/firing/records.h"

namespace zqlib::firing {
namespace {

constexpr Start kFields[] = {
    {kShutdown, First::kFalse}, {kRestart, First::kFalse}, {kDirection, First::kOne},
    {kStartResistance, First::kEmptyText},
};

constexpr Start kSlots[] = {
    {kEventsOn.n, First::kFalse},           {kCurrentNet.n, First::kEmptyText},
    {kEventResult.n, First::kTrue},         {kStartFunction1.n, First::kEmptyText},
    {kStartFunction2.n, First::kEmptyText}, {kStartFunction3.n, First::kEmptyText},
    {kStartFunction4.n, First::kEmptyText},
};

// One list of handlers for each system event.
rt::Value eventTable() {
  rt::Value events = rt::makeList({});
  for (int event = 1; event <= kSystemEvents; ++event) events.list().push(rt::makeList({}));
  return events;
}

constexpr PublicVariable kTables[] = {{pub::kSysEvents, eventTable}, {pub::kNets}, {pub::kIdle}};

}  // namespace

extern const Subsystem kSubsystem = {.fields = kFields, .slots = kSlots, .tables = kTables};

}  // namespace zqlib::firing
