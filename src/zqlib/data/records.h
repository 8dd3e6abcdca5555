// What the data model owns: its slots of SystemMemory.
#pragma once

#include "zqlib/core/records.h"

namespace zqlib::data {

// SystemMemory slots 1 to 19 and 45 to 54.
inline constexpr Slot kSelectedAtom{1}, kSelectedShell{2}, kSelectedSubshell{3};
inline constexpr Slot kDomain{4}, kDomainCursor{5}, kOpenElectronList{6};
inline constexpr Slot kOpenVdf{7}, kCurrentArea{8}, kVdfFields{9};
inline constexpr Slot kVdfDetailsAtom{10}, kVdfDetailsShell{11}, kVdfDetailsSubshell{12};
inline constexpr Slot kVdfRecord{13}, kVdfRecordCount{14};
inline constexpr Slot kVdfDataAtom{15}, kVdfDataShell{16}, kVdfDataSubshell{17};
inline constexpr Slot kSearchFound{18}, kSearchCondition{19};
inline constexpr Slot kVesselAtoms{45}, kVesselCursor{46};
inline constexpr Slot kReactionVessels{47}, kReactionAtoms{48}, kReactionShells{49}, kReactionSubshells{50};
inline constexpr Slot kReactionVesselCursor{51}, kReactionAtomCursor{52};
inline constexpr Slot kReactionShellCursor{53}, kReactionSubshellCursor{54};

}  // namespace zqlib::data
