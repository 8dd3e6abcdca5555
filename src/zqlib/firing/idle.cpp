// The idle list: resistances called between the firing loop's steps.
#include <chrono>

#include "rt/rt.h"
#include "zqlib/firing/records.h"
#include "zqlib/names.h"

namespace zqlib::firing {
namespace {

rt::Value ZQ_ADDRES(rt::Args& args) {
  append(pub::kIdle, IdleEntry::make(activeNumber(), args[1]));
  return {};
}

// One sweep. The list is re-read at every step: a resistance may add
// entries (called in this sweep) or switch servers.
rt::Value ZQ_DOEVENTS(rt::Args&) {
  if (table(pub::kIdle).empty()) return {};
  const rt::Value saved = activeNumber();
  for (size_t i = 1; i <= table(pub::kIdle).size(); ++i) {
    std::optional<Server> active = activeServer();
    // A shut-down server leaves ZQ_AS where it is, so every later entry
    // would meet the same flag: the sweep ends here.
    if (active && shutdown(*active)) break;
    std::optional<IdleEntry> entry = viewOf<IdleEntry>(std::as_const(table(pub::kIdle)).at(i));
    if (!entry) break;
    const rt::Value address = entry->address();
    publicVar(pub::kActive) = entry->server();
    rt::call(name::kCallR, {address});
  }
  publicVar(pub::kActive) = saved;
  return {};
}

// A busy wait calling the idle list. The steady clock does not start again
// at midnight, so a wait across midnight still ends on time.
rt::Value ZQ_SLEEPT(rt::Args& args) {
  const double seconds = rt::val(args.text(1, "ZQ_SLEEPT")).asDouble();
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds)
    rt::call(name::kDoEvents);
  return {};
}

rt::Value ZQ_MEFIREON(rt::Args&) { return {}; }
rt::Value ZQ_REPSTART(rt::Args&) { return {}; }
rt::Value ZQ_REPEND(rt::Args&) { return {}; }
rt::Value ZQ_SIC(rt::Args&) { return {}; }

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_ADDRES", ZQ_ADDRES},     {"ZQ_DOEVENTS", ZQ_DOEVENTS}, {"ZQ_SLEEPT", ZQ_SLEEPT},
    {"ZQ_MEFIREON", ZQ_MEFIREON}, {"ZQ_REPSTART", ZQ_REPSTART}, {"ZQ_REPEND", ZQ_REPEND},
    {"ZQ_SIC", ZQ_SIC},
};

}  // namespace

extern const rt::ProcTable kIdleProcs = kProcs;

}  // namespace zqlib::firing
