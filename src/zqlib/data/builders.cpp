// The data builders: atoms, shells, subshells and electrons, and the other
// meanings the definition-mode flags give the same calls (vessel members,
// reaction items; in the messaging's sections, the area of the latest
// channel or connection).
#include <optional>

#include "rt/rt.h"
#include "zqlib/core/subsystems.h"
#include "zqlib/data/electrons.h"
#include "zqlib/data/records.h"
#include "zqlib/names.h"

namespace zqlib::data {
namespace {

// The three flags as they stand at the call; every step tests these.
struct Flags {
  // These are copies, so a procedure that changes a public flag during one step, as reactionItem's
  // call may, cannot alter which later steps of the same builder run.
  rt::Value flag = publicVar(pub::kFlag), flag2 = publicVar(pub::kFlag2), flag3 = publicVar(pub::kFlag3);

  static bool is(const rt::Value& f, int64_t n) { return sameNumber(f, rt::Value::integer(n)); }
  // The structure step runs only while ZQ_FLAG is below 4.
  bool structure() const { return flag.isNumber() && flag.asDouble() < 4; }
};

// Reaches the reaction builder by name through the runtime; the builders here pass type 2 for an
// atom's name and 3 for a shell's.
void reactionItem(const rt::Value& name, int64_t type) {
  rt::call(name::kNewRItem, {name, rt::Value::integer(type)});
}

// Taking the next id also makes this the latest atom: ZQ_NEWSHELL, ZQ_NEWSUBSHELL and ZQ_NEWVAR
// read the same counter to find their parent.
void newAtom(const rt::Value& name) {
  std::optional<Server> s = activeServer();
  if (!s) return;
  const int64_t id = s->next(counter::kAtoms);
  append(pub::kAtoms, Atom::make(activeNumber(), id, name));
  report(" Creating New ATOM...", {{" ATOM NAME                : ", name},
                                   {" ATOM ID                  : ", rt::Value::integer(id)}});
}

// The name joins the latest vessel of the active server; no atom is made.
void newVesselMember(const rt::Value& name) {
  std::optional<Server> s = activeServer();
  if (!s) return;
  // The counter is read, not advanced, so successive calls add their names to the same vessel.
  const int64_t vessel = s->counter(counter::kVessels);
  append(pub::kVesselAtoms, VesselAtom::make(activeNumber(), vessel, name));
  report(" Adding New ATOM TO VESSEL...", {{" ATOM NAME                  : ", name},
                                           {" VESSEL ID                  : ", rt::Value::integer(vessel)}});
}

// ZQ_FLAG2 is tested first. With it at 1, ZQ_FLAG 1 makes an atom and 2 adds a vessel member; with
// it at 2, any ZQ_FLAG below 4 makes a reaction item.
rt::Value ZQ_NEWATOM(rt::Args& args) {
  const rt::Value name = args[1];
  const Flags f;
  if (f.structure()) {
    if (Flags::is(f.flag2, 1)) {
      if (Flags::is(f.flag, 1))
        newAtom(name);
      else if (Flags::is(f.flag, 2))
        newVesselMember(name);
    } else if (Flags::is(f.flag2, 2)) {
      reactionItem(name, 2);
    }
  }
  // Outside the structure test, so the section named by ZQ_FLAG3 gets the name even when ZQ_FLAG
  // is 4 or more.
  fillInSection(f.flag3, Builder::kAtom, name);
  return {};
}

// The two tests are independent here, unlike in ZQ_NEWATOM: with ZQ_FLAG 1 and ZQ_FLAG2 2 one call
// makes both a shell and a reaction item, while ZQ_FLAG 3 and ZQ_FLAG2 2 give the item alone.
rt::Value ZQ_NEWSHELL(rt::Args& args) {
  const rt::Value name = args[1];
  const Flags f;
  if (f.structure()) {
    if (Flags::is(f.flag, 1)) {
      if (std::optional<Server> s = activeServer()) {
        const int64_t id = s->next(counter::kShells), atom = s->counter(counter::kAtoms);
        append(pub::kShells, Shell::make(activeNumber(), atom, id, name));
        report(" Creating New SHELL...", {{" ATOM ID                : ", rt::Value::integer(atom)},
                                          {" SHELL ID               : ", rt::Value::integer(id)},
                                          {" SHELL NAME             : ", name}});
      }
    }
    if (Flags::is(f.flag2, 2)) reactionItem(name, 3);
  }
  fillInSection(f.flag3, Builder::kShell, name);
  return {};
}

rt::Value ZQ_NEWSUBSHELL(rt::Args& args) {
  const rt::Value name = args[1];
  const Flags f;
  // This test already implies the structure condition, and ZQ_FLAG2 plays no part: a subshell has
  // no reaction item form.
  if (Flags::is(f.flag, 1)) {
    if (std::optional<Server> s = activeServer()) {
      const int64_t id = s->next(counter::kSubshells);
      // Parents are whatever was made last, so the calls must run atom, shell, subshell. After
      // atom 2, a new shell has to come first, or the subshell would pair atom 2 with the last
      // shell of atom 1, and lookUpArea finds a subshell only when both parent ids match.
      const int64_t atom = s->counter(counter::kAtoms), shell = s->counter(counter::kShells);
      append(pub::kSubshells, Subshell::make(activeNumber(), atom, shell, id, name));
      report(" Creating New SUBSHELL...", {{" ATOM ID                : ", rt::Value::integer(atom)},
                                             {" SHELL ID               : ", rt::Value::integer(shell)},
                                             {" SUBSHELL ID            : ", rt::Value::integer(id)},
                                             {" SUBSHELL NAME          : ", name}});
    }
  }
  fillInSection(f.flag3, Builder::kSubshell, name);
  return {};
}

// With exactly two arguments the value is the text "NULL"; a third is
// stored as given, NIL included.
rt::Value ZQ_NEWVAR(rt::Args& args) {
  const rt::Value name = args[1], kind = args[2];
  const rt::Value value = args.count() == 2 ? rt::Value("NULL") : args[3];
  // Only ZQ_FLAG counts here; variables have no section step, so any other value makes the call do
  // nothing.
  if (!Flags::is(publicVar(pub::kFlag), 1)) return {};
  std::optional<Server> s = activeServer();
  if (!s) return {};
  const int64_t id = s->next(counter::kElectrons);
  // ReportLine holds a reference to its value, so the ids are named locals that stay alive until
  // one of the reports below has read them.
  const rt::Value atom = rt::Value::integer(s->counter(counter::kAtoms)),
                  shell = rt::Value::integer(s->counter(counter::kShells)),
                  subshell = rt::Value::integer(s->counter(counter::kSubshells)), idValue = rt::Value::integer(id);
  electrons::append(Electron::make(activeNumber(), atom, shell, subshell, id, kind, name, value));
  const std::initializer_list<ReportLine> lines = {{" ATOM ID                : ", atom},
                                                   {" SHELL ID               : ", shell},
                                                   {" SUBSHELL ID            : ", subshell},
                                                   {" ELECTRON ID            : ", idValue},
                                                   {" ELECTRON TYPE          : ", kind},
                                                   {" ELECTRON NAME          : ", name}};
  // The kind chooses only the title: the electron is already stored, and one of any other kind is
  // reported without a title.
  if (Flags::is(kind, kVariable))
    report(" Creating New ELECTRON(VARIABLE)...", lines);
  else if (Flags::is(kind, kDataBlock))
    report(" Creating New ELECTRON(DATABLOCK)...", lines);
  else if (Flags::is(kind, kReference))
    report(" Creating New ELECTRON(REFRENCE)...", lines);
  else
    reportUntitled(lines);
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NEWATOM", ZQ_NEWATOM},
    {"ZQ_NEWSHELL", ZQ_NEWSHELL},
    {"ZQ_NEWSUBSHELL", ZQ_NEWSUBSHELL},
    {"ZQ_NEWVAR", ZQ_NEWVAR},
};

}  // namespace

// A const at namespace scope is local to its file by default; extern lets other files link to this
// table.
extern const rt::ProcTable kBuilderProcs = kProcs;

}  // namespace zqlib::data
