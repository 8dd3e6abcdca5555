// Area operations: marking, copying and moving all the variables of an area
// at once. None of the look-ups, and none of the electron scans, looks at
// the server: the electrons of every server whose ids match are acted on.
#include <optional>
#include <string>
#include <vector>

#include "rt/rt.h"
#include "zqlib/data/areas.h"
#include "zqlib/data/electrons.h"
#include "zqlib/data/records.h"

namespace zqlib::data {
namespace {

// The mark's look-up: the atom and the subshell by their trimmed names,
// the shell by a trimmed prefix.
constexpr AreaTests kMarkArea{NameTest::kTrimmedEqual, NameTest::kTrimmedPrefix, NameTest::kTrimmedEqual};

// Every argument up to `n` must be a text; the first that is not raises the
// argument error, and the call then does nothing.
bool textArguments(const rt::Args& args, int n, std::string_view proc) {
  for (int i = 1; i <= n; ++i) {
    if (!args[i].isText()) {
      (void)args.text(i, proc);
      return false;
    }
  }
  return true;
}

// The area named by arguments `first` to `first` + 2, of every server.
electrons::AreaIds areaOf(const rt::Args& args, int first, AreaTests tests = kPrefixArea) {
  return lookUpArea(nullptr, args[first], args[first + 1], args[first + 2], tests);
}

// The positions of the area's variables (kind 1), in table order.
std::vector<size_t> variablesOf(const electrons::AreaIds& ids) {
  std::vector<size_t> found;
  for (size_t p : electrons::Area::ofEveryServer(ids).positions())
    if (sameNumber(field(electrons::at(p).list(), Electron::kKind), rt::Value::integer(kVariable)))
      found.push_back(p);
  return found;
}

rt::Value ZQ_ADDMARK(rt::Args& args) {
  if (!textArguments(args, 4, "ZQ_ADDMARK")) return {};
  const std::string_view mark = rt::trimView(args[1].text());
  for (size_t p : variablesOf(areaOf(args, 2, kMarkArea))) {
    const rt::Value& name = field(electrons::at(p).list(), Electron::kName);
    if (!name.isText()) continue;
    std::string marked(mark);
    marked += rt::trimView(name.text());
    electrons::set(p, Electron::kName, std::move(marked));
  }
  return {};
}

// A copy keeps its source's server, kind, name and value; its id is the
// active server's next one. The source's positions are taken before the
// first copy is appended, so copies are never copied again.
void copyVariables(const electrons::AreaIds& source, const electrons::AreaIds& target) {
  std::optional<Server> s = activeServer();
  if (!s) return;
  for (size_t p : variablesOf(source)) {
    const rt::List& e = electrons::at(p).list();
    const int64_t id = s->next(counter::kElectrons);
    electrons::append(Electron::make(field(e, Electron::kServer), target.atom, target.shell, target.subshell, id,
                                     field(e, Electron::kKind), field(e, Electron::kName),
                                     field(e, Electron::kValue)));
  }
}

// A moved electron keeps its server, id, name, value and position.
void moveVariables(const electrons::AreaIds& source, const electrons::AreaIds& target) {
  for (size_t p : variablesOf(source)) electrons::setArea(p, target);
}

rt::Value ZQ_COPYTA(rt::Args& args) {
  if (!textArguments(args, 3, "ZQ_COPYTA")) return {};
  const electrons::AreaIds target = areaOf(args, 1);
  copyVariables(selectedArea(nullptr), target);
  return {};
}

rt::Value ZQ_ACOPYTA(rt::Args& args) {
  if (!textArguments(args, 6, "ZQ_ACOPYTA")) return {};
  const electrons::AreaIds target = areaOf(args, 4);
  copyVariables(areaOf(args, 1), target);
  return {};
}

rt::Value ZQ_MOVETA(rt::Args& args) {
  if (!textArguments(args, 3, "ZQ_MOVETA")) return {};
  const electrons::AreaIds target = areaOf(args, 1);
  moveVariables(selectedArea(nullptr), target);
  return {};
}

rt::Value ZQ_AMOVETA(rt::Args& args) {
  if (!textArguments(args, 6, "ZQ_AMOVETA")) return {};
  const electrons::AreaIds target = areaOf(args, 4);
  moveVariables(areaOf(args, 1), target);
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_ADDMARK", ZQ_ADDMARK}, {"ZQ_COPYTA", ZQ_COPYTA},   {"ZQ_ACOPYTA", ZQ_ACOPYTA},
    {"ZQ_MOVETA", ZQ_MOVETA},   {"ZQ_AMOVETA", ZQ_AMOVETA},
};

}  // namespace

extern const rt::ProcTable kAreaOpProcs = kProcs;

}  // namespace zqlib::data
