// What the data model hands to the core: the first values of its slots, and
// its tables.
#include "zqlib/core/subsystems.h"
#include "zqlib/data/records.h"

namespace zqlib::data {
namespace {

constexpr Start kSlots[] = {
    {kDomain.n, First::kEmptyList},          {kOpenVdf.n, First::kEmptyText},
    {kCurrentArea.n, First::kOne},           {kVdfFields.n, First::kEmptyList},
    {kVesselAtoms.n, First::kEmptyList},     {kReactionVessels.n, First::kEmptyList},
    {kReactionAtoms.n, First::kEmptyList},   {kReactionShells.n, First::kEmptyList},
    {kReactionSubshells.n, First::kEmptyList},
};

constexpr PublicVariable kTables[] = {
    {8, pub::kAtoms},      {9, pub::kShells},        {10, pub::kSubshells},    {11, pub::kVars},
    {12, pub::kVessels},   {13, pub::kVesselAtoms},  {14, pub::kReactions},    {15, pub::kReactionItems},
    {25, pub::kVdfs},      {26, pub::kAreas},
};

}  // namespace

extern const Subsystem kSubsystem = {.slots = kSlots, .tables = kTables};

}  // namespace zqlib::data
