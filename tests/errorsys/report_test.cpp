// Fatal errors end to end: the log entry, the box and the exit code, with the
// headless kit and the step map of a bound resistance function.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dbf/dbf.h"
#include "errorsys/errorsys.h"
#include "rt/rt.h"
#include "support.h"
#include "zqlib/zqlib.h"

namespace {

using errorsys_test::TempDir;
using rt::Value;

const char* const kMain = "Circuits\\Main\\Main\\Main";
const std::string kMapped =
    "Called From:  Goal: Main Step: Activate window Resistance: Circuits\\Main\\Main\\Main Line: 156 "
    "( RESFN() , 203 ) \r\n";
const std::string kUndefined = "Error BASE/1001  Undefined function: NOSUCHFN";
const std::string kOpenError = "Error DBF/1001  Open error: no-such-folder/ZQ9.DBF";

// What LEVEL3 does wrong; the forked child inherits it.
enum class Failure { UndefinedFunction, MissingTable };
Failure failure = Failure::UndefinedFunction;

// Each procedure sets its line before calling on, since that is the line reported for its level.
// MAIN stands at 12 and RESFN at 203 when LEVEL3 fails.
Value mainProc(rt::Args&) {
  rt::setLine(12);
  return rt::call("RESFN");
}
Value resFn(rt::Args&) {
  rt::setLine(203);
  return rt::call("LEVEL1");
}
Value level1(rt::Args&) {
  rt::setLine(5);
  return rt::call("LEVEL2");
}
Value level2(rt::Args&) {
  rt::setLine(6);
  return rt::call("LEVEL3");
}
Value level3(rt::Args&) {
  rt::setLine(7);
  if (failure == Failure::UndefinedFunction) return rt::call("NOSUCHFN");
  return dbf::useArea("no-such-folder/ZQ9.DBF", true);
}

void row(std::string_view table, std::vector<Value> fields) {
  rt::findPublic(table)->list().push(rt::makeList(std::move(fields)));
}

class Report : public ::testing::Test {
 protected:
  // Runs inside the child, so the procedures, tables and kit state it sets up are gone when the
  // child ends; only the files in the folder remain for the parent.
  void start() {
    errorsys_test::startProcess(
        {{"MAIN", mainProc}, {"RESFN", resFn}, {"LEVEL1", level1}, {"LEVEL2", level2}, {"LEVEL3", level3}},
        logPath, boxLog);
    for (const char* t : {"ZQ_RESISTANCES", "ZQ_ESRES", "ZQ_ESGOAL", "ZQ_ESSTEP"})
      rt::declarePublic(t) = rt::makeList({});
    row("ZQ_RESISTANCES", {Value::integer(1), "RESFN()", kMain});
    row("ZQ_ESRES", {kMain, Value::integer(47)});
    row("ZQ_ESGOAL", {kMain, "Main"});
    row("ZQ_ESSTEP", {kMain, "The First Step", Value::integer(0), Value::integer(0)});
    row("ZQ_ESSTEP", {kMain, "Activate window", Value::integer(156), Value::integer(157)});
  }
  // Runs the program in a child that must end with exit code 0.
  void runFatal(Failure f, bool details = true) {
    // Must be set before EXPECT_EXIT, because the child gets its copy at the fork.
    failure = f;
    EXPECT_EXIT(
        {
          start();
          if (!details) rt::call("_LSHOWDETAILERROR", {false});
          rt::call("MAIN");
        },
        ::testing::ExitedWithCode(0), "");
  }
  // The clock text is masked, so the log can be compared with a fixed fixture.
  std::string log() const { return errorsys_test::withoutClock(rt::readFile(logPath)); }
  std::string boxes() const { return errorsys_test::boxes(boxLog); }

  static std::string runtimeBox(const std::string& text) { return "Runtime Error\n" + text + "\n"; }
  // Only RESFN is bound to a resistance, so the other levels add nothing to the box's text after
  // the heading.
  static std::string report(const std::string& message) {
    return message + "\r\n\r\nError Details:\r\n" + kMapped;
  }

  TempDir dir;
  // Not const: a test may point it elsewhere before runFatal, and start() then hands the new path
  // to the child.
  std::string logPath = dir / "ErrorLog.htm";
  std::string boxLog = dir / "boxes.txt";
};

TEST_F(Report, ThreeLevelsBelowABoundResistance) {
  // The date is taken before and after the runs, and either one is accepted, so a run across
  // midnight still passes.
  const std::string before = rt::dtoc(rt::today());
  runFatal(Failure::UndefinedFunction);
  runFatal(Failure::MissingTable);
  const std::string after = rt::dtoc(rt::today());

  EXPECT_EQ(log(), errorsys_test::fixture("two_entries.htm"));
  // The second entry follows the first "</BODY></HTML>" on the same line.
  const std::string raw = rt::readFile(logPath);
  EXPECT_NE(raw.find("</BODY></HTML><p class=\"updated\">Date: "), std::string::npos);
  EXPECT_TRUE(raw.find("Date: " + before + "  Time: ") != std::string::npos ||
              raw.find("Date: " + after + "  Time: ") != std::string::npos);
  // Both children append to the same box file, in the order they ran. The failed open carries its
  // system error in the detailed report.
  EXPECT_EQ(boxes(), runtimeBox(report(kUndefined)) + runtimeBox(report(kOpenError + " (DOS Error 2)")));
}

// With details off the box holds just the message, without the "(DOS Error 2)" part, the heading
// and the levels. The log entry is still written.
TEST_F(Report, DetailsOffShowsTheOneLineMessage) {
  runFatal(Failure::MissingTable, false);
  EXPECT_EQ(boxes(), runtimeBox(kOpenError));
  EXPECT_EQ(log(), errorsys_test::fixture("dos_entry.htm"));
}

TEST_F(Report, LogThatCannotBeCreated) {
  std::ofstream(dir / "plainfile") << "x";
  // One path lies in a folder that does not exist, the other treats a plain file as a folder;
  // neither can be created.
  for (const std::string& path : {dir / "missing/ErrorLog.htm", dir / "plainfile/ErrorLog.htm"}) {
    SCOPED_TRACE(path);
    // Each round expects its own two boxes only, so those of the round before are removed.
    std::filesystem::remove(boxLog);
    logPath = path;
    runFatal(Failure::UndefinedFunction);
    // The box about the log comes first, and the runtime error is still shown after it.
    EXPECT_EQ(boxes(), "Error\nCan`t open errorlog file " + path + "\n" + runtimeBox(report(kUndefined)));
    EXPECT_FALSE(rt::fileExists(path));
  }
}

TEST_F(Report, LogThatCannotBeOpenedIsSilent) {
  std::filesystem::create_directory(logPath);  // exists, but opens for no writing
  runFatal(Failure::UndefinedFunction);
  EXPECT_EQ(boxes(), runtimeBox(report(kUndefined)));
}

TEST_F(Report, LogSwitchOffWritesNothing) {
  failure = Failure::UndefinedFunction;
  // The switch has to change after start() has built the state and before MAIN fails, which
  // runFatal leaves no room for.
  EXPECT_EXIT(
      {
        start();
        rt::findPublic("_KIT_SYSDATA")->list().at(2) = false;
        rt::call("MAIN");
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(rt::fileExists(logPath));
  EXPECT_EQ(boxes(), runtimeBox(report(kUndefined)));
}

// The start-up of an application: the runtime core's tables, the binding and
// the step map through its registration, then the call by address.
Value mainThroughBinding(rt::Args&) {
  rt::setLine(20);
  rt::call("ZQ_ON");
  rt::call("ZQ_NEWR", {"RESFN()", kMain});
  rt::call("ZQ_ESARES", {kMain, Value::integer(47)});
  rt::call("ZQ_ESAGOAL", {kMain, "Main"});
  rt::call("ZQ_ESASTEP", {kMain, "Activate window", Value::integer(156), Value::integer(157)});
  rt::setLine(21);
  return rt::call("ZQ_CALLR", {kMain});
}

TEST_F(Report, ThroughTheRuntimeCoresCallByAddress) {
  failure = Failure::UndefinedFunction;
  EXPECT_EXIT(
      {
        errorsys_test::startProcess({{"MAIN", mainThroughBinding},
                                     {"RESFN", resFn},
                                     {"LEVEL1", level1},
                                     {"LEVEL2", level2},
                                     {"LEVEL3", level3}},
                                    logPath, boxLog);
        zqlib::registerModule();
        rt::call("MAIN");
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(boxes(), runtimeBox(report(kUndefined)));
  // Every level but RESFN's is one "<BR>" line: the three below it, then
  // ZQ_CALLR (the evaluated call text adds no level) and MAIN.
  const std::string br = "<BR>\r\n";
  const std::string entry = log();
  // The first "<BR>" ends the heading's own line and the next three belong to LEVEL3, LEVEL2 and
  // LEVEL1. After the mapped text one ends that line, then ZQ_CALLR and MAIN follow: seven in all.
  EXPECT_EQ(entry.substr(entry.find("Error Details:")),
            "Error Details:\r\n" + br + br + br + br + kMapped + br + br + br + "<HR>\r\n</BODY></HTML>");
}

Value defineTwice(rt::Args&) {
  rt::setLine(3);
  rt::call("_DEFINEWINDOW", {"win1", "Twice", Value::integer(0), Value::integer(0), Value::integer(200),
                             Value::integer(100), false, false, false, Value(), true});
  rt::setLine(4);
  rt::call("_DEFINETEXTBOX",
           {"text1", "win1", Value::integer(10), Value::integer(10), Value::integer(50), Value::integer(20)});
  rt::setLine(5);
  rt::call("_DEFINETEXTBOX",
           {"Text1", "win1", Value::integer(10), Value::integer(40), Value::integer(50), Value::integer(20)});
  return {};
}

TEST_F(Report, KitFatalErrorWritesTheKitsEntry) {
  EXPECT_EXIT(
      {
        errorsys_test::startProcess({{"MAIN", defineTwice}}, logPath, boxLog);
        rt::call("MAIN");
      },
      ::testing::ExitedWithCode(0), "");
  // The kit's report: its version text, its message, then the levels.
  const std::string shown = boxes();
  const std::string title = "Runtime Error\n";
  ASSERT_EQ(shown.substr(0, title.size()), title);
  // The box file adds the title line in front and one line end behind; both are cut off to leave
  // the report itself.
  const std::string report = shown.substr(title.size(), shown.size() - title.size() - 1);
  // The first line end closes the version text and the second the message; adding 2 steps over the
  // line end's two characters.
  const size_t v = report.find("\r\n"), m = report.find("\r\n", v + 2);
  ASSERT_NE(m, std::string::npos);
  const std::string version = report.substr(0, v), message = report.substr(v + 2, m - v - 2);
  EXPECT_NE(message.find("already defined"), std::string::npos) << message;
  // MAIN shows the line set just before the failing call, while the kit's own procedure shows 0.
  EXPECT_EQ(report.substr(m), "\r\n\r\nCalled from _DEFINETEXTBOX(0)\r\nCalled from MAIN(5)\r\n");

  const std::string br = "<BR>\r\n";
  // The kit's entry has its own date line and an "Error: " before the version, and each level ends
  // with a line end and then "<BR>".
  EXPECT_EQ(log(), errorsys_test::fixture("head.htm") + "Date:mm/dd/yy  Time: hh:mm:ss" + br +
                       "Error: " + version + br + message + br + "Called from _DEFINETEXTBOX(0)\r\n" + br +
                       "Called from MAIN(5)\r\n" + br + "<HR>\r\n</BODY></HTML>");
}

}  // namespace
