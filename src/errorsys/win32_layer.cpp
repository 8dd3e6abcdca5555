/*
 * Stands in for the window system's object store: device contexts, pens, icons, bitmaps and
 * cursors live in one table, and callers hold integer handles to them. Creating functions put an
 * object in through add(), and lookups go through find(), which also checks the object's type. A
 * paint runs from beginPaint(), through drawing recorded on the context, to endPaint(), which
 * discards both. Structures that callers see as bytes are built from little-endian 32-bit fields.
 * Code page lookup and file moves stand apart and use none of this state.
 */
#include "errorsys/win32_layer.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <variant>

#include "rt/rt.h"

namespace errorsys::win32 {
namespace {

struct Icon {
  std::string name;
};
struct Cursor {
  SystemCursor kind;
};
using Object = std::variant<DeviceContext, Pen, Icon, Bitmap, Cursor>;

// Handles of this layer start well away from the kit's, which count from 1.
constexpr int kFirstHandle = 0x10000;

struct Layer {
  // Pointers to the elements of an unordered_map survive later insertions, so a context from
  // deviceContext() stays valid until endPaint() or reset() removes it.
  std::unordered_map<int, Object> objects;
  // Only counts up between resets, so the handle of an ended context is not given to a new object.
  int next = kFirstHandle;
  std::map<std::string, int> icons;  // by upper-case name
  std::map<SystemCursor, int> cursors;
  std::map<std::string, std::string> carried;  // by upper-case name
  // 0 means not chosen yet; currentCursor() then settles on the arrow.
  int cursor = 0;
  int capture = 0;
};

Layer& layer() {
  static Layer l;
  return l;
}

int add(Object o) {
  const int h = layer().next++;
  layer().objects.emplace(h, std::move(o));
  return h;
}

// Gives nullptr both for an unknown handle and for one whose object is of another type, so a pen's
// handle is never taken for a context.
template <class T>
T* find(int handle) {
  auto it = layer().objects.find(handle);
  return it == layer().objects.end() ? nullptr : std::get_if<T>(&it->second);
}

// Lowest byte first, whatever the machine's own order: 0x00010000 is stored as 00 00 01 00.
void putLong(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller must have checked that four bytes exist from `at` on. Going through unsigned char
// keeps a byte such as 0xFF from spreading its sign over the higher bits.
uint32_t getLong(std::string_view s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return v;
}
uint16_t getShort(std::string_view s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1])
                                                                       << 8);
}

// The size of a BMP image, when the bytes are one.
bool readBmp(std::string_view b, Bitmap& out) {
  // 26 bytes hold the 14-byte file header and the shortest image header of 12, so the reads up to
  // offset 25 stay inside.
  if (b.size() < 26 || b.substr(0, 2) != "BM") return false;
  const uint32_t pixels = getLong(b, 10), header = getLong(b, 14);
  if (header == 12) {
    out = Bitmap{getShort(b, 18), getShort(b, 20), getShort(b, 24)};
  } else if (header >= 40 && b.size() >= 30) {
    // A negative height marks rows stored from the top down; only the size matters here, so -32
    // reads as 32.
    const int32_t height = static_cast<int32_t>(getLong(b, 22));
    out = Bitmap{static_cast<int32_t>(getLong(b, 18)), height < 0 ? -height : height, getShort(b, 28)};
  } else {
    return false;
  }
  static const int depths[] = {1, 4, 8, 16, 24, 32};
  const bool depthOk = std::find(std::begin(depths), std::end(depths), out.bitsPerPixel) != std::end(depths);
  // The pixels must begin after both headers, at 54 or later for a 40-byte header, and not past
  // the end. `out` is already written when this fails, so it counts only on true.
  return depthOk && out.width > 0 && out.height > 0 && pixels >= 14 + header && pixels <= b.size();
}

}  // namespace

int codePageOf(std::string_view codeset) {
  std::string c;
  // Case, hyphens and underscores do not matter: "iso_8859-1" and "ISO-8859-1" both become
  // "ISO88591".
  for (char ch : rt::upper(codeset))
    if (ch != '-' && ch != '_') c += ch;
  if (c == "UTF8") return 65001;
  if (c == "ANSIX3.41968" || c == "ASCII" || c == "USASCII" || c.empty()) return 20127;
  if (c.rfind("ISO8859", 0) == 0) {
    // The part number follows the seven characters of "ISO8859": "ISO885915" gives 15 and so
    // 28605.
    const int part = std::atoi(c.c_str() + 7);
    if (part >= 1 && part <= 16) return 28590 + part;
  }
  // The last digit selects the page: "CP1252" gives 1250 + 2.
  if (c.rfind("CP125", 0) == 0 && c.size() == 6) return 1250 + (c[5] - '0');
  static const std::map<std::string, int> known = {
      {"KOI8R", 20866}, {"KOI8U", 21866}, {"EUCJP", 20932},   {"SHIFTJIS", 932}, {"SJIS", 932},
      {"GB2312", 936},  {"GBK", 936},     {"GB18030", 54936}, {"BIG5", 950},     {"EUCKR", 51949},
      {"TIS620", 874},  {"CP874", 874},   {"CP932", 932},     {"CP936", 936},    {"CP949", 949},
  };
  auto it = known.find(c);
  return it == known.end() ? 20127 : it->second;
}

// The images given to carryImage() go as well and must be carried again.
void reset() { layer() = Layer{}; }

int beginPaint(int window) {
  if (!kit::element(window)) return 0;
  DeviceContext dc;
  dc.window = window;
  return add(dc);
}

// The window must be the one the context was made for. What was drawn is lost with the context, so
// it has to be read before this call.
bool endPaint(int window, int dc) {
  const DeviceContext* c = find<DeviceContext>(dc);
  if (!c || c->window != window) return false;
  layer().objects.erase(dc);
  return true;
}

// The fields are the context (4 bytes), the erase flag (4) and the client rectangle (16); zeros
// fill the other 40.
std::string paintStruct(int dc) {
  std::string s;
  const DeviceContext* c = find<DeviceContext>(dc);
  const kit::Rect r = c ? kit::clientRect(c->window) : kit::Rect{};
  putLong(s, c ? static_cast<uint32_t>(dc) : 0);
  putLong(s, 0);  // the background is erased already
  for (int v : {r.left, r.top, r.right, r.bottom}) putLong(s, static_cast<uint32_t>(v));
  s.resize(64, '\0');  // fRestore, fIncUpdate and the reserved bytes
  return s;
}

int paintStructContext(std::string_view bytes) {
  return bytes.size() == 64 ? static_cast<int>(getLong(bytes, 0)) : 0;
}

DeviceContext* deviceContext(int handle) { return find<DeviceContext>(handle); }

int createPen(int style, int width, uint32_t color) {
  // PS_SOLID to PS_INSIDEFRAME
  if (style < 0 || style > 6) return 0;
  return add(Pen{style, width, color});
}

const Pen* pen(int handle) { return find<Pen>(handle); }

// Finds or creates: " app " and "APP" share one handle. A name is not checked against any picture.
int icon(std::string_view name) {
  const std::string key = rt::upper(rt::allTrim(name));
  auto it = layer().icons.find(key);
  if (it != layer().icons.end()) return it->second;
  const int h = add(Icon{key});
  layer().icons.emplace(key, h);
  return h;
}

bool isIcon(int handle) { return find<Icon>(handle) != nullptr; }

// A file that is absent or no usable BMP falls through to the carried images. Each success makes a
// new object, so loading one name twice gives two handles.
int loadBitmap(std::string_view name) {
  Bitmap b;
  if (readBmp(rt::readFile(name), b)) return add(b);
  auto it = layer().carried.find(rt::upper(name));
  if (it != layer().carried.end() && readBmp(it->second, b)) return add(b);
  return 0;
}

const Bitmap* bitmap(int handle) { return find<Bitmap>(handle); }

void carryImage(std::string_view name, std::string bmpBytes) {
  layer().carried[rt::upper(name)] = std::move(bmpBytes);
}

int cursor(SystemCursor c) {
  auto it = layer().cursors.find(c);
  if (it != layer().cursors.end()) return it->second;
  const int h = add(Cursor{c});
  layer().cursors.emplace(c, h);
  return h;
}

int currentCursor() {
  if (!layer().cursor) layer().cursor = cursor(SystemCursor::Arrow);
  return layer().cursor;
}

int setCursor(int cursorHandle) {
  // Asked before the change, so that even the first call returns the arrow's handle and not 0.
  const int before = currentCursor();
  layer().cursor = cursorHandle;
  return before;
}

int setCapture(int window) {
  if (!kit::element(window)) return 0;
  const int before = layer().capture;
  layer().capture = window;
  return before;
}

void releaseCapture() { layer().capture = 0; }
int capture() { return layer().capture; }

// Ten fields of four bytes make the 40. Asking may itself create the icon and the arrow, since
// their handles are part of the answer.
std::string classInfo(std::string_view className) {
  const kit::Element* w = kit::window(rt::allTrim(className));
  if (!w) return {};
  std::string s;
  putLong(s, 0x0003);  // CS_VREDRAW | CS_HREDRAW
  putLong(s, 0);       // the window procedure lives in the kit
  putLong(s, 0);       // no class extra bytes
  putLong(s, 0);       // no window extra bytes
  putLong(s, kInstance);
  putLong(s, static_cast<uint32_t>(icon(w->icon)));
  putLong(s, static_cast<uint32_t>(cursor(SystemCursor::Arrow)));
  putLong(s, 16);  // COLOR_BTNFACE + 1
  putLong(s, 0);   // no menu name
  putLong(s, 0);   // the class name is the caller's
  return s;
}

bool scrollRange(int window, int bar, int& min, int& max) {
  const kit::Element* e = kit::element(window);
  // On false, `min` and `max` are left as they were.
  if (!e || (bar != 0 && bar != 1)) return false;
  const uint32_t has = bar == 0 ? kit::style::kHScroll : kit::style::kVScroll;
  // A standard bar ranges over 0 to 100; a window without one reports 0 to 0.
  min = 0;
  max = (kit::getStyle(window) & has) ? 100 : 0;
  return true;
}

int ansiCodePage() {
  // The empty name makes newlocale read the environment, while the locale the process runs with
  // stays unchanged.
  locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (!loc) return 20127;  // a locale that is not installed runs as C
  // Worked out before the locale is freed, since the name returned may belong to it.
  const int cp = codePageOf(::nl_langinfo_l(CODESET, loc));
  ::freelocale(loc);
  return cp;
}

bool moveFile(std::string_view from, std::string_view to) {
  const std::string f(from), t(to);
  // The check for an existing target and the move are one step in the kernel, so no other process
  // can create the target in between.
  if (::renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors mean the call or its flag is unsupported; another, such as EEXIST for a
  // target already there, is the final answer.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename.
  return !rt::fileExists(t) && ::rename(f.c_str(), t.c_str()) == 0;
}

}  // namespace errorsys::win32
