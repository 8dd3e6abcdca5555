// What the kit's own files share: the model's storage, the back-end
// interface and the paths into the dispatcher and the fatal-error routine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"
#include "kit/model.h"

namespace kit {

// Windows messages that reach EVENTS(hWnd, nMsg, wParam, lParam).
inline constexpr int kWmClose = 0x0010;
inline constexpr int kWmCommand = 0x0111;  // wParam: the control's or item's id

inline constexpr int kMenuBarHeight = 20;
inline constexpr int kStatusBarHeight = 22;

// The system's colours for what sets none of its own.
inline constexpr Rgb kFace{236, 233, 216};      // window, button and disabled face
inline constexpr Rgb kHotFace{255, 244, 204};   // a button under the mouse
inline constexpr Rgb kGrayText{172, 168, 153};  // text of a disabled control
inline constexpr Rgb kWindowBack{255, 255, 255};
inline constexpr Rgb kWindowText{0, 0, 0};

inline constexpr const char* kVersion = "ZQKIT 1.0 (FLTK 1.3)";

struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// What draws the model. Every call runs on the kit's one thread.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void show(Element& window) = 0;
  virtual void controlAdded(Element& window, Element& control) = 0;  // after show only
  virtual void release(Element& window) = 0;
  virtual void update(Element& e) = 0;  // style or focus changed in the model
  // The text of a control changed in the model; `old` is what it held.
  virtual void textChanged(Element& e, std::string_view old) = 0;
  virtual void focus(Element& window, Element& control) = 0;
  [[noreturn]] virtual void runLoop() = 0;
  virtual void processMessages() = 0;
  virtual void msgStop(std::string_view text, std::string_view title) = 0;
  virtual Size screenSize() = 0;
  virtual FrameExtents frame(const Element& window) = 0;
  virtual bool minimized(const Element& window) = 0;
};
Screen& screen();
Screen& headlessScreen();
void setScreen(Screen& s);  // what draws the model from now on
void resetHeadless();  // no driver, no boxes, no box log

// ---- The model (model.cpp) ----
int newHandle();  // never given before, to an element or to anything else of the kit
Element& addElement(Kind kind, std::string name, int window, int parent);
Element* find(int handle);
Element* findWindow(std::string_view name);
Element* findIn(const Element& window, std::string_view name);  // a named element of the window
Element* activeWindow();  // the one that took the focus last; nullptr when none is shown
void setActiveWindow(int handle);
void dropWindow(int handle);  // the window and everything in it
void dropAll();
// The controls that can take the focus, in creation (tab) order.
std::vector<int> focusOrder(const Element& window);
// The next (or previous) one after `current`, wrapping; 0 when none can.
int nextFocus(const Element& window, int current, bool backward);
bool hasMenu(const Element& window);
bool hasStatusBar(const Element& window);
// The client area's top-left corner inside the outer frame, and its size.
Rect clientArea(const Element& window);

// ---- Behaviour shared by both back ends (procs.cpp) ----
// Sends a command through EVENTS for the element's id in its window.
void dispatchCommand(const Element& e);
// The close box of a window, through EVENTS.
void dispatchClose(const Element& window);
// Gives the focus to a control of the window (0: none) in the model and on the screen.
void setFocus(Element& window, int control);
// The text the model stores for SETPROPERTY "Value".
std::string storedValue(const Element& e, std::string text);
// The kit's fatal error: MSGKITERROR with the message; never returns.
[[noreturn]] void fatal(const std::string& message);

}  // namespace kit
