// Shared by the runtime-library tests: a fresh runtime with ZQLIB registered,
// a captured console, a recording procedure, a temporary folder and tables
// made by python3-dbf.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rt/rt.h"

namespace zqtest {

struct CapturedConsole : rt::Console {
  std::string out;
  int keys = 0;
  void write(std::string_view bytes) override { out += bytes; }
  int waitKey() override {
    ++keys;
    return 13;
  }
};

// A value as its type letter and contents: "N1", "Cx", "LT", "A0" (a list
// of no elements), "U".
std::string describe(const rt::Value& v);

// One call of the procedure REC: the active server at that moment, the
// arguments, each described, and the call stack.
struct RecordedCall {
  int64_t active;
  std::vector<std::string> args;
  std::string stack;  // the frames' names, innermost first, joined by "<"
};
std::vector<RecordedCall>& recordedCalls();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Runs a python3 script with Debian's interpreter (which has python3-dbf);
// returns its standard output. A failing script fails the test.
std::string python(const std::string& script, const std::vector<std::string>& args = {});
// A db3 table of three character fields ZQ_F1 to ZQ_F3, as the registry
// table is set up outside the system.
void makeRegistry(const std::string& path);
// The rows of a table, each as its fields trimmed and joined by "|".
std::vector<std::string> rows(const std::string& path);

// Another process holding a lock of a table, by default the file lock,
// until it is destroyed.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path, int64_t start = 1000000001, int64_t length = 1000000000);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
};

class ZqTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Every error the hook saw, as "code description file"; the hook answers
// false.
  std::vector<std::string> errors_;
  CapturedConsole console_;
};

inline rt::Value num(int64_t n) { return rt::Value::integer(n); }

// Calls a procedure by name with the arguments given.
inline rt::Value call(std::string_view name, rt::CallArgs args = {}) {
  return rt::call(name, args);
}
// A public variable, and the list a table variable holds.
rt::Value& var(std::string_view name);
inline rt::List& tableOf(std::string_view name) { return var(name).list(); }
void setFlags(int64_t flag, int64_t flag2, int64_t flag3);

}  // namespace zqtest
