// Name tests and look-ups that the object emulation's files share.
#pragma once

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

}  // namespace zqlib::objects
