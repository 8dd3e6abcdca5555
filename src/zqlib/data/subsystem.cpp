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
    {pub::kAtoms},       {pub::kShells},    {pub::kSubshells},     {pub::kVars}, {pub::kVessels},
    {pub::kVesselAtoms}, {pub::kReactions}, {pub::kReactionItems}, {pub::kVdfs}, {pub::kAreas},
};

}  // namespace

extern const Subsystem kSubsystem = {.slots = kSlots, .tables = kTables};

}  // namespace zqlib::data
