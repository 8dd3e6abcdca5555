// Argument and field readers that the object emulation's files share.
#pragma once

#include <string>
#include <string_view>

#include "rt/procs.h"

#include "rt/text.h"
#include "zqlib/objects/records.h"

namespace zqlib::objects {

// A text argument as it stands; any other is converted by the checked
// reader, which reports it, into `converted`.
inline std::string_view textArg(rt::Args& args, int pos, std::string_view proc, std::string& converted) {
  return args[pos].isText() ? std::string_view(args[pos].text()) : (converted = args.text(pos, proc));
}

// Empty, or a text of blanks: no scope, no parent. What holds no text is
// empty too.
inline bool blank(const rt::Value& v) { return !v.isText() || rt::emptyLooking(v.text()); }

}  // namespace zqlib::objects
