// Transport level and the tables of the shared folder.
#pragma once

#include <chrono>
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

// How long a lock of a shared table is waited for before the operation goes
// on without its row and prints "Lock Process Failed". Another program holds
// one for its row, a sync of the file included: well under this, unless it
// keeps the table for itself.
inline constexpr std::chrono::milliseconds kLockBound{250};

struct FieldValue {
  std::string_view field;
  const rt::Value& value;
};
// Appends one row to the open shared table under the file lock and commits
// it before the lock goes. A lock not had within kLockBound (or an append
// lock refused) prints "Lock Process Failed" and writes nothing. The row's
// record number, or 0 when no row was written.
int64_t appendSharedRow(std::initializer_list<FieldValue> fields);

// Takes the record lock of the current row of the open shared table,
// waited for up to kLockBound; a refusal prints "Lock Process Failed".
bool lockCurrentRow();
// Marks the current row deleted under its record lock, and releases the
// lock after the mark is on disk.
void deleteCurrentRow();

// A connection number as it travels in ZQ_R4: its number text of width 10,
// whole and right-aligned, asterisks when it does not fit; and back: the
// number the text begins with after leading blanks, decimals and all (0,
// never a connection, for a blank field).
std::string connectionText(const rt::Value& number);
rt::Value connectionNumber(const rt::Value& text);

}  // namespace zqlib::messaging
