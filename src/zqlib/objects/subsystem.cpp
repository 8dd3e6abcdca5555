// What the object emulation hands to the core: the first values of its
// fields, and its tables.
#include "zqlib/core/subsystems.h"
#include "zqlib/objects/records.h"

namespace zqlib::objects {
namespace {

constexpr Start kFields[] = {
    {kWithObjectName, First::kEmptyText}, {kMethodRuns, First::kFalse}, {kThisObject, First::kEmptyText},
};

constexpr PublicVariable kTables[] = {{pub::kClasses}, {pub::kObjects}};

}  // namespace

extern const Subsystem kSubsystem = {.fields = kFields, .tables = kTables};

}  // namespace zqlib::objects
