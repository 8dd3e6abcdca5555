// The pieces of a text, the attribute names at an attribute address and the
// method names at a method address.
#include <string>
#include <string_view>
#include <vector>

#include "rt/rt.h"
#include "zqlib/data/electrons.h"
#include "zqlib/data/match.h"
#include "zqlib/data/records.h"
#include "zqlib/names.h"
#include "zqlib/objects/lookup.h"

namespace zqlib::objects {
namespace {

// Working variables, assigned by name as the runtime's loops leave them: the
// loop counter one past the table it went through, the name the last match.
constexpr std::string_view kLoopCounter = "X";
constexpr std::string_view kElectronName = "V_ELENAME";
constexpr std::string_view kResistanceName = "V_RESNAME";

rt::Value ZQ_HOOP1(rt::Args& args) {
  std::string converted;
  const std::string_view text =
      args[1].isText() ? std::string_view(args[1].text()) : (converted = args.text(1, "ZQ_HOOP1"));
  const std::string separator = args[2].isNil() ? std::string(".") : args.text(2, "ZQ_HOOP1");
  std::vector<rt::Value> pieces;
  // Characters are compared with the separator as texts: one of any other
  // length equals none of them.
  if (separator.size() == 1) {
    size_t from = 0;
    for (size_t at; (at = text.find(separator[0], from)) != std::string_view::npos; from = at + 1)
      pieces.emplace_back(text.substr(from, at - from));
    pieces.emplace_back(text.substr(from));
  } else {
    pieces.emplace_back(text);
  }
  return rt::makeList(std::move(pieces));
}

// The address's pieces; a piece that is not there is NIL.
struct Pieces {
  rt::Value list;
  const rt::Value& operator[](size_t k) const {
    static const rt::Value none;
    return list.isList() && k <= list.list().size() ? list.list().at(k) : none;
  }
};
Pieces split(const rt::Value& address, std::string_view separator) {
  return Pieces{rt::call(name::kHoop1, {address, rt::Value(separator)})};
}

// The id field of the first record of View's table that the active server
// owns, whose parent ids are `parents` and whose name passes `matches`;
// NIL when there is none.
template <class View, class Matches>
rt::Value firstId(Matches matches, std::initializer_list<std::pair<int, const rt::Value*>> parents) {
  const rt::Value& server = activeNumber();
  for (const rt::Value& rec : table(View::kTable)) {
    const rt::List* r = checkRecord(rec, View::kFields, View::kTable);
    if (!r) return {};
    if (!sameNumber(field(*r, 1), server) || !matches(field(*r, View::kName))) continue;
    bool sameParents = true;
    for (const auto& [f, id] : parents) sameParents = sameParents && sameNumber(field(*r, f), *id);
    if (sameParents) return field(*r, View::kId);
  }
  return {};
}

rt::Value ZQ_HOOP2(rt::Args& args) {
  using data::Atom, data::Shell, data::Subshell, data::Electron;
  const Pieces p = split(args[1], ":");
  // Trimmed and upper-cased on both sides, first match; a piece that is
  // missing finds nothing, and nothing below a level not found matches.
  auto begins = [](const rt::Value& sought) {
    return [&sought](const rt::Value& stored) {
      return sought.isText() && data::trimmedNameBegins(stored, sought.text());
    };
  };
  data::electrons::AreaIds ids;
  ids.atom = firstId<Atom>(begins(p[1]), {});
  ids.shell = ids.atom.isNil() ? rt::Value() : firstId<Shell>(begins(p[2]), {{Shell::kAtomId, &ids.atom}});
  ids.subshell = ids.shell.isNil() ? rt::Value()
                                   : firstId<Subshell>(begins(p[3]), {{Subshell::kAtomId, &ids.atom},
                                                                      {Subshell::kShellId, &ids.shell}});
  std::vector<rt::Value> names;
  if (!ids.subshell.isNil()) {
    for (size_t pos : data::electrons::Area::of(activeNumber(), ids).positions()) {
      const Electron e(data::electrons::at(pos).listPtr());  // indexed records are whole electrons
      if (e.isVariable()) names.push_back(e.name());
    }
  }
  rt::assign(kLoopCounter, rt::Value::integer(static_cast<int64_t>(data::electrons::count()) + 1));
  if (!names.empty()) rt::assign(kElectronName, names.back());
  return rt::makeList(std::move(names));
}

rt::Value ZQ_HOOP3(rt::Args& args) {
  const Pieces p = split(args[1], "\\");
  // Upper-cased on both sides, not trimmed, first match.
  auto begins = [](const rt::Value& sought) {
    return [&sought](const rt::Value& stored) { return sought.isText() && data::nameBegins(stored, sought.text()); };
  };
  const rt::Value circuit = firstId<Circuit>(begins(p[1]), {});
  const rt::Value branch =
      circuit.isNil() ? rt::Value() : firstId<Branch>(begins(p[2]), {{Branch::kCircuitId, &circuit}});
  std::vector<rt::Value> names;
  const rt::List& resistances = table(pub::kBranchResistances);
  if (!branch.isNil()) {
    const rt::Value& server = activeNumber();
    for (const rt::Value& rec : resistances) {
      const rt::List* r = checkRecord(rec, BranchResistance::kFields, BranchResistance::kTable);
      if (!r) break;
      if (sameNumber(field(*r, 1), server) && sameNumber(field(*r, BranchResistance::kCircuitId), circuit) &&
          sameNumber(field(*r, BranchResistance::kBranchId), branch))
        names.push_back(field(*r, BranchResistance::kName));
    }
  }
  rt::assign(kLoopCounter, rt::Value::integer(static_cast<int64_t>(table(pub::kBranchResistances).size()) + 1));
  if (!names.empty()) rt::assign(kResistanceName, names.back());
  return rt::makeList(std::move(names));
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_HOOP1", ZQ_HOOP1},
    {"ZQ_HOOP2", ZQ_HOOP2},
    {"ZQ_HOOP3", ZQ_HOOP3},
};

}  // namespace

extern const rt::ProcTable kMemberProcs = kProcs;

}  // namespace zqlib::objects
