// Writes and syncs that fail, and another program's append landing in the
// middle of an open, injected where the table layer meets the system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "dbf/dbf.h"
#include "faults.h"
#include "support.h"

namespace dbftest {
namespace {

using faults::Injected;
using faults::injected;
using rt::Value;

class FaultTest : public DbfTest {
 protected:
  void TearDown() override {
    injected = Injected{};
    DbfTest::TearDown();
  }
  // The rows as python3-dbf reads them, one name per line.
  std::string rowsElsewhere(const std::string& p) {
    return python("import dbf, sys\n"
                  "t = dbf.Table(sys.argv[1])\nt.open(dbf.READ_ONLY)\n"
                  "for r in t: print(r.name.strip())\n"
                  "t.close()\n",
                  {p});
  }
};

// One step of a shared-table protocol, in which a write or a sync fails.
struct WriteFault {
  const char* name;
  int pwriteFailsAt, fsyncFailsAt, err;
  std::function<void()> step;
  int64_t countAfter;  // rows counted once the step has failed
};

void appendRow() {
  dbf::appendBlank();
  dbf::fieldPut("NAME", Value("new"));
  dbf::commitAll();
}

class WriteFaultTest : public FaultTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFaultTest, RaisesTheWriteErrorAndKeepsTheTableWhole) {
  const WriteFault& c = GetParam();
  std::string p = fiveRows();
  ASSERT_TRUE(dbf::useArea(p, true));
  ASSERT_TRUE(dbf::fileLock());
  injected = Injected{c.pwriteFailsAt, c.fsyncFailsAt, c.err, {}};
  c.step();
  dbf::unlock();

  ASSERT_EQ(errors_.size(), 1u);
  const rt::ErrorObject& e = errors_[0];
  EXPECT_EQ(e.genCode.asInt(), rt::kErrWrite);
  EXPECT_EQ(e.subCode.asInt(), dbf::kSubWrite);
  EXPECT_EQ(e.description.text(), "Write error");
  EXPECT_EQ(e.subsystem.text(), "DBF");
  EXPECT_EQ(e.osCode.asInt(), c.err);
  EXPECT_FALSE(e.canDefault.isTrue()) << "a lost write is no quiet failure";
  EXPECT_EQ(e.fileName.text(), p);
  EXPECT_EQ(dbf::recCount(), c.countAfter);

  // The table still works, here and elsewhere, and holds no blank row.
  errors_.clear();
  appendRow();
  EXPECT_TRUE(errors_.empty());
  dbf::closeAll();
  std::string want = "r0\nr1\nr2\nr3\nr4\n";
  if (c.countAfter == 6) want += "new\n";
  EXPECT_EQ(rowsElsewhere(p), want + "new\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriteFaultTest,
    ::testing::Values(
        // An append writes its row, then the count: either failing leaves it uncounted.
        WriteFault{"RowOfAnAppend", 1, 0, ENOSPC, appendRow, 5},
        WriteFault{"CountOfAnAppend", 2, 0, EIO, appendRow, 5},
        WriteFault{"SyncOfAnAppend", 0, 1, EIO, appendRow, 6},
        WriteFault{"FieldOfARowLeft", 1, 0, ENOSPC,
                   [] {
                     dbf::goTo(2);
                     dbf::fieldPut("NAME", Value("lost"));
                     dbf::goTo(3);
                   },
                   5}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program appends a row, in the contract's order (the row, then the
// count), through a descriptor of its own.
void appendElsewhere(const std::string& p, std::string_view name) {
  int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  unsigned char h[12];
  ASSERT_EQ(pread(fd, h, sizeof h, 0), 12);
  const uint32_t count = h[4] | h[5] << 8 | h[6] << 16 | uint32_t{h[7]} << 24;
  const uint32_t headerSize = h[8] | h[9] << 8, recordSize = h[10] | h[11] << 8;
  std::string row(recordSize, ' ');
  row.replace(1, name.size(), name);
  row += '\x1a';
  ASSERT_EQ(pwrite(fd, row.data(), row.size(), headerSize + off_t{count} * recordSize),
            static_cast<ssize_t>(row.size()));
  const uint32_t c = count + 1;
  const unsigned char next[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                 static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
  ASSERT_EQ(pwrite(fd, next, 4, 4), 4);
  close(fd);
}

TEST_F(FaultTest, AnAppendDuringAnOpenNeverGetsAHealthyTableRefused) {
  std::string p = fiveRows();
  int appended = 0;
  injected.duringFstat = [&] { appendElsewhere(p, std::to_string(appended++).insert(0, 1, 'x')); };
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(dbf::useArea(p, true)) << "open " << i << ": "
                                       << (errors_.empty() ? "" : errors_[0].description.text());
    dbf::closeArea();
  }
  injected.duringFstat = nullptr;
  EXPECT_TRUE(errors_.empty());
  ASSERT_GE(appended, 20);
  ASSERT_TRUE(dbf::useArea(p, true));
  EXPECT_EQ(dbf::recCount(), 5 + appended);
  ASSERT_TRUE(dbf::goTo(5 + appended));
  std::string last = std::to_string(appended - 1);
  last.insert(0, 1, 'x');
  last.resize(4, ' ');
  EXPECT_EQ(dbf::fieldGet("NAME").text(), last);
}

}  // namespace
}  // namespace dbftest
