// The pieces of a text, the attribute names at an attribute address and the
// method names at a method address.
#include "zqlib/objects/members.h"

#include <array>
#include <string>

#include "rt/rt.h"
#include "zqlib/core/match.h"
#include "zqlib/objects/lookup.h"

namespace zqlib::objects {

namespace {

// Working variables of the gatherings.
constexpr std::string_view kLoopCounter = "X";
constexpr std::string_view kElectronName = "V_ELENAME";
constexpr std::string_view kResistanceName = "V_RESNAME";

// The id of the first record of `records` (View's table) that the server
// owns, whose parent ids are `parents` and whose name passes `matches`; NIL
// when there is none.
template <class View, class Matches>
rt::Value firstId(const Tables& t, const rt::List& records, Matches matches,
                  std::initializer_list<std::pair<int, const rt::Value*>> parents) {
  for (const rt::Value& rec : records.items()) {
    const rt::List* r = t.check(rec, View::kFields, View::kTable);
    // A damaged record ends the search with NIL, even if a later record would have matched. The
    // check has by then set `t.damaged`, which keeps resolvedChain() from caching a chain built on
    // this answer.
    if (!r) return {};
    if (!sameNumber(field(*r, 1), t.server) || !matches(field(*r, View::kName))) continue;
    // With no parents given, as for atoms and circuits, this stays true and the name alone
    // decides.
    bool sameParents = true;
    for (const auto& [f, id] : parents) sameParents = sameParents && sameNumber(field(*r, f), *id);
    if (sameParents) return field(*r, View::kId);
  }
  return {};
}

// The first N pieces of an address; `count` of them are there.
template <size_t N>
struct FirstPieces {
  // Views into the address passed in, so they must not outlive its text. Slots from `count` on
  // stay empty views.
  std::array<std::string_view, N> piece;
  size_t count = 0;
};
template <size_t N>
FirstPieces<N> firstPieces(std::string_view text, char separator) {
  FirstPieces<N> p;
  size_t from = 0;
  // With N = 3, "A:B:C:D" gives A, B and C and drops the rest, while "A:B" stops at a count of 2.
  // An empty text still counts as one empty piece, so callers test `count` and not the pieces.
  while (p.count < N) {
    const size_t at = text.find(separator, from);
    p.piece[p.count++] = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  return p;
}

rt::ListPtr held(std::string_view name) {
  if (const rt::Value& v = publicVar(name); v.isList()) [[likely]]
    return v.listPtr();
  table(name);  // reports it, and replaces it when the hook lets it pass
  // Read again by name, because table() may have put another list in the variable since `v` was
  // looked up.
  return publicVar(name).listPtr();
}

}  // namespace

std::vector<std::string_view> pieces(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t from = 0;
  // Separators next to each other give an empty piece: "A..B" yields "A", "" and "B".
  for (size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + 1)
    out.push_back(text.substr(from, at - from));
  // What follows the last separator, or the whole text when there is none, so the result never is
  // empty and callers may use its back().
  out.push_back(text.substr(from));
  return out;
}

Tables Tables::now() {
  // The order must follow the member declarations in Tables. All the lists have one type, so two
  // swapped entries would still compile.
  return Tables{activeNumber(),
                held(pub::kAtoms),
                held(pub::kShells),
                held(pub::kSubshells),
                held(pub::kCircuits),
                held(pub::kBranches),
                held(pub::kBranchResistances),
                held(pub::kClasses),
                held(pub::kObjects)};
}

std::optional<data::electrons::AreaIds> attributeArea(const Tables& t, std::string_view address) {
  using data::Atom, data::Shell, data::Subshell;
  const FirstPieces<3> p = firstPieces<3>(address, ':');
  if (p.count < 3) return std::nullopt;  // the look-up reaches a level that is not there
  auto begins = [](std::string_view sought) {
    return [sought](const rt::Value& stored) { return trimmedNameBegins(stored, sought); };
  };
  data::electrons::AreaIds ids;
  // Each id found here becomes a parent condition for the levels below, so the order is fixed. The
  // first match is final: if that atom has no fitting shell, no later atom with the same beginning
  // is tried.
  ids.atom = firstId<Atom>(t, *t.atoms, begins(p.piece[0]), {});
  if (ids.atom.isNil()) return std::nullopt;
  ids.shell = firstId<Shell>(t, *t.shells, begins(p.piece[1]), {{Shell::kAtomId, &ids.atom}});
  if (ids.shell.isNil()) return std::nullopt;
  ids.subshell = firstId<Subshell>(t, *t.subshells, begins(p.piece[2]),
                                   {{Subshell::kAtomId, &ids.atom}, {Subshell::kShellId, &ids.shell}});
  if (ids.subshell.isNil()) return std::nullopt;
  return ids;
}

std::optional<MethodBranch> methodBranch(const Tables& t, std::string_view address) {
  const FirstPieces<2> p = firstPieces<2>(address, '\\');
  if (p.count < 2) return std::nullopt;
  auto begins = [](std::string_view sought) {
    return [sought](const rt::Value& stored) { return nameBegins(stored, sought); };
  };
  MethodBranch b;
  b.circuit = firstId<Circuit>(t, *t.circuits, begins(p.piece[0]), {});
  if (b.circuit.isNil()) return std::nullopt;
  b.branch = firstId<Branch>(t, *t.branches, begins(p.piece[1]), {{Branch::kCircuitId, &b.circuit}});
  if (b.branch.isNil()) return std::nullopt;
  return b;
}

void assignVisible(std::string_view name, rt::Value v) {
  if (rt::Value* var = rt::findVariable(name)) *var = std::move(v);
}

void Gatherings::assign(const Tables& t) const {
  // Without any gathering, as for a class chain with no addresses, the variables keep their
  // values.
  if (last_ == Last::kNone) return;
  const size_t gone = last_ == Last::kAttributes ? data::electrons::count() : t.resistances->size();
  // Set even when the gathering found no name: a table of 12 records leaves 13.
  assignVisible(kLoopCounter, rt::Value::integer(static_cast<int64_t>(gone) + 1));
  // A gathering that found nothing leaves the name noted by an earlier one, or the variable
  // untouched if there was none.
  if (electronName_) assignVisible(kElectronName, *electronName_);
  if (resistanceName_) assignVisible(kResistanceName, *resistanceName_);
}

namespace {

rt::Value ZQ_HOOP1(rt::Args& args) {
  // Declared ahead of the view, which may point into it when the argument was no text.
  std::string converted;
  const std::string_view text = textArg(args, 1, "ZQ_HOOP1", converted);
  const std::string separator = args[2].isNil() ? std::string(".") : args.text(2, "ZQ_HOOP1");
  std::vector<rt::Value> out;
  // Characters are compared with the separator as texts: one of any other
  // length equals none of them.
  if (separator.size() == 1) {
    for (std::string_view p : pieces(text, separator[0])) out.emplace_back(p);
  } else {
    out.emplace_back(text);
  }
  return rt::makeList(std::move(out));
}

rt::Value ZQ_HOOP2(rt::Args& args) {
  std::string converted;
  const Tables t = Tables::now();
  std::vector<rt::Value> names;
  Gatherings g;
  // The returned pointer is copied at once, before anything can change the electron table.
  g.attributes(eachAttributeName(t, textArg(args, 1, "ZQ_HOOP2", converted),
                                 [&names](const rt::Value& n) { names.push_back(n); }));
  g.assign(t);
  return rt::makeList(std::move(names));
}

rt::Value ZQ_HOOP3(rt::Args& args) {
  std::string converted;
  const Tables t = Tables::now();
  std::vector<rt::Value> names;
  Gatherings g;
  // If a damaged record cuts the visits short, the names gathered up to there are still returned,
  // but V_RESNAME is not assigned.
  g.methods(
      eachMethodName(t, textArg(args, 1, "ZQ_HOOP3", converted), [&names](const rt::Value& n) { names.push_back(n); }));
  g.assign(t);
  return rt::makeList(std::move(names));
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_HOOP1", ZQ_HOOP1},
    {"ZQ_HOOP2", ZQ_HOOP2},
    {"ZQ_HOOP3", ZQ_HOOP3},
};

}  // namespace

// Without `extern`, a const at namespace scope would be visible in this source file only.
extern const rt::ProcTable kMemberProcs = kProcs;

}  // namespace zqlib::objects
