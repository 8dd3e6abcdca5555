// The kit's model on the headless back end: definitions, refusals, property
// rules, focus order, dispatch, release, the kit's state and its fatal errors.
#include <unistd.h>

#include <fstream>

#include "kit/internal.h"
#include "support.h"

namespace kittest {
namespace {

using namespace kit::style;
using kit::Kind;

class Model : public KitTest {};

void activate(std::function<void()> driver) {
  kit::headless::setDriver(std::move(driver));
  EXPECT_THROW(rt::call("RUNWIN"), kit::headless::LoopEnded);
}

std::string value(const char* control) { return rt::call("GETPROPERTY", {"win1", control, "Value"}).text(); }

TEST_F(Model, DefinitionsKeepEveryProperty) {
  defineCalcWindow(10, 20, 326, 474);
  const kit::Element* w = kit::window("WIN1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->kind, Kind::Window);
  EXPECT_EQ(w->text, "Calculator");
  EXPECT_EQ((std::vector<int>{w->col, w->row, w->width, w->height}), (std::vector<int>{10, 20, 326, 474}));
  EXPECT_EQ(w->backColor, (kit::Rgb{236, 233, 216}));
  EXPECT_TRUE(w->main);
  EXPECT_EQ(w->icon, "KIVOICON");
  EXPECT_EQ(w->style, kCaption | kSysMenu) << "fixed border, no minimize or maximize box, not yet visible";

  const kit::Element* edit = kit::control("Win1", "EDIT1");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ((std::vector<int>{edit->col, edit->row, edit->width, edit->height}),
            (std::vector<int>{58, 240, 250, 140}));
  EXPECT_EQ(edit->backColor, (kit::Rgb{64, 0, 64}));
  EXPECT_EQ(edit->fontColor, (kit::Rgb{255, 255, 255}));
  EXPECT_EQ(edit->maxLength, 64738);
  EXPECT_EQ(edit->font.name, "Arial");
  EXPECT_EQ(edit->font.size, 9);
  EXPECT_EQ(kit::control("win1", "text1")->maxLength, 255);
  EXPECT_EQ(kit::control("win1", "btnplus")->text, "+");
  EXPECT_EQ(kit::control("win1", "lbl1")->backColor, (kit::Rgb{236, 233, 216}));
  EXPECT_EQ(kit::control("win1", "STATUSITEM")->text, "Ready");
  EXPECT_EQ(kit::control("win1", "STATUSITEM")->parent, kit::control("win1", "StatusBar")->handle);
  EXPECT_EQ(kit::control("win1", "nosuch"), nullptr);
  EXPECT_EQ(kit::control("win2", "edit1"), nullptr);
}

TEST_F(Model, StyleBitsFollowTheProperties) {
  defineCalcWindow();
  struct Case { const char* control; uint32_t style; };
  const Case cases[] = {
      {"text1", kChild | kVisible | kDisabled | kTabStop | kEsAutoHScroll},
      {"btn1", kChild | kVisible | kTabStop | kBsOwnerDraw},
      {"lbl1", kChild | kVisible},
      {"edit1", kChild | kVisible | kTabStop | kEsMultiline | kEsAutoVScroll | kEsReadOnly | kVScroll | kHScroll},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::getStyle(kit::control("win1", c.control)->handle), c.style) << c.control;

  callAt("_DEFINEWINDOW", {{1, "other"}, {7, true}, {8, true}, {9, true}});
  callAt("_DEFINETEXTBOX", {{1, "t"}, {12, true}, {14, true}, {15, true}, {16, true}});
  rt::call("_ENDWINDOW");
  EXPECT_EQ(kit::window("other")->style, kCaption | kSysMenu | kMinimizeBox | kMaximizeBox | kThickFrame);
  EXPECT_EQ(kit::getStyle(kit::control("other", "t")->handle),
            kChild | kVisible | kTabStop | kEsAutoHScroll | kEsUppercase | kEsNumber | kEsPassword | kEsReadOnly);
}

TEST_F(Model, WritingTheStyleWordEnablesAndDisables) {
  defineCalcWindow();
  int text1 = kit::control("win1", "text1")->handle;
  uint32_t before = kit::getStyle(text1);
  EXPECT_EQ(kit::setStyle(text1, before & ~kDisabled), before);
  EXPECT_TRUE(rt::call("GETPROPERTY", {"win1", "text1", "Enabled"}).isTrue());
  EXPECT_EQ(kit::setStyle(999999, 0), 0u);
  EXPECT_EQ(kit::getStyle(999999), 0u);
}

TEST_F(Model, HandlesClientAreaAndScreen) {
  defineCalcWindow(10, 10, 326, 474);
  const kit::Element* w = kit::window("win1");
  EXPECT_EQ(kit::element(w->handle), w);
  const kit::Element* edit = kit::control("win1", "edit1");
  EXPECT_EQ(kit::element(edit->handle), edit);
  EXPECT_EQ(edit->window, w->handle);
  EXPECT_EQ(kit::windowHandles(), std::vector<int>{w->handle});
  // Headless frame: 3 on three sides and a caption of 22; the menu bar takes 20.
  EXPECT_EQ(kit::clientRect(w->handle), (kit::Rect{0, 0, 320, 474 - 22 - 3 - 20}));
  EXPECT_EQ(kit::clientRect(edit->handle), (kit::Rect{0, 0, 250, 140}));
  EXPECT_FALSE(kit::isMinimized(w->handle));
  EXPECT_EQ(kit::screenSize().width, 1024);
  EXPECT_EQ(kit::screenSize().height, 768);
}

TEST_F(Model, MenuItemsGetFreeRandomCommandIds) {
  callAt("_DEFINEWINDOW", {{1, "w"}});
  rt::call("_DEFINEMAINMENU");
  callAt("_DEFINEMENUPOPUP", {{1, "File"}, {2, "filemenu"}});
  for (int i = 0; i < 50; ++i) callAt("_DEFINEMENUITEM", {{1, "Item" + std::to_string(i)}});
  rt::call("_ENDMENUPOPUP");
  rt::call("_ENDMENU");
  rt::call("_ENDWINDOW");
  const kit::Element* w = kit::window("w");
  const kit::Element* popup = kit::control("w", "FILEMENU");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->text, "File");
  ASSERT_EQ(popup->children.size(), 50u);
  std::set<int> ids;
  for (int h : popup->children) {
    const kit::Element* item = kit::element(h);
    EXPECT_EQ(item->kind, Kind::MenuItem);
    EXPECT_GE(item->id, 1);
    EXPECT_LE(item->id, 65000);
    ids.insert(item->id);
  }
  EXPECT_EQ(ids.size(), 50u) << "ids are free: never one another's";
  EXPECT_EQ(w->children.size(), 51u);

  // The same menu again draws other numbers.
  callAt("_DEFINEWINDOW", {{1, "again"}});
  rt::call("_DEFINEMAINMENU");
  callAt("_DEFINEMENUPOPUP", {{1, "File"}, {2, "filemenu"}});
  for (int i = 0; i < 50; ++i) callAt("_DEFINEMENUITEM", {{1, "Item" + std::to_string(i)}});
  rt::call("_ENDMENUPOPUP");
  rt::call("_ENDMENU");
  rt::call("_ENDWINDOW");
  std::vector<int> first, second;
  for (int h : popup->children) first.push_back(kit::element(h)->id);
  for (int h : kit::control("again", "filemenu")->children) second.push_back(kit::element(h)->id);
  EXPECT_NE(first, second) << "drawn at random";
}

// ---- Refusals: the kit's fatal error ----

struct Refusal {
  const char* what;
  std::function<void()> act;
  const char* message;
};

class Refusals : public KitTest, public ::testing::WithParamInterface<int> {};

std::vector<Refusal>& refusals() {
  static std::vector<Refusal> r = {
      {"undefined parent", [] { callAt("_DEFINELABEL", {{1, "l"}, {2, "nowin"}}); }, "Window nowin is not defined"},
      {"control twice",
       [] {
         callAt("_DEFINEWINDOW", {{1, "w"}});
         callAt("_DEFINELABEL", {{1, "Same"}});
         callAt("_DEFINEOWNERBUTTON", {{1, "SAME"}});
       },
       "Control SAME of window w is already defined"},
      {"main twice",
       [] {
         callAt("_DEFINEWINDOW", {{1, "a"}, {11, true}});
         rt::call("_ENDWINDOW");
         callAt("_DEFINEWINDOW", {{1, "b"}, {11, true}});
       },
       "Main window is already defined: a"},
      {"activation while open",
       [] {
         callAt("_DEFINEWINDOW", {{1, "w"}, {11, true}});
         rt::call("_ACTIVATEWINDOW", {rt::makeList({"w"})});
       },
       "Window definition w is not closed"},
      {"activation of an unknown window", [] { rt::call("_ACTIVATEWINDOW", {rt::makeList({"x"})}); },
       "Window x is not defined"},
      {"no window open", [] { callAt("_DEFINETEXTBOX", {{1, "t"}}); }, "No window is being defined for a control"},
  };
  return r;
}

// Runs the refusal two levels down: REFUSING at line 7 called by OUTER at line 3.
Value refuse(rt::Args& a) {
  rt::setLine(7);
  refusals()[static_cast<size_t>(a[1].asInt())].act();
  return {};
}
Value outer(rt::Args& a) {
  rt::setLine(3);
  return rt::call("REFUSING", {a[1]});
}

TEST_P(Refusals, AreTheKitsFatalError) {
  const Refusal& r = refusals()[static_cast<size_t>(GetParam())];
  rt::registerProcedure("REFUSING", refuse);
  rt::registerProcedure("OUTER", outer);
  EXPECT_EXIT(rt::call("OUTER", {N(GetParam())}), ::testing::ExitedWithCode(0), "") << r.what;
  std::string log = recorded();
  std::string expectedReport = std::string("SHOWERROR ") + kit::kVersion + "\\r\\n" + r.message + "\\r\\n\\r\\n";
  EXPECT_NE(log.find(expectedReport), std::string::npos) << log;
  EXPECT_NE(log.find("Called from REFUSING(7)\\r\\nCalled from OUTER(3)\\r\\n U\n"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string("HTML_LINETEXT 7 ") + r.message + "\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Kit, Refusals, ::testing::Range(0, 6));

TEST_F(Model, FatalErrorWritesItsLogEntryThenShowsTheReport) {
  rt::registerProcedure("OUTER", [](rt::Args&) -> Value {
    rt::setLine(12);
    return rt::call("MSGKITERROR", {"Something broke"});
  });
  EXPECT_EXIT(rt::call("OUTER"), ::testing::ExitedWithCode(0), "");
  std::vector<std::string> lines;
  std::istringstream in(recorded());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 8u) << recorded();
  EXPECT_EQ(lines[0], "HTML_ERRORLOG");
  EXPECT_TRUE(lines[1].starts_with("HTML_LINETEXT 7 Date:")) << lines[1];
  EXPECT_EQ(lines[1].size(), std::string("HTML_LINETEXT 7 Date:01/01/27  Time: 06:00:00").size());
  EXPECT_EQ(lines[2], std::string("HTML_LINETEXT 7 Error: ") + kit::kVersion);
  EXPECT_EQ(lines[3], "HTML_LINETEXT 7 Something broke");
  EXPECT_EQ(lines[4], "HTML_LINETEXT 7 Called from OUTER(12)\\r\\n");
  EXPECT_EQ(lines[5], "HTML_LINE 7");
  EXPECT_EQ(lines[6], "HTML_END 7");
  EXPECT_EQ(lines[7], std::string("SHOWERROR ") + kit::kVersion +
                          "\\r\\nSomething broke\\r\\n\\r\\nCalled from OUTER(12)\\r\\n U");
}

// ---- Properties ----

TEST_F(Model, ValueRulesPerKind) {
  defineCalcWindow();
  struct Case { const char* control; std::string set, stored; };
  const Case cases[] = {
      {"text1", "12+3   ", "12+3"},  {"text1", " 7", " 7"},        {"text1", " \t\r\n", ""},
      {"text1", "a\t", "a\t"},       {"edit1", "1+1\r\n---> 2  ", "1+1\r\n---> 2  "},
      {"edit1", "\r\n  ", ""},       {"edit1", "x\r\n", "x\r\n"},
  };
  for (const Case& c : cases) {
    rt::call("SETPROPERTY", {"WIN1", c.control, "VALUE", Value(c.set)});
    EXPECT_EQ(value(c.control), c.stored) << c.control << " [" << c.set << "]";
  }
}

TEST_F(Model, EnabledProperty) {
  defineCalcWindow();
  EXPECT_FALSE(rt::call("GETPROPERTY", {"win1", "Text1", "enabled"}).isTrue());
  EXPECT_TRUE(rt::call("GETPROPERTY", {"win1", "btn1", "Enabled"}).isTrue());
  rt::call("SETPROPERTY", {"win1", "btn1", "Enabled", false});
  EXPECT_TRUE(kit::getStyle(kit::control("win1", "btn1")->handle) & kDisabled);
  EXPECT_TRUE(rt::call("GETPROPERTY", {"win1", "Enabled"}).isTrue()) << "the window's own property";
}

TEST_F(Model, UnknownControlOrPropertyIsFatal) {
  defineCalcWindow();
  EXPECT_EXIT(rt::call("GETPROPERTY", {"win1", "nosuch", "Value"}), ::testing::ExitedWithCode(0), "");
  EXPECT_NE(recorded().find("Control nosuch of window win1 is not defined"), std::string::npos);
  EXPECT_EXIT(rt::call("SETPROPERTY", {"win1", "btn1", "Colour", "red"}), ::testing::ExitedWithCode(0), "");
  EXPECT_NE(recorded().find("Property COLOUR is not supported by btn1"), std::string::npos);
}

// ---- Activation, focus, dispatch ----

TEST_F(Model, FocusStartsOnTheFirstControlThatCanTakeIt) {
  std::vector<std::string> seen;
  activate([&] {
    seen.push_back(kit::headless::focusedControl("win1"));
    for (int i = 0; i < 6; ++i) {
      kit::headless::key("win1", "Tab");
      seen.push_back(kit::headless::focusedControl("win1"));
    }
    kit::headless::key("win1", "Shift+Tab");
    seen.push_back(kit::headless::focusedControl("win1"));
  });
  // text1 is disabled and lbl1 a label: neither takes the focus.
  EXPECT_EQ(seen, (std::vector<std::string>{"btn1", "btn2", "btnplus", "edit1", "btnback", "btn1", "btn2", "btn1"}));
  EXPECT_TRUE(kit::window("win1")->visible());
}

TEST_F(Model, ClickRunsTheActionThroughEventsWithTheFramesOnTheStack) {
  activate([] { kit::headless::click("WIN1", "BtnPlus"); });
  EXPECT_EQ(recorded(), "HANDLER + | RUNWIN@203 _ACTIVATEWINDOW@0 EVENTS@0 {BLOCK}@0 HANDLER@0\n");
}

TEST_F(Model, SpacePressesTheFocusedButtonOnly) {
  activate([] {
    kit::headless::key("win1", "Space");  // btn1
    kit::headless::key("win1", "Tab");
    kit::headless::key("win1", "Tab");
    kit::headless::key("win1", "Tab");    // edit1: no action
    kit::headless::key("win1", "Space");
    kit::headless::key("win1", "Tab");    // btnback
    kit::headless::key("win1", "Space");
  });
  std::string r = recorded();
  EXPECT_EQ(std::count(r.begin(), r.end(), '\n'), 2) << r;
  EXPECT_TRUE(r.starts_with("HANDLER 1 |")) << r;
  EXPECT_NE(r.find("\nHANDLER Back |"), std::string::npos) << r;
}

TEST_F(Model, DisabledButtonTakesNoClick) {
  activate([] {
    rt::call("SETPROPERTY", {"win1", "btn2", "Enabled", false});
    kit::headless::click("win1", "btn2");
    kit::headless::click("win1", "text1");
  });
  EXPECT_EQ(recorded(), "");
}

TEST_F(Model, MenuItemRunsItsAction) {
  activate([] { kit::headless::chooseMenuItem("win1", "Exit"); });
  EXPECT_TRUE(recorded().starts_with("HANDLER Exit | RUNWIN@203 _ACTIVATEWINDOW@0 EVENTS@0 {BLOCK}@0")) << recorded();
}

TEST_F(Model, LoopEndsForTestsOnlyAndNoWaitReturns) {
  defineCalcWindow();
  EXPECT_THROW(rt::call("_ACTIVATEWINDOW", {rt::makeList({"win1"})}), kit::headless::LoopEnded);
  EXPECT_TRUE(rt::call("_ACTIVATEWINDOW", {"win1", true}).isNil());
  EXPECT_TRUE(rt::call("PROCESSMESSAGES").isNil());
}

// ---- Release ----

TEST_F(Model, ReleasingTheMainWindowFreesHotKeysAndFontsClosesTablesAndEndsWithZero) {
  rt::call("INIT");
  rt::List& l = rt::findPublic("_KIT_SYSDATA")->list();
  l.at(3).list().push("HOTKEY");
  l.at(4).list().push(N(55));
  l.at(5).list().push(N(4));
  l.at(6).list().push(N(9));
  rt::standIn("RELEASEHOTKEY", [](rt::Args& a) -> Value {
    record("RELEASEHOTKEY " + std::to_string(a[1].asInt()) + " " + std::to_string(a[2].asInt()));
    return {};
  });
  rt::standIn("_ERASEFONTDEF", [](rt::Args& a) -> Value {
    record("_ERASEFONTDEF " + std::to_string(a[1].asInt()));
    return {};
  });
  activate([] {
    EXPECT_EXIT(rt::call("DOMETHOD", {"Win1", "release"}), ::testing::ExitedWithCode(0), "");
  });
  EXPECT_TRUE(recorded().ends_with("_ERASEFONTDEF 1\nRELEASEHOTKEY 4 9\nDBCLOSEALL\n")) << recorded();
}

TEST_F(Model, ReleasingAnotherWindowKeepsTheDefaultFont) {
  rt::call("INIT");
  callAt("_DEFINEWINDOW", {{1, "second"}});
  rt::call("_ENDWINDOW");
  rt::List& l = rt::findPublic("_KIT_SYSDATA")->list();
  EXPECT_NE(l.at(4).list().at(1).asInt(), kit::window("second")->handle) << "a handle is never given twice";
  rt::call("DOMETHOD", {"second", "Release"});
  EXPECT_EQ(l.at(3).list().at(1).text(), "FONT");
}

TEST_F(Model, CloseBoxOfTheMainWindowEndsTooEvenWithoutTheTableLayer) {
  rt::resetForTests();
  kit::registerModule();
  registerAbove(false);
  activate([] { EXPECT_EXIT(kit::headless::closeBox("win1"), ::testing::ExitedWithCode(0), ""); });
  EXPECT_EQ(recorded().find("DBCLOSEALL"), std::string::npos);
}

TEST_F(Model, ReleasingAnotherWindowKeepsTheProgram) {
  defineCalcWindow();
  callAt("_DEFINEWINDOW", {{1, "second"}});
  callAt("_DEFINELABEL", {{1, "l"}});
  rt::call("_ENDWINDOW");
  rt::call("_ACTIVATEWINDOW", {rt::makeList({"win1", "second"}), true});
  int label = kit::control("second", "l")->handle;
  rt::call("DOMETHOD", {"second", "Release"});
  EXPECT_EQ(kit::window("second"), nullptr);
  EXPECT_EQ(kit::element(label), nullptr);
  EXPECT_NE(kit::window("win1"), nullptr);
}

// ---- The kit's state and process services ----

TEST_F(Model, InitCreatesTheStateAndSetsTheLogPathByName) {
  rt::call("INIT");
  EXPECT_EQ(recorded(), "_SETERRORLOGFILE[]\n");
  Value* s = rt::findPublic("_KIT_SYSDATA");
  ASSERT_TRUE(s && s->isList());
  rt::List& l = s->list();
  EXPECT_EQ(l.at(1).text(), "/logs/ErrorLog.htm");
  EXPECT_TRUE(l.at(2).isTrue());
  EXPECT_EQ(l.at(3).list().size(), 1u);
  EXPECT_EQ(l.at(3).list().at(1).text(), "FONT");
  defineCalcWindow();
  size_t n = l.at(3).list().size();
  EXPECT_EQ(n, 1u + kit::window("win1")->children.size() + 1u) << "one slot per element";
  for (int c = 4; c <= 6; ++c) EXPECT_EQ(l.at(static_cast<size_t>(c)).list().size(), n);
  EXPECT_EQ(l.at(3).list().at(2).text(), "WINDOW");
  EXPECT_EQ(l.at(4).list().at(2).asInt(), kit::window("win1")->handle);
  EXPECT_EQ(l.at(5).list().at(3).asInt(), kit::window("win1")->handle) << "parent column";
}

TEST_F(Model, EraseFontDefAndReleaseHotKeyFreeTheirSlots) {
  rt::call("INIT");
  rt::List& l = rt::findPublic("_KIT_SYSDATA")->list();
  l.at(3).list().push("HOTKEY");
  l.at(4).list().push(N(55));
  l.at(5).list().push(N(4));
  l.at(6).list().push(N(9));
  EXPECT_FALSE(rt::call("RELEASEHOTKEY", {N(4), N(8)}).isTrue());
  EXPECT_TRUE(rt::call("RELEASEHOTKEY", {N(4), N(9)}).isTrue());
  EXPECT_EQ(l.at(3).list().at(2).text(), "");
  EXPECT_FALSE(rt::call("_ERASEFONTDEF", {N(2)}).isTrue()) << "no font there any more";
  EXPECT_TRUE(rt::call("_ERASEFONTDEF", {N(1)}).isTrue());
  EXPECT_EQ(l.at(3).list().at(1).text(), "");
  EXPECT_EQ(l.at(4).list().at(1).asInt(), 0);
}

TEST_F(Model, InitOfTheModuleKeepsTheStateThatErrorsysMade) {
  rt::call("INIT");
  rt::findPublic("_KIT_SYSDATA")->list().at(1) = Value("kept");
  rt::call("INIT_KIT$");
  EXPECT_EQ(rt::findPublic("_KIT_SYSDATA")->list().at(1).text(), "kept");
}

TEST_F(Model, MsgStopIsRecordedAndLogged) {
  std::string log = (dir / "boxes.txt").string();
  kit::headless::setBoxLogPath(log);
  rt::call("MSGSTOP", {"Line one\r\nLine two", "Runtime Error", Value(), false});
  rt::call("MSGSTOP", {"no title"});
  ASSERT_EQ(kit::headless::boxes().size(), 2u);
  EXPECT_EQ(kit::headless::boxes()[0].title, "Runtime Error");
  EXPECT_EQ(kit::headless::boxes()[0].text, "Line one\r\nLine two");
  EXPECT_EQ(kit::headless::boxes()[1].title, "Error");
  EXPECT_EQ(rt::readFile(log), "Runtime Error\nLine one\r\nLine two\nError\nno title\n");
}

TEST_F(Model, ExecutablePathAndFolder) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  std::string exe(buf, static_cast<size_t>(n));
  EXPECT_EQ(rt::call("GETEXEFILENAME").text(), exe);
  struct Case { const char* path; const char* folder; };
  const Case cases[] = {{"/opt/calc/bin/calc", "/opt/calc/bin"}, {"/calc", ""}, {"calc", "ca"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(rt::call("CFILEPATH", {c.path}).text(), c.folder) << c.path;
}

TEST_F(Model, ExitProcessEndsWithTheCode) {
  EXPECT_EXIT(rt::call("EXITPROCESS", {N(3)}), ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace kittest
