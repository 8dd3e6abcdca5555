// What the FLTK back end's files share: texts, colours and fonts as FLTK
// takes them, the X11 calls, and the widget that each file makes for a kind
// of element.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "kit/internal.h"

namespace kit::fltk {

// Element handle -> its widget, for the controls and status items shown.
using Widgets = std::map<int, Fl_Widget*>;

// ---- Texts and colours (text.cpp): the model holds 8-bit text, FLTK wants UTF-8 ----
std::string toUtf8(std::string_view latin1);
std::string fromUtf8(const char* utf8);
// What FLTK shows for a piece of 8-bit text: UTF-8, with CR LF (and a lone
// CR) the line break FLTK draws. `afterCr`: the byte before the piece was a
// CR, whose LF the break already stands for. A piece ends at a NUL.
std::string shown(std::string_view s, bool afterCr = false);
size_t shownLength(std::string_view s, bool afterCr);
// Where two texts begin to differ.
size_t commonPrefix(std::string_view a, std::string_view b);
// A label's text as it is shown: FLTK's "@" symbols escaped.
std::string labelText(std::string_view s);
Fl_Color flColor(const std::optional<Rgb>& c, Rgb otherwise);
inline Fl_Color flColor(Rgb v) { return flColor(std::nullopt, v); }

// ---- Fonts (font.cpp): the name resolved through fontconfig ----
Fl_Font flFont(const Font& f);
// Points at 96 dots per inch.
inline int pixels(const Font& f) { return (f.size * 96 + 36) / 72; }
// Underline and strike-out lines under or through a text drawn at (x, baseline).
void fontLines(const Font& f, int x, int baseline, int width);

// ---- X11 (x11.cpp) ----
void openDisplay();
Atom atom(const char* name);
bool windowManagerRuns();
bool readFrameExtents(::Window xid, FrameExtents& out);
void clientOrigin(::Window xid, int& x, int& y);
void setMotifHints(::Window xid, const Element& w);
long wmState(::Window xid);  // 1 normal, 3 iconic; 0 when withdrawn or not managed
void keepAbove(::Window xid);
// Runs the loop until `done` or for at most `seconds`.
void waitFor(const std::function<bool()>& done, double seconds);

// ---- What every kit widget shares (controls.cpp) ----
// The model follows a widget that gained the focus.
void noteFocus(int handle);
inline void* handleData(int h) { return reinterpret_cast<void*>(static_cast<intptr_t>(h)); }
inline int handleOf(void* data) { return static_cast<int>(reinterpret_cast<intptr_t>(data)); }
// A button's or menu item's command, through the dispatcher.
void commandCallback(Fl_Widget*, void* handle);
// A control's widget, placed in the window being built and shown as the
// model says; nullptr for a kind that has none.
Fl_Widget* buildControl(Element& e);
// The model's state of a control shown on its widget.
void applyControl(Element& e, Fl_Widget* wd);

// ---- One file per widget ----
Fl_Widget* newInput(const Element& e);                   // input.cpp
void applyInput(const Element& e, Fl_Widget* wd);
Fl_Widget* newButton(const Element& e);                  // button.cpp
Fl_Widget* newLabel(const Element& e);                   // label.cpp
Fl_Widget* newEdit(const Element& e);                    // edit.cpp
void applyEdit(const Element& e, Fl_Widget* wd);
// The model's text of an edit box changed from `old` to `now`.
void editTextChanged(Fl_Widget* wd, std::string_view old, std::string_view now);

// window.cpp: a window of the model with its controls and bars, at the
// frame's size `guess`; its controls and status items go into `widgets`.
Fl_Window* newWindow(Element& w, const FrameExtents& guess, Widgets& widgets);
// The handle of the model's window that `win` shows; 0 for another window.
int windowHandle(Fl_Window* win);
// Places a shown window by its outer corner and size once the window
// manager has framed it; `frame` takes the frame found as soon as it is.
void place(Fl_Window& win, const Element& w, FrameExtents& frame);
// The menu bar built again from the model.
void rebuildMenu(Fl_Window& win, const Element& w);

// stopbox.cpp: the modal stop box, kept above `owner` when one is shown.
void showStopBox(std::string_view text, std::string_view title, Fl_Window* owner);

}  // namespace kit::fltk
