// Record and file locks between processes and between work areas, at the
// byte offsets other programs use, and the append lock.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

#include "dbf/dbf.h"
#include "support.h"

namespace dbftest {
// While set, the append lock fails as it does when the system's lock table is full.
std::atomic<bool> gAppendLockFails{false};
}  // namespace dbftest

// Every fcntl of this test program passes here first.
extern "C" int fcntl(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  void* arg = va_arg(ap, void*);
  va_end(ap);
  const auto* fl = static_cast<const struct flock*>(arg);
  if (dbftest::gAppendLockFails && cmd == F_OFD_SETLK && fl->l_type == F_WRLCK &&
      fl->l_start == dbf::kAppendLockOffset) {
    errno = ENOLCK;
    return -1;
  }
  using Fcntl = int (*)(int, int, ...);
  static const Fcntl next = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
  return next(fd, cmd, arg);
}

namespace dbftest {
namespace {

using rt::Value;

constexpr int64_t kFile = 0;  // in a lock list: the file lock; otherwise a record number

bool takeLock(int64_t what) { return what == kFile ? dbf::fileLock() : dbf::recordLock(what); }

// Tries each lock in the current area, releasing a granted one at once.
std::string probe(const std::vector<int64_t>& locks) {
  std::string got;
  for (int64_t what : locks) {
    bool ok = takeLock(what);
    got += ok ? 'y' : 'n';
    if (ok) dbf::unlock();
  }
  return got;
}

struct LockCase {
  const char* name;
  std::vector<int64_t> held;
  std::vector<int64_t> tried;
  const char* granted;  // one y or n per lock tried
};

class LockTest : public DbfTest, public ::testing::WithParamInterface<LockCase> {
 protected:
  static void hold(const std::vector<int64_t>& locks) {
    for (int64_t what : locks) ASSERT_TRUE(takeLock(what)) << what;
  }
};

TEST_P(LockTest, HeldHereRefusesAnotherProcess) {
  const LockCase& c = GetParam();
  std::string p = fiveRows();
  ASSERT_TRUE(dbf::useArea(p, true));
  hold(c.held);
  Peer other([&](Peer& self) {
    if (!dbf::useArea(p, true, "peer")) return 1;
    for (char r : probe(c.tried)) self.send(r);
    return 0;
  });
  std::string got;
  for (size_t i = 0; i < c.tried.size(); ++i) got += other.recv();
  EXPECT_EQ(got, c.granted);
  EXPECT_EQ(other.wait(), 0);
}

TEST_P(LockTest, HeldByAnotherProcessRefusesThisOne) {
  const LockCase& c = GetParam();
  std::string p = fiveRows();
  Peer other([&](Peer& self) {
    if (!dbf::useArea(p, true, "peer")) return 1;
    for (int64_t what : c.held)
      if (!takeLock(what)) return 2;
    self.send('h');
    self.recv();
    return 0;
  });
  ASSERT_EQ(other.recv(), 'h');
  ASSERT_TRUE(dbf::useArea(p, true));
  EXPECT_EQ(probe(c.tried), c.granted);
  other.send('q');
  EXPECT_EQ(other.wait(), 0);
  // The holder's end released everything.
  EXPECT_EQ(probe(c.tried), std::string(c.tried.size(), 'y'));
}

TEST_P(LockTest, TwoWorkAreasOfOneProcessExcludeEachOther) {
  const LockCase& c = GetParam();
  std::string p = fiveRows();
  ASSERT_TRUE(dbf::useArea(p, true, "one"));
  hold(c.held);
  ASSERT_TRUE(dbf::useArea(p, true, "two"));
  EXPECT_EQ(probe(c.tried), c.granted);
  dbf::selectAlias("one");
  dbf::unlock();
  dbf::selectAlias("two");
  EXPECT_EQ(probe(c.tried), std::string(c.tried.size(), 'y'));
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockTest,
    ::testing::Values(
        LockCase{"FileLock", {kFile}, {kFile, 1, 3, 5}, "nnnn"},
        LockCase{"RecordLock", {3}, {1, 2, 3, 4, 5, kFile}, "yynyyn"},
        LockCase{"TwoRecordLocks", {1, 5}, {1, 2, 4, 5}, "nyyn"},
        LockCase{"Nothing", {}, {kFile, 1, 5}, "yyy"}),
    [](const auto& info) { return std::string(info.param.name); });

class LockRangeTest : public LockTest {
 protected:
  // Whether another open file description would be refused a write lock of
  // the one byte at `offset`.
  bool lockedByOthers(const std::string& p, int64_t offset) {
    int fd = open(p.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    EXPECT_EQ(fcntl(fd, F_OFD_GETLK, &fl), 0);
    close(fd);
    return fl.l_type != F_UNLCK;
  }
};

TEST_F(LockRangeTest, LocksCoverTheAgreedBytes) {
  std::string p = fiveRows();
  ASSERT_TRUE(dbf::useArea(p, true));
  ASSERT_TRUE(dbf::recordLock(4));
  EXPECT_FALSE(lockedByOthers(p, 1000000003));
  EXPECT_TRUE(lockedByOthers(p, 1000000004));
  EXPECT_FALSE(lockedByOthers(p, 1000000005));
  dbf::unlock();
  EXPECT_FALSE(lockedByOthers(p, 1000000004));

  ASSERT_TRUE(dbf::fileLock());
  EXPECT_FALSE(lockedByOthers(p, 1000000000));  // the append lock stays free
  EXPECT_TRUE(lockedByOthers(p, 1000000001));
  EXPECT_TRUE(lockedByOthers(p, 2000000000));
  EXPECT_FALSE(lockedByOthers(p, 2000000001));
  dbf::unlock();
  EXPECT_FALSE(lockedByOthers(p, 1000000001));
}

TEST_F(LockRangeTest, ClosingOneAreaKeepsTheLocksOfAnother) {
  std::string p = fiveRows();
  ASSERT_TRUE(dbf::useArea(p, true, "keeper"));
  ASSERT_TRUE(dbf::recordLock(2));
  ASSERT_TRUE(dbf::useArea(p, true, "passer"));
  dbf::closeArea();
  EXPECT_TRUE(lockedByOthers(p, 1000000002));
}

TEST_F(LockRangeTest, RecordLocksNeedAnExistingRow) {
  ASSERT_TRUE(dbf::useArea(fiveRows(), true));
  EXPECT_FALSE(dbf::recordLock(0));
  EXPECT_FALSE(dbf::recordLock(6));
  EXPECT_TRUE(dbf::recordLock(5));
}

// Another descriptor holding the append lock, as another program would.
int holdAppendLock(const std::string& p) {
  int fd = open(p.c_str(), O_RDWR | O_CLOEXEC);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = dbf::kAppendLockOffset;
  fl.l_len = 1;
  EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
  return fd;
}

TEST_F(LockRangeTest, AppendWaitsForTheAppendLock) {
  std::string p = fiveRows();
  int fd = holdAppendLock(p);
  Peer writer([&](Peer& self) {
    close(fd);  // the lock stays with the parent's descriptor alone
    if (!dbf::useArea(p, true, "peer") || !dbf::appendBlank()) return 1;
    dbf::fieldPut("NAME", Value("late"));
    dbf::commitAll();
    self.send('a');
    return 0;
  });
  EXPECT_FALSE(writer.readable(300));  // still waiting
  ASSERT_TRUE(dbf::useArea(p, true));
  EXPECT_EQ(dbf::recCount(), 5);

  close(fd);  // releases the append lock
  EXPECT_EQ(writer.recv(), 'a');
  EXPECT_EQ(writer.wait(), 0);
  EXPECT_EQ(dbf::recCount(), 6);
  ASSERT_TRUE(dbf::goTo(6));
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "late");
}

// Refused at once by the system, or held elsewhere beyond the wait: the
// defaultable code 40, and no row.
TEST_F(LockRangeTest, AnAppendLockThatCannotBeHadRaisesCode40) {
  std::string p = fiveRows();
  ASSERT_TRUE(dbf::useArea(p, true));
  for (bool heldElsewhere : {false, true}) {
    SCOPED_TRACE(heldElsewhere ? "held elsewhere" : "refused by the system");
    errors_.clear();
    std::string before = readBytes(p);
    const int fd = heldElsewhere ? holdAppendLock(p) : -1;
    gAppendLockFails = !heldElsewhere;
    bool appended = dbf::appendBlank();
    gAppendLockFails = false;
    if (fd >= 0) close(fd);
    EXPECT_FALSE(appended);
    ASSERT_EQ(errors_.size(), 1u);
    const rt::ErrorObject& e = errors_[0];
    EXPECT_EQ(e.genCode.asInt(), 40);
    EXPECT_EQ(e.description.text(), "Append lock failed");
    EXPECT_TRUE(e.canDefault.isTrue());
    EXPECT_EQ(e.osCode.asInt(), heldElsewhere ? EAGAIN : ENOLCK);
    EXPECT_EQ(e.fileName.text(), p);
    EXPECT_TRUE(rt::netErr()) << "the hook answered false";
    EXPECT_EQ(dbf::recCount(), 5);
    EXPECT_EQ(readBytes(p), before);
  }
  EXPECT_TRUE(dbf::appendBlank());
  EXPECT_EQ(dbf::recCount(), 6);
}

}  // namespace
}  // namespace dbftest
