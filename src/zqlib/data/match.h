// The data model's own look-ups by name: variable names, and the latest
// vessel or reaction of a name.
#pragma once

#include <optional>
#include <string_view>

#include "rt/value.h"
#include "zqlib/core/match.h"
#include "zqlib/core/records.h"

namespace zqlib::data {

// Whether the evaluator takes `s` as a variable name.
inline bool isIdentifier(std::string_view s) {
  auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (s.empty() || !start(s[0])) return false;
  for (char c : s)
    if (!start(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// The id of the last record of View's table that the active server owns and
// whose trimmed name begins with the trimmed `sought`, case-free (how a
// vessel or a reaction is opened); none when `sought` holds no text.
template <class View>
std::optional<rt::Value> lastTrimmedMatch(const rt::Value& sought) {
  if (!sought.isText()) return std::nullopt;
  const rt::Value& server = activeNumber();
  std::optional<rt::Value> id;
  for (const rt::Value& rec : table(View::kTable)) {
    const rt::List* r = checkRecord(rec, View::kFields, View::kTable);
    if (!r) return std::nullopt;
    if (sameNumber(field(*r, 1), server) && trimmedNameBegins(field(*r, View::kName), sought.text()))
      id = field(*r, View::kId);
  }
  return id;
}

}  // namespace zqlib::data
