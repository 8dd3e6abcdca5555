// The system events: handlers registered by event servers under their
// network, raised by the application.
#include <algorithm>
#include <array>
#include <string>

#include "rt/rt.h"
#include "zqlib/firing/records.h"
#include "zqlib/names.h"

namespace zqlib::firing {
namespace {

// Each event's handler address, events 1 to 23, as the event servers bind them.
constexpr std::array<std::string_view, kSystemEvents> kEventAddresses = {
    "Circuits\\networks_data_events\\Atoms_Events\\atom_open",
    "Circuits\\networks_data_events\\Atoms_Events\\atom_close",
    "Circuits\\networks_data_events\\Shells_Events\\shell_open",
    "Circuits\\networks_data_events\\Shells_Events\\shell_close",
    "Circuits\\networks_data_events\\SubShells_Events\\subshell_open",
    "Circuits\\networks_data_events\\SubShells_Events\\subshell_close",
    "Circuits\\networks_data_events\\SubShells_Events\\electron_add",
    "Circuits\\networks_data_events\\SubShells_Events\\electron_delete",
    "Circuits\\networks_data_events\\SubShells_Events\\electron_read",
    "Circuits\\networks_data_events\\SubShells_Events\\electron_change",
    "Circuits\\networks_data_events\\Vessels_Events\\vessel_open",
    "Circuits\\networks_data_events\\Vessels_Events\\vessel_close",
    "Circuits\\networks_data_events\\Reactions_Events\\Reaction_open",
    "Circuits\\networks_data_events\\Reactions_Events\\Reaction_close",
    "Circuits\\networks_Code_events\\Circuit_Events\\Circuit_Start",
    "Circuits\\networks_Code_events\\Circuit_Events\\Circuit_end",
    "Circuits\\networks_Code_events\\Branch_Events\\Branch_Start",
    "Circuits\\networks_Code_events\\Branch_Events\\Branch_end",
    "Circuits\\networks_Code_events\\Resistances_Events\\Resistance_Start",
    "Circuits\\networks_Code_events\\Resistances_Events\\Resistance_end",
    "Circuits\\networks_veto_events\\Veto_Events\\Veto_request",
    "Circuits\\networks_veto_events\\Veto_Events\\Veto_accepted",
    "Circuits\\networks_veto_events\\Veto_Events\\Veto_refused",
};

// The handler list of event n; a number outside 1 to 23 is a bound error.
rt::List* handlers(const rt::Value& n) {
  // The returned pointer stays owned by the event table, so it is good only while the table keeps
  // that list; ZQ_SYSRUN therefore asks again after each handler.
  rt::List& events = table(pub::kSysEvents);
  // What is no number becomes 0, which the range test below turns away like any other bad event
  // number.
  const int64_t i = n.isNumber() ? n.asInt() : 0;
  if (i < 1 || i > static_cast<int64_t>(events.size()) || !std::as_const(events).at(static_cast<size_t>(i)).isList()) {
    raiseDamaged(pub::kSysEvents);
    return nullptr;
  }
  return std::as_const(events).at(static_cast<size_t>(i)).listPtr().get();
}

rt::Value setSlot(Slot slot, bool on) {
  mem(slot) = on;
  return {};
}

rt::Value ZQ_SYSON(rt::Args&) { return setSlot(kEventsOn, true); }
rt::Value ZQ_SYSOFF(rt::Args&) { return setSlot(kEventsOn, false); }
rt::Value ZQ_SYSSTATUS(rt::Args&) { return mem(kEventsOn); }
rt::Value ZQ_SFON(rt::Args&) { return setSlot(kEventResult, true); }
rt::Value ZQ_SFOFF(rt::Args&) { return setSlot(kEventResult, false); }

// The owner is not an argument: it is the server active at the call, and ZQ_SYSRUN later makes
// that server active again for the handler. Nothing looks for duplicates, so a handler added twice
// runs twice.
rt::Value ZQ_SYSADD(rt::Args& args) {
  if (rt::List* list = handlers(args[1])) list->push(EventHandler::make(args[2], args[3], args[4], activeNumber()));
  return {};
}

// Prefix tests with regard to case; an empty prefix takes every text.
bool beginsWith(const rt::Value& stored, const rt::Value& prefix) {
  // A stored "Circuits\A\B" is taken by "Circuits\A" but not by "circuits\a". A value that is no
  // text, on either side, matches nothing.
  return stored.isText() && prefix.isText() && stored.text().starts_with(prefix.text());
}

// Address, type and network must all match, the type as a whole number value and the other two as
// prefixes. The registering server is not compared, so handlers of other servers go too.
rt::Value ZQ_SYSDEL(rt::Args& args) {
  rt::List* list = handlers(args[1]);
  if (!list) return {};
  const rt::Value &address = args[2], &type = args[3], &network = args[4];
  auto removed = [&](const rt::Value& rec) {
    // A record too short to read is kept, not removed.
    if (!rec.isList() || rec.list().size() < EventHandler::kFields) return false;
    const rt::List& h = rec.list();
    return beginsWith(h.at(1), address) && sameNumber(h.at(2), type) && beginsWith(h.at(3), network);
  };
  // The list is opened for editing only when something will go.
  if (std::any_of(list->begin(), list->end(), removed)) std::erase_if(list->edit(), removed);
  return {};
}

// Each handler of the raising server's network runs on behalf of the server
// that registered it; the answer is the flag that the last one left.
rt::Value ZQ_SYSRUN(rt::Args& args) {
  rt::Value result = true;
  // The switch stops only the raising: handlers can still be added and deleted while it is off.
  if (!mem(kEventsOn).isTrue()) return result;
  // Taken once, before any handler makes another server active, since the name depends on the
  // active server.
  const std::string net = nameKey(rt::call(name::kGetNetName));
  const rt::Value n = args[1];
  for (size_t i = 1;; ++i) {
    // A handler may itself add or delete handlers, so the list and its length are read afresh at
    // each step; one appended meanwhile is reached in this same run.
    rt::List* list = handlers(n);
    if (!list || i > list->size()) break;
    std::optional<EventHandler> h = viewOf<EventHandler>(std::as_const(*list).at(i));
    if (!h) break;
    if (nameKey(h->network()) != net) continue;
    const rt::Value saved = activeNumber();
    publicVar(pub::kActive) = h->server();
    rt::call(name::kCallR, {h->address()});
    publicVar(pub::kActive) = saved;
    // Read, then set back to true, so that a ZQ_SFOFF in one handler does not carry into the next:
    // with false from the first and nothing set by the second, the answer is true.
    result = mem(kEventResult);
    mem(kEventResult) = true;
  }
  return result;
}

// Registers the handlers of events first to last for the active server,
// under the current network.
void registerEvents(int first, int last) {
  // Events count from 1 and the array from 0: event 15 takes element 14, Circuit_Start. The
  // current network must be set before this runs, as ZQ_SNEWNET does.
  for (int n = first; n <= last; ++n)
    rt::call(name::kSysAdd, {rt::Value::integer(n), kEventAddresses[static_cast<size_t>(n) - 1],
                             rt::call(name::kSerType), mem(kCurrentNet)});
}

rt::Value ZQ_SRDATA(rt::Args&) {
  registerEvents(1, 14);
  return {};
}

rt::Value ZQ_SRCODE(rt::Args&) {
  registerEvents(15, 20);
  return {};
}

// With ZQ_SRDATA and ZQ_SRCODE this covers events 1 to 23 without gap or overlap, which a MORVANE
// server relies on when ZQ_SYSWORK calls all three.
rt::Value ZQ_SRVETO(rt::Args&) {
  registerEvents(21, 23);
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_SYSON", ZQ_SYSON},   {"ZQ_SYSOFF", ZQ_SYSOFF}, {"ZQ_SYSSTATUS", ZQ_SYSSTATUS},
    {"ZQ_SYSADD", ZQ_SYSADD}, {"ZQ_SYSDEL", ZQ_SYSDEL}, {"ZQ_SYSRUN", ZQ_SYSRUN},
    {"ZQ_SFON", ZQ_SFON},     {"ZQ_SFOFF", ZQ_SFOFF},   {"ZQ_SRDATA", ZQ_SRDATA},
    {"ZQ_SRCODE", ZQ_SRCODE}, {"ZQ_SRVETO", ZQ_SRVETO},
};

}  // namespace

// A const at namespace scope is local to its file unless declared extern.
extern const rt::ProcTable kEventProcs = kProcs;

}  // namespace zqlib::firing
