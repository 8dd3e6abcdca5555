// Name tests and look-ups that the object emulation's files share.
#pragma once

#include <cstddef>
#include <string_view>

#include "rt/text.h"
#include "zqlib/objects/records.h"

namespace zqlib::objects {

// Trimmed and upper-cased, exactly equal: how an expression names objects,
// parent classes, attributes read and methods.
inline bool sameName(std::string_view a, std::string_view b) { return rt::iequals(rt::trimView(a), rt::trimView(b)); }
inline bool nameIs(const rt::Value& stored, std::string_view sought) {
  return stored.isText() && sameName(stored.text(), sought);
}

// Empty, or a text of blanks: no scope, no parent. What holds no text is
// empty too.
inline bool blank(const rt::Value& v) { return !v.isText() || rt::emptyLooking(v.text()); }

// Table index of the active server's first record of View's table whose
// trimmed name begins with the trimmed `sought`, letter case counting: the
// look-up of creating, deleting and scoping. 0 when there is none or
// `sought` is no text.
template <class View>
size_t firstByPrefix(const rt::Value& sought) {
  if (!sought.isText()) return 0;
  const std::string_view want = rt::trimView(sought.text());
  const rt::Value& server = activeNumber();
  const rt::List& t = table(View::kTable);
  for (size_t i = 1; i <= t.size(); ++i) {
    const rt::List* r = checkRecord(t.at(i), View::kFields, View::kTable);
    if (!r) return 0;
    const rt::Value& name = field(*r, View::kName);
    if (sameNumber(field(*r, 1), server) && name.isText() && rt::trimView(name.text()).starts_with(want)) return i;
  }
  return 0;
}

}  // namespace zqlib::objects
