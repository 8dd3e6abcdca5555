// The tables of the shared folder, and every access to them.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "rt/value.h"

namespace zqlib::messaging {

// A shared table open for the length of a scope: opened through ZQ_OVFILE
// (which selects the one open, if one is) and current, or not open at all. A
// table that could not be opened has been reported to the error handler and
// is closed again at once; the caller then does nothing more, since the
// current work area is not the table's and writing there would hit another
// table. When the scope ends it calls ZQ_CVFILE if it opened the table,
// whether or not the table was closed around a veto since.
class SharedTable {
 public:
  explicit SharedTable(std::string_view file);
  ~SharedTable();
  SharedTable(const SharedTable&) = delete;
  SharedTable& operator=(const SharedTable&) = delete;
  explicit operator bool() const { return open_; }

  // Around a veto, which must not find the table open: closed, then opened
  // again; whether it is open and current again.
  void close();
  bool reopen();
  // Left open at the scope's end, for the caller that had it open before.
  void leaveOpen() { closeAtEnd_ = false; }

 private:
  std::string_view file_;
  bool open_;
  bool closeAtEnd_;
};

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
