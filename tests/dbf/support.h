// Shared fixture of the table-layer tests: a temporary folder, tables made
// by python3-dbf, a recording error hook and forked peer processes.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "rt/error.h"

namespace dbftest {

// Runs a python3-dbf script (argv[1...] = args) with Debian's interpreter
// and returns its standard output; a failing script fails the test.
std::string python(const std::string& script, const std::vector<std::string>& args = {});

// A forked process running `body`; the process exits with body's result.
// Both ends talk through one byte messages.
class Peer {
 public:
  explicit Peer(std::function<int(Peer&)> body);
  ~Peer();
  void send(char c);
  char recv();               // 0 when the other end is gone
  bool readable(int ms);     // whether a message is waiting within ms
  int wait();                // parent: exit code, or 128 + signal
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
};

class DbfTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Creates a db3 table with the python3-dbf field spec, e.g. "name C(10); qty N(6,2)".
  std::string makeTable(const std::string& name, const std::string& spec);
  // "t.dbf" with five rows "r0" to "r4" in a field NAME C(4), made by python3-dbf.
  std::string fiveRows();

  std::vector<rt::ErrorObject> errors_;  // every error the hook saw
  rt::Value hookAnswer_ = false;

 private:
  std::string dir_;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

}  // namespace dbftest
