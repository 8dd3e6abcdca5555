// The Win32 wrapper unit by name, against the kit's model and the layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "errorsys/errorsys.h"
#include "errorsys/win32_layer.h"
#include "kit/kit.h"
#include "kit/model.h"
#include "rt/rt.h"
#include "support.h"

namespace {

using errorsys_test::TempDir;
using rt::Value;
namespace w = errorsys::win32;

Value n(int64_t v) { return Value::integer(v); }

// Calls a wrapper with some parameters passed by reference.
Value callRef(std::string_view name, std::vector<Value>& args, std::vector<bool> byRef) {
  // One slot for each argument, null where it goes by value. A `byRef` shorter than `args` leaves
  // the rest by value; a longer one would index past both vectors.
  std::vector<Value*> refs(args.size(), nullptr);
  for (size_t i = 0; i < byRef.size(); ++i)
    if (byRef[i]) refs[i] = &args[i];
  // The values go in as a copy while the references point into the caller's `args`, so a test
  // reads what a wrapper wrote from `args` after the call.
  std::vector<Value> values = args;
  return rt::call(name, std::span<Value>(values), std::span<Value*>(refs));
}

// Gives each test a new runtime with one window, "win1", holding one edit box, "edit1", and keeps
// their handles for the wrappers that take a window number.
class Wrappers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: it resets the runtime and registers the procedures that the definitions
    // below call.
    errorsys_test::startProcess({}, dir / "ErrorLog.htm", dir / "boxes.txt");
    rt::call("_DEFINEWINDOW",
             {"win1", "Title", n(10), n(10), n(300), n(200), false, false, false, Value(), true, "calc.ico"});
    // The last two arguments ask for a vertical scroll bar and no horizontal one;
    // ScrollRangeByReference depends on that, and GeometryOfTheModel on the width of 100.
    rt::call("_DEFINEEDITBOX", {"edit1", "win1", n(5), n(5), n(100), n(80), "", Value(), Value(), Value(),
                                Value(), false, Value(), Value(), true, false});
    rt::call("_ENDWINDOW");
    win = kit::window("win1")->handle;
    edit = kit::control("win1", "edit1")->handle;
  }
  // Constructed before SetUp runs and removed with the fixture, so the log paths given to
  // startProcess stay valid for the whole test.
  TempDir dir;
  int win = 0, edit = 0;
};

TEST_F(Wrappers, ArithmeticIsExact) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    Value expected;
  };
  // MAKELONG keeps the low 16 bits of each part: 0x12345 and 0x10002 give 0x2345 and 0x0002, so
  // 0x00022345. With 32768 as the high part the bits are 0x80000001, which as a signed number is
  // -2147483647. Fractions are cut and a text counts as 0. BITAND answers whether the two share a
  // bit, as a logical. ORALL skips what is no number, so 1, 2 and 8 give 11 despite the "16", and
  // its 0x80000001 stays positive.
  const Case cases[] = {
      {"MAKELONG", {n(0x1234), n(0x5678)}, n(0x56781234)},
      {"MAKELONG", {n(1), n(32768)}, n(-2147483647)},  // high part 32768 or more: negative
      {"MAKELONG", {n(-1), n(0)}, n(0xFFFF)},          // a negative low part: its low 16 bits
      {"MAKELONG", {n(0x12345), n(0x10002)}, n(0x00022345)},
      {"MAKELONG", {Value::decimal(7.9, 1, 10), "x"}, n(7)},
      {"MAKELONG", {}, n(0)},
      {"BITAND", {n(1), n(2)}, false},
      {"BITAND", {n(6), n(2)}, true},
      {"BITAND", {n(0x40000000), n(0x40000000)}, true},
      {"BITAND", {"3", n(3)}, false},
      {"ORALL", {}, n(0)},
      {"ORALL", {n(1), n(2), n(8), Value(), "16"}, n(11)},
      {"ORALL", {n(0x80000000), n(1)}, n(0x80000001)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is const, while the call takes a span of values it may change.
    std::vector<Value> args = c.args;
    const Value r = rt::call(c.name, std::span<Value>(args));
    // The type is checked apart from the value, so a number in place of BITAND's logical fails
    // here.
    EXPECT_EQ(r.typeLetter(), c.expected.typeLetter());
    EXPECT_TRUE(r.same(c.expected)) << (r.isNumber() ? r.asInt() : -1);
  }
}

TEST_F(Wrappers, NoneRaises) {
  int raised = 0;
  // Counts the errors raised by the calls below instead of letting one end the test; the wrappers
  // have to answer wrong parameters with a plain result.
  rt::errorBlock(Value::block("{COUNT}", [&raised](rt::Args&) {
    ++raised;
    return Value();
  }));
  const char* const all[] = {"DRAINMESSAGES",   "MAKELONG",         "BITAND",         "ORALL",
                             "CREATEPEN",       "MOVETO",           "LINETO",         "DRAWICON",
                             "SETSIZEWECURSOR", "SETSIZEALLCURSOR", "RELEASECAPTURE", "INVERTRECT",
                             "BEGINPAINT",      "ENDPAINT",         "GETSCROLLRANGE", "GETCLASSINFO",
                             "GETCLIENTRECT",   "ISICONIC",         "SETCAPTURE",     "GETWINDOWLONG",
                             "SETWINDOWLONG",   "GETTEXTCOLOR",     "GETBKCOLOR",     "LOADBITMAPFILE",
                             "GETSCREENSIZE",   "MOVEFILE",         "GETACP"};
  // Catches a name dropped from the list by accident; adding a wrapper means raising this number
  // too.
  ASSERT_EQ(std::size(all), 27u);
  for (const char* name : all) {
    SCOPED_TRACE(name);
    ASSERT_NE(rt::findProcedure(name), nullptr);
    // Once with no parameters and once with five of mixed types: text, nil, an empty list, a
    // logical and a fraction. The results don't matter here, just that no error block runs.
    rt::call(name);
    rt::call(name, {"a", Value(), rt::makeList({}), true, Value::decimal(1.5, 1, 10)});
  }
  EXPECT_EQ(raised, 0);
}

TEST_F(Wrappers, WindowStyleIsTheKitsStyleWord) {
  const uint32_t style = kit::getStyle(edit);
  ASSERT_NE(style, 0u);
  // The wrapper gives the 32-bit style word as a signed number, hence the cast before comparing.
  EXPECT_TRUE(rt::call("GETWINDOWLONG", {n(edit), n(-16)}).same(n(static_cast<int32_t>(style))));
  // Setting returns the word from before the change, and the kit acts on the new one: the disabled
  // bit shows both in the element and in its "Enabled" property.
  const Value before = rt::call("SETWINDOWLONG", {n(edit), n(-16), n(style | kit::style::kDisabled)});
  EXPECT_TRUE(before.same(n(static_cast<int32_t>(style))));
  EXPECT_FALSE(kit::element(edit)->enabled());
  EXPECT_TRUE(rt::call("GETPROPERTY", {"win1", "edit1", "Enabled"}).same(false));
  // The popup bit is the sign of a signed 32-bit number.
  rt::call("SETWINDOWLONG", {n(win), n(-16), n(kit::style::kPopup | kit::style::kVisible)});
  EXPECT_LT(rt::call("GETWINDOWLONG", {n(win), n(-16)}).asInt(), 0);
  EXPECT_EQ(kit::getStyle(win), kit::style::kPopup | kit::style::kVisible);

  // Index -20 isn't backed by the model: reading and writing both give 0. An unknown window gives
  // 0 as well.
  EXPECT_TRUE(rt::call("GETWINDOWLONG", {n(edit), n(-20)}).same(n(0)));
  EXPECT_TRUE(rt::call("SETWINDOWLONG", {n(edit), n(-20), n(5)}).same(n(0)));
  EXPECT_TRUE(rt::call("GETWINDOWLONG", {n(999999), n(-16)}).same(n(0)));
}

TEST_F(Wrappers, GeometryOfTheModel) {
  const kit::Rect r = kit::clientRect(win);
  const Value rect = rt::call("GETCLIENTRECT", {n(win)});
  ASSERT_TRUE(rect.isList());
  ASSERT_EQ(rect.list().size(), 4u);
  // Lists count from 1, so the four entries are left, top, right and bottom at 1 to 4.
  EXPECT_EQ(rect.list().at(3).asInt(), r.right);
  EXPECT_EQ(rect.list().at(4).asInt(), r.bottom);
  EXPECT_GT(r.right, 0);
  EXPECT_EQ(rt::call("GETCLIENTRECT", {n(edit)}).list().at(3).asInt(), 100);
  EXPECT_TRUE(rt::call("ISICONIC", {n(win)}).same(false));
  EXPECT_TRUE(rt::call("ISICONIC", {n(999999)}).same(false));
  // Index 0 asks for the width of the screen and 1 for its height.
  EXPECT_TRUE(rt::call("GETSCREENSIZE", {n(0)}).same(n(kit::screenSize().width)));
  EXPECT_TRUE(rt::call("GETSCREENSIZE", {n(1)}).same(n(kit::screenSize().height)));
  EXPECT_GT(kit::screenSize().width, 0);
}

TEST_F(Wrappers, CaptureAndCursors) {
  // Each call returns the window that held the capture before, 0 for none: first 0, then `win`.
  // The unknown handle also gives 0, but `edit` keeps the capture, as the layer confirms.
  EXPECT_TRUE(rt::call("SETCAPTURE", {n(win)}).same(n(0)));
  EXPECT_TRUE(rt::call("SETCAPTURE", {n(edit)}).same(n(win)));
  EXPECT_TRUE(rt::call("SETCAPTURE", {n(999999)}).same(n(0)));  // no such window: nothing changes
  EXPECT_EQ(w::capture(), edit);
  EXPECT_TRUE(rt::call("RELEASECAPTURE").same(true));
  EXPECT_TRUE(rt::call("SETCAPTURE", {n(win)}).same(n(0)));

  // A cursor call returns the cursor it replaces, so each result is compared with the current
  // cursor read just before that call.
  const int64_t arrow = w::currentCursor();
  const int64_t we = rt::call("SETSIZEWECURSOR").asInt();
  EXPECT_EQ(we, arrow);
  const int64_t sizeWe = w::currentCursor();
  EXPECT_EQ(rt::call("SETSIZEALLCURSOR").asInt(), sizeWe);
  const int64_t sizeAll = w::currentCursor();
  EXPECT_EQ(rt::call("SETSIZEWECURSOR").asInt(), sizeAll);
  EXPECT_NE(arrow, sizeWe);
  EXPECT_NE(sizeWe, sizeAll);
  EXPECT_NE(arrow, 0);
}

// Reads four bytes, lowest first, as one number: 34 12 00 00 (hex) gives 0x1234. The cast to
// unsigned char keeps a byte of 0x80 or more from being sign-extended over the higher bits. `at +
// 3` must lie inside the string.
uint32_t longAt(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return v;
}

TEST_F(Wrappers, Painting) {
  std::vector<Value> args{n(win), Value()};
  // The second parameter goes in as nil and comes back as a 64-byte paint structure, with the
  // device context at offset 0 and the right and bottom of the area at 16 and 20.
  const Value dc = callRef("BEGINPAINT", args, {false, true});
  ASSERT_GT(dc.asInt(), 0);
  ASSERT_TRUE(args[1].isText());
  const std::string ps = args[1].text();
  ASSERT_EQ(ps.size(), 64u);
  EXPECT_EQ(longAt(ps, 0), dc.asInt());
  EXPECT_EQ(static_cast<int>(longAt(ps, 16)), kit::clientRect(win).right);
  EXPECT_EQ(static_cast<int>(longAt(ps, 20)), kit::clientRect(win).bottom);

  EXPECT_TRUE(rt::call("GETTEXTCOLOR", {dc}).same(n(0)));
  EXPECT_TRUE(rt::call("GETBKCOLOR", {dc}).same(n(0xFFFFFF)));
  // MOVETO sets the pen position without drawing. Each LINETO draws from there and moves it, so
  // the second line starts at (10, 2), where the first ended.
  EXPECT_TRUE(rt::call("MOVETO", {dc, n(1), n(2)}).isNil());
  EXPECT_TRUE(rt::call("LINETO", {dc, n(10), n(2)}).isNil());
  rt::call("LINETO", {dc, n(10), n(20)});
  rt::call("INVERTRECT", {dc, rt::makeList({n(1), n(2), n(3), n(4)})});
  rt::call("INVERTRECT", {dc, "not an array"});
  const std::string cls = rt::call("GETCLASSINFO", {Value(), "win1"}).text();
  // The class structure carries the icon's handle at offset 20. A device context's handle in its
  // place is refused below.
  const Value icon = n(longAt(cls, 20));
  EXPECT_TRUE(rt::call("DRAWICON", {dc, n(5), n(6), icon}).same(true));
  EXPECT_TRUE(rt::call("DRAWICON", {dc, n(5), n(6), dc}).same(false));

  // A reference into the device context, to be read before ENDPAINT, which removes the context.
  const auto& drawn = w::deviceContext(static_cast<int>(dc.asInt()))->drawn;
  // Two lines, one inversion and one icon: the INVERTRECT without a list and the refused DRAWICON
  // left nothing behind.
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].kind, w::DrawOp::Kind::Line);
  EXPECT_EQ(drawn[0].at, (kit::Rect{1, 2, 10, 2}));
  EXPECT_EQ(drawn[1].at, (kit::Rect{10, 2, 10, 20}));
  EXPECT_EQ(drawn[2].kind, w::DrawOp::Kind::Invert);
  EXPECT_EQ(drawn[2].at, (kit::Rect{1, 2, 3, 4}));
  EXPECT_EQ(drawn[3].kind, w::DrawOp::Kind::Icon);
  EXPECT_EQ(drawn[3].icon, icon.asInt());

  // The structure must go back with the window it was made for. The refused call leaves the
  // context alive, the next one ends it, and a repeat finds nothing to end.
  EXPECT_TRUE(rt::call("ENDPAINT", {n(edit), Value(ps)}).same(false));  // another window's paint
  EXPECT_TRUE(rt::call("ENDPAINT", {n(win), Value(ps)}).same(true));
  EXPECT_TRUE(rt::call("ENDPAINT", {n(win), Value(ps)}).same(false));
  EXPECT_EQ(w::deviceContext(static_cast<int>(dc.asInt())), nullptr);
  EXPECT_TRUE(rt::call("GETTEXTCOLOR", {dc}).same(n(0)));

  // For an unknown window the result is 0, yet the parameter is still filled, with 64 zero bytes.
  std::vector<Value> none{n(999999), Value()};
  EXPECT_TRUE(callRef("BEGINPAINT", none, {false, true}).same(n(0)));
  EXPECT_EQ(none[1].text(), std::string(64, '\0'));

  const Value pen = rt::call("CREATEPEN", {n(2), n(3), n(0x0000FF)});
  ASSERT_GT(pen.asInt(), 0);
  EXPECT_EQ(w::pen(static_cast<int>(pen.asInt()))->width, 3);
  EXPECT_TRUE(rt::call("CREATEPEN", {n(9), n(1), n(0)}).same(n(0)));
}

TEST_F(Wrappers, ScrollRangeByReference) {
  struct Case {
    int window, bar;
    std::vector<bool> byRef;
    bool result;
    Value min, max;
  };
  // Bar 1 is the vertical one, which "edit1" has: 0 to 100. Bar 0, which it lacks, still succeeds
  // with 0 to 0. If either bound is not passed by reference, or the bar or window is unknown, the
  // call fails and writes neither; "unset" shows that.
  const Case cases[] = {
      {edit, 1, {false, false, true, true}, true, n(0), n(100)},
      {edit, 0, {false, false, true, true}, true, n(0), n(0)},
      {edit, 1, {false, false, true, false}, false, "unset", "unset"},
      {edit, 1, {false, false, false, false}, false, "unset", "unset"},
      {edit, 2, {false, false, true, true}, false, "unset", "unset"},
      {999999, 1, {false, false, true, true}, false, "unset", "unset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window) + "/" + std::to_string(c.bar));
    std::vector<Value> args{n(c.window), n(c.bar), "unset", "unset"};
    EXPECT_TRUE(callRef("GETSCROLLRANGE", args, c.byRef).same(c.result));
    EXPECT_TRUE(args[2].same(c.min));
    EXPECT_TRUE(args[3].same(c.max));
  }
}

TEST_F(Wrappers, ClassInfoOfTheKitsClasses) {
  // A window's name finds its class whatever the letter case: it was defined as "win1".
  const Value info = rt::call("GETCLASSINFO", {Value(), "WIN1"});
  ASSERT_TRUE(info.isText());
  ASSERT_EQ(info.text().size(), 40u);
  EXPECT_EQ(longAt(info.text(), 16), w::kInstance);
  EXPECT_TRUE(w::isIcon(static_cast<int>(longAt(info.text(), 20))));
  EXPECT_TRUE(rt::call("GETCLASSINFO", {Value(), "NOSUCHCLASS"}).isNil());
  EXPECT_TRUE(rt::call("GETCLASSINFO", {n(w::kInstance), n(3)}).isNil());
}

// A BMP file of 2 x 3 pixels, 24 bits each.
std::string bmp() {
  // The pixel data takes 24 bytes: a row of 2 pixels is 6 bytes, padded to 8, times 3 rows. The
  // two headers take 14 and 40 bytes, so pixels start at 54. `put` writes its number lowest byte
  // first, as the format wants.
  std::string b = "BM";
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(54 + 24, 4), put(0, 4), put(54, 4);
  put(40, 4), put(2, 4), put(3, 4), put(1, 2), put(24, 2), put(0, 4), put(24, 4);
  put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  b.append(24, '\x7f');
  return b;
}

TEST_F(Wrappers, LoadBitmapFromFileElseFromTheProgram) {
  // The temporary streams close at the end of their statements, so the files are complete when the
  // wrapper reads them.
  std::ofstream(dir / "two.bmp", std::ios::binary) << bmp();
  std::ofstream(dir / "text.bmp") << "no image";
  const Value fromFile = rt::call("LOADBITMAPFILE", {dir / "two.bmp"});
  ASSERT_GT(fromFile.asInt(), 0);
  EXPECT_EQ(w::bitmap(static_cast<int>(fromFile.asInt()))->width, 2);
  EXPECT_EQ(w::bitmap(static_cast<int>(fromFile.asInt()))->height, 3);
  EXPECT_TRUE(rt::call("LOADBITMAPFILE", {dir / "text.bmp"}).same(n(0)));
  // Neither a file nor a carried image has this name yet; once "logo" is carried below, the same
  // call finds it despite the capitals.
  EXPECT_TRUE(rt::call("LOADBITMAPFILE", {"LOGO"}).same(n(0)));
  w::carryImage("logo", bmp());
  const Value carried = rt::call("LOADBITMAPFILE", {"LOGO"});
  ASSERT_GT(carried.asInt(), 0);
  EXPECT_NE(carried.asInt(), fromFile.asInt());
}

TEST_F(Wrappers, MoveFileNeverReplaces) {
  std::ofstream(dir / "a.txt") << "a";
  std::ofstream(dir / "b.txt") << "b";
  EXPECT_TRUE(rt::call("MOVEFILE", {dir / "a.txt", dir / "c.txt"}).same(true));
  EXPECT_EQ(rt::readFile(dir / "c.txt"), "a");
  EXPECT_FALSE(rt::fileExists(dir / "a.txt"));
  // The target exists, so the move fails and both files keep their contents.
  EXPECT_TRUE(rt::call("MOVEFILE", {dir / "c.txt", dir / "b.txt"}).same(false));
  EXPECT_EQ(rt::readFile(dir / "b.txt"), "b");
  EXPECT_EQ(rt::readFile(dir / "c.txt"), "a");
  EXPECT_TRUE(rt::call("MOVEFILE", {dir / "missing", dir / "d.txt"}).same(false));
}

TEST_F(Wrappers, CodePageOfTheRunningLocale) {
  const char* saved = std::getenv("LC_ALL");
  // Copied because the setenv calls below may invalidate the pointer that getenv returned.
  const std::string keep = saved ? saved : "";
  struct Case {
    const char* locale;
    int64_t codePage;
  };
  // LC_ALL outranks the other locale variables, so the result doesn't depend on the environment of
  // the test run. EXPECT rather than ASSERT in the loop lets the restore below run after a
  // failure.
  for (const Case& c : {Case{"C", 20127}, Case{"POSIX", 20127}, Case{"C.UTF-8", 65001}}) {
    SCOPED_TRACE(c.locale);
    ::setenv("LC_ALL", c.locale, 1);
    EXPECT_TRUE(rt::call("GETACP").same(n(c.codePage)));
  }
  if (saved)
    ::setenv("LC_ALL", keep.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
  // Spellings of one character set lead to one code page: "ISO-8859-1" and "iso88591" both give
  // 28591.
  for (const Case& c :
       {Case{"ISO-8859-1", 28591}, Case{"iso88591", 28591}, Case{"ISO-8859-15", 28605}, Case{"UTF-8", 65001},
        Case{"utf8", 65001}, Case{"ANSI_X3.4-1968", 20127}, Case{"CP1252", 1252}, Case{"KOI8-R", 20866}}) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(w::codePageOf(c.locale), c.codePage);
  }
}

TEST_F(Wrappers, DrainMessagesGivesNil) {
  EXPECT_TRUE(rt::call("DRAINMESSAGES").isNil());
  // The window and its edit box are still there and enabled after the drain.
  EXPECT_TRUE(rt::call("GETPROPERTY", {"win1", "edit1", "Enabled"}).same(true));
}

}  // namespace
