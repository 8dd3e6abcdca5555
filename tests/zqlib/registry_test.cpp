// The server registry "ZQ1.DBF" in the shared folder.
#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "support.h"

namespace zqtest {
namespace {

class RegistryTest : public ZqTest {
 protected:
  // The base class goes first because it resets the runtime and runs ZQ_ON, which would wipe a
  // shared folder set earlier.
  void SetUp() override {
    ZqTest::SetUp();
    makeRegistry(dir_ / "ZQ1.DBF");
    call("ZQ_SVSP", {rt::Value(dir_.str())});
  }
  // Slot 40 tells whether the shared table is open and slot 41 holds its alias. The two dbf checks
  // show that the table is really closed and not merely marked so.
  void expectTableClosed() {
    EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(40)), "LF");
    EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(41)), "C");
    EXPECT_EQ(dbf::alias(), "");
    EXPECT_FALSE(dbf::selectAlias("ZQ1"));
  }
  TempDir dir_;
};

// Counts what happens to the files of a folder.
class FolderWatch {
 public:
  // Without IN_NONBLOCK the read in events() would wait for ever on a quiet folder, which is the
  // very case expected at levels other than 2.
  explicit FolderWatch(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY);
  }
  ~FolderWatch() { ::close(fd_); }
  // Reading drains the queue, so a second call counts only what happened since the first. Each
  // record is a header followed by `len` bytes of name, hence the uneven step through the buffer.
  int events() {
    alignas(inotify_event) char buf[4096];
    int n = 0;
    for (ssize_t len; (len = ::read(fd_, buf, sizeof buf)) > 0;)
      for (char* p = buf; p < buf + len; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) ++n;
    return n;
  }

 private:
  int fd_;
};

// The repeated Server1 gets a second row: rows are appended without a look at those already there.
TEST_F(RegistryTest, AtLevel2EachServerAppendsOneRow) {
  call("ZQ_SVSL", {"2"});
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  call("ZQ_NEWSERVER", {"Server2", "Master", "123"});
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});

  EXPECT_EQ(rows(dir_ / "ZQ1.DBF"),
            (std::vector<std::string>{"Server1|Slave|000", "Server2|Master|123", "Server1|Slave|000"}));
  EXPECT_EQ(console_.out, "");
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(describe(var("ZQ_AS")), "N3");
  expectTableClosed();
}

TEST_F(RegistryTest, ALockHeldElsewhereLeavesNoRowButTheServer) {
  call("ZQ_SVSL", {"2"});
  {
    // The lock has to belong to another process, since a process's own fcntl locks never conflict
    // with each other. It ends with this block.
    LockHolder other(dir_ / "ZQ1.DBF");
    call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  }
  EXPECT_EQ(console_.out, "\nLock Process Failed");
  EXPECT_TRUE(rows(dir_ / "ZQ1.DBF").empty());
  EXPECT_EQ(tableOf("ZQ_SERVERS").size(), 1u);
  EXPECT_EQ(describe(var("ZQ_AS")), "N1");
  EXPECT_TRUE(errors_.empty());
  expectTableClosed();

  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});  // the lock is free again
  EXPECT_EQ(rows(dir_ / "ZQ1.DBF"), std::vector<std::string>{"Server2|Slave|000"});
}

TEST_F(RegistryTest, AnyOtherLevelLeavesTheTableUnopened) {
  // "abc" counts as level 0, and "4" shows that a higher number does not open the table either.
  // The watch starts after the level is set, so it covers the new server alone.
  for (const char* level : {"1", "0", "abc", "4"}) {
    call("ZQ_SVSL", {level});
    FolderWatch watch(dir_.str());
    call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
    EXPECT_EQ(watch.events(), 0) << level;
  }
  // Reading the rows opens the file itself, so it waits until the watches are done.
  EXPECT_TRUE(rows(dir_ / "ZQ1.DBF").empty());
  EXPECT_EQ(tableOf("ZQ_SERVERS").size(), 4u);

  call("ZQ_SVSL", {"2"});  // the watch does see an open
  FolderWatch watch(dir_.str());
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  EXPECT_GT(watch.events(), 0);
}

TEST_F(RegistryTest, SharedTableOpensAtFolderSlashNameAndCloses) {
  call("ZQ_OVFILE", {"ZQ1.DBF"});
  EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(40)), "LT");
  EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(41)), "CZQ1");
  EXPECT_EQ(dbf::alias(), "ZQ1");
  const int area = dbf::currentArea();

  // Area 0 stands for an unused area, so the next call has to come back to the open table by
  // itself. ZQ2.DBF does not exist, and the empty error list at the end shows that no open was
  // tried.
  dbf::selectArea(0);  // asking again selects the open table, whatever the name
  call("ZQ_OVFILE", {"ZQ2.DBF"});
  EXPECT_EQ(dbf::currentArea(), area);

  call("ZQ_CVFILE");
  expectTableClosed();
  EXPECT_EQ(dbf::currentArea(), area);  // the area the table used, now empty
  call("ZQ_CVFILE");                    // nothing open: nothing happens
  EXPECT_TRUE(errors_.empty());
}

// The path is folder, slash, name, so an empty folder yields "/ZQ_NO_SUCH_TABLE.DBF". The
// fixture's error block answers false and the call returns, leaving slot 40 false for the close
// that follows.
TEST_F(RegistryTest, AnEmptyFolderOpensFromTheRoot) {
  call("ZQ_SVSP", {""});
  call("ZQ_OVFILE", {"ZQ_NO_SUCH_TABLE.DBF"});
  EXPECT_EQ(errors_, std::vector<std::string>{"21 Open error /ZQ_NO_SUCH_TABLE.DBF"});
  call("ZQ_CVFILE");
  EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(40)), "LF");
}

}  // namespace
}  // namespace zqtest
