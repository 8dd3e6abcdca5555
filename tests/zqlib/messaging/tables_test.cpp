// zq-tables: both shared tables, owner and group only whatever the umask,
// never over a table that exists; --help and -h tell its usage.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "msg_support.h"

namespace zqtest {
namespace {

struct CommandRun {
  // Wait status as pclose returns it, not the exit code: 0 means a normal exit with code 0, any
  // other code needs WEXITSTATUS.
  int status;
  std::string output;
};

CommandRun zqTables(const std::string& args) {
  // The umask would cut a mode of 0660 down to 0600, so a table found with 0660 had its mode set
  // regardless of it. Error output is merged in, so the tests can look for messages on either
  // stream.
  FILE* p = ::popen(("umask 077; " + std::string(ZQ_TABLES_COMMAND) + " " + args + " 2>&1").c_str(), "r");
  CommandRun r{0, {}};
  char buf[1024];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  r.status = ::pclose(p);
  return r;
}

// Makes the path one word for the shell that popen starts, even with spaces in it.
std::string quoted(const std::string& path) {
  std::string q = "'";
  q += path;
  q += "'";
  return q;
}

unsigned modeOf(const std::string& path) {
  struct stat st {};
  // Keeps the permission bits and drops the file type. A missing file gives 0, which also fails a
  // comparison with 0660.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ZqTables, CreatesBothTablesForOwnerAndGroup) {
  TempDir dir;
  const CommandRun r = zqTables(quoted(dir.str()));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("owner and group only"), std::string::npos) << r.output;
  for (const char* t : {"ZQ1.DBF", "ZQ2.DBF"}) EXPECT_EQ(modeOf(dir / t), 0660u) << t;
  EXPECT_EQ(python(R"(
import sys, dbf
for name in ('ZQ1.DBF', 'ZQ2.DBF'):
    t = dbf.Table(sys.argv[1] + '/' + name)
    t.open(dbf.READ_ONLY)
    print(name, len(t), '; '.join(t.structure()))
    t.close()
)", {dir.str()}),
            "ZQ1.DBF 0 zq_f1 C(40); zq_f2 C(40); zq_f3 C(40)\n"
            "ZQ2.DBF 0 op_code C(1); zq_r1 C(40); zq_r2 C(40); zq_r3 C(254); zq_r4 C(40); zq_r5 C(5)\n");
}

TEST(ZqTables, RefusesATableThatExists) {
  TempDir dir;
  {
    std::FILE* f = std::fopen((dir / "ZQ1.DBF").c_str(), "w");
    std::fputs("someone's table", f);
    std::fclose(f);
  }
  const CommandRun r = zqTables(quoted(dir.str()));
  EXPECT_EQ(WEXITSTATUS(r.status), 1);
  EXPECT_NE(r.output.find("exists; nothing created"), std::string::npos) << r.output;
  EXPECT_EQ(rt::readFile(dir / "ZQ1.DBF"), "someone's table");
  // One existing table stops both: ZQ2.DBF was free and is still not created.
  EXPECT_FALSE(std::filesystem::exists(dir / "ZQ2.DBF"));

  EXPECT_EQ(WEXITSTATUS(zqTables(quoted(dir / "missing")).status), 1);
  // Without a folder argument the exit code is 2, distinct from the 1 of a folder that fails.
  EXPECT_EQ(WEXITSTATUS(zqTables("").status), 2);
}

TEST(ZqTables, HelpPrintsTheUsage) {
  for (const char* flag : {"--help", "-h"}) {
    const CommandRun r = zqTables(flag);
    EXPECT_EQ(r.status, 0) << flag;
    // Searching backwards from position 0 matches only at the very start, so further usage text
    // may follow.
    EXPECT_EQ(r.output.rfind("usage: zq-tables FOLDER\nCreates ZQ1.DBF and ZQ2.DBF in FOLDER", 0), 0u) << r.output;
  }
}

}  // namespace
}  // namespace zqtest
