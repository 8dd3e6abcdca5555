// What the Win32 wrappers act on: windows are the kit's elements by handle;
// device contexts, pens, icons, bitmaps and cursors are objects of this
// layer. Painting has no screen of its own: what a device context draws is
// kept on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/model.h"

namespace errorsys::win32 {

// The program's instance, as class structures carry it.
inline constexpr uint32_t kInstance = 0x00400000;

struct Point {
  int x = 0, y = 0;
};

struct DrawOp {
  enum class Kind { Line, Icon, Invert };
  Kind kind;
  kit::Rect at;  // a line from (left, top) to (right, bottom); an icon at (left, top)
  int icon = 0;
};

struct DeviceContext {
  int window = 0;
  Point position;
  uint32_t textColor = 0x000000;  // a fresh context's: black on white
  uint32_t bkColor = 0xFFFFFF;
  std::vector<DrawOp> drawn;
};

struct Pen {
  int style = 0, width = 0;
  uint32_t color = 0;
};

struct Bitmap {
  int width = 0, height = 0, bitsPerPixel = 0;
};

enum class SystemCursor { Arrow, SizeWE, SizeAll };

// Drops every object; the arrow is the cursor again and nothing has the capture.
void reset();

// BeginPaint/EndPaint: a context for a window of the kit; 0 for no window.
int beginPaint(int window);
bool endPaint(int window, int dc);
// The 64 bytes of the paint structure of a context (all 0 for none), and the
// context a paint structure names.
std::string paintStruct(int dc);
int paintStructContext(std::string_view bytes);
DeviceContext* deviceContext(int handle);  // nullptr unless painting is under way

int createPen(int style, int width, uint32_t color);  // 0 for a style that is none
const Pen* pen(int handle);

// The icon of that name (a window's icon, "" for the application's), the
// same handle each time.
int icon(std::string_view name);
bool isIcon(int handle);

// A BMP image: from a file of that name, else from the images the program
// carries; 0 when neither holds one.
int loadBitmap(std::string_view name);
const Bitmap* bitmap(int handle);
// An image the program carries under a name (its bytes, a BMP file's).
void carryImage(std::string_view name, std::string bmpBytes);

int cursor(SystemCursor c);
int setCursor(int cursorHandle);  // returns the previous cursor
int currentCursor();

int setCapture(int window);  // the window that had it; 0 and nothing changed for no window
void releaseCapture();
int capture();

// A class that the kit registered (one per window, named as the window):
// the 40 bytes of its class structure, "" when there is none.
std::string classInfo(std::string_view className);

// GetScrollRange for the standard bars (0 horizontal, 1 vertical): false for
// anything else.
bool scrollRange(int window, int bar, int& min, int& max);

// GetACP: the code page of the locale the environment names; a locale that
// is not installed runs as C.
int ansiCodePage();
// The code page of a character set name ("UTF-8", "ISO-8859-1", ...); the
// 7-bit set for names it does not know.
int codePageOf(std::string_view codeset);

// MoveFile: never replaces an existing file.
bool moveFile(std::string_view from, std::string_view to);

}  // namespace errorsys::win32
