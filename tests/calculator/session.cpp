/*
 * Drives the calculator under the headless kit on behalf of the tests. prepare() resets the
 * runtime before it switches the kit and prepares the process; runWindow() then hands over the
 * driver and enters the start procedure, which has to end by a LoopEnded exception and not by
 * returning. While the window is up, press() clicks buttons of win1, and input() and history()
 * read its text boxes back through GETPROPERTY.
 */
#include "session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "calculator/calculator.h"
#include "calculator/lines.h"
#include "kit/kit.h"

namespace calctest {

void prepare(std::span<rt::Value> args) {
  rt::resetForTests();
  kit::useHeadless();
  calculator::prepareProcess(args);
}

void runWindow(std::function<void()> driver, std::span<rt::Value> args) {
  kit::headless::setDriver(std::move(driver));
  try {
    calculator::runStartProcedure(args);
    // FAIL() records the failure and leaves this function. Only LoopEnded is swallowed below;
    // another exception passes on to the caller.
    FAIL() << "the start procedure returned";
  } catch (const kit::headless::LoopEnded&) {
  }
}

void start(std::function<void()> driver, std::span<rt::Value> args) {
  prepare(args);
  runWindow(std::move(driver), args);
}

namespace {
std::string controlFor(char c) {
  switch (c) {
    case '+': return "btnplus";
    case '-': return "btnmin";
    case '*': return "btnmul";
    case '/': return "btndiv";
    case '=': return "btnequal";
    case 'C': return "btnclear";
    case 'B': return "btnbackspace";
    default:
      if (c >= '0' && c <= '9') return std::string("btn") + c;
      throw std::invalid_argument(std::string("no button for ") + c);
  }
}

std::string valueOf(std::string_view control) {
  rt::Value v = rt::call("GETPROPERTY", {"win1", control, "Value"});
  return v.isText() ? v.text() : "<not a text>";
}
}  // namespace

void press(std::string_view presses) {
  for (char c : presses) kit::headless::click("win1", controlFor(c));
}

std::string input() { return valueOf("text1"); }
std::string history() { return valueOf("edit1"); }

std::string activationLevel(std::string_view proc) {
  const int line = calculator::sourceLine(calculator::Line::Activate);
  return "Called From:  Goal: Main Step: Activate window Resistance: " + std::string(calculator::kWindowAddress) +
         " Line: " + std::to_string(line - calculator::kStepOffset) + " ( " + std::string(proc) + "() , " +
         std::to_string(line) + " ) ";
}

std::string tempDir() {
  static std::atomic<int> n{0};
  // The info is null outside a running test, so tempDir() may only be called from within one.
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised tests have slashes in their names, which would split the folder into nested
  // ones.
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir = std::filesystem::temp_directory_path() /
             ("calc-" + std::to_string(getpid()) + "-" + std::to_string(n++) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace calctest
