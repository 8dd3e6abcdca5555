// The object emulation's quit while the program runs: its console line on
// standard output, the running procedures unwound, the tables closed as on
// any normal end (a row appended and not yet written reaches the file), no
// error log, exit code 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dbf/dbf.h"
#include "session.h"

namespace {

// Runs a python3 script (Debian's, with python3-dbf) and returns its output.
std::string python(const std::string& script, const std::string& arg) {
  const std::string cmd = "/usr/bin/python3 -c '" + script + "' '" + arg + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[256];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << script;
  return out;
}

TEST(Quit, EndsTheProgramAsANormalEndDoes) {
  const std::string dir = calctest::tempDir();
  const std::string table = dir + "/NOTES.DBF", out = dir + "/stdout";
  python(
      "import sys, dbf\n"
      "t = dbf.Table(sys.argv[1], \"NOTE C(10)\", dbf_type=\"db3\")\n"
      "t.open(dbf.READ_WRITE)\n"
      "t.close()\n",
      table);
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        calctest::prepare();
        rt::call("_SETERRORLOGFILE", {rt::Value(dir + "/ErrorLog.htm")});
        calctest::runWindow([&] {
          dbf::useArea(table, true);
          dbf::appendBlank();
          dbf::fieldPut("NOTE", "kept");
          rt::call("ZQ_NOBJECT", {"O", "NOSUCH"});
          rt::exitProcess(3);  // no quit
        });
        rt::exitProcess(4);  // the start procedure returned
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(rt::readFile(out), "\nError : class not found");
  EXPECT_EQ(python("import sys, dbf\n"
                   "t = dbf.Table(sys.argv[1])\n"
                   "t.open(dbf.READ_ONLY)\n"
                   "print([r[0].strip() for r in t])\n",
                   table),
            "['kept']\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/ErrorLog.htm"));
}

}  // namespace
