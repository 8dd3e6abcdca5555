// ZQ_ESMAP: which goal, step and resistance a call level was in.
#include <algorithm>
#include <functional>

#include "errorsys/common.h"
#include "errorsys/errorsys.h"
#include "errorsys/module.h"
#include "zqlib/core/records.h"

namespace errorsys {
namespace {

using zqlib::Binding;
namespace pub = zqlib::pub;
using namespace zqlib::steprow;

// Addresses and call texts match trimmed and upper-cased.
std::string key(std::string_view s) { return rt::upper(rt::allTrim(s)); }

// Only the stored side is normalised here, so `k` must already have gone through key().
bool sameKey(const rt::Value& stored, std::string_view k) {
  return stored.isText() && key(stored.text()) == k;
}

const rt::List* publicTable(std::string_view name) {
  const rt::Value* t = rt::findPublic(name);
  return t && t->isList() ? &t->list() : nullptr;
}

// First row of a table whose field `field` matches `k`; every row is a list.
const rt::List* firstRow(std::string_view table, size_t field, std::string_view k,
                         const std::function<bool(const rt::List&)>& more = {}) {
  const rt::List* rows = publicTable(table);
  if (!rows) return nullptr;
  for (const rt::Value& r : rows->items()) {
    // Fields count from 1; a row too short to hold the field is skipped, not read out of range.
    if (!r.isList() || r.list().size() < field) continue;
    // A row that matches the key but fails `more` does not end the search, so several rows may
    // share an address.
    if (sameKey(r.list().at(field), k) && (!more || more(r.list()))) return &r.list();
  }
  return nullptr;
}

// The static nil keeps the returned reference valid; a missing field then fails the callers'
// isText and isNumber tests.
const rt::Value& field(const rt::List& row, size_t f) {
  static const rt::Value nil;
  return row.size() >= f ? row.at(f) : nil;
}

rt::Number minus(const rt::Number& a, const rt::Number& b) {
  int64_t diff = 0;
  // Integers stay exact; on overflow or with a decimal operand the subtraction is done in double,
  // with the larger decimal count: 12.5 - 3 gives 9.5 with one decimal.
  if (a.isInt && b.isInt && !__builtin_sub_overflow(a.i, b.i, &diff)) return rt::Number::integer(diff);
  return rt::Number::decimalValueWidth(a.asDouble() - b.asDouble(),
                                       std::max<int>(a.isInt ? 0 : a.dec, b.isInt ? 0 : b.dec));
}

// Both bounds belong to the step: one from 5 to 9 covers 5 and 9.
bool covers(const rt::List& step, double rel) {
  const rt::Value &first = field(step, kStepFirst), &last = field(step, kStepLast);
  return first.isNumber() && last.isNumber() && first.asDouble() <= rel && rel <= last.asDouble();
}

}  // namespace

std::string esMap(std::string_view procName, const rt::Number& line) {
  const std::string callText = std::string(procName) + "()";
  std::string result;
  // Only the first binding of the call text counts, even when it maps nothing.
  const rt::List* binding = firstRow(pub::kResistances, Binding::kCallText, key(callText));
  if (binding && field(*binding, Binding::kAddress).isText()) {
    const std::string address = field(*binding, Binding::kAddress).text();
    // The trimmed, upper-cased form serves the lookups only; the report shows the address as
    // stored.
    const std::string addrKey = key(address);
    const rt::List* goal = firstRow(pub::kStepGoals, kGoalAddress, addrKey);
    if (goal && field(*goal, kGoalText).isText()) result += " Goal: " + field(*goal, kGoalText).text();
    const rt::List* res = firstRow(pub::kStepResources, kResAddress, addrKey);
    if (res && field(*res, kResOffset).isNumber()) {
      const rt::Number rel = minus(line, field(*res, kResOffset).number());
      // Without a goal row no step is looked up, though the resistance is still reported.
      if (goal) {
        const rt::List* step =
            firstRow(pub::kSteps, kStepAddress, addrKey, [&](const rt::List& s) { return covers(s, rel.asDouble()); });
        if (step && field(*step, kStepText).isText()) result += " Step: " + field(*step, kStepText).text();
      }
      result += " Resistance: " + address + " Line: " + numText(rel) + " ( " + callText + " , " +
                numText(line) + " ) " + std::string(kCrLf);
    }
  }
  // When nothing was mapped the result stays empty, so the caller's report gains no bare heading.
  if (!rt::allTrim(result).empty()) result.insert(0, "Called From: ");
  return result;
}

namespace {

rt::Value ZQ_ESMAP(rt::Args& a) {
  // A numeric argument is passed on as it is, decimals included; only other values go through
  // integer().
  const rt::Number line = a[2].isNumber() ? a[2].number() : rt::Number::integer(a.integer(2, "ZQ_ESMAP"));
  return esMap(a.text(1, "ZQ_ESMAP"), line);
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_ESMAP", ZQ_ESMAP},
};

}  // namespace

extern const rt::ProcTable kMapProcs = kProcs;

}  // namespace errorsys
