// The source lines that the call stack shows while the module calls the
// kit, and the step rows that those lines fall in.
#include <gtest/gtest.h>

#include <map>

#include "calculator/lines.h"
#include "kit/kit.h"
#include "session.h"

namespace {

using calculator::Line;

std::map<std::string, rt::ProcFn>& originals() {
  static std::map<std::string, rt::ProcFn> m;
  return m;
}
// The notes in order of call, one string each. The list lives as long as the test program, so
// whoever records must clear it first.
std::vector<std::string>& calls() {
  static std::vector<std::string> v;
  return v;
}
// Switches the noting only. While it is false, record still passes calls on, so the program
// behaves the same.
bool recording = false;

// Stands in for a kit procedure: notes the caller and its line, then runs
// the kit's own (DOMETHOD only while the window is being released, which
// would end the test).
rt::Value record(rt::Args& args) {
  // One function stands in for all the wrapped names, so it asks the call stack which one is
  // running. Level 0 is the wrapped procedure itself, level 1 the code that called it.
  std::string name(rt::procName(0));
  // Noted before the call is passed on, so a caller's note comes ahead of the notes of anything
  // that its call sets off. A digit press, for example, notes "ADDNUM 206" and then "ADDNUM 209".
  if (recording) calls().push_back(std::string(rt::procName(1)) + " " + std::to_string(rt::procLine(1)));
  if (name == "DOMETHOD") return rt::Value();
  return originals().at(name)(args);
}

// Only calls to these procedures leave notes. The tests compare whole lists, so a name added here
// can add notes that their expected lists must then include.
const char* const kWrapped[] = {"_DEFINEWINDOW", "_DEFINETEXTBOX", "_DEFINEOWNERBUTTON", "_DEFINELABEL",
                                "_DEFINEEDITBOX", "_DEFINEMAINMENU", "_DEFINEMENUPOPUP", "_DEFINEMENUITEM",
                                "_ENDMENUPOPUP", "_ENDMENU", "_BEGINMESSAGEBAR", "_DEFINEITEMMESSAGE",
                                "_ENDMESSAGEBAR", "_ENDWINDOW", "_ACTIVATEWINDOW", "GETPROPERTY",
                                "SETPROPERTY", "DOMETHOD", "ZQ_CALLR", "ZQ_NEWSERVER", "ZQ_NEWCIRCUIT",
                                "ZQ_NEWBRANCH", "ZQ_NRESIS", "ZQ_NEWR", "ZQ_ADDRES"};

// Runs the start and `driver` with the wrapped procedures noting their callers.
std::vector<std::string> callersDuring(std::function<void()> driver, bool fromStart) {
  // prepare comes first because the loops below need every wrapped name to be registered.
  calctest::prepare();
  originals().clear();
  for (const char* name : kWrapped) originals()[name] = rt::findProcedure(name)->fn;
  for (const char* name : kWrapped) rt::standIn(name, record);
  calls().clear();
  // With fromStart the calls of the program's start and of the window definition are noted too;
  // without it noting begins with the driver.
  recording = fromStart;
  calctest::runWindow([&] {
    recording = true;
    driver();
    // Turned off as soon as the driver is done, so that calls made while the window ends leave no
    // notes.
    recording = false;
  });
  // Covers a run that returns without having reached the driver, which would otherwise leave the
  // switch on for the next test.
  recording = false;
  return calls();
}

// What the recording notes for a call from `proc` at the statement `l`.
std::string caller(const char* proc, Line l) {
  // Must build the same text as record: caller("ADDNUM", Line::AddNumRead) is "ADDNUM 206".
  return std::string(proc) + " " + std::to_string(calculator::sourceLine(l));
}

// The step row of the window resistance's map that covers a statement.
std::string stepOf(Line l) {
  const int relative = calculator::sourceLine(l) - calculator::kStepOffset;
  for (const calculator::StepRow& r : calculator::stepRows())
    if (r.first != 0 && r.first <= relative && relative <= r.last) return r.text;
  // Matches no expected step text, so a line outside the rows fails with a readable message.
  return "<none>";
}

// The lines that the application's text gives its statements; every other
// test names them.
TEST(SourceLines, AreTheApplicationsOwn) {
  const std::pair<Line, int> kLines[] = {
      {Line::NewServer, 17}, {Line::DataSection, 19}, {Line::WiringSection, 20}, {Line::NewCircuit, 21},
      {Line::NewBranch, 22}, {Line::NewResistance, 23}, {Line::VetoSection, 24}, {Line::BindEvents, 27},
      {Line::AddIdle, 29}, {Line::BindWindow, 32}, {Line::CallWindow, 35}, {Line::MainEnd, 36},
      {Line::FireOn, 39}, {Line::StartServerEnd, 40}, {Line::ProcessMessages, 43}, {Line::Win32EventsEnd, 44},
      {Line::DefineWindow, 58}, {Line::DefineText1, 65}, {Line::Btn1, 71}, {Line::Btn2, 77}, {Line::Btn3, 83},
      {Line::Btn4, 89}, {Line::Btn5, 95}, {Line::Btn6, 101}, {Line::Btn7, 107}, {Line::Btn8, 113},
      {Line::Btn9, 119}, {Line::Btn0, 125}, {Line::BtnPlus, 131}, {Line::BtnMin, 137}, {Line::BtnMul, 143},
      {Line::BtnDiv, 149}, {Line::BtnEqual, 155}, {Line::BtnClear, 161}, {Line::DefineLbl1, 168},
      {Line::DefineLbl2, 175}, {Line::DefineEdit1, 182}, {Line::BtnBackspace, 188}, {Line::MainMenu, 189},
      {Line::MenuPopup, 190}, {Line::MenuItem, 191}, {Line::EndMenuPopup, 192}, {Line::EndMenu, 193},
      {Line::MessageBar, 194}, {Line::ItemMessage, 196}, {Line::EndMessageBar, 198}, {Line::EndWindow, 200},
      {Line::DisableInput, 202}, {Line::Activate, 203},
      {Line::AddNumRead, 206}, {Line::AddNumTrim, 207}, {Line::AddNumAppend, 208}, {Line::AddNumStore, 209},
      {Line::AddNumEnd, 210},
      {Line::AddSignRead, 212}, {Line::AddSignTrim, 213}, {Line::AddSignIfEmpty, 214}, {Line::AddSignReturn, 215},
      {Line::AddSignLast, 217}, {Line::AddSignIfOperator, 218}, {Line::AddSignAppend, 219},
      {Line::AddSignStore, 220}, {Line::AddSignEnd, 222},
      {Line::ClearStore, 224}, {Line::ClearEnd, 225},
      {Line::ResultRead, 227}, {Line::ResultTrim, 228}, {Line::ResultIfEmpty, 229}, {Line::ResultReturn, 230},
      {Line::ResultLast, 232}, {Line::ResultIfOperator, 233}, {Line::ResultReadAgain, 234},
      {Line::PrintExpressionRead, 235}, {Line::PrintExpressionTest, 236}, {Line::PrintExpressionFirst, 237},
      {Line::PrintExpressionJoin, 239}, {Line::ResultEval, 240}, {Line::ResultStr, 241},
      {Line::ResultTrimValue, 242}, {Line::PrintResultRead, 243}, {Line::PrintResultTest, 244},
      {Line::PrintResultFirst, 245}, {Line::PrintResultJoin, 247}, {Line::ResultStore, 248},
      {Line::ResultEnd, 250},
      {Line::BackspaceRead, 252}, {Line::BackspaceTrim, 253}, {Line::BackspaceCount, 254},
      {Line::BackspaceLeft, 255}, {Line::BackspaceStore, 256}, {Line::BackspaceEnd, 257},
      {Line::Release, 259}, {Line::MyExitEnd, 260},
      {Line::On, 266}, {Line::StepResource, 267}, {Line::StepGoal, 268}, {Line::RegisterSteps, 269},
      {Line::InitEnd, 429}};
  // Ties the table to the enumeration: a Line added without an entry here stops the test before
  // the numbers are compared.
  ASSERT_EQ(std::size(kLines), static_cast<size_t>(calculator::kLineCount));
  for (auto [line, number] : kLines) EXPECT_EQ(calculator::sourceLine(line), number) << static_cast<int>(line);
  EXPECT_EQ(calculator::kStepOffset, 47);
}

TEST(SourceLines, StartAndWindowDefinition) {
  // The driver does nothing, so the notes come from the start and the window definition alone.
  std::vector<std::string> got = callersDuring([] {}, true);
  std::vector<std::string> want;
  // These are the lines at which MAIN calls a wrapped procedure. Others from the table above, such
  // as DataSection, leave no note and so are not listed.
  for (Line l : {Line::NewServer, Line::NewCircuit, Line::NewBranch, Line::NewResistance, Line::BindEvents,
                 Line::AddIdle, Line::BindWindow, Line::CallWindow})
    want.push_back(caller("MAIN", l));
  // The window's own calls follow MAIN's last one, CallWindow, since record notes a call before it
  // runs it. The order is that of the definition, from DefineWindow to Activate.
  for (Line l : {Line::DefineWindow, Line::DefineText1, Line::Btn1, Line::Btn2, Line::Btn3, Line::Btn4, Line::Btn5,
                 Line::Btn6, Line::Btn7, Line::Btn8, Line::Btn9, Line::Btn0, Line::BtnPlus, Line::BtnMin,
                 Line::BtnMul, Line::BtnDiv, Line::BtnEqual, Line::BtnClear, Line::DefineLbl1, Line::DefineLbl2,
                 Line::DefineEdit1, Line::BtnBackspace, Line::MainMenu, Line::MenuPopup, Line::MenuItem,
                 Line::EndMenuPopup, Line::EndMenu, Line::MessageBar, Line::ItemMessage, Line::EndMessageBar,
                 Line::EndWindow, Line::DisableInput, Line::Activate})
    want.push_back(caller("RUZSLC1", l));
  EXPECT_EQ(got, want);
}

struct HandlerLines {
  const char* name;
  // Brings the input and the history into the state that the case needs; these presses leave no
  // notes.
  const char* presses;  // before the recorded one
  const char* pressed;
  const char* handler;
  // In order of execution, and only the statements that call a wrapped procedure: trimming or
  // testing the text, as at AddNumTrim, leaves no note.
  std::vector<std::pair<Line, const char*>> lines;  // each with the step row that covers it
};

std::ostream& operator<<(std::ostream& os, const HandlerLines& c) { return os << c.name; }

// The cases choose the branch through the state before the recorded press. An operator on empty
// input is refused after the read, so no store line follows. With an empty history "=" prints the
// expression through PrintExpressionFirst; after "1=" there is text already, so it goes through
// PrintExpressionJoin. The result joins in both cases, because the expression has just been
// printed.
const HandlerLines kHandlerCases[] = {
    {"Digit", "", "7", "ADDNUM",
     {{Line::AddNumRead, "mytext = win1.text1.Value"}, {Line::AddNumStore, "win1.text1.Value := mytext"}}},
    {"Operator", "7", "+", "ADDSIGN",
     {{Line::AddSignRead, "mytext = win1.text1.Value"}, {Line::AddSignStore, "win1.text1.Value := mytext"}}},
    {"RefusedOperator", "", "+", "ADDSIGN", {{Line::AddSignRead, "mytext = win1.text1.Value"}}},
    {"Clear", "7", "C", "CLEARALL", {{Line::ClearStore, "win1.text1.Value := ''"}}},
    {"Backspace", "7", "B", "BACKSPACE",
     {{Line::BackspaceRead, "mytext = win1.text1.Value"}, {Line::BackspaceStore, "win1.text1.Value := mytext"}}},
    {"FirstEquals",
     "7/2",
     "=",
     "RESULT",
     {{Line::ResultRead, "myout = win1.text1.Value"},
      {Line::ResultReadAgain, "myout = win1.text1.Value"},
      {Line::PrintExpressionRead, "Print text (myout) to Editbox (Edit1) of Window (Win1)"},
      {Line::PrintExpressionFirst, "Print text (myout) to Editbox (Edit1) of Window (Win1)"},
      {Line::PrintResultRead, "Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)"},
      {Line::PrintResultJoin, "Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)"},
      {Line::ResultStore, "win1.text1.Value := myout"}}},
    {"LaterEquals",
     "1=",
     "=",
     "RESULT",
     {{Line::ResultRead, "myout = win1.text1.Value"},
      {Line::ResultReadAgain, "myout = win1.text1.Value"},
      {Line::PrintExpressionRead, "Print text (myout) to Editbox (Edit1) of Window (Win1)"},
      {Line::PrintExpressionJoin, "Print text (myout) to Editbox (Edit1) of Window (Win1)"},
      {Line::PrintResultRead, "Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)"},
      {Line::PrintResultJoin, "Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)"},
      {Line::ResultStore, "win1.text1.Value := myout"}}},
};

class Handlers : public testing::TestWithParam<HandlerLines> {};

TEST_P(Handlers, CallTheKitFromTheirOwnLines) {
  const HandlerLines& c = GetParam();
  std::vector<std::string> got = callersDuring(
      [&] {
        // callersDuring has switched noting on just before it calls this driver, so it must go off
        // for the preparing presses and on again for the one under test.
        recording = false;
        calctest::press(c.presses);
        recording = true;
        calctest::press(c.pressed);
      },
      false);
  std::vector<std::string> want;
  for (auto [line, step] : c.lines) {
    want.push_back(caller(c.handler, line));
    // Checks the step map separately from the recording: the statement's line must also fall in
    // the row with this text.
    EXPECT_EQ(stepOf(line), step) << calculator::sourceLine(line);
  }
  // Compares the whole list, so an extra call, a missing one or a changed order fails as well as a
  // wrong line.
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Handlers, Handlers, testing::ValuesIn(kHandlerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourceLines, ExitReleasesTheWindowFromItsLine) {
  // record notes the DOMETHOD call but does not run it, so the window is not released and the
  // driver returns normally. The single expected note also shows that MYEXIT makes no other
  // wrapped call.
  std::vector<std::string> got = callersDuring([] { kit::headless::chooseMenuItem("win1", "Exit"); }, false);
  EXPECT_EQ(got, (std::vector<std::string>{caller("MYEXIT", Line::Release)}));
  EXPECT_EQ(stepOf(Line::Release), "win1.Release ( )");
}

// Every line of the window definition lies in the row that describes it.
TEST(SourceLines, WindowStatementsFallInTheirRows) {
  // The menu lines are the strictest part: 190, 191 and 192 become 143, 144 and 145 and each needs
  // a different text, so a row boundary or an offset that is wrong by one shows up here.
  const std::pair<Line, const char*> rows[] = {
      {Line::DefineWindow, "Window Properties"},
      {Line::DefineText1, "TextBox Properties"},
      {Line::Btn1, "Button Properties"},
      {Line::BtnClear, "Button Properties"},
      {Line::DefineLbl1, "Label Properties"},
      {Line::DefineLbl2, "Label Properties"},
      {Line::DefineEdit1, "Editbox Properties"},
      {Line::BtnBackspace, "Button Properties"},
      {Line::MainMenu, "START OF MAIN MENU"},
      {Line::MenuPopup, "DEFINE POPUP 'File'"},
      {Line::MenuItem, "Define ITEM ( 'Exit' )"},
      {Line::EndMenuPopup, "END OF POPUP"},
      {Line::EndMenu, "END OF MAIN MENU"},
      {Line::MessageBar, "Define New Statusbar"},
      {Line::ItemMessage, "Define New StatusItem ( 'Ready' )"},
      {Line::EndMessageBar, "End Statusbar"},
      {Line::EndWindow, "End Of Window"},
      {Line::DisableInput, "win1.text1.Enabled := .f."},
      {Line::Activate, "Activate window"}};
  for (auto [line, step] : rows) EXPECT_EQ(stepOf(line), step) << calculator::sourceLine(line);
}

}  // namespace

namespace {

// Unlike record, this ignores the recording switch and passes nothing on, so neither the firing
// loop nor the message processing starts.
rt::Value noteCaller(rt::Args&) {
  calls().push_back(std::string(rt::procName(1)) + " " + std::to_string(rt::procLine(1)));
  return rt::Value();
}

// Nothing in the program runs these two; called, each calls its one
// procedure by name from its first line.
TEST(SourceLines, StartServerAndWin32EventsCallByName) {
  calctest::prepare();
  for (const char* name : {"ZQ_FIREON", "PROCESSMESSAGES"}) rt::standIn(name, noteCaller);
  // The list is shared with the tests above and may still hold their notes.
  calls().clear();
  rt::call("STARTSERVER");
  rt::call("WIN32EVENTS");
  // The notes follow the two calls above: "STARTSERVER 39", then "WIN32EVENTS 43".
  EXPECT_EQ(calls(), (std::vector<std::string>{caller("STARTSERVER", Line::FireOn),
                                               caller("WIN32EVENTS", Line::ProcessMessages)}));
}

}  // namespace
