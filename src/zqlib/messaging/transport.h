// Transport level and the tables of the shared folder.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "rt/value.h"

namespace zqlib::messaging {

// Every procedure asks only whether the level is 2; anything else is level 1.
bool transportIs2();
// Level 3 is level 2 with slot 43 true.
bool level3On();

// Opens a shared table through ZQ_OVFILE (or selects the one open). A table
// that could not be opened has been reported to the error handler; then the
// access is closed again and the caller does nothing more: the current work
// area is not the table's, and writing there would hit another table.
bool openShared(std::string_view file);
// ZQ_CVFILE.
void closeShared();

struct FieldValue {
  std::string_view field;
  const rt::Value& value;
};
// Appends one row to the open shared table under the file lock, tried once,
// and commits it. A refused lock prints "Lock Process Failed" and writes
// nothing. The row's record number, or 0 when no row was written.
int64_t appendSharedRow(std::initializer_list<FieldValue> fields);

// Tries the record lock of the current row of the open shared table once;
// a refusal prints "Lock Process Failed".
bool lockCurrentRow();
// Marks the current row deleted under its record lock tried once, and
// releases the lock after the mark is on disk.
void deleteCurrentRow();

// A connection number as it travels in ZQ_R4: number text, right-aligned in
// ten characters; and back: the number the text begins with after leading
// blanks, decimals and all (0, never a connection, for a blank field).
std::string connectionText(const rt::Value& number);
rt::Value connectionNumber(const rt::Value& text);

}  // namespace zqlib::messaging
