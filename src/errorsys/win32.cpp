// The Win32 wrapper unit: single window-system operations callable by name.
// Numbers read 0 when missing or not a number; no wrapper raises an error.
#include "errorsys/common.h"
#include "errorsys/module.h"
#include "errorsys/win32_layer.h"
#include "kit/names.h"

namespace errorsys {
namespace {

using rt::Args;
using rt::Value;
namespace w = win32;

// A number beyond 32 bits keeps only its low 32 bits, so 0x100000001 reads as 1.
int num(const Args& a, int pos) { return static_cast<int>(a.intOr0(pos)); }
Value integer(int64_t v) { return Value::integer(v); }
// LONG results are signed 32-bit.
Value long32(uint32_t v) { return Value::integer(static_cast<int32_t>(v)); }

Value DRAINMESSAGES(Args&) {
  rt::callIfRegistered(kit::name::kProcessMessages);
  return {};
}

// The first argument is the low word and the second the high one, each cut to 16 bits: 1 and 2
// give 0x00020001, or 131073. A high word from 0x8000 up sets the sign bit, so 0xFFFF twice gives
// -1.
Value MAKELONG(Args& a) {
  const uint32_t low = static_cast<uint32_t>(a.intOr0(1)) & 0xFFFF;
  const uint32_t high = static_cast<uint32_t>(a.intOr0(2)) & 0xFFFF;
  return long32(low | high << 16);
}

// The answer is logical, not the masked number: 6 and 3 share bit 2 and give true, 4 and 3 share
// none and give false.
Value BITAND(Args& a) { return (a.intOr0(1) & a.intOr0(2)) != 0; }

// Takes as many arguments as the caller passes: 1, 4 and 4 give 5, and no argument at all gives 0.
// One that is not a number counts as 0 and changes nothing.
Value ORALL(Args& a) {
  int64_t r = 0;
  for (int i = 1; i <= a.count(); ++i) r |= a.intOr0(i);
  return integer(r);
}

Value CREATEPEN(Args& a) {
  return integer(w::createPen(num(a, 1), num(a, 2), static_cast<uint32_t>(a.intOr0(3))));
}

// Draws nothing; it sets where the next LINETO on this context starts. An unknown handle is passed
// over in silence.
Value MOVETO(Args& a) {
  if (w::DeviceContext* dc = w::deviceContext(num(a, 1))) dc->position = {num(a, 2), num(a, 3)};
  return {};
}

Value LINETO(Args& a) {
  if (w::DeviceContext* dc = w::deviceContext(num(a, 1))) {
    const w::Point to{num(a, 2), num(a, 3)};
    // Recorded before the position moves, because the old position is the line's start. After
    // MOVETO 10,10, the calls LINETO 50,10 and LINETO 50,40 record (10,10)-(50,10) and
    // (50,10)-(50,40).
    dc->drawn.push_back({w::DrawOp::Kind::Line, {dc->position.x, dc->position.y, to.x, to.y}});
    dc->position = to;
  }
  return {};
}

Value DRAWICON(Args& a) {
  w::DeviceContext* dc = w::deviceContext(num(a, 1));
  const int icon = num(a, 4);
  // A handle of another kind, such as a pen's, is turned down here too, so each recorded icon was
  // a real one when drawn.
  if (!dc || !w::isIcon(icon)) return false;
  dc->drawn.push_back({w::DrawOp::Kind::Icon, {num(a, 2), num(a, 3), num(a, 2), num(a, 3)}, icon});
  return true;
}

// The result is the handle of the cursor shown before.
Value SETSIZEWECURSOR(Args&) { return integer(w::setCursor(w::cursor(w::SystemCursor::SizeWE))); }
Value SETSIZEALLCURSOR(Args&) { return integer(w::setCursor(w::cursor(w::SystemCursor::SizeAll))); }

Value RELEASECAPTURE(Args&) {
  w::releaseCapture();
  return true;
}

Value INVERTRECT(Args& a) {
  if (!a[2].isList()) return {};
  w::DeviceContext* dc = w::deviceContext(num(a, 1));
  if (!dc) return {};
  const rt::List& r = a[2].list();
  // List positions count from 1, in the order left, top, right, bottom. A side that is absent or
  // not a number is 0, so {5, "x", 20} becomes (5, 0, 20, 0).
  auto side = [&r](size_t i) {
    return i <= r.size() && r.at(i).isNumber() ? static_cast<int>(r.at(i).asInt()) : 0;
  };
  dc->drawn.push_back({w::DrawOp::Kind::Invert, {side(1), side(2), side(3), side(4)}});
  return {};
}

// Argument 2 receives the paint structure even when the window is unknown: the result is then 0
// and the structure 64 zero bytes, which ENDPAINT answers with false.
Value BEGINPAINT(Args& a) {
  const int dc = w::beginPaint(num(a, 1));
  a.setRef(2, w::paintStruct(dc));
  return integer(dc);
}

// The context to end is read from the structure BEGINPAINT filled in, so the caller must hand that
// text back with its length and first four bytes unchanged.
Value ENDPAINT(Args& a) {
  return a[2].isText() && w::endPaint(num(a, 1), w::paintStructContext(a[2].text()));
}

Value GETSCROLLRANGE(Args& a) {
  int min = 0, max = 0;
  if (!w::scrollRange(num(a, 1), num(a, 2), min, max)) return false;
  // Both references are checked before either is set, so a caller never gets a minimum without its
  // maximum.
  if (!a.isByRef(3) || !a.isByRef(4)) return false;
  a.setRef(3, integer(min));
  a.setRef(4, integer(max));
  return true;
}

Value GETCLASSINFO(Args& a) {
  if (!a[2].isText()) return {};
  std::string info = w::classInfo(a[2].text());
  return info.empty() ? Value() : Value(std::move(info));
}

Value GETCLIENTRECT(Args& a) {
  const kit::Rect r = kit::clientRect(num(a, 1));
  return rt::makeList({integer(r.left), integer(r.top), integer(r.right), integer(r.bottom)});
}

Value ISICONIC(Args& a) { return kit::isMinimized(num(a, 1)); }
Value SETCAPTURE(Args& a) { return integer(w::setCapture(num(a, 1))); }

constexpr int kStyleIndex = -16;  // GWL_STYLE

// Only the style can be read; another index gives 0. A style with the top bit set comes back
// negative.
Value GETWINDOWLONG(Args& a) {
  return num(a, 2) == kStyleIndex ? long32(kit::getStyle(num(a, 1))) : integer(0);
}

Value SETWINDOWLONG(Args& a) {
  if (num(a, 2) != kStyleIndex) return integer(0);
  // The cast undoes the sign that GETWINDOWLONG may have given: -2147483648 becomes 0x80000000
  // again.
  return long32(kit::setStyle(num(a, 1), static_cast<uint32_t>(a.intOr0(3))));
}

Value GETTEXTCOLOR(Args& a) {
  const w::DeviceContext* dc = w::deviceContext(num(a, 1));
  return integer(dc ? dc->textColor : 0);
}

Value GETBKCOLOR(Args& a) {
  const w::DeviceContext* dc = w::deviceContext(num(a, 1));
  return integer(dc ? dc->bkColor : 0);
}

Value LOADBITMAPFILE(Args& a) { return integer(a[1].isText() ? w::loadBitmap(a[1].text()) : 0); }

Value GETSCREENSIZE(Args& a) {
  const kit::Size s = kit::screenSize();
  // A missing argument reads as 0 and so asks for the width.
  switch (num(a, 1)) {
    case 0:
      return integer(s.width);
    case 1:
      return integer(s.height);
    default:
      return integer(0);
  }
}

Value MOVEFILE(Args& a) { return a[1].isText() && a[2].isText() && w::moveFile(a[1].text(), a[2].text()); }

Value GETACP(Args&) { return integer(w::ansiCodePage()); }

constexpr rt::ProcDef kProcs[] = {
    {"DRAINMESSAGES", DRAINMESSAGES},
    {"MAKELONG", MAKELONG},
    {"BITAND", BITAND},
    {"ORALL", ORALL},
    {"CREATEPEN", CREATEPEN},
    {"MOVETO", MOVETO},
    {"LINETO", LINETO},
    {"DRAWICON", DRAWICON},
    {"SETSIZEWECURSOR", SETSIZEWECURSOR},
    {"SETSIZEALLCURSOR", SETSIZEALLCURSOR},
    {"RELEASECAPTURE", RELEASECAPTURE},
    {"INVERTRECT", INVERTRECT},
    {"BEGINPAINT", BEGINPAINT},
    {"ENDPAINT", ENDPAINT},
    {"GETSCROLLRANGE", GETSCROLLRANGE},
    {"GETCLASSINFO", GETCLASSINFO},
    {"GETCLIENTRECT", GETCLIENTRECT},
    {"ISICONIC", ISICONIC},
    {"SETCAPTURE", SETCAPTURE},
    {"GETWINDOWLONG", GETWINDOWLONG},
    {"SETWINDOWLONG", SETWINDOWLONG},
    {"GETTEXTCOLOR", GETTEXTCOLOR},
    {"GETBKCOLOR", GETBKCOLOR},
    {"LOADBITMAPFILE", LOADBITMAPFILE},
    {"GETSCREENSIZE", GETSCREENSIZE},
    {"MOVEFILE", MOVEFILE},
    {"GETACP", GETACP},
};
// A procedure added to or taken from the table needs this count changed with it.
static_assert(std::size(kProcs) == 27);

}  // namespace

extern const rt::ProcTable kWrapperProcs = kProcs;

// Runs as part of the module's reset hook. Handles that a caller still holds from before are void
// afterwards, and their numbers are given out again.
void resetWrappers() { w::reset(); }

}  // namespace errorsys
