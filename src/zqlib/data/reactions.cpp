// Reactions: named lists of typed items, opened one at a time into four
// lists by type, each walked with its own cursor.
#include <optional>

#include "rt/rt.h"
#include "zqlib/data/cursors.h"
#include "zqlib/data/match.h"
#include "zqlib/data/records.h"

namespace zqlib::data {
namespace {

// The item lists of types 1 to 4: vessels, atoms, shells, subshells.
using Vessels = Walk<kReactionVessels.n, kReactionVesselCursor.n>;
using Atoms = Walk<kReactionAtoms.n, kReactionAtomCursor.n>;
using Shells = Walk<kReactionShells.n, kReactionShellCursor.n>;
using Subshells = Walk<kReactionSubshells.n, kReactionSubshellCursor.n>;
// The order is the mapping from item type to list: ZQ_AR indexes this array with type - 1, so type
// 3 lands in kItems[2], the shells. Reordering the entries would file names under the wrong type.
constexpr CursorList kItems[] = {Vessels::kList, Atoms::kList, Shells::kList, Subshells::kList};

rt::Value ZQ_NEWREACTION(rt::Args& args) {
  const rt::Value name = args[1];
  // Without an active server nothing is numbered, stored or reported, and the caller gets the same
  // empty result as on success.
  if (std::optional<Server> s = activeServer()) {
    const int64_t id = s->next(counter::kReactions);
    append(pub::kReactions, Reaction::make(activeNumber(), id, name));
    report(" Creating New REACTION...", {{" REACTION NAME             : ", name},
                                         {" REACTION ID               : ", rt::Value::integer(id)}});
  }
  return {};
}

rt::Value ZQ_NEWRITEM(rt::Args& args) {
  const rt::Value name = args[1], type = args[2];
  if (std::optional<Server> s = activeServer()) {
    // The item goes to the reaction that the active server's counter stands at, whichever reaction
    // ZQ_AR has open. Items therefore have to be added before the next ZQ_NEWREACTION moves the
    // counter on.
    const int64_t reaction = s->counter(counter::kReactions);
    append(pub::kReactionItems, ReactionItem::make(activeNumber(), reaction, type, name));
    report(" Adding Item to REACTION...", {{" ITEM TYPE           : ", type},
                                           {" ITEM NAME           : ", name},
                                           {" REACTION ID         : ", rt::Value::integer(reaction)}});
  }
  return {};
}

void closeAll() {
  for (const CursorList& l : kItems) emptyList(l);
}

// The lists are copies of the items as they stand now.
rt::Value ZQ_AR(rt::Args& args) {
  // With no reactions in the table the open lists stay as they were; a name that matches nothing,
  // by contrast, leaves all four empty.
  if (table(pub::kReactions).empty()) return {};
  closeAll();
  // The last match wins and a prefix is enough: with "Burn" followed by "Burnout" in the table,
  // "burn" opens "Burnout".
  const std::optional<rt::Value> id = lastTrimmedMatch<Reaction>(args[1]);
  if (id) {
    const rt::Value& server = activeNumber();
    for (const rt::Value& rec : table(pub::kReactionItems)) {
      const rt::List* r = checkRecord(rec, ReactionItem::kFields, ReactionItem::kTable);
      // A record that fails the check ends the scan, but names gathered before it stay listed and
      // the cursors are still placed below.
      if (!r) break;
      // Reaction ids come from a per-server counter, so an id identifies a reaction only together
      // with its server.
      if (!sameNumber(field(*r, 1), server) || !sameNumber(field(*r, ReactionItem::kReactionId), *id)) continue;
      // A type that equals none of 1 to 4 puts the name in no list.
      for (int64_t type = 1; type <= 4; ++type)
        if (sameNumber(field(*r, ReactionItem::kType), rt::Value::integer(type)))
          slotList(kItems[type - 1].list)->push(field(*r, ReactionItem::kName));
    }
  }
  // Placed after the scan because the lists were emptied above and have a first entry only once
  // filled.
  for (const CursorList& l : kItems) goFirst(l);
  return {};
}

rt::Value ZQ_UNAR(rt::Args&) {
  closeAll();
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NEWREACTION", ZQ_NEWREACTION}, {"ZQ_NEWRITEM", ZQ_NEWRITEM},
    {"ZQ_AR", ZQ_AR},                   {"ZQ_UNAR", ZQ_UNAR},
    {"ZQ_GRVC", Vessels::count}, {"ZQ_GRAC", Atoms::count}, {"ZQ_GRSC", Shells::count},
    {"ZQ_GRSSC", Subshells::count},
    {"ZQ_GRVN", Vessels::name}, {"ZQ_GRAN", Atoms::name}, {"ZQ_GRSN", Shells::name},
    {"ZQ_GRSSN", Subshells::name},
    {"ZQ_RGTFV", Vessels::first}, {"ZQ_RGTFA", Atoms::first}, {"ZQ_RGTFS", Shells::first},
    {"ZQ_RGTFSS", Subshells::first},
    {"ZQ_RGTLV", Vessels::last}, {"ZQ_RGTLA", Atoms::last}, {"ZQ_RGTLS", Shells::last},
    {"ZQ_RGTLSS", Subshells::last},
    {"ZQ_RGTNV", Vessels::next}, {"ZQ_RGTNA", Atoms::next}, {"ZQ_RGTNS", Shells::next},
    {"ZQ_RGTNSS", Subshells::next},
    {"ZQ_RGTPV", Vessels::previous}, {"ZQ_RGTPA", Atoms::previous}, {"ZQ_RGTPS", Shells::previous},
    {"ZQ_RGTPSS", Subshells::previous},
};

}  // namespace

// A const at namespace scope has internal linkage by default; extern lets other source files link
// to the table.
extern const rt::ProcTable kReactionProcs = kProcs;

}  // namespace zqlib::data
