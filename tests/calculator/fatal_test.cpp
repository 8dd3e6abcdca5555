// How the program ends: a fatal error inside a handler while the window is
// open, File Exit and the close box, each with exit code 0.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/kit.h"
#include "session.h"

namespace {

const std::string kMapped = calctest::activationLevel("RUZSLC1") + "\r\n";
const std::string kMessage = "Error BASE/1132  Bound error: array access";

// Test-only stand-in for a handler: a fatal run-time error.
rt::Value failing(rt::Args&) {
  rt::raise(rt::makeError(rt::kErrBound, 1132, "Bound error", "array access"));
  return rt::Value();
}

struct Files {
  std::string dir, log, boxes;
  explicit Files(std::string d) : dir(std::move(d)), log(dir + "/ErrorLog.htm"), boxes(dir + "/boxes.txt") {}
};

// In the child of a death test: the start, the log and the boxes in `f`'s
// folder, `handler` swapped for the failing one when given, then `driver`.
void runToTheEnd(const Files& f, const char* handler, std::function<void()> driver) {
  calctest::prepare();
  rt::call("_SETERRORLOGFILE", {f.log});
  kit::headless::setBoxLogPath(f.boxes);
  if (handler != nullptr) {
    rt::standIn(handler, failing);
  }
  calctest::runWindow(std::move(driver));
  rt::exitProcess(3);  // the loop ended without ending the process
}

struct FatalCase {
  const char* name;
  const char* handler;
  std::function<void()> trigger;
  std::string mapped = kMapped;  // the report's one mapped level
};

std::ostream& operator<<(std::ostream& os, const FatalCase& c) { return os << c.name; }

class FatalInHandler : public testing::TestWithParam<FatalCase> {};

TEST_P(FatalInHandler, LogsTheActivateWindowStepAndEndsWithZero) {
  Files f(calctest::tempDir());
  EXPECT_EXIT(runToTheEnd(f, GetParam().handler, GetParam().trigger), testing::ExitedWithCode(0), "");

  std::string log = rt::readFile(f.log);
  EXPECT_NE(log.find(kMessage + "</p>"), std::string::npos) << log;
  EXPECT_NE(log.find("Error Details:\r\n<BR>\r\n"), std::string::npos) << log;
  if (!GetParam().mapped.empty()) {
    EXPECT_NE(log.find(GetParam().mapped + "<BR>\r\n"), std::string::npos) << log;
  }
  EXPECT_EQ(log.find("Called From:"), log.rfind("Called From:")) << "one mapped level at most";
  EXPECT_EQ(rt::readFile(f.boxes),
            "Runtime Error\n" + kMessage + "\r\n\r\nError Details:\r\n" + GetParam().mapped + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, FatalInHandler,
    testing::Values(FatalCase{"Digit", "ADDNUM", [] { kit::headless::click("win1", "btn1"); }},
                    FatalCase{"Equals", "RESULT",
                              [] {
                                calctest::press("1+1=");
                              }},
                    FatalCase{"Exit", "MYEXIT", [] { kit::headless::chooseMenuItem("win1", "Exit"); }},
                    FatalCase{"SpaceOnBackspace", "BACKSPACE",
                              [] {
                                kit::headless::key("win1", "Shift+Tab");
                                kit::headless::key("win1", "Space");
                              }},
                    // Before the window resistance runs no level maps.
                    FatalCase{"BeforeTheWindow", "ZQ_NEWCIRCUIT", [] {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
  const char* name;
  std::function<void()> end;
};

std::ostream& operator<<(std::ostream& os, const EndCase& c) { return os << c.name; }

class NormalEnd : public testing::TestWithParam<EndCase> {};

TEST_P(NormalEnd, EndsAtOnceWithZeroAndNoLog) {
  Files f(calctest::tempDir());
  EXPECT_EXIT(runToTheEnd(f, nullptr,
                          [&] {
                            calctest::press("1+2=");
                            GetParam().end();
                            rt::exitProcess(4);  // the end did not end the process
                          }),
              testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(f.log));
  EXPECT_FALSE(std::filesystem::exists(f.boxes));
}

INSTANTIATE_TEST_SUITE_P(Ends, NormalEnd,
                         testing::Values(EndCase{"FileExit", [] { kit::headless::chooseMenuItem("win1", "Exit"); }},
                                         EndCase{"CloseBox", [] { kit::headless::closeBox("win1"); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
