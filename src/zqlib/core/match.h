// The name tests of the look-ups, which every subsystem makes: prefix or
// equal, trimmed or not, letter case aside.
#pragma once

#include <string_view>

#include "rt/text.h"
#include "rt/value.h"

namespace zqlib {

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

}  // namespace zqlib
