// The window that RUZSLC1 defines, as the kit's model holds it.
#include <gtest/gtest.h>

#include "kit/kit.h"
#include "kit/model.h"
#include "session.h"

namespace {

using kit::Kind;
using kit::Rgb;

// Position comes before size, and column before row, in the same order in which the tests build
// their arrays from the model.
struct ControlDef {
  const char* name;
  Kind kind;
  const char* caption;
  int col, row, width, height;
};

// The order of the entries is part of the expectation: ControlsInCreationOrder compares the names
// as a sequence, so a new control belongs at the place where the window creates it.
const ControlDef kControls[] = {
    {"text1", Kind::TextBox, "", 58, 14, 200, 30},      {"btn1", Kind::Button, "1", 55, 106, 40, 30},
    {"btn2", Kind::Button, "2", 109, 106, 40, 30},      {"btn3", Kind::Button, "3", 163, 106, 40, 30},
    {"btn4", Kind::Button, "4", 55, 156, 40, 30},       {"btn5", Kind::Button, "5", 109, 156, 40, 30},
    {"btn6", Kind::Button, "6", 163, 156, 40, 30},      {"btn7", Kind::Button, "7", 55, 199, 40, 30},
    {"btn8", Kind::Button, "8", 109, 199, 40, 30},      {"btn9", Kind::Button, "9", 163, 199, 40, 30},
    {"btn0", Kind::Button, "0", 213, 199, 40, 30},      {"btnplus", Kind::Button, "+", 265, 60, 40, 30},
    {"btnmin", Kind::Button, "-", 265, 106, 40, 30},    {"btnmul", Kind::Button, "*", 265, 158, 40, 30},
    {"btndiv", Kind::Button, "/", 265, 199, 40, 30},    {"btnequal", Kind::Button, "=", 265, 15, 40, 30},
    {"btnclear", Kind::Button, "Clear", 163, 60, 40, 30}, {"lbl1", Kind::Label, "Input", 10, 20, 40, 20},
    {"lbl2", Kind::Label, "History", 10, 240, 40, 20},  {"edit1", Kind::EditBox, "", 58, 240, 250, 140},
    {"btnbackspace", Kind::Button, "Backspace", 56, 60, 92, 30},
};

class WindowTest : public testing::Test {
 protected:
  // The driver does nothing, so the message loop ends at once. The tests read the model after
  // that, and thus depend on it outliving the loop.
  void SetUp() override { calctest::start([] {}); }
};

TEST_F(WindowTest, MainWindowWithFixedBorder) {
  const kit::Element* w = kit::window("win1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text, "Calculator");
  EXPECT_EQ((std::array{w->col, w->row, w->width, w->height}), (std::array{10, 10, 326, 474}));
  EXPECT_EQ(w->backColor, (Rgb{236, 233, 216}));
  EXPECT_TRUE(w->main);
  EXPECT_EQ(w->icon, "KIVOICON");
  EXPECT_TRUE(w->visible());
  // One mask covers three bits, and the result is 0 only when all of them are clear: no minimize
  // box, no maximize box and no frame that can be dragged to another size.
  EXPECT_EQ(w->style & (kit::style::kMinimizeBox | kit::style::kMaximizeBox | kit::style::kThickFrame), 0u);
  EXPECT_NE(w->style & kit::style::kSysMenu, 0u);
}

TEST_F(WindowTest, ControlsInCreationOrder) {
  const kit::Element* w = kit::window("win1");
  ASSERT_NE(w, nullptr);
  std::vector<std::string> names;
  // The children are handles, and the menu and the status bar are among them; isControl() keeps
  // those out of the list.
  for (int h : w->children)
    if (kit::element(h)->isControl()) names.push_back(kit::element(h)->name);
  std::vector<std::string> want;
  for (const ControlDef& c : kControls) want.push_back(c.name);
  // Comparing whole lists also catches a control that is not in the table, which the loop below
  // would not notice.
  EXPECT_EQ(names, want);

  for (const ControlDef& c : kControls) {
    SCOPED_TRACE(c.name);
    const kit::Element* e = kit::control("win1", c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, c.kind);
    EXPECT_EQ(e->text, c.caption);
    EXPECT_EQ((std::array{e->col, e->row, e->width, e->height}), (std::array{c.col, c.row, c.width, c.height}));
    EXPECT_EQ(e->font.name, "Arial");
    EXPECT_EQ(e->font.size, 9);
    EXPECT_FALSE(e->font.bold || e->font.italic || e->font.underline || e->font.strikeout);
    // text1 is the only TextBox in the table, so this expects it disabled and every other control
    // enabled, edit1 included, since that is an EditBox.
    EXPECT_EQ(e->enabled(), c.kind != Kind::TextBox);
    if (c.kind == Kind::Button) {
      EXPECT_TRUE(e->action.isBlock());
      // The block must run under a frame name other than that of the procedure that defines the
      // window.
      EXPECT_NE(e->action.blockPtr()->frameName, "RUZSLC1");
      EXPECT_EQ(e->style & kit::style::kBsFlat, 0u);
      EXPECT_FALSE(e->noHotTrack);
      EXPECT_EQ(e->tooltip, "");
    }
  }
}

TEST_F(WindowTest, BoxAndLabelColours) {
  struct Colours {
    const char* name;
    Rgb back, font;
  };
  // The labels have the window's own back colour, 236, 233, 216, so they show no box of their own.
  for (const Colours& c : {Colours{"text1", {255, 255, 255}, {0, 0, 0}}, Colours{"lbl1", {236, 233, 216}, {0, 0, 0}},
                           Colours{"lbl2", {236, 233, 216}, {0, 0, 0}},
                           Colours{"edit1", {64, 0, 64}, {255, 255, 255}}}) {
    const kit::Element* e = kit::control("win1", c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->backColor, c.back) << c.name;
    EXPECT_EQ(e->fontColor, c.font) << c.name;
  }
  const kit::Element* edit = kit::control("win1", "edit1");
  EXPECT_EQ(kit::control("win1", "text1")->maxLength, 255);
  EXPECT_EQ(edit->maxLength, 64738);
  // edit1 is enabled but read-only: its text can be scrolled and selected, though not typed over.
  EXPECT_NE(edit->style & kit::style::kEsReadOnly, 0u);
  EXPECT_NE(edit->style & kit::style::kEsMultiline, 0u);
  EXPECT_NE(edit->style & kit::style::kVScroll, 0u);
  EXPECT_NE(edit->style & kit::style::kHScroll, 0u);
}

// Flattens the menu and the status bar into lines of name, colon and text, with items indented by
// two blanks under their parent. One comparison then covers nesting, order and captions. The menu
// and its item have an empty name, which is why their lines begin with the colon.
TEST_F(WindowTest, MenuAndStatusBar) {
  const kit::Element* w = kit::window("win1");
  std::vector<std::string> seen;
  for (int h : w->children) {
    const kit::Element* e = kit::element(h);
    // Keeps only elements that hang directly from the window; deeper ones are reached through
    // their parent in the inner loop.
    if (e->isControl() || e->parent != w->handle) continue;
    seen.push_back(e->name + ":" + e->text);
    for (int c : e->children) {
      const kit::Element* item = kit::element(c);
      seen.push_back("  " + item->name + ":" + item->text);
      if (item->kind == Kind::MenuItem) {
        EXPECT_TRUE(item->action.isBlock());
        // A Windows menu command carries its id in 16 bits, and this range stays within them.
        EXPECT_GE(item->id, 1);
        EXPECT_LE(item->id, 65000);
      }
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{":File", "  :Exit", "StatusBar:", "  STATUSITEM:Ready"}));
}

}  // namespace
