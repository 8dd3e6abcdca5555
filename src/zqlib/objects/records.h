// What the object emulation owns: its fields of ServerRecord.
#pragma once

#include "zqlib/core/records.h"

namespace zqlib::objects {

// ServerRecord fields 33 to 38: the class and object counters, the
// with-object scope, and the method that runs with its THIS.
enum ServerField : int {
  kClassCounter = 33, kObjectCounter, kWithObjectName, kWithObjectId, kMethodRuns, kThisObject,
};

}  // namespace zqlib::objects
