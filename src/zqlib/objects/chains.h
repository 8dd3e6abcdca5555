// Class chains, each level resolved to the area of its attributes and the
// names of its methods.
//
// An object expression needs, at every step, the chain of the current
// object's class and what each level's addresses name. These depend only on
// the tables of classes, atoms, shells, subshells, circuits, branches and
// branch resistances, so the resolved chains are kept under an rt::Watch of
// those tables and every record in them: anything that changes them (the
// library or the application), or a table variable given another list,
// makes the next look-up resolve afresh, so every answer is what the scans
// give at that moment. The attribute names themselves are read from the
// electron table's index at each step.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "zqlib/objects/members.h"

namespace zqlib::objects {

struct ResolvedLevel {
  // Whether the level has an attribute address, and the area it names
  // (none when a level of it is not found).
  bool attributes = false;
  std::optional<data::electrons::AreaIds> area;
  // Whether the level has a method address, and its method names in order.
  bool methods = false;
  rt::Value methodAddress;
  std::vector<rt::Value> methodNames;
};

// The resolved chain of the class `classId` in the active server: its class
// (none when it is gone), then each parent found by name in passes over the
// classes in table order, ending at the first class that comes round again.
// A parent class that is missing prints its console lines and quits.
std::shared_ptr<const std::vector<ResolvedLevel>> resolvedChain(const Tables& t, const rt::Value& classId);

}  // namespace zqlib::objects
