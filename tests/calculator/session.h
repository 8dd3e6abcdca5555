// Runs the calculator's process start with the headless kit.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "rt/rt.h"

namespace calctest {

// A fresh runtime with every module registered, the error handler installed
// and the INIT procedures run; the kit is headless.
void prepare(std::span<rt::Value> args = {});
// Calls the start procedure; `driver` runs inside the window's message loop.
void runWindow(std::function<void()> driver, std::span<rt::Value> args = {});
// prepare() then runWindow().
void start(std::function<void()> driver, std::span<rt::Value> args = {});

// Clicks the buttons named by `presses`: digits and operators by their
// caption, "=" equals, "C" Clear, "B" Backspace.
void press(std::string_view presses);
std::string input();    // the text of text1
std::string history();  // the text of edit1

// The error report's text for a call level of `proc` (bound as "PROC()" to
// the window resistance's address) standing on the window's activation.
std::string activationLevel(std::string_view proc);

// A fresh empty folder of this test's own.
std::string tempDir();

}  // namespace calctest
