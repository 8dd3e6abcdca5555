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
constexpr CursorList kItems[] = {
    {kReactionVessels, kReactionVesselCursor},
    {kReactionAtoms, kReactionAtomCursor},
    {kReactionShells, kReactionShellCursor},
    {kReactionSubshells, kReactionSubshellCursor},
};

rt::Value ZQ_NEWREACTION(rt::Args& args) {
  const rt::Value name = args[1];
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
  if (table(pub::kReactions).empty()) return {};
  closeAll();
  const std::optional<rt::Value> id = lastTrimmedMatch<Reaction>(args[1]);
  if (id) {
    const rt::Value& server = activeNumber();
    for (const rt::Value& rec : table(pub::kReactionItems)) {
      const rt::List* r = checkRecord(rec, ReactionItem::kFields, ReactionItem::kTable);
      if (!r) break;
      if (!sameNumber(field(*r, 1), server) || !sameNumber(field(*r, ReactionItem::kReactionId), *id)) continue;
      for (int64_t type = 1; type <= 4; ++type)
        if (sameNumber(field(*r, ReactionItem::kType), rt::Value::integer(type)))
          slotList(kItems[type - 1].list)->push(field(*r, ReactionItem::kName));
    }
  }
  for (const CursorList& l : kItems) goFirst(l);
  return {};
}

rt::Value ZQ_UNAR(rt::Args&) {
  closeAll();
  return {};
}

// The six operations on each list, by its type's index in kItems.
template <int T>
rt::Value count(rt::Args&) {
  return countOf(kItems[T]);
}
template <int T>
rt::Value nameOf(rt::Args&) {
  return current(kItems[T]).value_or(rt::Value(""));
}
template <int T>
rt::Value first(rt::Args&) {
  goFirst(kItems[T]);
  return {};
}
template <int T>
rt::Value last(rt::Args&) {
  goLast(kItems[T]);
  return {};
}
template <int T>
rt::Value next(rt::Args&) {
  goNext(kItems[T]);
  return {};
}
template <int T>
rt::Value previous(rt::Args&) {
  goPrevious(kItems[T]);
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NEWREACTION", ZQ_NEWREACTION}, {"ZQ_NEWRITEM", ZQ_NEWRITEM},
    {"ZQ_AR", ZQ_AR},                   {"ZQ_UNAR", ZQ_UNAR},
    {"ZQ_GRVC", count<0>},    {"ZQ_GRAC", count<1>},    {"ZQ_GRSC", count<2>},    {"ZQ_GRSSC", count<3>},
    {"ZQ_GRVN", nameOf<0>},   {"ZQ_GRAN", nameOf<1>},   {"ZQ_GRSN", nameOf<2>},   {"ZQ_GRSSN", nameOf<3>},
    {"ZQ_RGTFV", first<0>},   {"ZQ_RGTFA", first<1>},   {"ZQ_RGTFS", first<2>},   {"ZQ_RGTFSS", first<3>},
    {"ZQ_RGTLV", last<0>},    {"ZQ_RGTLA", last<1>},    {"ZQ_RGTLS", last<2>},    {"ZQ_RGTLSS", last<3>},
    {"ZQ_RGTNV", next<0>},    {"ZQ_RGTNA", next<1>},    {"ZQ_RGTNS", next<2>},    {"ZQ_RGTNSS", next<3>},
    {"ZQ_RGTPV", previous<0>}, {"ZQ_RGTPA", previous<1>}, {"ZQ_RGTPS", previous<2>}, {"ZQ_RGTPSS", previous<3>},
};

}  // namespace

extern const rt::ProcTable kReactionProcs = kProcs;

}  // namespace zqlib::data
