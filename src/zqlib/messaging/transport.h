// Transport level and the tables of the shared folder.
#pragma once

#include <initializer_list>
#include <string_view>

#include "rt/value.h"

namespace zqlib::messaging {

// Every procedure asks only whether the level is 2; anything else is level 1.
bool transportIs2();

struct FieldValue {
  std::string_view field;
  const rt::Value& value;
};
// Appends one row to the open shared table under the file lock, tried once.
// A refused lock prints "Lock Process Failed" and writes nothing.
bool appendSharedRow(std::initializer_list<FieldValue> fields);

}  // namespace zqlib::messaging
