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

enum class Backend { Headless, Fltk };
// FLTK is the default; choose before the first window is shown.
void setBackend(Backend b);
Backend backend();

// Drops every window and control (and the headless record of boxes and the
// driver); the back end stays as chosen.
void resetForTests();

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
