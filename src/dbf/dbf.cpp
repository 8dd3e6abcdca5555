/*
 * Manages numbered work areas, each holding at most one open table under its alias, and runs
 * record, field and lock operations on the current area. An operation fetches its table through
 * current() and does nothing when there is none. Failures reported by a table pass through check()
 * and fail() to the runtime's error hook, whose answer can set the network-error flag. Changes of
 * area or table also tell the runtime that field names must be looked up again. Registration hands
 * the runtime the field reader, so expressions can read fields of the current record.
 */
#include "dbf/dbf.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <vector>

#include "dbf/table.h"
#include "rt/error.h"
#include "rt/procs.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace dbf {
namespace {

using detail::Field;
using detail::Status;
using detail::Table;

struct Area {
  std::unique_ptr<Table> table;
  std::string alias;  // upper case
};

std::vector<Area> gAreas;  // area n is gAreas[n - 1]
int gCurrent = 1;

// Every change of the current area or of the table in an area goes
// through these, so that names kept by the evaluator are found again.
void setCurrent(int area) {
  gCurrent = area;
  rt::fieldsChanged();
}
// Assigning the pointer destroys the table held before, so closeSlot moves it out first.
void setTable(Area& a, std::unique_ptr<Table> t, std::string alias) {
  a.table = std::move(t);
  a.alias = std::move(alias);
  rt::fieldsChanged();
}

// Null both when the current number lies beyond the vector, as at the start with area 1 and no
// entries, and when the slot is empty. The pointer does not survive a resize of gAreas.
Area* currentSlot() {
  size_t i = static_cast<size_t>(gCurrent - 1);
  return i < gAreas.size() && gAreas[i].table ? &gAreas[i] : nullptr;
}
Table* current() {
  Area* a = currentSlot();
  return a ? a->table.get() : nullptr;
}

// Fills gaps first: with areas 1 and 3 in use it gives 2, with 1 to 3 in use it gives 4. That last
// number has no slot yet; useArea adds one.
int firstFreeArea() {
  for (size_t i = 0; i < gAreas.size(); ++i)
    if (!gAreas[i].table) return static_cast<int>(i) + 1;
  return static_cast<int>(gAreas.size()) + 1;
}

// Areas count from 1, which leaves 0 free to mean "not found".
int areaOfAlias(std::string_view alias) {
  for (size_t i = 0; i < gAreas.size(); ++i)
    if (gAreas[i].table && rt::iequals(gAreas[i].alias, alias)) return static_cast<int>(i) + 1;
  return 0;
}

// Hands the failure to the error hook; a defaultable one that the hook
// answers with false leaves the network-error flag set.
bool fail(int genCode, int subCode, const char* description, const std::string& file,
          int osCode, bool canDefault) {
  rt::ErrorObject e = rt::makeError(genCode, subCode, description, {}, file);
  e.subsystem = "DBF";
  e.osCode = rt::Value::integer(osCode);
  e.canDefault = canDefault;
  rt::Value answer = rt::raise(std::move(e));
  if (canDefault && answer.isLogical() && !answer.logical()) rt::setNetErr(true);
  // The constant result lets callers write `return fail(...)`.
  return false;
}

bool refuseOpen(const std::string& file, detail::Refusal why) {
  switch (why.kind) {
    case detail::Refusal::Damaged:
      return fail(rt::kErrOpen, kSubDamaged, "Table damaged", file, 0, true);
    case detail::Refusal::NotAFile:
      return fail(rt::kErrOpen, kSubNotAFile, "Not a regular file", file, 0, true);
    case detail::Refusal::System:
      break;
  }
  return fail(rt::kErrOpen, kSubOpen, "Open error", file, why.osCode, true);
}

// A failed append lock may be defaulted by the hook; a failed write may not.
bool check(const Table& t, Status s) {
  if (s) return true;
  if (s.kind == Status::AppendLock)
    return fail(rt::kErrAppendLock, kSubAppendLock, "Append lock failed", t.path(), s.err, true);
  return fail(rt::kErrWrite, kSubWrite, "Write error", t.path(), s.err, false);
}

void closeSlot(Area& a) {
  if (!a.table) return;
  // The slot is emptied before the sync, so an error hook running inside check() already finds the
  // area closed. The table itself lives until the function ends, since the error needs its path.
  std::unique_ptr<Table> t = std::move(a.table);
  setTable(a, nullptr, {});
  check(*t, t->sync());
}

// from_chars takes no leading '+', so it is skipped. Blank or malformed text leaves the value at
// 0. With length 8 and 2 decimals, 8 - 2 - 1 = 5 places remain before the point.
rt::Value decodeNumber(const Field& f, std::string_view raw) {
  std::string s = rt::allTrim(raw);
  const char* b = s.data() + (!s.empty() && s[0] == '+');
  if (f.decimals == 0) {
    int64_t v = 0;
    std::from_chars(b, s.data() + s.size(), v);
    return rt::Value::integer(v);
  }
  double v = 0;
  std::from_chars(b, s.data() + s.size(), v);
  return rt::Value::decimal(v, f.decimals, static_cast<int>(f.length) - f.decimals - 1);
}

// A blank or malformed date reads as the blank date.
rt::Value decodeDate(std::string_view raw) {
  unsigned y = 0, m = 0, d = 0;
  if (raw.size() != 8 || std::from_chars(raw.data(), raw.data() + 4, y).ptr != raw.data() + 4 ||
      std::from_chars(raw.data() + 4, raw.data() + 6, m).ptr != raw.data() + 6 ||
      std::from_chars(raw.data() + 6, raw.data() + 8, d).ptr != raw.data() + 8 || m < 1 ||
      m > 12 || d < 1 || d > 31)
    return rt::Date{};
  return rt::dateFromCivil(static_cast<int>(y), m, d);
}

rt::Value decode(const Field& f, std::string_view raw) {
  switch (f.type) {
    case 'N':
    case 'F':
      return decodeNumber(f, raw);
    case 'L':
      return raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y';
    case 'D':
      return decodeDate(raw);
    default:
      return raw;
  }
}

// On false `out` is untouched, which is how fieldGet returns an empty value for an unknown field.
bool readField(std::string_view name, rt::Value& out) {
  Table* t = current();
  const Field* f = t ? t->field(name) : nullptr;
  if (!f) return false;
  out = decode(*f, t->record().substr(f->offset, f->length));
  return true;
}

}  // namespace

bool useArea(std::string_view path, bool shared, std::string_view alias) {
  rt::setNetErr(false);
  // The free area becomes current before anything can fail, so after a refused open the current
  // area is an empty one, not the caller's earlier table.
  setCurrent(firstFreeArea());
  std::string file(path);
  // Without an alias the file name serves: "data/items.dbf" becomes "ITEMS".
  std::string name = rt::upper(alias.empty() ? std::filesystem::path(file).stem().string() : alias);
  if (areaOfAlias(name)) return fail(rt::kErrOpen, kSubAliasInUse, "Alias already in use", file, 0, true);
  detail::Refusal why;
  std::unique_ptr<Table> t = Table::open(file, shared, why);
  if (!t) return refuseOpen(file, why);
  if (gAreas.size() < static_cast<size_t>(gCurrent)) gAreas.resize(gCurrent);
  setTable(gAreas[gCurrent - 1], std::move(t), std::move(name));
  return true;
}

bool selectAlias(std::string_view alias) {
  int area = areaOfAlias(alias);
  if (area) setCurrent(area);
  return area != 0;
}

// Zero or a negative number selects the first free area.
void selectArea(int area) { setCurrent(area > 0 ? area : firstFreeArea()); }
int currentArea() { return gCurrent; }

std::string alias() {
  Area* a = currentSlot();
  return a ? a->alias : std::string();
}

int64_t recNo() {
  Table* t = current();
  return t ? t->recNo() : 0;
}

bool goTo(int64_t rec) {
  Table* t = current();
  // Pending changes are flushed before the move; if that fails, the record position stays.
  return t && check(*t, t->flush()) && t->goTo(rec);
}

int64_t recCount() {
  Table* t = current();
  return t ? t->count() : 0;
}

bool appendBlank() {
  rt::setNetErr(false);
  Table* t = current();
  return t && check(*t, t->appendBlank());
}

// Writes character fields only, cut or padded to the field's width: at width 5, "AB" gets three
// blanks and "ABCDEFG" becomes "ABCDE".
bool fieldPut(std::string_view field, const rt::Value& v) {
  Table* t = current();
  const Field* f = t ? t->field(field) : nullptr;
  if (!f || f->type != 'C' || !v.isText() || t->atEnd()) return false;
  std::string bytes = v.text().substr(0, f->length);
  bytes.resize(f->length, ' ');
  t->writeField(*f, bytes);
  return true;
}

rt::Value fieldGet(std::string_view field) {
  rt::Value v;
  readField(field, v);
  return v;
}

bool deleteRecord() {
  Table* t = current();
  if (!t || t->atEnd()) return false;
  t->markDeleted();
  return true;
}

bool isDeleted() {
  Table* t = current();
  return t && t->record()[0] == '*';
}

bool fileLock() {
  Table* t = current();
  return t && t->tryLock(kFileLockOffset, kFileLockLength);
}

bool recordLock(int64_t rec) {
  Table* t = current();
  // Each record has its own lock byte; requiring `rec` to be at least 1 keeps it off the byte at
  // kAppendLockOffset itself.
  return t && rec >= 1 && rec <= t->count() && t->tryLock(kAppendLockOffset + rec, 1);
}

bool fileLock(std::chrono::milliseconds bound) {
  Table* t = current();
  return t && t->waitLock(kFileLockOffset, kFileLockLength, bound);
}

bool recordLock(int64_t rec, std::chrono::milliseconds bound) {
  Table* t = current();
  return t && rec >= 1 && rec <= t->count() && t->waitLock(kAppendLockOffset + rec, 1, bound);
}

void unlock() {
  Table* t = current();
  if (!t) return;
  check(*t, t->sync());  // nobody may see the lock go before the rows are on disk
  t->unlockAll();
}

void commitAll() {
  // A failed sync is reported through check(), and the loop then goes on to the other tables.
  for (Area& a : gAreas)
    if (a.table) check(*a.table, a.table->sync());
}

void closeArea() {
  if (Area* a = currentSlot()) closeSlot(*a);
}

void closeAll() {
  for (Area& a : gAreas) closeSlot(a);
}

namespace {

rt::Value DBCLOSEALL(rt::Args&) {
  closeAll();
  return {};
}

// A test's fresh start: no table open, area 1 current.
void reset() {
  // Closing comes before clearing, because clearing alone would drop the tables without a sync.
  closeAll();
  gAreas.clear();
  setCurrent(1);
}

constexpr rt::ProcDef kProcs[] = {{"DBCLOSEALL", DBCLOSEALL}};

}  // namespace

void registerModule() {
  rt::registerModule("DBF", {rt::ProcTable(kProcs)});
  rt::setFieldReader(&readField);
  rt::addResetHook(&reset);
}

}  // namespace dbf
