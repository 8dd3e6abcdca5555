// The kit's model of windows and controls, by handle, for C++ code that
// works on them the way the Windows calls do (style word, client area,
// minimized state, screen size). Names compare without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/value.h"

namespace kit {

// The Windows style bits (index -16) that the kit derives from an element's
// properties.
namespace style {
inline constexpr uint32_t kPopup = 0x80000000;
inline constexpr uint32_t kChild = 0x40000000;
inline constexpr uint32_t kMinimize = 0x20000000;   // the window is minimized
inline constexpr uint32_t kVisible = 0x10000000;
inline constexpr uint32_t kDisabled = 0x08000000;
inline constexpr uint32_t kCaption = 0x00C00000;    // border and dialog frame
inline constexpr uint32_t kBorder = 0x00800000;
inline constexpr uint32_t kDlgFrame = 0x00400000;
inline constexpr uint32_t kVScroll = 0x00200000;
inline constexpr uint32_t kHScroll = 0x00100000;
inline constexpr uint32_t kSysMenu = 0x00080000;
inline constexpr uint32_t kThickFrame = 0x00040000;
inline constexpr uint32_t kMinimizeBox = 0x00020000;  // windows
inline constexpr uint32_t kMaximizeBox = 0x00010000;  // windows
inline constexpr uint32_t kTabStop = 0x00010000;      // controls
// Edit controls (text box, edit box)
inline constexpr uint32_t kEsCenter = 0x0001;
inline constexpr uint32_t kEsRight = 0x0002;
inline constexpr uint32_t kEsMultiline = 0x0004;
inline constexpr uint32_t kEsUppercase = 0x0008;
inline constexpr uint32_t kEsLowercase = 0x0010;
inline constexpr uint32_t kEsPassword = 0x0020;
inline constexpr uint32_t kEsAutoVScroll = 0x0040;
inline constexpr uint32_t kEsAutoHScroll = 0x0080;
inline constexpr uint32_t kEsReadOnly = 0x0800;
inline constexpr uint32_t kEsNumber = 0x2000;
// Buttons and labels
inline constexpr uint32_t kBsOwnerDraw = 0x000B;
inline constexpr uint32_t kBsFlat = 0x8000;
inline constexpr uint32_t kSsCenter = 0x0001;
inline constexpr uint32_t kSsRight = 0x0002;
inline constexpr uint32_t kSsSunken = 0x1000;
}  // namespace style

enum class Kind { Window, TextBox, Button, Label, EditBox, MenuPopup, MenuItem, StatusBar, StatusItem };

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Font {
  std::string name = "Arial";
  int size = 9;  // points
  bool bold = false, italic = false, underline = false, strikeout = false;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0, height = 0;
};

// One window, control, menu entry or status bar. Positions are pixels: a
// window's col and row on the screen with its outer size, a control's in the
// client area of its window (below the menu bar).
struct Element {
  int handle = 0;     // > 0, never given twice
  Kind kind = Kind::Window;
  std::string name;   // as defined; "" for an unnamed menu entry
  int window = 0;     // the window it belongs to (its own handle for a window)
  int parent = 0;     // window, popup (for items) or bar (for its item); 0 for a window
  int id = 0;         // control id, or the menu item's command id (1..65000)
  int col = 0, row = 0, width = 0, height = 0;
  std::string text;   // window title, caption, or the value of a text or edit box
  std::string tooltip;
  Font font;
  std::optional<Rgb> backColor, fontColor;  // unset: the kit's defaults
  rt::Value action;   // a block, or NIL
  uint32_t style = 0;
  int maxLength = 0;  // typing only; 0 for none
  int alignment = 0;  // labels: 0 left, 1 centre, 2 right
  bool checked = false;
  bool transparent = false, autoSize = false;
  bool noHotTrack = false;
  std::string icon;   // windows: the icon's name
  bool main = false;  // windows: the program's main window
  std::vector<int> children;  // windows: all their elements; popups, bars: theirs
  int focus = 0;      // windows: the control that has the focus, 0 for none

  bool enabled() const { return !(style & style::kDisabled); }
  bool visible() const { return (style & style::kVisible) != 0; }
  bool isControl() const {
    return kind == Kind::TextBox || kind == Kind::Button || kind == Kind::Label || kind == Kind::EditBox;
  }
};

// Look-ups; nullptr when nothing matches. Elements stay where they are until
// their window is released.
const Element* element(int handle);
const Element* window(std::string_view name);
const Element* control(std::string_view window, std::string_view control);
std::vector<int> windowHandles();  // in definition order

// The style word; 0 for an unknown handle.
uint32_t getStyle(int handle);
// Replaces the style word and returns the previous one (0 for an unknown
// handle, which is left alone). The visible and disabled bits take effect on
// the screen.
uint32_t setStyle(int handle, uint32_t newStyle);

// The client area in client coordinates: a window's below its menu bar and
// inside its frame, a control's its own size.
Rect clientRect(int handle);
bool isMinimized(int handle);
Size screenSize();

}  // namespace kit
