#include "zqlib/core/tables.h"

#include <string>

#include "rt/rt.h"

namespace zqlib {

rt::Value& publicVar(std::string_view name) {
  if (rt::Value* v = rt::findPublic(name)) return *v;
  return rt::declarePublic(name);
}

rt::Value raiseDamaged(std::string_view tableName) {
  return rt::raise(rt::makeError(rt::kErrBound, 1132, "Bound error: array access", std::string(tableName)));
}

rt::List& table(std::string_view name) {
  rt::Value* v = &publicVar(name);
  if (!v->isList()) {
    raiseDamaged(name);
    v = &publicVar(name);  // the hook may have run anything
    if (!v->isList()) *v = rt::makeList({});
  }
  return v->list();
}

int64_t append(std::string_view tableName, rt::Value record) {
  rt::List& t = table(tableName);
  t.push(std::move(record));
  return static_cast<int64_t>(t.size());
}

bool publicIs(std::string_view name, int64_t n) {
  return sameNumber(publicVar(name), rt::Value::integer(n));
}

rt::Value& mem(Slot slot) {
  rt::List& m = table(pub::kSysMem);
  if (m.size() == static_cast<size_t>(kSlotCount)) return m.at(static_cast<size_t>(slot.n));
  raiseDamaged(pub::kSysMem);
  static rt::Value scratch;
  scratch = rt::Value();
  return scratch;
}

namespace {
std::string reportText(const rt::Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return rt::str(v.number());
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  if (v.isNil()) return "NIL";
  return {};
}

void show(const std::string_view* title, std::initializer_list<ReportLine> lines) {
  if (!publicVar(pub::kVisible).isTrue()) return;
  rt::consoleSetColor("BG+/RB");
  rt::consoleClear();
  if (title) rt::consoleLine(*title);
  rt::consoleLine("");
  rt::consoleLine("");
  for (const ReportLine& l : lines) rt::consoleLine(std::string(l.label) + reportText(l.value));
  rt::consoleWaitKey();
}
}  // namespace

void report(std::string_view title, std::initializer_list<ReportLine> lines) { show(&title, lines); }
void reportUntitled(std::initializer_list<ReportLine> lines) { show(nullptr, lines); }

}  // namespace zqlib
