// The table layer: dBase III files in numbered work areas, opened shared or
// exclusive, with the byte-range locks that other programs sharing the
// files honour.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "rt/value.h"

namespace dbf {

// Lock offsets of the sharing contract.
inline constexpr int64_t kAppendLockOffset = 1000000000;  // one byte
inline constexpr int64_t kFileLockOffset = 1000000001;
inline constexpr int64_t kFileLockLength = 1000000000;
// The record lock of record n is the one byte at kAppendLockOffset + n.
// An append waits this long for the append lock, which an appender holds
// only for the moment of its row; then the append is refused.
inline constexpr std::chrono::seconds kAppendLockWait{3};

// Sub-codes of the errors this layer raises (subsystem "DBF"). An open is
// refused, as code 21, for one of four causes.
inline constexpr int kSubOpen = 1001;        // "Open error": the errno (32: sharing violation)
inline constexpr int kSubDamaged = 1002;     // "Table damaged": no table, or cut short
inline constexpr int kSubAliasInUse = 1003;  // "Alias already in use"
inline constexpr int kSubNotAFile = 1004;    // "Not a regular file": a folder, a device, a pipe
inline constexpr int kSubWrite = 1011;
inline constexpr int kSubAppendLock = 1024;

// Module "DBF" (DBCLOSEALL); also makes names read fields of the current table.
void registerModule();

// Opens the table in the first free work area and leaves that area selected.
// The alias defaults to the file name without extension, upper case. A
// refusal goes to the error hook as code 21 with the sub-code of its cause;
// when the hook answers false the call returns false and NETERR is true.
bool useArea(std::string_view path, bool shared, std::string_view alias = {});
bool selectAlias(std::string_view alias);  // false when no area has it
void selectArea(int area);                 // 0 or less: the first free area
int currentArea();
std::string alias();  // "" when nothing is open in the current area

// Record numbers count from 1; past the last row is the end position
// (recCount() + 1), where fields read blank.
int64_t recNo();
bool goTo(int64_t rec);  // false, at the end position, when no such row
int64_t recCount();      // read from the file at each call when shared

// Appends a blank row under the append lock (waited for up to
// kAppendLockWait) and makes it current.
bool appendBlank();
// Character fields only: shorter values padded with blanks, longer ones cut.
bool fieldPut(std::string_view field, const rt::Value& v);
rt::Value fieldGet(std::string_view field);  // NIL when there is no such field
bool deleteRecord();
bool isDeleted();

// Tried once, never waiting. unlock() releases the current area's record and
// file locks, after its writes are on disk.
bool fileLock();
bool recordLock(int64_t rec);
// The same, waited for up to `bound` while another holds the lock; one
// given up elsewhere is taken at once.
bool fileLock(std::chrono::milliseconds bound);
bool recordLock(int64_t rec, std::chrono::milliseconds bound);
void unlock();

void commitAll();  // every open table's writes to disk (fsync)
void closeArea();
void closeAll();   // DBCLOSEALL

// A character field of a new table: a name of up to 10 characters and a
// width from 1 to 254.
struct CharField {
  std::string_view name;
  uint8_t width;
};
// Creates an empty dBase III table of these fields with exactly the
// permission bits `mode`, on disk when it returns. A file that exists is
// never touched. 0, or the errno of the failure (EEXIST: the file exists;
// EINVAL: a field that no table can hold).
int createTable(std::string_view path, std::span<const CharField> fields, unsigned mode);

}  // namespace dbf
