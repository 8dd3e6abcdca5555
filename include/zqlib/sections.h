// The sections of definitions. The builders take their meaning from the
// public numbers ZQ_FLAG, ZQ_FLAG2 and ZQ_FLAG3, which a program assigns by
// name before each section; ZQ_FLAG3 tells the section, and every builder
// reads it against these values.
#pragma once

#include <cstdint>

namespace zqlib {

// The three flags that open a section: ZQ_FLAG, ZQ_FLAG2, ZQ_FLAG3.
struct Section {
  int64_t flag, flag2, flag3;
};

namespace section {
// Atoms, shells, subshells and electrons. ZQ_FLAG3 1 keeps the atom, shell
// and subshell builders from filling in a channel or a connection too.
inline constexpr Section kData{1, 1, 1};
// Circuits, branches and branch resistances, with their monitors, switches
// and parallel values.
inline constexpr Section kCircuits{4, 3, 2};
// Vetos and channels: the circuit, branch and resistance builders name the
// latest veto's target, the atom, shell and subshell builders the latest
// channel's area (ZQ_FLAG 4 keeps them from defining atoms as well).
inline constexpr Section kVetosAndChannels{4, 3, 3};
// Connections: the atom, shell and subshell builders give the latest one's
// key.
inline constexpr Section kConnections{4, 3, 4};
}  // namespace section

}  // namespace zqlib
