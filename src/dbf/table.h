// One open table file: its layout, the current record, and the byte-range
// locks, all on one open file description of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbf::detail {

struct Field {
  std::string name;  // upper case
  char type;         // 'C', 'N', 'F', 'L', 'D' or 'M'
  uint32_t offset;   // within the record, after the deletion flag
  uint32_t length;
  uint8_t decimals;
};

// Why a write did not happen; err is the errno.
struct Status {
  enum Kind { Ok, AppendLock, Write } kind = Ok;
  int err = 0;
  explicit operator bool() const { return kind == Ok; }
};

// Why an open was refused.
struct Refusal {
  enum Kind { System, Damaged, NotAFile } kind = System;
  int osCode = 0;  // System: the errno, 32 when another holder's sharing mode excludes this one
};

class Table {
 public:
  // Opens and checks the file; nullptr and the reason when it is refused.
  // Nothing is written on opening.
  static std::unique_ptr<Table> open(const std::string& path, bool shared, Refusal& why);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& path() const { return path_; }
  const Field* field(std::string_view name) const;
  const std::vector<Field>& fields() const { return fields_; }

  int64_t count();  // the header's row count, read again when shared; with the appended row
  int64_t recNo() const { return rec_; }
  bool atEnd() const { return atEnd_; }  // past the last row: nothing to write
  bool goTo(int64_t rec);  // call flush() first
  // The current record: deletion flag, then the fields; blanks at the end.
  std::string_view record() const { return buf_; }

  // Field writes and deletion marks change the current record in memory;
  // flush() writes them out, as moving to another row, appending and sync() do.
  // An appended row is written whole by the flush, then counted; the append
  // lock is held from here until then, so nobody else takes its place.
  Status appendBlank();
  void writeField(const Field& f, std::string_view bytes);  // bytes sized to f.length
  void markDeleted();
  Status flush();
  Status sync();  // flush, then fsync when anything was written since the last one

  bool tryLock(int64_t start, int64_t length);
  bool waitLock(int64_t start, int64_t length, std::chrono::milliseconds bound);
  void unlockAll();  // record and file locks of this table, and the turn

 private:
  Table(int fd, std::string path, bool shared) : fd_(fd), path_(std::move(path)), shared_(shared) {}
  bool parseHeader();
  int64_t readCount();
  Status writeAt(int64_t offset, std::string_view bytes);
  Status writeAppended();
  void markChanged(size_t from, size_t to);
  void giveTurnUp();
  int64_t recordOffset(int64_t rec) const { return headerSize_ + (rec - 1) * recordSize_; }

  int fd_;
  std::string path_;
  bool shared_;
  bool dirty_ = false;
  bool atEnd_ = true;
  bool appended_ = false;  // the current row is appended and not yet in the file
  bool turn_ = false;      // this layer's turn at the table's locks
  size_t changedFrom_ = 0, changedTo_ = 0;  // bytes of buf_ not yet written
  uint32_t headerSize_ = 0;
  uint32_t recordSize_ = 0;
  int64_t count_ = 0;
  int64_t rec_ = 1;
  std::string buf_;
  std::vector<Field> fields_;
};

}  // namespace dbf::detail
