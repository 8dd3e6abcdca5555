// The names that a class level declares: attribute names at an attribute
// address "atom:shell:subshell" and method names at a method address
// "circuit\branch", in table order, gathered afresh at every call. ZQ_HOOP2
// and ZQ_HOOP3 list them; the object expressions visit them in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "rt/value.h"
#include "zqlib/core/records.h"
#include "zqlib/data/electrons.h"
#include "zqlib/data/records.h"

namespace zqlib::objects {

// The pieces of `text` at `separator`, as ZQ_HOOP1 gives them: n separators
// give n + 1 pieces, empty ones included. Views into `text`.
std::vector<std::string_view> pieces(std::string_view text, char separator);

// The tables that the look-ups of one evaluation read, and the active
// server, taken once. A table variable that holds no list is reported and
// replaced as table() does; the lists are held, so nothing that a reported
// error runs can pull them away. `damaged` tells that a look-up met a
// damaged record (and reported it).
struct Tables {
  rt::Value server;
  rt::ListPtr atoms, shells, subshells, circuits, branches, resistances, classes, objects;
  mutable bool damaged = false;
  static Tables now();
  // The record's list when it has the fields; otherwise reported, noted.
  const rt::List* check(const rt::Value& rec, size_t fields, std::string_view table) const {
    const rt::List* r = checkRecord(rec, fields, table);
    damaged = damaged || !r;
    return r;
  }
};

// The area an attribute address names in the active server: each level the
// first of the level above whose name, trimmed and upper-cased, begins with
// the piece, trimmed and upper-cased. None when a level is not found or
// its piece is missing.
std::optional<data::electrons::AreaIds> attributeArea(const Tables& t, std::string_view address);

// The branch a method address names in the active server: the first
// circuit, then the first of its branches, whose upper-cased name begins
// with the upper-cased piece; neither is trimmed.
struct MethodBranch {
  rt::Value circuit, branch;
};
std::optional<MethodBranch> methodBranch(const Tables& t, std::string_view address);

// Visits the name of every variable electron of the server's area, in table
// order; returns the last one visited (nullptr for none), valid until the
// electron table changes.
template <class Visit>
const rt::Value* eachVariableName(const rt::Value& server, const data::electrons::AreaIds& ids, Visit visit) {
  const rt::Value* last = nullptr;
  for (size_t p : data::electrons::Area::of(server, ids).positions()) {
    const rt::List& e = data::electrons::at(p).list();  // indexed records are whole electrons
    if (!sameNumber(field(e, data::Electron::kKind), rt::Value::integer(data::kVariable))) continue;
    last = &field(e, data::Electron::kName);
    visit(*last);
  }
  return last;
}

// The same for the area an attribute address names.
template <class Visit>
const rt::Value* eachAttributeName(const Tables& t, std::string_view address, Visit visit) {
  const std::optional<data::electrons::AreaIds> area = attributeArea(t, address);
  return area ? eachVariableName(t.server, *area, visit) : nullptr;
}

// Visits the name of every branch resistance of the branch, in table order;
// returns the last one visited as eachAttributeName() does. A damaged
// record ends the visits after it is reported, with none returned.
template <class Visit>
const rt::Value* eachMethodName(const Tables& t, std::string_view address, Visit visit) {
  const std::optional<MethodBranch> b = methodBranch(t, address);
  if (!b) return nullptr;
  const rt::Value* last = nullptr;
  for (const rt::Value& rec : t.resistances->items()) {
    const rt::List* r = t.check(rec, BranchResistance::kFields, BranchResistance::kTable);
    if (!r) return nullptr;
    if (sameNumber(field(*r, 1), t.server) && sameNumber(field(*r, BranchResistance::kCircuitId), b->circuit) &&
        sameNumber(field(*r, BranchResistance::kBranchId), b->branch)) {
      last = &field(*r, BranchResistance::kName);
      visit(*last);
    }
  }
  return last;
}

// The working variables that gatherings leave: the loop counter X, one past
// the table the latest gathering went through, and the last names found,
// V_ELENAME and V_RESNAME.
class Gatherings {
 public:
  void attributes(const rt::Value* lastName) { note(Last::kAttributes, lastName, electronName_); }
  void methods(const rt::Value* lastName) { note(Last::kMethods, lastName, resistanceName_); }
  // Assigns them to the variables of those names visible now. A private
  // that a gathering would make of its own ends with it unseen, so none is
  // made.
  void assign(const Tables& t) const;

 private:
  enum class Last { kNone, kAttributes, kMethods };
  void note(Last last, const rt::Value* name, std::optional<rt::Value>& into) {
    last_ = last;
    if (name) into = *name;
  }
  Last last_ = Last::kNone;
  std::optional<rt::Value> electronName_, resistanceName_;
};

// Assigns the variable of that name if one is visible.
void assignVisible(std::string_view name, rt::Value v);

}  // namespace zqlib::objects
