/*
 * Keeps one list of pointers to the subsystems, in the order they were handed over, and passes a
 * builder's argument to the section that the flag selects.
 */
#include "zqlib/core/subsystems.h"

#include <algorithm>
#include <vector>

#include "zqlib/core/tables.h"

namespace zqlib {

namespace {
std::vector<const Subsystem*>& handed() {
  static std::vector<const Subsystem*> list;
  return list;
}
}  // namespace

rt::Value firstValue(First first) {
  switch (first) {
    case First::kOne: return rt::Value::integer(1);
    case First::kFalse: return false;
    case First::kTrue: return true;
    case First::kEmptyText: return "";
    case First::kEmptyList: return rt::makeList({});
  }
  return {};
}

rt::Value emptyTable() { return rt::makeList({}); }

void addSubsystem(const Subsystem& subsystem) {
  std::vector<const Subsystem*>& list = handed();
  // Identity is the address, and only the pointer is kept, so the object must outlive the list.
  if (std::find(list.begin(), list.end(), &subsystem) == list.end()) list.push_back(&subsystem);
}

std::span<const Subsystem* const> subsystems() { return handed(); }

// The first match ends the search; a flag that holds no number matches no section.
void fillInSection(const rt::Value& flag3, Builder builder, const rt::Value& argument) {
  for (const Subsystem* s : handed())
    for (const SectionFill& section : s->sections)
      if (sameNumber(flag3, rt::Value::integer(section.flag3))) return section.fill(builder, argument);
}

}  // namespace zqlib
