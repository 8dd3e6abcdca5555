// Vessels: named sets of atom names, opened one at a time and walked with a
// cursor.
#include <optional>

#include "rt/rt.h"
#include "zqlib/data/cursors.h"
#include "zqlib/data/match.h"
#include "zqlib/data/records.h"
#include "zqlib/names.h"

namespace zqlib::data {
namespace {

using Members = Walk<kVesselAtoms.n, kVesselCursor.n>;
constexpr CursorList kMembers = Members::kList;

// Nothing happens unless the first flag is a number below 4. The second flag then picks the
// meaning of the name: 1 creates a vessel for the active server, 2 passes the name on as a
// reaction item, and any other value does nothing. So flags 3 and 2 add an item, while 4 and 2
// return at once.
rt::Value ZQ_NEWVESSEL(rt::Args& args) {
  const rt::Value name = args[1];
  const rt::Value& flag = publicVar(pub::kFlag);
  if (!flag.isNumber() || flag.asDouble() >= 4) return {};
  if (publicIs(pub::kFlag2, 1)) {
    if (std::optional<Server> s = activeServer()) {
      const int64_t id = s->next(counter::kVessels);
      append(pub::kVessels, Vessel::make(activeNumber(), id, name));
      report(" Creating New VESSEL...", {{" VESSEL NAME                : ", name},
                                         {" VESSEL ID                  : ", rt::Value::integer(id)}});
    }
  } else if (publicIs(pub::kFlag2, 2)) {
    // The 1 is the item type for a vessel, as ReactionItem numbers them.
    rt::call(name::kNewRItem, {name, rt::Value::integer(1)});
  }
  return {};
}

// The list is a copy of the members as they stand now.
rt::Value ZQ_OVESSEL(rt::Args& args) {
  // With no vessel defined at all, the list opened before stays as it is; a name that matches none
  // replaces it with an empty list.
  if (table(pub::kVessels).empty()) return {};
  const rt::ListPtr members = rt::makeList({}).listPtr();
  if (std::optional<rt::Value> id = lastTrimmedMatch<Vessel>(args[1])) {
    const rt::Value& server = activeNumber();
    for (const rt::Value& rec : table(pub::kVesselAtoms)) {
      const rt::List* r = checkRecord(rec, VesselAtom::kFields, VesselAtom::kTable);
      // A damaged record ends the scan, but the members gathered up to there are still opened.
      if (!r) break;
      if (sameNumber(field(*r, 1), server) && sameNumber(field(*r, VesselAtom::kVesselId), *id))
        members->push(field(*r, VesselAtom::kAtomName));
    }
  }
  mem(kVesselAtoms) = members;
  goFirst(kMembers);
  return {};
}

rt::Value ZQ_CVESSEL(rt::Args&) {
  emptyList(kMembers);
  return {};
}

rt::Value ZQ_SAA(rt::Args&) {
  // Without a current member the selection is still called, with the empty text as its name.
  rt::Value member = current(kMembers).value_or(rt::Value(""));
  if (member.isText()) member = rt::allTrim(member.text());
  rt::call(name::kSelect, {rt::Value::integer(1), member});
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NEWVESSEL", ZQ_NEWVESSEL},    {"ZQ_OVESSEL", ZQ_OVESSEL},  {"ZQ_CVESSEL", ZQ_CVESSEL},
    {"ZQ_GTFAA", Members::first},      {"ZQ_GTLAA", Members::last}, {"ZQ_GTNAA", Members::next},
    {"ZQ_GTPAA", Members::previous},   {"ZQ_ANAME", Members::name}, {"ZQ_AACOUNT", Members::count},
    {"ZQ_SAA", ZQ_SAA},
};

}  // namespace

extern const rt::ProcTable kVesselProcs = kProcs;

}  // namespace zqlib::data
