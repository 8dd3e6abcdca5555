// The log routines called by name, as the kit's fatal-error routine calls them.
#include <gtest/gtest.h>

#include <filesystem>

#include "errorsys/errorsys.h"
#include "rt/rt.h"
#include "support.h"

namespace {

using errorsys_test::TempDir;
using rt::Value;

class HtmlLog : public ::testing::Test {
 protected:
  void SetUp() override { errorsys_test::startProcess({}, logPath, boxLog); }
  // The state list counts from 1: slot 1 holds the log path and slot 2 the log switch.
  static Value path() { return rt::findPublic("_KIT_SYSDATA")->list().at(1); }
  static Value handle() { return rt::call("HTML_ERRORLOG"); }

  TempDir dir;
  std::string logPath = dir / "ErrorLog.htm";
  std::string boxLog = dir / "boxes.txt";
};

TEST_F(HtmlLog, DefaultPathIsTheExecutablesFolderInItsOwnCase) {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string folder = exe.substr(0, exe.rfind('/'));
  // An empty text, a text of white space and no value at all each select the default path.
  for (const Value& empty : {Value(""), Value(" \t\r\n"), Value()}) {
    // Another path is set first, so the default has to be put back by the next call and cannot be
    // left over from the round before.
    rt::call("_SETERRORLOGFILE", {"elsewhere.htm"});
    rt::call("_SETERRORLOGFILE", {empty});
    EXPECT_EQ(path().text(), folder + "/ErrorLog.htm");
  }
  // A name with visible characters is stored untouched, outer blanks included.
  rt::call("_SETERRORLOGFILE", {" Mixed Case.htm "});
  EXPECT_EQ(path().text(), " Mixed Case.htm ");
}

// HTML_LINETEXT drops trailing blanks but keeps a tab or line end, then adds "<BR>" and a line
// end. An empty text still gives a "<BR>" line.
TEST_F(HtmlLog, NewFileThenEntriesAtTheEnd) {
  const Value h = handle();
  ASSERT_GT(h.asInt(), 0);
  rt::call("HTML_LINETEXT", {h, "trailing blanks go   "});
  rt::call("HTML_LINETEXT", {h, "tab stays\t"});
  rt::call("HTML_LINETEXT", {h, "line end stays\r\n"});
  rt::call("HTML_LINETEXT", {h, ""});
  rt::call("HTML_LINE", {h});
  rt::call("HTML_END", {h});
  // The file exists by now, so opening it writes no second head, and the new text follows directly
  // after the earlier "</BODY></HTML>".
  const Value again = handle();
  rt::call("HTML_LINETEXT", {again, "second"});
  rt::call("HTML_END", {again});
  EXPECT_EQ(rt::readFile(logPath), errorsys_test::fixture("head.htm") +
                                       "trailing blanks go<BR>\r\n"
                                       "tab stays\t<BR>\r\n"
                                       "line end stays\r\n<BR>\r\n"
                                       "<BR>\r\n"
                                       "<HR>\r\n"
                                       "</BODY></HTML>second<BR>\r\n</BODY></HTML>");
  EXPECT_EQ(errorsys_test::boxes(boxLog), "");
}

TEST_F(HtmlLog, IniWritesTheHeadWithTheGivenTitle) {
  const Value h = rt::call("HTML_INI", {dir / "other.htm", "T"});
  ASSERT_GT(h.asInt(), 0);
  rt::call("HTML_END", {h});
  // The log's own head, its title swapped, without the first "<HR>" line.
  const std::string head = errorsys_test::fixture("head.htm");
  // The 6 characters cut off are "<HR>" and its two line-end characters, so the fixture must end
  // with exactly that line.
  const std::string expected =
      std::regex_replace(head.substr(0, head.size() - 6), std::regex("Runtime Errorlog File<br>"), "T");
  EXPECT_EQ(rt::readFile(dir / "other.htm"), expected + "</BODY></HTML>");
}

TEST_F(HtmlLog, IniThatCannotCreateShowsItsBox) {
  // The parent folder does not exist, so the file cannot be created; the box then names the full
  // path.
  const std::string bad = dir / "no/such/folder.htm";
  EXPECT_TRUE(rt::call("HTML_INI", {bad, "T"}).same(Value::integer(-1)));
  EXPECT_EQ(errorsys_test::boxes(boxLog), "Error\nCan`t open errorlog file " + bad + "\n");
}

TEST_F(HtmlLog, SilentMinusOne) {
  std::filesystem::create_directory(logPath);  // exists and cannot be opened for writing
  EXPECT_TRUE(handle().same(Value::integer(-1)));
  // With the directory gone, the file could be created again, so the -1 answers below come from
  // the switch alone.
  std::filesystem::remove(logPath);
  rt::findPublic("_KIT_SYSDATA")->list().at(2) = false;  // the log switch
  EXPECT_TRUE(handle().same(Value::integer(-1)));
  EXPECT_TRUE(rt::call("HTML_INI", {logPath, "T"}).same(Value::integer(-1)));
  EXPECT_FALSE(rt::fileExists(logPath));
  EXPECT_EQ(errorsys_test::boxes(boxLog), "");
}

TEST_F(HtmlLog, WritersIgnoreHandlesThatAreNoFile) {
  const int fd = rt::fcreate(dir / "keep.txt");
  rt::fwrite(fd, "x");
  // Zero, a negative number, no value and a text are all refused by the three writers, without an
  // error.
  for (const Value& h : {Value::integer(0), Value::integer(-1), Value(), Value("3")}) {
    rt::call("HTML_LINETEXT", {h, "never"});
    rt::call("HTML_LINE", {h});
    rt::call("HTML_END", {h});
  }
  // The switch off: an open log is neither written nor closed.
  rt::findPublic("_KIT_SYSDATA")->list().at(2) = false;
  rt::call("HTML_LINETEXT", {Value::integer(fd), "never"});
  rt::call("HTML_END", {Value::integer(fd)});
  // A result of 1 shows that the handle is still open after HTML_END, and "xy" below shows that
  // nothing was written in between.
  EXPECT_EQ(rt::fwrite(fd, "y"), 1);
  EXPECT_TRUE(rt::fclose(fd));
  EXPECT_EQ(rt::readFile(dir / "keep.txt"), "xy");
}

}  // namespace
