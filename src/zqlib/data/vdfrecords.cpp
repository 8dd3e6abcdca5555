// The records of the open virtual data file: appending and deleting them,
// the record cursor, loading a record into the field variables and storing
// them back, and the search by a condition over those variables.
//
// Record k is the k-th electron of the data area (slots 15 to 17, any kind,
// any server) in table order at the moment of the call. The electron
// table's index answers that in O(log n), so a search over n records costs
// O(n log n) in all, and stays right whoever moved, added or removed
// electrons since.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rt/rt.h"
#include "zqlib/data/cursors.h"
#include "zqlib/data/domain.h"
#include "zqlib/data/electrons.h"
#include "zqlib/data/match.h"
#include "zqlib/data/records.h"
#include "zqlib/names.h"

namespace zqlib::data {
namespace {

electrons::Area dataArea(const Memory& m) {
  return electrons::Area::ofEveryServer({m[kVdfDataAtom], m[kVdfDataShell], m[kVdfDataSubshell]});
}

// The table position of record k, 0 when there is no such record.
size_t recordAt(const Memory& m, int64_t k) { return k < 1 ? 0 : dataArea(m).position(static_cast<size_t>(k)); }

int64_t current(const Memory& m) { return cursorOf(m[kVdfRecord]); }
int64_t recordCount(const Memory& m) { return cursorOf(m[kVdfRecordCount]); }

// A field's blank value by the first letter of its type, upper-cased.
rt::Value blankOf(const rt::Value& definition) {
  const rt::List* f = checkRecord(definition, FieldDefinition::kFields, FieldDefinition::kTable);
  if (!f) return {};
  const rt::Value& type = field(*f, FieldDefinition::kType);
  if (!type.isText() || type.text().empty()) return {};
  switch (rt::upperAscii(type.text()[0])) {
    case 'C': return "";
    case 'N': return rt::Value::integer(0);
    case 'D': return rt::Date{};
    case 'L': return false;
    default: return {};
  }
}

rt::Value ZQ_ADDNR(rt::Args&) {
  std::optional<Server> s = activeServer();
  if (!s) return {};
  const int64_t id = s->next(counter::kElectrons);
  const rt::ListPtr fields = slotList(kVdfFields);
  const Memory m;
  const int64_t count = rt::heldSum(recordCount(m), 1);
  m[kVdfRecordCount] = rt::Value::integer(count);
  m[kVdfRecord] = rt::Value::integer(count);
  std::vector<rt::Value> values;
  values.reserve(fields->size());
  for (const rt::Value& f : std::as_const(*fields)) values.push_back(blankOf(f));
  electrons::append(Electron::make(activeNumber(), m[kVdfDataAtom], m[kVdfDataShell], m[kVdfDataSubshell], id,
                                   rt::Value::integer(kDataBlock), "DATA_BLOCK", rt::makeList(std::move(values))));
  return {};
}

// The work variables X (the table position reached) and Y (the records
// counted) are left as the counting scan leaves them: at the deleted
// record, or past the end of the table.
rt::Value ZQ_DELTR(rt::Args&) {
  const Memory m;
  const int64_t k = current(m);
  if (k == 0) return {};
  const size_t p = recordAt(m, k);
  if (!p) {
    rt::assign("X", rt::Value::integer(static_cast<int64_t>(electrons::count()) + 1));
    rt::assign("Y", rt::Value::integer(static_cast<int64_t>(dataArea(m).count())));
    return {};
  }
  rt::assign("X", rt::Value::integer(static_cast<int64_t>(p)));
  rt::assign("Y", rt::Value::integer(k));
  removeElectron(p);
  m[kVdfRecord] = rt::Value::integer(k - 1);
  m[kVdfRecordCount] = rt::Value::integer(rt::heldSum(recordCount(m), -1));
  return {};
}

rt::Value ZQ_GOTOFR(rt::Args&) {
  const Memory m;
  if (recordCount(m) != 0) m[kVdfRecord] = rt::Value::integer(1);
  return {};
}

rt::Value ZQ_GOTOLR(rt::Args&) {
  const Memory m;
  m[kVdfRecord] = rt::Value::integer(recordCount(m));
  return {};
}

rt::Value ZQ_GOTONR(rt::Args&) {
  const Memory m;
  if (const int64_t c = current(m); c < recordCount(m)) m[kVdfRecord] = rt::Value::integer(c + 1);
  return {};
}

rt::Value ZQ_GOTOPR(rt::Args&) {
  const Memory m;
  if (const int64_t c = current(m); c > 1) m[kVdfRecord] = rt::Value::integer(c - 1);
  return {};
}

rt::Value ZQ_GRN(rt::Args&) { return mem(kVdfRecord); }
rt::Value ZQ_GRC(rt::Args&) { return mem(kVdfRecordCount); }
rt::Value ZQ_TAR(rt::Args&) { return mem(kSearchFound); }

// The current record's value list and the field list, held for the length
// of a load or store. A record whose value is no list has no fields; one
// whose list is shorter or longer than the field list has those that both
// hold.
struct CurrentRecord {
  rt::ListPtr values, fields;
  size_t count = 0;

  CurrentRecord() {
    const Memory m;
    const size_t p = recordAt(m, current(m));
    if (!p) return;
    const rt::Value& value = field(electrons::at(p).list(), Electron::kValue);
    if (!value.isList()) return;
    values = value.listPtr();
    fields = slotList(kVdfFields);
    count = std::min(values->size(), fields->size());
  }
  // Field i's name when an expression could read it as a variable.
  const std::string* name(size_t i) const {
    const rt::List* f = checkRecord(std::as_const(*fields).at(i), FieldDefinition::kFields, FieldDefinition::kTable);
    if (!f) return nullptr;
    const rt::Value& n = field(*f, FieldDefinition::kName);
    return n.isText() && isIdentifier(n.text()) ? &n.text() : nullptr;
  }
};

// A visible variable of the field's name, public or private, takes the
// value; otherwise a public one is declared.
rt::Value ZQ_LR(rt::Args&) {
  const CurrentRecord r;
  for (size_t i = 1; i <= r.count; ++i) {
    const std::string* name = r.name(i);
    if (!name) continue;
    rt::Value* v = rt::findVariable(*name);
    if (!v) v = &rt::declarePublic(*name);
    *v = std::as_const(*r.values).at(i);
  }
  return {};
}

// Each variable is read as an expression reads a name, a field of the
// current table first; a field whose name reads nothing keeps its value.
rt::Value ZQ_UR(rt::Args&) {
  const CurrentRecord r;
  for (size_t i = 1; i <= r.count; ++i) {
    const std::string* name = r.name(i);
    if (rt::Value v; name && rt::readName(*name, v)) r.values->set(i, std::move(v));
  }
  return {};
}

// A search condition, compiled once for a search and run for each record
// tested, its names resolved at each run. A text that does not compile, or
// no text at all, raises the evaluator's error at each test, as evaluating
// it would, and the hook's answer stands for the result. Only true matches.
class Condition {
 public:
  explicit Condition(rt::Value text) : text_(std::move(text)) {
    if (text_.isText() && rt::compiles(text_.text())) program_ = rt::compile(text_.text());
  }
  bool holds() const {
    if (program_) return program_.run().isTrue();
    if (text_.isText()) return rt::eval(text_.text()).isTrue();
    return rt::raise(rt::makeError(rt::kErrArg, 1002, "Argument error", "&")).isTrue();
  }

 private:
  rt::Value text_;
  rt::Compiled program_;
};

// last - k + 1 for k <= last, held at the top of the range.
int64_t testsFrom(int64_t k, int64_t last) {
  int64_t d = 0;
  return __builtin_sub_overflow(last, k, &d) || d == INT64_MAX ? INT64_MAX : d + 1;
}

// Tests records from the current one, for the tests numbered `first` to
// `last`, each record loaded first, moving on after each miss; `each` runs
// with a test's number before it. Slot 18 tells whether one matched, and it
// stays current. A test with no record behind the cursor cannot match, and
// neither can those after it until the cursor reaches the first record
// (from below) or the end (past the last record): they are passed over at
// once, the cursor and `each` left as their misses would leave them, so
// slots holding a count or cursor far beyond the records cost nothing.
template <class Each>
void searchOn(const Condition& c, int64_t first, int64_t last, Each&& each) {
  for (int64_t k = first; k <= last; ++k) {
    const Memory m;
    // The count tells whether a record is there without a walk of the index.
    if (const int64_t at = current(m); at < 1 || static_cast<size_t>(at) > dataArea(m).count()) {
      const int64_t count = recordCount(m);
      int64_t misses = testsFrom(k, last);
      if (at < 1 && count >= 1) misses = std::min(misses, testsFrom(at, 0));
      k += misses - 1;
      each(k);
      if (at < count) m[kVdfRecord] = rt::Value::integer(std::min(rt::heldSum(at, misses), count));
    } else {
      each(k);
      rt::call(name::kLr);
      if (c.holds()) {
        mem(kSearchFound) = true;
        return;
      }
      rt::call(name::kGotoNr);
    }
    if (k == last) break;  // a last test at the top of the range
  }
  mem(kSearchFound) = false;
}

// As many tests as there are records, from the first; the condition and
// the counter are its own.
rt::Value ZQ_SEARABOUT(rt::Args& args) {
  mem(kSearchCondition) = args[1];
  rt::call(name::kGotoFr);
  const int64_t count = cursorOf(mem(kVdfRecordCount));
  if (count < 1) {
    mem(kSearchFound) = false;
    return {};
  }
  searchOn(Condition(args[1]), 1, count, [](int64_t) {});
  return {};
}

// From the record after the current one to the last. The condition text is
// kept in the work variable P1 and the number of the record under test in
// X, where the condition can read them.
rt::Value ZQ_SEAROTHER(rt::Args&) {
  const rt::Value condition = mem(kSearchCondition);
  const int64_t count = cursorOf(mem(kVdfRecordCount));
  if (sameNumber(condition, rt::Value::integer(0)) || cursorOf(mem(kVdfRecord)) == count) {
    mem(kSearchFound) = false;
    return {};
  }
  rt::assign("P1", condition);
  rt::call(name::kGotoNr);
  searchOn(Condition(condition), cursorOf(mem(kVdfRecord)), count,
           [](int64_t k) { rt::assign("X", rt::Value::integer(k)); });
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_ADDNR", ZQ_ADDNR},   {"ZQ_DELTR", ZQ_DELTR},         {"ZQ_GOTOFR", ZQ_GOTOFR},
    {"ZQ_GOTOLR", ZQ_GOTOLR}, {"ZQ_GOTONR", ZQ_GOTONR},       {"ZQ_GOTOPR", ZQ_GOTOPR},
    {"ZQ_GRN", ZQ_GRN},       {"ZQ_GRC", ZQ_GRC},             {"ZQ_LR", ZQ_LR},
    {"ZQ_UR", ZQ_UR},         {"ZQ_SEARABOUT", ZQ_SEARABOUT}, {"ZQ_SEAROTHER", ZQ_SEAROTHER},
    {"ZQ_TAR", ZQ_TAR},
};

}  // namespace

extern const rt::ProcTable kVdfRecordProcs = kProcs;

}  // namespace zqlib::data
