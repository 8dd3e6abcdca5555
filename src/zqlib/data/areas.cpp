// Area look-ups, area selection, loading a subshell into public variables
// and storing it back, and new electrons in the selected area.
#include "zqlib/data/areas.h"

#include <string>
#include <utility>
#include <vector>

#include "rt/rt.h"
#include "zqlib/data/cursors.h"
#include "zqlib/data/domain.h"
#include "zqlib/data/match.h"
#include "zqlib/data/records.h"

namespace zqlib::data {

namespace {

bool passes(NameTest test, const rt::Value& stored, std::string_view sought) {
  switch (test) {
    case NameTest::kPrefix: return nameBegins(stored, sought);
    case NameTest::kTrimmedPrefix: return trimmedNameBegins(stored, sought);
    case NameTest::kTrimmedEqual: return trimmedNameEquals(stored, sought);
  }
  return false;
}

// The id field of the first record of View's table, owned by `server` when
// one is given, whose parent ids are `parents`, and whose name passes the
// test against `sought`; NIL when there is none or `sought` holds no text.
template <class View>
rt::Value firstMatch(const rt::Value* server, const rt::Value& sought, NameTest test,
                     std::initializer_list<std::pair<int, const rt::Value*>> parents) {
  if (!sought.isText()) return {};
  for (const rt::Value& rec : table(View::kTable)) {
    const rt::List* r = checkRecord(rec, View::kFields, View::kTable);
    if (!r) return {};
    if (server && !sameNumber(field(*r, 1), *server)) continue;
    if (!passes(test, field(*r, View::kName), sought.text())) continue;
    bool sameParents = true;
    for (const auto& [f, id] : parents) sameParents = sameParents && electrons::sameId(field(*r, f), *id);
    if (sameParents) return field(*r, View::kId);
  }
  return {};
}

}  // namespace

electrons::AreaIds lookUpArea(const rt::Value* server, const rt::Value& atom, const rt::Value& shell,
                              const rt::Value& subshell, AreaTests tests) {
  electrons::AreaIds ids;
  ids.atom = firstMatch<Atom>(server, atom, tests.atom, {});
  ids.shell = firstMatch<Shell>(server, shell, tests.shell, {{Shell::kAtomId, &ids.atom}});
  ids.subshell = firstMatch<Subshell>(server, subshell, tests.subshell,
                                      {{Subshell::kAtomId, &ids.atom}, {Subshell::kShellId, &ids.shell}});
  return ids;
}

electrons::AreaIds selectedArea(const rt::Value* server) {
  const Memory m;
  const rt::Value atom = m[kSelectedAtom], shell = m[kSelectedShell], subshell = m[kSelectedSubshell];
  return lookUpArea(server, atom, shell, subshell);
}

namespace {

electrons::Area selectedElectrons() {
  const rt::Value server = activeNumber();
  return electrons::Area::of(server, selectedArea(&server));
}

rt::Value ZQ_SELECT(rt::Args& args) {
  constexpr Slot kLevels[] = {kSelectedAtom, kSelectedShell, kSelectedSubshell};
  for (int64_t level = 1; level <= 3; ++level)
    if (sameNumber(args[1], rt::Value::integer(level))) mem(kLevels[level - 1]) = args[2];
  return {};
}

rt::Value ZQ_GAAN(rt::Args&) { return mem(kSelectedAtom); }
rt::Value ZQ_GASN(rt::Args&) { return mem(kSelectedShell); }
rt::Value ZQ_GASSN(rt::Args&) { return mem(kSelectedSubshell); }

// Names the evaluator cannot read as a variable are neither loaded nor
// stored back: no expression could reach such a variable.
const std::string* variableName(const Electron& e) {
  if (!e.isVariable() || !e.name().isText() || !isIdentifier(e.name().text())) return nullptr;
  return &e.name().text();
}

rt::Value ZQ_LOADSUBSHELL(rt::Args&) {
  const std::vector<size_t> positions = selectedElectrons().positions();
  std::vector<rt::Value> entries;
  std::vector<std::pair<std::string, rt::Value>> loads;
  entries.reserve(positions.size());
  for (size_t p : positions) {
    entries.push_back(rt::Value::integer(static_cast<int64_t>(p)));
    const Electron e(electrons::at(p).listPtr());  // indexed records are whole electrons
    if (const std::string* name = variableName(e)) loads.emplace_back(*name, e.value());
  }
  const int64_t cursor = entries.empty() ? 0 : 1;
  installDomain(rt::makeList(std::move(entries)), cursor, Order::kAscending);
  // A visible variable of the name, public or private, takes the value;
  // otherwise a public one is declared.
  for (auto& [name, value] : loads) {
    rt::Value* v = rt::findVariable(name);
    if (!v) v = &rt::declarePublic(name);
    *v = std::move(value);
  }
  return {};
}

// Each variable is read as an expression reads a name: a field of the
// current table first. A name that reads nothing leaves its electron as it
// was.
rt::Value ZQ_UPLOADSUBSHELL(rt::Args&) {
  const std::vector<size_t> positions = selectedElectrons().positions();
  installDomain(rt::makeList({}), 0, Order::kAscending);
  for (size_t p : positions) {
    const Electron e(electrons::at(p).listPtr());
    const std::string* name = variableName(e);
    if (rt::Value v; name && rt::readName(*name, v)) electrons::set(p, Electron::kValue, std::move(v));
  }
  return {};
}

rt::Value ZQ_CNELE(rt::Args& args) {
  const rt::Value server = activeNumber();
  const electrons::AreaIds ids = selectedArea(&server);
  std::optional<Server> s = serverAt(server);
  if (!s) return {};
  const int64_t id = s->next(counter::kElectrons);
  const size_t p = electrons::append(
      Electron::make(server, ids.atom, ids.shell, ids.subshell, id, args[2], args[1], "NULL"));
  appendToDomain(p);
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_SELECT", ZQ_SELECT},
    {"ZQ_GAAN", ZQ_GAAN},
    {"ZQ_GASN", ZQ_GASN},
    {"ZQ_GASSN", ZQ_GASSN},
    {"ZQ_LOADSUBSHELL", ZQ_LOADSUBSHELL},
    {"ZQ_UPLOADSUBSHELL", ZQ_UPLOADSUBSHELL},
    {"ZQ_CNELE", ZQ_CNELE},
};

}  // namespace

extern const rt::ProcTable kAreaProcs = kProcs;

}  // namespace zqlib::data
