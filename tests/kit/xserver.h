// An X server of the tests' own (Xvfb on a display from :91 up) with openbox
// as its window manager, and the X tools the tests drive it with.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/model.h"

namespace kittest {

// Starts Xvfb and openbox once per process and sets DISPLAY; a death test's
// child (started again by the test program) finds the display in
// KIT_TEST_DISPLAY and uses it.
void startXServer();
void stopXServer();

// Runs a program (no shell) and returns its standard output, keeping the
// kit's message loop running meanwhile so that it can answer the X server
// (the clipboard's owner must).
std::string run(const std::vector<std::string>& argv);
// Starts a program and does not wait for it.
void runDetached(const std::vector<std::string>& argv);

// Runs the message loop until `done` or for at most `seconds`; true when done.
bool pumpUntil(const std::function<bool()>& done, double seconds = 5.0);
void pump(double seconds);

// A pixel of the screen.
kit::Rgb screenPixel(int x, int y);
// The top-level frame that the window manager put around a client window.
::Window frameOf(::Window client);
struct Geometry {
  int x, y, width, height;
};
Geometry rootGeometry(::Window w);
// A property of a window as a list of longs (32-bit formats) or atom names.
std::vector<long> longProperty(::Window w, const char* name);
std::vector<std::string> atomProperty(::Window w, const char* name);

}  // namespace kittest
