// What each subsystem above the core hands to it when the library
// registers, so that the core knows none of them: the first values of its
// fields of ServerRecord and of its slots of ZQ_SYSMEM, the public variables
// of its tables, what a new server means to it, and what the builders of the
// layers below it do in the sections of definitions it owns.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "rt/value.h"

namespace zqlib {

// A first value. A list is a new one each time: no two servers, slots or
// tables share one.
enum class First : uint8_t { kOne, kFalse, kTrue, kEmptyText, kEmptyList };
rt::Value firstValue(First first);

// A field of ServerRecord or a slot of ZQ_SYSMEM that does not start at 0.
struct Start {
  int n;
  First value;
};

// A public variable that ZQ_ON creates: its name and its first value.
rt::Value emptyTable();
struct PublicVariable {
  std::string_view name;
  rt::Value (*first)() = emptyTable;
};

// The builders that a section of another subsystem gives a meaning of its
// own, called after whatever they do in their own subsystem.
enum class Builder : uint8_t { kCircuit, kMonitor, kBranch, kResistance, kAtom, kShell, kSubshell };
struct SectionFill {
  int64_t flag3;  // the section's ZQ_FLAG3
  void (*fill)(Builder builder, const rt::Value& argument);
};

struct Subsystem {
  std::span<const Start> fields = {};
  std::span<const Start> slots = {};
  std::span<const PublicVariable> tables = {};
  std::span<const SectionFill> sections = {};
  // Called once ZQ_NEWSERVER has made the new server active.
  void (*serverAdded)(const rt::Value& name, const rt::Value& type, const rt::Value& eigenvalue) = nullptr;
};

// Hands a subsystem to the core; handing one twice hands it once. The
// library hands its subsystems over when it registers its module.
void addSubsystem(const Subsystem& subsystem);
std::span<const Subsystem* const> subsystems();

// What `builder` does with its argument in the section that ZQ_FLAG3's
// value `flag3` names, when a subsystem owns that section; nothing
// otherwise.
void fillInSection(const rt::Value& flag3, Builder builder, const rt::Value& argument);

}  // namespace zqlib
