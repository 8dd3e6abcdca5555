// Name tests of the data model's look-ups.
#pragma once

#include <optional>
#include <string_view>

#include "rt/text.h"
#include "rt/value.h"
#include "zqlib/core/records.h"

namespace zqlib::data {

// Whether `stored`, upper-cased, begins with `sought`, upper-cased; an empty
// `sought` matches every stored name.
inline bool beginsNoCase(std::string_view stored, std::string_view sought) {
  if (stored.size() < sought.size()) return false;
  for (size_t i = 0; i < sought.size(); ++i)
    if (rt::upperAscii(stored[i]) != rt::upperAscii(sought[i])) return false;
  return true;
}

// The same test on a stored value, which must be a text to match.
inline bool nameBegins(const rt::Value& stored, std::string_view sought) {
  return stored.isText() && beginsNoCase(stored.text(), sought);
}

// The same test with both names trimmed first.
inline bool trimmedNameBegins(const rt::Value& stored, std::string_view sought) {
  return stored.isText() && beginsNoCase(rt::trimView(stored.text()), rt::trimView(sought));
}

// Whether `a` and `b`, both trimmed, are equal, case-free.
inline bool sameTrimmedName(std::string_view a, std::string_view b) {
  return rt::iequals(rt::trimView(a), rt::trimView(b));
}

// The same test on a stored value, which must be a text to match.
inline bool trimmedNameEquals(const rt::Value& stored, std::string_view sought) {
  return stored.isText() && sameTrimmedName(stored.text(), sought);
}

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
