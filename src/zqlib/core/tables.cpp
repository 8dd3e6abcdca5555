#include "zqlib/core/tables.h"

#include <array>
#include <string>

#include "rt/rt.h"

namespace zqlib {

namespace {

// The runtime asks for the same few variables again and again, and a look-up
// by name costs a case-free hash. A public variable stays where it is until
// rt::resetForTests() drops the variables, whose hook forgets these. Open
// addressing, so that two hot names never take turns in one slot.
struct Known {
  std::string name;
  rt::Value* var = nullptr;
};
constexpr size_t kKnownSlots = 128;
std::array<Known, kKnownSlots> known;
size_t knownCount = 0;

void forgetKnown() {
  known.fill(Known{});
  knownCount = 0;
}

rt::Value& lookUp(std::string_view name) {
  rt::Value* v = rt::findPublic(name);
  return v ? *v : rt::declarePublic(name);
}

}  // namespace

rt::Value& publicVar(std::string_view name) {
  if (name.empty()) return rt::declarePublic(name);
  // The runtime's names differ in length and in their middle and last letters.
  const size_t h = name.size() * 31 + static_cast<unsigned char>(name.back()) * 7 +
                   static_cast<unsigned char>(name[name.size() / 2]);
  for (size_t i = h % kKnownSlots, probes = 0; probes < kKnownSlots; i = (i + 1) % kKnownSlots, ++probes) {
    Known& k = known[i];
    if (k.var && k.name == name) return *k.var;
    if (k.var) continue;
    rt::Value& v = lookUp(name);
    // Kept three quarters full at most, so that a miss meets an empty slot soon.
    if (knownCount < kKnownSlots / 4 * 3) {
      static const bool hooked = (rt::addResetHook(&forgetKnown), true);
      (void)hooked;
      k.name.assign(name);
      k.var = &v;
      ++knownCount;
    }
    return v;
  }
  return lookUp(name);
}

rt::Value raiseDamaged(std::string_view tableName) {
  return rt::raise(rt::makeError(rt::kErrBound, 1132, "Bound error: array access", std::string(tableName)));
}

rt::List& table(std::string_view name) { return table(publicVar(name), name); }

rt::List& table(rt::Value& variable, std::string_view name) {
  if (!variable.isList()) {
    raiseDamaged(name);
    if (!variable.isList()) variable = rt::makeList({});  // the hook may have run anything
  }
  return variable.list();
}

int64_t append(std::string_view tableName, rt::Value record) {
  rt::List& t = table(tableName);
  t.push(std::move(record));
  return static_cast<int64_t>(t.size());
}

bool publicIs(std::string_view name, int64_t n) {
  return sameNumber(publicVar(name), rt::Value::integer(n));
}

rt::Value& mem(Slot slot) { return mem(publicVar(pub::kSysMem), slot); }

rt::Value& mem(rt::Value& sysMem, Slot slot) {
  rt::List& m = table(sysMem, pub::kSysMem);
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
