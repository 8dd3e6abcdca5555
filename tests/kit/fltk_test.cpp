// The FLTK back end driven in the process under an X server of the tests'
// own, with openbox framing the windows and xdotool as the user.
// gtest before X11, whose macros (None, Bool) would break it.
#include "support.h"
#include "kit/internal.h"
#include "kit/fltk/fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include "xserver.h"

namespace kittest {
namespace {

using kit::Rgb;

class Fltk : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    kit::useFltk();
    run({"xdotool", "mousemove", "1000", "700"});  // nothing hot
  }
  void TearDown() override {
    KitTest::TearDown();
    pump(0.1);
  }
};

struct Point {
  int x, y;
};

Fl_Window* shownWindow(std::string_view title) {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->label() && title == w->label()) return w;
  return nullptr;
}

Fl_Window* calculator() { return shownWindow("Calculator"); }

// The widget whose top-left corner is at (x, y) of the client area.
Fl_Widget* widgetAt(Fl_Group* g, int x, int y) {
  for (int i = 0; i < g->children(); ++i) {
    Fl_Widget* c = g->child(i);
    if (c->x() == x && c->y() == y) return c;
    if (Fl_Group* sub = c->as_group())
      if (Fl_Widget* w = widgetAt(sub, x, y)) return w;
  }
  return nullptr;
}

// A control's corner on the screen, by its definition (below the menu bar).
Point onScreen(const char* control, int dx = 0, int dy = 0) {
  const kit::Element* c = kit::control("win1", control);
  Geometry g = rootGeometry(fl_xid(calculator()));
  return {g.x + c->col + dx, g.y + c->row + kit::kMenuBarHeight + dy};
}

Fl_Widget* widgetOf(const char* control) {
  const kit::Element* c = kit::control("win1", control);
  return widgetAt(calculator(), c->col, c->row + kit::kMenuBarHeight);
}

void moveTo(Point p) { run({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y)}); }
void clickAt(Point p) {
  run({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}
void key(const char* k) { run({"xdotool", "key", k}); }

std::string focused() { return kit::headless::focusedControl("win1"); }

void openCalculator(int col = 40, int row = 30, Rgb back = {200, 220, 240}) {
  defineCalcWindow(col, row, 326, 474, back);
  rt::call("_ACTIVATEWINDOW", {rt::makeList({"win1"}), true});
  ASSERT_NE(calculator(), nullptr);
  pump(0.2);
}

TEST_F(Fltk, WindowFramedAtItsPositionWithItsSizes) {
  openCalculator(40, 30);
  ::Window client = fl_xid(calculator());
  Geometry frame = rootGeometry(frameOf(client));
  EXPECT_EQ((std::vector<int>{frame.x, frame.y, frame.width, frame.height}), (std::vector<int>{40, 30, 326, 474}))
      << "the outer size at col and row";
  Geometry inner = rootGeometry(client);
  const kit::Element* w = kit::window("win1");
  EXPECT_EQ(kit::clientRect(w->handle), (kit::Rect{0, 0, inner.width, inner.height - kit::kMenuBarHeight}));
  EXPECT_LT(inner.width, 326);
  EXPECT_LT(inner.height, 474);
  EXPECT_TRUE(kit::getStyle(w->handle) & kit::style::kVisible);
  EXPECT_FALSE(kit::isMinimized(w->handle));
  EXPECT_EQ(kit::screenSize().width, 1024);
  EXPECT_EQ(kit::screenSize().height, 768);

  // A fixed border: the size hints pin the size; move and close, no resize or maximize.
  XSizeHints hints;
  long supplied;
  ASSERT_TRUE(XGetWMNormalHints(fl_display, client, &hints, &supplied));
  EXPECT_EQ((std::vector<int>{hints.min_width, hints.min_height, hints.max_width, hints.max_height}),
            (std::vector<int>{inner.width, inner.height, inner.width, inner.height}));
  std::vector<std::string> actions = atomProperty(client, "_NET_WM_ALLOWED_ACTIONS");
  auto allowed = [&](const char* a) { return std::find(actions.begin(), actions.end(), a) != actions.end(); };
  EXPECT_TRUE(allowed("_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(allowed("_NET_WM_ACTION_MOVE"));
  EXPECT_FALSE(allowed("_NET_WM_ACTION_RESIZE"));
  EXPECT_FALSE(allowed("_NET_WM_ACTION_MAXIMIZE_HORZ"));
  // Functions move and close, decorations border, title and menu: no boxes asked for.
  EXPECT_EQ(longProperty(client, "_MOTIF_WM_HINTS"), (std::vector<long>{3, 4 | 32, 2 | 8 | 16, 0, 0}));
}

TEST_F(Fltk, ColoursOnTheScreen) {
  openCalculator(40, 30, {200, 220, 240});
  Geometry g = rootGeometry(fl_xid(calculator()));
  auto at = [&](int x, int y) { return screenPixel(g.x + x, g.y + y); };
  int m = kit::kMenuBarHeight;
  EXPECT_EQ(at(5, m + 25), (Rgb{200, 220, 240})) << "window";
  EXPECT_EQ(at(10 + 38, m + 20 + 18), (Rgb{236, 233, 216})) << "label";
  EXPECT_EQ(at(58 + 20, m + 240 + 120), (Rgb{64, 0, 64})) << "edit box";
  EXPECT_EQ(at(58 + 190, m + 14 + 25), kit::kFace) << "disabled text box: the system's face, not its white";
  EXPECT_EQ(at(109 + 4, m + 106 + 4), kit::kFace) << "button";
  EXPECT_EQ(at(200, 10), kit::kFace) << "menu bar";
  EXPECT_EQ(at(g.width - 30, g.height - 10), kit::kFace) << "status bar";
}

TEST_F(Fltk, FontIconAndBars) {
  openCalculator();
  auto* edit = dynamic_cast<Fl_Text_Display*>(widgetOf("edit1"));
  ASSERT_NE(edit, nullptr);
  EXPECT_STREQ(Fl::get_font(edit->textfont()), " Liberation Sans") << "Arial, as fontconfig resolves it";
  EXPECT_EQ(edit->textsize(), 12) << "9 points at 96 dots per inch";

  std::vector<long> icon = longProperty(fl_xid(calculator()), "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u + 32 * 32);
  EXPECT_EQ(icon[0], 32);
  EXPECT_EQ(icon[1], 32);
  auto argb = [&](int x, int y) { return static_cast<unsigned long>(icon[2 + static_cast<size_t>(y * 32 + x)]) & 0xFFFFFFFFul; };
  EXPECT_EQ(argb(0, 0) >> 24, 0u) << "transparent corner";
  EXPECT_EQ(argb(9, 5), 0xFF008000ul) << "the display's green";
  EXPECT_EQ(argb(21, 13), 0xFFFF0000ul) << "a red key";

  Fl_Widget* status = nullptr;
  for (int i = 0; i < calculator()->children(); ++i)
    if (Fl_Group* bar = calculator()->child(i)->as_group(); bar && bar->children() == 1) status = bar->child(0);
  ASSERT_NE(status, nullptr);
  EXPECT_STREQ(status->label(), "Ready");
  EXPECT_EQ(status->y() + status->h() + 1, calculator()->h()) << "at the bottom of the client area";
}

TEST_F(Fltk, FocusTabAndSpace) {
  openCalculator();
  EXPECT_EQ(focused(), "btn1") << "the disabled text box takes no focus";
  EXPECT_EQ(Fl::focus(), widgetOf("btn1"));
  key("Tab");
  EXPECT_TRUE(pumpUntil([] { return focused() == "btn2"; }));
  EXPECT_EQ(Fl::focus(), widgetOf("btn2"));
  key("shift+Tab");
  EXPECT_TRUE(pumpUntil([] { return focused() == "btn1"; }));
  EXPECT_EQ(Fl::focus(), widgetOf("btn1"));
  key("space");
  EXPECT_TRUE(pumpUntil([] { return recorded().starts_with("HANDLER 1 |"); })) << recorded();
  for (const char* next : {"btn2", "btnplus", "edit1", "btnback", "btn1"}) {
    key("Tab");
    EXPECT_TRUE(pumpUntil([&] { return focused() == next; })) << next << " after " << focused();
    EXPECT_EQ(Fl::focus(), widgetOf(next)) << next;
  }
}

TEST_F(Fltk, ButtonHighlightedWhileTheMouseIsOverIt) {
  openCalculator();
  Point corner = onScreen("btn2", 4, 4);
  EXPECT_EQ(screenPixel(corner.x, corner.y), kit::kFace);
  moveTo(onScreen("btn2", 20, 15));
  EXPECT_TRUE(pumpUntil([&] { return screenPixel(corner.x, corner.y) == kit::kHotFace; }));
  moveTo({1000, 700});
  EXPECT_TRUE(pumpUntil([&] { return screenPixel(corner.x, corner.y) == kit::kFace; }));
}

TEST_F(Fltk, ProcessMessagesHandlesWhatIsWaiting) {
  openCalculator();
  clickAt(onScreen("btnplus", 20, 15));
  rt::call("PROCESSMESSAGES");
  EXPECT_TRUE(recorded().starts_with("HANDLER + |")) << recorded();
  EXPECT_EQ(focused(), "btnplus") << "a click gives the focus";
}

// In a death test's child: once the window stands at its place (polled by
// a timeout of the loop), does `act`.
std::function<void()> whenPlacedAct;
void placedPoll(void*) {
  Fl_Window* w = calculator();
  const kit::Element* e = kit::window("win1");
  Geometry f = w && w->shown() ? rootGeometry(frameOf(fl_xid(w))) : Geometry{};
  if (!e || f.x != e->col || f.y != e->row || Fl::focus() == nullptr) return Fl::repeat_timeout(0.1, placedPoll);
  whenPlacedAct();
}
void whenPlaced(std::function<void()> act) {
  whenPlacedAct = std::move(act);
  Fl::add_timeout(0.1, placedPoll);
}
void exitWhenHandled(void*) {
  if (recorded().find("HANDLER") != std::string::npos) rt::exitProcess(0);
  Fl::repeat_timeout(0.05, exitWhenHandled);
}

// The loop's own click: the action runs inside _ACTIVATEWINDOW's loop, on
// the frames of the procedure that activated the window.
TEST_F(Fltk, ClickRunsTheActionInsideTheLoop) {
  EXPECT_EXIT(
      {
        Fl::add_timeout(15, [](void*) { rt::exitProcess(3); });
        whenPlaced([] {
          clickAt(onScreen("btnplus", 20, 15));
          Fl::add_timeout(0.05, exitWhenHandled);
        });
        rt::call("RUNWIN", {false});
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(recorded(), "HANDLER + | RUNWIN@203 _ACTIVATEWINDOW@0 EVENTS@0 {BLOCK}@0 HANDLER@0\n");
}

TEST_F(Fltk, CloseBoxEndsTheProcessWithZero) {
  rt::call("INIT");
  EXPECT_EXIT(
      {
        Fl::add_timeout(15, [](void*) { rt::exitProcess(3); });
        whenPlaced([] {
          Geometry f = rootGeometry(frameOf(fl_xid(calculator())));
          clickAt({f.x + f.width - 12, f.y + 9});  // the close button at the right of the title bar
        });
        rt::call("RUNWIN", {false});
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_NE(recorded().find("DBCLOSEALL"), std::string::npos) << recorded();
  EXPECT_EQ(recorded().find("HANDLER"), std::string::npos) << "no action ran";
}

struct SeenBox {
  std::string title, text;
  bool above = false, modal = false, owned = false, ownedByMain = false, forced = false;
};
SeenBox seen;
const char* closeKey = "Return";

// Reads the box while it is shown, then closes it with `closeKey` once the
// window manager has made it the active window: the key goes to the window
// that has the focus, and alt+F4 closes the one the window manager holds
// active, which is the owner until then.
void watchBox(void*) {
  Fl_Window* box = Fl::modal();
  if (!box || !box->shown() || box->visible() == 0) return Fl::repeat_timeout(0.05, watchBox, nullptr);
  ::Window xid = fl_xid(box);
  std::vector<std::string> state = atomProperty(xid, "_NET_WM_STATE");
  const std::vector<long> active = longProperty(RootWindow(fl_display, fl_screen), "_NET_ACTIVE_WINDOW");
  if (std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") == state.end() ||
      active != std::vector<long>{static_cast<long>(xid)})
    return Fl::repeat_timeout(0.05, watchBox, nullptr);  // the window manager is still at it
  seen.above = true;
  seen.modal = std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL") != state.end();
  ::Window owner = 0;
  seen.owned = XGetTransientForHint(fl_display, xid, &owner) && owner != 0;
  seen.ownedByMain = seen.owned && calculator() && owner == fl_xid(calculator());
  seen.title = box->label() ? box->label() : "";
  for (int i = 0; i < box->children(); ++i)
    if (auto* b = dynamic_cast<Fl_Box*>(box->child(i)); b && b->label()) seen.text = b->label();
  runDetached({"xdotool", "key", closeKey});
}

// Only for a box that never closes: the tests wait for what they need.
constexpr double kGuardSeconds = 60;

class StopBox : public Fltk, public ::testing::WithParamInterface<const char*> {};

TEST_P(StopBox, ShowsTitleAndTextAboveItsOwnerAndClosesOnTheKey) {
  openCalculator();
  seen = SeenBox{};
  closeKey = GetParam();
  Fl::add_timeout(0.05, watchBox, nullptr);
  Fl::add_timeout(kGuardSeconds, [](void*) {
    seen.forced = true;
    if (Fl_Window* box = Fl::modal()) box->hide();
  });
  rt::call("MSGSTOP", {"Error BASE/1449  Syntax error: &\r\n\r\nError Details:\r\n", "Runtime Error", Value(), false});
  Fl::remove_timeout(watchBox);
  EXPECT_FALSE(seen.forced) << "the box closed on " << GetParam();
  EXPECT_EQ(seen.title, "Runtime Error");
  EXPECT_EQ(seen.text, "Error BASE/1449  Syntax error: &\n\nError Details:\n");
  EXPECT_TRUE(seen.above);
  EXPECT_TRUE(seen.modal);
  EXPECT_TRUE(seen.ownedByMain);
  EXPECT_EQ(Fl::modal(), nullptr);
}

// alt+F4 is the window manager's Close, as the close box gives it.
INSTANTIATE_TEST_SUITE_P(Keys, StopBox, ::testing::Values("Return", "Escape", "alt+F4"),
                         [](const auto& info) { return std::string(info.param[0] == 'a' ? "CloseBox" : info.param); });

TEST_F(Fltk, StopBoxWithNoWindowShownHasNoOwner) {
  seen = SeenBox{};
  closeKey = "Return";
  Fl::add_timeout(0.05, watchBox, nullptr);
  Fl::add_timeout(kGuardSeconds, [](void*) {
    seen.forced = true;
    if (Fl_Window* box = Fl::modal()) box->hide();
  });
  rt::call("MSGSTOP", {"Can`t open errorlog file /x/ErrorLog.htm", "Error", Value(), false});
  Fl::remove_timeout(watchBox);
  EXPECT_FALSE(seen.forced);
  EXPECT_EQ(seen.title, "Error");
  EXPECT_EQ(seen.text, "Can`t open errorlog file /x/ErrorLog.htm");
  EXPECT_TRUE(seen.above);
  EXPECT_FALSE(seen.owned);
}

TEST_F(Fltk, EditBoxTextIsSelectedAndCopiedButNotChanged) {
  openCalculator();
  std::string history = "2+3\r\n---> 5\r\n7/2\r\n---> 3.50";
  rt::call("SETPROPERTY", {"win1", "edit1", "Value", Value(history)});
  auto* edit = dynamic_cast<Fl_Text_Display*>(widgetOf("edit1"));
  ASSERT_NE(edit, nullptr);
  char* shown = edit->buffer()->text();
  EXPECT_STREQ(shown, "2+3\n---> 5\n7/2\n---> 3.50") << "CR LF shown as line breaks";
  free(shown);

  clickAt(onScreen("edit1", 100, 100));
  EXPECT_TRUE(pumpUntil([] { return focused() == "edit1"; }));
  key("ctrl+a");
  key("ctrl+c");
  EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), "2+3\n---> 5\n7/2\n---> 3.50");

  for (const char* k : {"x", "BackSpace", "Delete", "Return", "ctrl+v"}) key(k);
  pump(0.2);
  EXPECT_EQ(rt::call("GETPROPERTY", {"win1", "edit1", "Value"}).text(), history);
  shown = edit->buffer()->text();
  EXPECT_STREQ(shown, "2+3\n---> 5\n7/2\n---> 3.50");
  free(shown);

  // The mouse selects the first line, dragged past its end (a click first, since a drag that starts
  // on the selection would carry it away; then a pause, lest the press count
  // as a double click).
  Point from = onScreen("edit1", 6, 9), to = onScreen("edit1", 200, 9);
  clickAt(from);
  pump(0.8);
  run({"xdotool", "mousedown", "1"});
  pump(0.05);
  for (int x = from.x + 20; x <= to.x; x += 20) {
    moveTo({x, to.y});
    pump(0.02);
  }
  run({"xdotool", "mouseup", "1"});
  pump(0.05);
  key("ctrl+c");
  EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), "2+3\n") << "past the line's end takes its break";
}

TEST_F(Fltk, TypingHonoursTheLimitAndModesTextsSetByTheProgramAreNotCut) {
  callAt("_DEFINEWINDOW", {{1, "typing"}, {2, "Typing"}, {3, N(50)}, {4, N(50)}, {5, N(300)}, {6, N(200)}, {11, true}});
  callAt("_DEFINETEXTBOX", {{1, "short"}, {3, N(10)}, {4, N(10)}, {11, N(5)}});
  callAt("_DEFINETEXTBOX", {{1, "upper"}, {3, N(10)}, {4, N(50)}, {12, true}});
  callAt("_DEFINETEXTBOX", {{1, "digits"}, {3, N(10)}, {4, N(90)}, {14, true}});
  rt::call("_ENDWINDOW");
  rt::call("_ACTIVATEWINDOW", {rt::makeList({"typing"}), true});
  ASSERT_TRUE(pumpUntil([] { return kit::headless::focusedControl("typing") == "short"; }));
  auto value = [](const char* c) { return rt::call("GETPROPERTY", {"typing", c, "Value"}).text(); };
  run({"xdotool", "type", "abcdefgh"});
  EXPECT_TRUE(pumpUntil([&] { return value("short") == "abcde"; })) << value("short");
  key("Tab");
  run({"xdotool", "type", "mixed Case"});
  EXPECT_TRUE(pumpUntil([&] { return value("upper") == "MIXED CASE"; })) << value("upper");
  key("Tab");
  run({"xdotool", "type", "1a2-3"});
  EXPECT_TRUE(pumpUntil([&] { return value("digits") == "123"; })) << value("digits");

  std::string longText(300, 'x');
  rt::call("SETPROPERTY", {"typing", "short", "Value", Value(longText)});
  auto* in = dynamic_cast<Fl_Input*>(widgetAt(shownWindow("Typing"), 10, 10));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(std::string(in->value()), longText);
  EXPECT_EQ(value("short"), longText);
}

// The window "bars" with one edit box at (10, 10), 200 x 100, yellow on purple.
Fl_Text_Display* openEditBox(bool vScroll, bool hScroll, const std::string& text) {
  callAt("_DEFINEWINDOW", {{1, "bars"}, {2, "Bars"}, {3, N(50)}, {4, N(50)}, {5, N(300)}, {6, N(200)}, {11, true}});
  callAt("_DEFINEEDITBOX", {{1, "edit"}, {3, N(10)}, {4, N(10)}, {5, N(200)}, {6, N(100)}, {7, Value(text)},
                            {12, true}, {13, rgb(64, 0, 64)}, {14, rgb(255, 255, 0)}, {15, vScroll}, {16, hScroll}});
  rt::call("_ENDWINDOW");
  rt::call("_ACTIVATEWINDOW", {rt::makeList({"bars"}), true});
  pump(0.2);
  Fl_Window* w = shownWindow("Bars");
  return w ? dynamic_cast<Fl_Text_Display*>(widgetAt(w, 10, 10)) : nullptr;
}

// The display's own scroll bar, shown or not.
Fl_Scrollbar* scrollBar(Fl_Text_Display* ed, bool vertical) {
  for (int i = 0; i < ed->children(); ++i)
    if (auto* b = dynamic_cast<Fl_Scrollbar*>(ed->child(i)); b && (b->type() == FL_VERTICAL) == vertical) return b;
  return nullptr;
}

struct BarsCase {
  bool vScroll, hScroll;
};

class EditBoxBars : public Fltk, public ::testing::WithParamInterface<BarsCase> {};

// A short text: the bars of the style stand, inactive, inside the sunken
// edge; without the style none shows.
TEST_P(EditBoxBars, ShortTextShowsTheBarsOfItsStyle) {
  auto [vScroll, hScroll] = GetParam();
  Fl_Text_Display* ed = openEditBox(vScroll, hScroll, "2+3\r\n---> 5");
  ASSERT_NE(ed, nullptr);
  Fl_Scrollbar* v = scrollBar(ed, true);
  Fl_Scrollbar* h = scrollBar(ed, false);
  ASSERT_TRUE(v && h);
  EXPECT_EQ(v->visible() != 0, vScroll);
  EXPECT_EQ(h->visible() != 0, hScroll);
  Geometry g = rootGeometry(fl_xid(shownWindow("Bars")));
  const int right = 10 + 200 - 2, bottom = 10 + 100 - 2;  // inside the sunken edge
  if (vScroll) {
    EXPECT_FALSE(v->active()) << "nothing to scroll";
    EXPECT_EQ((std::vector<int>{v->x() + v->w(), v->y(), v->h()}), (std::vector<int>{right, 12, hScroll ? 96 - h->h() : 96}));
    EXPECT_NE(screenPixel(g.x + v->x() + v->w() / 2, g.y + v->y() + v->h() / 2), (Rgb{64, 0, 64})) << "a bar on the screen";
  }
  if (hScroll) {
    EXPECT_FALSE(h->active());
    EXPECT_EQ((std::vector<int>{h->x(), h->y() + h->h(), h->w()}), (std::vector<int>{12, bottom, vScroll ? 196 - v->w() : 196}));
    EXPECT_NE(screenPixel(g.x + h->x() + h->w() / 2, g.y + h->y() + h->h() / 2), (Rgb{64, 0, 64}));
  }
  int textRight = vScroll ? v->x() : right, textBottom = hScroll ? h->y() : bottom;
  EXPECT_EQ(screenPixel(g.x + textRight - 1, g.y + textBottom - 1), (Rgb{64, 0, 64})) << "the box's inside up to its bars";
}

INSTANTIATE_TEST_SUITE_P(Styles, EditBoxBars,
                         ::testing::Values(BarsCase{true, true}, BarsCase{true, false}, BarsCase{false, true},
                                           BarsCase{false, false}),
                         [](const auto& info) {
                           return std::string(info.param.vScroll ? "V" : "NoV") + (info.param.hScroll ? "H" : "NoH");
                         });

// Scrolled with its bars to the end, the box shows the end of its last,
// longest line fully, above and left of the bars.
TEST_F(Fltk, EditBoxScrolledToItsEndShowsTheLastLine) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "the last line, longer than the box is wide, ends with WWWW";
  Fl_Text_Display* ed = openEditBox(true, true, text);
  ASSERT_NE(ed, nullptr);
  Fl_Scrollbar* v = scrollBar(ed, true);
  Fl_Scrollbar* h = scrollBar(ed, false);
  ASSERT_TRUE(v && h);
  EXPECT_TRUE(v->active()) << "something to scroll";
  Geometry g = rootGeometry(fl_xid(shownWindow("Bars")));
  auto clickRepeatedly = [&](int x, int y) {
    run({"xdotool", "mousemove", std::to_string(g.x + x), std::to_string(g.y + y), "click", "--repeat", "15",
         "--delay", "40", "1"});
  };
  clickRepeatedly(v->x() + v->w() / 2, v->y() + v->h() - v->w() - 3);  // the track just above the down arrow
  EXPECT_TRUE(pumpUntil([&] { return v->value() == static_cast<int>(v->maximum()); })) << v->value();
  EXPECT_TRUE(h->active()) << "the long line in view";
  clickRepeatedly(h->x() + h->w() - h->h() - 3, h->y() + h->h() / 2);
  EXPECT_TRUE(pumpUntil([&] { return h->value() == static_cast<int>(h->maximum()); })) << h->value();
  pump(0.2);

  int x = 0, y = 0;
  ASSERT_TRUE(ed->position_to_xy(ed->buffer()->length(), &x, &y)) << "the end of the text is in view";
  int lineHeight = fl_height(ed->textfont(), ed->textsize());
  EXPECT_LE(y + lineHeight, h->y()) << "the last line above the horizontal bar";
  EXPECT_LE(x, v->x()) << "its end left of the vertical bar";
  EXPECT_GT(y + lineHeight, h->y() - 2 * lineHeight) << "the last line at the bottom";
  int yellow = 0;
  for (int py = y; py < y + lineHeight; ++py)
    for (int px = x - 30; px < x; ++px) {
      Rgb c = screenPixel(g.x + px, g.y + py);
      if (c.r > 200 && c.g > 200 && c.b < 80) ++yellow;
    }
  EXPECT_GT(yellow, 30) << "the line's last letters on the screen";
}

// What a platform edit control shows for a model text, written out plainly:
// the text up to its first NUL, CR LF and a lone CR as one line break,
// Latin-1 as UTF-8.
std::string shownByTheControl(const std::string& model) {
  std::string out;
  for (size_t i = 0; i < model.size() && model[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(model[i]);
    if (c == '\r') {
      out += '\n';
      if (i + 1 < model.size() && model[i + 1] == '\n') ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// One change the widget's buffer saw: where, how much went in and out.
struct BufferChange {
  int pos, inserted, deleted;
  bool operator==(const BufferChange&) const = default;
};
std::ostream& operator<<(std::ostream& o, const BufferChange& c) {
  return o << "{" << c.pos << ", +" << c.inserted << ", -" << c.deleted << "}";
}

struct TextStep {
  std::string value;                   // given to SETPROPERTY
  std::vector<BufferChange> expected;  // what the widget's buffer is given
};

class EditBoxText : public Fltk, public ::testing::WithParamInterface<const char*> {
 protected:
  // The history box of the calculator's window, or an edit box without bars
  // (its lines wrap) in a window of its own.
  Fl_Text_Display* open() {
    if (std::string_view(GetParam()) == "History") {
      openCalculator();
      return dynamic_cast<Fl_Text_Display*>(widgetOf("edit1"));
    }
    return openEditBox(false, false, "");
  }
  std::pair<const char*, const char*> names() const {
    return std::string_view(GetParam()) == "History" ? std::pair{"win1", "edit1"} : std::pair{"bars", "edit"};
  }
};

// Each new value reaches the widget as the change from the one before: a
// longer text as its tail, a shorter one as the end cut off, another as the
// part from the first difference on. The widget's text then equals the
// model's, and it looks as if the whole text was replaced: nothing selected,
// the caret at the start.
TEST_P(EditBoxText, TheWidgetGetsWhatChangedAndShowsTheModelsText) {
  Fl_Text_Display* ed = open();
  ASSERT_NE(ed, nullptr);
  const auto [window, box] = names();
  const std::string nul("\0", 1);
  const std::vector<TextStep> steps = {
      {"2+3", {{0, 3, 0}}},
      {"2+3\r\n---> 5", {{3, 7, 0}}},
      {"2+3\r\n---> 5\r", {{10, 1, 0}}},
      {"2+3\r\n---> 5\r\n7/2", {{11, 3, 0}}},  // the LF joins the CR already shown
      {"2+3\r\n---> 5", {{10, 0, 4}}},
      {"2+3\r\n---> 6", {{9, 1, 1}}},
      {"x\xe9y", {{0, 4, 10}}},
      {"x\xe9y" + nul + "hidden", {}},
      {"x\xe9y" + nul + "other", {}},
      {"x\xe9yz\r\n", {{4, 2, 0}}},
      {"x\xe9yz\r\nmore", {{6, 4, 0}}},
      {"   ", {{0, 0, 10}}},  // stored empty
      {"", {}},
  };
  static std::vector<BufferChange> seen;
  seen.clear();
  ed->buffer()->add_modify_callback(
      [](int pos, int inserted, int deleted, int, const char*, void*) {
        if (inserted || deleted) seen.push_back({pos, inserted, deleted});
      },
      nullptr);
  for (const TextStep& step : steps) {
    ed->buffer()->select(0, ed->buffer()->length());
    ed->insert_position(ed->buffer()->length());
    seen.clear();
    rt::call("SETPROPERTY", {window, box, "Value", Value(step.value)});
    const std::string model = rt::call("GETPROPERTY", {window, box, "Value"}).text();
    EXPECT_EQ(model, rt::emptyLooking(step.value) ? "" : step.value);
    char* text = ed->buffer()->text();
    EXPECT_EQ(std::string(text), shownByTheControl(model)) << step.value;
    free(text);
    EXPECT_EQ(seen, step.expected) << step.value;
    EXPECT_FALSE(ed->buffer()->selected()) << step.value;
    EXPECT_EQ(ed->insert_position(), 0) << step.value;
  }
  pump(0.1);
}

INSTANTIATE_TEST_SUITE_P(Boxes, EditBoxText, ::testing::Values("History", "Unbarred"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kittest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  kittest::setParentPid();
  kittest::startXServer();
  int rc = RUN_ALL_TESTS();
  kittest::stopXServer();
  return rc;
}

// Fontconfig and Xft keep their font caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libXft.so\n"; }
