// The GUI kit: windows and controls defined by name, their properties, the
// message loop with its dispatcher, the stop box, the kit's state and its own
// fatal errors. One model, drawn by FLTK on the screen or kept headless for
// tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Registers the module "KIT" (INIT procedure "INIT_KIT$"): the definitions,
// _ACTIVATEWINDOW, GETPROPERTY, SETPROPERTY, DOMETHOD, PROCESSMESSAGES,
// MSGSTOP, RELEASEHOTKEY, _ERASEFONTDEF, EXITPROCESS, GETEXEFILENAME,
// CFILEPATH (the folder: the path up to, not including, its last "/"; a path
// without "/" gives its first two characters), INIT, INIT_KIT$, EVENTS and
// MSGKITERROR.
void registerModule();

// The kit's state: the public list _KIT_SYSDATA. Slot 1 is the error-log
// path, 2 the log switch, 3 to 6 the parallel element columns (type, handle,
// parent, id), then the default font's name and size and the version text.
inline constexpr std::string_view kSysData = "_KIT_SYSDATA";
namespace sysdata {
enum Slot : int { kLogPath = 1, kLogSwitch, kTypes, kHandles, kParents, kIds, kFontName, kFontSize, kVersionText };
}

// What the kit needs of the error reporter above it: the log path set at
// the kit's start-up, and the log entry and box of the kit's fatal errors.
// The reporter installs it when it registers; without one, a kit fatal error
// only ends the process.
struct ErrorReporter {
  void (*setLogFile)(std::string_view path);  // "" for the default path
  int (*openLog)();                           // a handle, below 0 for none
  void (*logLine)(int log, std::string_view text);  // one line of plain text
  void (*logRule)(int log);
  void (*closeLog)(int log);
  void (*showError)(const std::string& report);  // does not return
};
void setErrorReporter(const ErrorReporter* r);  // nullptr: none

// Releases every hot key (RELEASEHOTKEY) and font (_ERASEFONTDEF) in the
// element columns, calling each procedure by name when one is registered.
void releaseHotKeysAndFonts();

// The program's normal end, as releasing the main window makes it: every
// window, hot key and font is released, the tables are closed and the
// process ends with exit code 0, without asking.
[[noreturn]] void endProgram();

// The headless back end, which the kit starts with: nothing is drawn and
// tests drive the model (headless:: below). A program that shows windows
// picks the FLTK one (kit/fltk/fltk.h). Choose before the first window is shown.
void useHeadless();


namespace headless {
// Runs inside _ACTIVATEWINDOW's message loop, on its frames.
void setDriver(std::function<void()> d);
// Thrown out of _ACTIVATEWINDOW when the driver returns (at once when no
// driver is set).
struct LoopEnded {};
// A click on a control: its action runs through EVENTS. A disabled or
// unknown control takes no click.
void click(std::string_view window, std::string_view control);
void chooseMenuItem(std::string_view window, std::string_view caption);
// "Tab", "Shift+Tab", "Space".
void key(std::string_view window, std::string_view key);
// Name of the control that has the focus ("" when none), as defined.
std::string focusedControl(std::string_view window);
// The close box of a window.
void closeBox(std::string_view window);

struct Box {
  std::string title, text;
};
// Every MSGSTOP shown (headless returns at once).
const std::vector<Box>& boxes();
// Also appends title "\n" text "\n" per box to that file ("" for none).
void setBoxLogPath(std::string path);
}  // namespace headless

}  // namespace kit
