/*
 * Gives the tests a fresh runtime, a readable form for values, and outside processes that make
 * tables, read them and hold locks. The fixture resets the runtime, registers the modules, routes
 * console and errors to its own members and runs ZQ_ON, in that order. Tables are created and read
 * back by Python scripts, so the code under test is not checked against itself. Recorded calls
 * live in one list common to the whole test program, which SetUp empties.
 */
#include "support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dbf/dbf.h"
#include "zqlib/zqlib.h"

namespace zqtest {

std::vector<RecordedCall>& recordedCalls() {
  static std::vector<RecordedCall> calls;
  return calls;
}

// The type letter comes first, then the value: "CMain", "N47", "LT". A list adds its length, and
// any other type is the bare letter. Numbers are trimmed because rt::str pads them on the left.
std::string describe(const rt::Value& v) {
  std::string s(1, v.typeLetter());
  if (v.isText()) s += v.text();
  if (v.isNumber()) s += rt::allTrim(rt::str(v.number()));
  if (v.isLogical()) s += v.logical() ? "T" : "F";
  if (v.isList()) s += std::to_string(v.list().size());
  return s;
}

namespace {

// The procedure behind REC(). It answers with the number of calls recorded so far, so the first
// call returns 1 and a test can tell results apart. The server is -1 if ZQ_AS is missing or not a
// number.
rt::Value rec(rt::Args& args) {
  RecordedCall c;
  const rt::Value* as = rt::findPublic("ZQ_AS");
  c.active = as && as->isNumber() ? as->asInt() : -1;
  for (int i = 1; i <= args.count(); ++i) c.args.push_back(describe(args[i]));
  // Level 0 is the running procedure; an empty name ends the walk. The names are joined innermost
  // first, with '<' between them.
  for (int level = 0; !rt::procName(level).empty(); ++level) {
    if (level) c.stack += '<';
    c.stack += rt::procName(level);
  }
  recordedCalls().push_back(c);
  return rt::Value::integer(static_cast<int64_t>(recordedCalls().size()));
}

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

TempDir::TempDir() {
  // mkdtemp writes the final name over the X's, so it needs a buffer it may change.
  std::string tmpl = (std::filesystem::temp_directory_path() / "zqlib-XXXXXX").string();
  path_ = ::mkdtemp(tmpl.data());
}

TempDir::~TempDir() {
  // With an error code the removal does not throw, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string python(const std::string& script, const std::vector<std::string>& args) {
  TempDir dir;
  const std::string file = dir / "script.py";
  // The unnamed stream closes at the end of the statement, so the script is fully written before
  // Python starts.
  std::ofstream(file) << script;
  std::string cmd = "/usr/bin/python3 " + quoted(file);
  for (const std::string& a : args) {
    cmd += ' ';
    cmd += quoted(a);
  }
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = ::pclose(p);
  EXPECT_EQ(status, 0) << "python script failed: " << script;
  return out;
}

void makeRegistry(const std::string& path) {
  python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1], 'ZQ_F1 C(20); ZQ_F2 C(20); ZQ_F3 C(20)', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.close()
)", {path});
}

std::vector<std::string> rows(const std::string& path) {
  std::string out = python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
for r in t:
    print('|'.join(str(v).strip() for v in r))
t.close()
)", {path});
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Returns only once the child has reported its lock, so the caller can count on its being held.
LockHolder::LockHolder(const std::string& path, int64_t start, int64_t length) {
  int toChild[2], fromChild[2];
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) std::abort();
  const std::string from = std::to_string(start), bytes = std::to_string(length);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    // The script holds the lock for as long as its standard input stays open.
    const char* script = R"(
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, int(sys.argv[3]), int(sys.argv[2]), 0)
print('locked', flush=True)
sys.stdin.read()
)";
    ::execl("/usr/bin/python3", "python3", "-c", script, path.c_str(), from.c_str(), bytes.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  toChild_ = toChild[1];
  // A pipe may hand the line over in pieces.
  std::string line;
  // Ends at the line break, at 16 characters, or when the child exits early and the pipe closes;
  // in that last case the check below fails instead of hanging.
  for (char c; line.size() < 16 && ::read(fromChild[0], &c, 1) == 1;) {
    line += c;
    if (c == '\n') break;
  }
  ::close(fromChild[0]);
  EXPECT_EQ(line, "locked\n");
}

// Closing the pipe ends the script's read and with it the process, which frees the lock. Waiting
// for the exit ensures that the lock is gone when the destructor returns.
LockHolder::~LockHolder() {
  ::close(toChild_);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

// May run several times within one test. It does not clear the console or the error list, which
// keep what they gathered before.
void ZqTest::SetUp() {
  rt::resetForTests();
  recordedCalls().clear();
  rt::registerModule("TEST", {{"REC", rec}});
  zqlib::registerModule();
  dbf::registerModule();
  rt::registerBuiltins();
  rt::setConsole(&console_);
  rt::errorBlock(rt::Value::block("{BLOCK}", [this](rt::Args& a) -> rt::Value {
    const rt::ErrorObject& e = *a[1].error();
    errors_.push_back(std::to_string(e.genCode.asInt()) + " " + e.description.text() + " " +
                      e.fileName.text());
    return false;
  }));
  // Comes last, since ZQ_ON belongs to the modules registered above.
  rt::call("ZQ_ON");
}

void ZqTest::TearDown() {
  rt::resetForTests();
}

// Returns the variable itself, so a test can assign to it. A missing name throws and is not
// created.
rt::Value& var(std::string_view name) {
  rt::Value* v = rt::findPublic(name);
  if (!v) throw std::runtime_error("no public variable " + std::string(name));
  return *v;
}

void setFlags(int64_t flag, int64_t flag2, int64_t flag3) {
  var("ZQ_FLAG") = num(flag);
  var("ZQ_FLAG2") = num(flag2);
  var("ZQ_FLAG3") = num(flag3);
}

}  // namespace zqtest
