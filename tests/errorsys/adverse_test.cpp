// Fatal errors under adverse conditions: calls by address that nest without
// end, a closed standard input, a file-size limit, an executable whose path
// cannot be read, and texts from outside that look like markup. Each still
// ends with its log entry (or none at all, never half of one), its box and
// exit code 0.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "dbf/dbf.h"
#include "kit/kit.h"
#include "rt/rt.h"
#include "support.h"
#include "zqlib/zqlib.h"

namespace {

using errorsys_test::TempDir;
using rt::Value;

Value undefinedCall(rt::Args&) { return rt::call("NOSUCHFN"); }

class Adverse : public ::testing::Test {
 protected:
  TempDir dir;
  const std::string log = dir / "ErrorLog.htm", boxLog = dir / "boxes.txt";

  void start() {
    errorsys_test::startProcess({{"MAIN", undefinedCall}}, log, boxLog);
    zqlib::registerModule();
    rt::call("ZQ_ON");
  }
  // An earlier run's log: the head and one entry.
  std::string earlierLog() {
    EXPECT_EXIT({
      start();
      rt::call("MAIN");
    }, ::testing::ExitedWithCode(0), "");
    return rt::readFile(log);
  }
  std::string boxes() { return errorsys_test::boxes(boxLog); }
};

struct Nesting {
  const char* name;
  std::vector<const char*> texts;  // evaluated in turn
};

class Nested : public Adverse, public ::testing::WithParamInterface<Nesting> {};

TEST_P(Nested, CallsByAddressWithoutEndAreAFatalError) {
  EXPECT_EXIT({
    start();
    for (const char* t : GetParam().texts) rt::eval(t);
    rt::exitProcess(3);
  }, ::testing::ExitedWithCode(0), "");
  const std::string message = "Error BASE/1001  Calls nested too deeply: ZQ_CALLR";
  EXPECT_NE(rt::readFile(log).find(message + "</p><BR>\r\n"), std::string::npos);
  EXPECT_EQ(boxes().find("Runtime Error\n" + message + "\r\n\r\nError Details:\r\n"), 0u) << boxes();
}

INSTANTIATE_TEST_SUITE_P(
    Loops, Nested,
    ::testing::Values(Nesting{"Itself", {"ZQ_NEWR('ZQ_CALLR(\"LOOP\")', 'LOOP')", "ZQ_CALLR('LOOP')"}},
                      Nesting{"TwoAddresses",
                              {"ZQ_NEWR('ZQ_CALLR(\"B\")', 'A')", "ZQ_NEWR('ZQ_CALLR(\"A\")', 'B')",
                               "ZQ_CALLR('A')"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Adverse, WithStandardInputClosedTheEntryIsWrittenAndAppended) {
  for (int run = 1; run <= 2; ++run) {
    EXPECT_EXIT({
      close(0);  // the log takes handle 0
      start();
      rt::call("MAIN");
    }, ::testing::ExitedWithCode(0), "");
  }
  const std::string text = rt::readFile(log);
  const std::string entry = "Error BASE/1001  Undefined function: NOSUCHFN</p><BR>\r\n";
  const size_t first = text.find(entry);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find(entry, first + 1), std::string::npos) << "the second run appends";
  EXPECT_EQ(text.substr(text.size() - 14), "</BODY></HTML>");
}

TEST_F(Adverse, AnEntryBeyondTheFileSizeLimitIsLeftOutWhole) {
  const std::string before = earlierLog();
  ASSERT_FALSE(before.empty());
  std::remove(boxLog.c_str());
  EXPECT_EXIT({
    // Room for the box's line, not for the entry.
    rlimit r{};
    r.rlim_cur = r.rlim_max = before.size() + 100;
    setrlimit(RLIMIT_FSIZE, &r);
    start();
    rt::call("MAIN");
  }, ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(rt::readFile(log), before) << "no half entry";
  EXPECT_EQ(boxes().find("Runtime Error\nError BASE/1001  Undefined function: NOSUCHFN"), 0u) << boxes();
}

Value noPath(rt::Args&) { return Value(""); }

TEST_F(Adverse, WithoutTheExecutablesPathTheLogCannotBeOpened) {
  start();
  rt::standIn("GETEXEFILENAME", noPath);
  rt::call("_SETERRORLOGFILE", {""});
  const Value& slot = rt::findPublic(kit::kSysData)->list().at(kit::sysdata::kLogPath);
  ASSERT_EQ(slot.textOrEmpty(), "") << "never a log at the root of the file system";
  EXPECT_EXIT({
    rt::call("MAIN");
  }, ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(boxes(),
            "Error\nCan`t open errorlog file \n"
            "Runtime Error\nError BASE/1001  Undefined function: NOSUCHFN\r\n\r\nError Details:\r\n\n");
}

// Texts from outside reach the log as text, never as markup.
TEST_F(Adverse, OutsideTextsAddNoMarkupToTheLog) {
  const std::string file = "<b>a&b</b>.dbf";
  EXPECT_EXIT({
    start();
    dbf::useArea(dir / file, true);
  }, ::testing::ExitedWithCode(0), "");
  const std::string message = "Error DBF/1001  Open error: " + (dir / "");
  const std::string text = rt::readFile(log);
  EXPECT_NE(text.find(message + "&lt;b&gt;a&amp;b&lt;/b&gt;.dbf (DOS Error 2)</p><BR>\r\n"), std::string::npos)
      << text;
  EXPECT_NE(boxes().find(message + file + " (DOS Error 2)"), std::string::npos) << "the box shows it as it is";

  EXPECT_EXIT({
    start();
    rt::call("MSGKITERROR", {"x < y & z > w"});
  }, ::testing::ExitedWithCode(0), "");
  EXPECT_NE(rt::readFile(log).find("\r\nx &lt; y &amp; z &gt; w<BR>\r\n"), std::string::npos);
}

}  // namespace
