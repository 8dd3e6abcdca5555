// The source lines that the call stack shows while the module calls the
// kit, and the step rows that those lines fall in.
#include <gtest/gtest.h>

#include <map>

#include "calculator/calculator.h"
#include "kit/kit.h"
#include "session.h"

namespace {

std::map<std::string, rt::ProcFn>& originals() {
  static std::map<std::string, rt::ProcFn> m;
  return m;
}
std::vector<std::string>& calls() {
  static std::vector<std::string> v;
  return v;
}
bool recording = false;

// Stands in for a kit procedure: notes the caller and its line, then runs
// the kit's own (DOMETHOD only while the window is being released, which
// would end the test).
rt::Value record(rt::Args& args) {
  std::string name(rt::procName(0));
  if (recording) calls().push_back(std::string(rt::procName(1)) + " " + std::to_string(rt::procLine(1)));
  if (name == "DOMETHOD") return rt::Value();
  return originals().at(name)(args);
}

const char* const kWrapped[] = {"_DEFINEWINDOW", "_DEFINETEXTBOX", "_DEFINEOWNERBUTTON", "_DEFINELABEL",
                                "_DEFINEEDITBOX", "_DEFINEMAINMENU", "_DEFINEMENUPOPUP", "_DEFINEMENUITEM",
                                "_ENDMENUPOPUP", "_ENDMENU", "_BEGINMESSAGEBAR", "_DEFINEITEMMESSAGE",
                                "_ENDMESSAGEBAR", "_ENDWINDOW", "_ACTIVATEWINDOW", "GETPROPERTY",
                                "SETPROPERTY", "DOMETHOD", "ZQ_CALLR", "ZQ_NEWSERVER", "ZQ_NEWCIRCUIT",
                                "ZQ_NEWBRANCH", "ZQ_NRESIS", "ZQ_NEWR", "ZQ_ADDRES"};

// Runs the start and `driver` with the wrapped procedures noting their callers.
std::vector<std::string> callersDuring(std::function<void()> driver, bool fromStart) {
  calctest::prepare();
  originals().clear();
  for (const char* name : kWrapped) originals()[name] = rt::findProcedure(name)->fn;
  for (const char* name : kWrapped) rt::standIn(name, record);
  calls().clear();
  recording = fromStart;
  calctest::runWindow([&] {
    recording = true;
    driver();
    recording = false;
  });
  recording = false;
  return calls();
}

// The step row of the window resistance's map that covers a source line.
std::string stepOf(int line) {
  for (const calculator::StepRow& r : calculator::stepRows())
    if (r.first != 0 && r.first <= line - 47 && line - 47 <= r.last) return r.text;
  return "<none>";
}

TEST(SourceLines, StartAndWindowDefinition) {
  std::vector<std::string> got = callersDuring([] {}, true);
  std::vector<std::string> want = {"MAIN 17", "MAIN 21", "MAIN 22", "MAIN 23", "MAIN 27", "MAIN 29", "MAIN 32",
                                   "MAIN 35", "RUZSLC1 58", "RUZSLC1 65"};
  for (int line = 71; line <= 161; line += 6) want.push_back("RUZSLC1 " + std::to_string(line));
  for (int line : {168, 175, 182, 188, 189, 190, 191, 192, 193, 194, 196, 198, 200, 202, 203})
    want.push_back("RUZSLC1 " + std::to_string(line));
  EXPECT_EQ(got, want);
}

struct HandlerLines {
  const char* name;
  const char* presses;  // before the recorded one
  const char* pressed;
  const char* handler;
  std::vector<std::pair<int, const char*>> lines;  // each with the step row that covers it
};

std::ostream& operator<<(std::ostream& os, const HandlerLines& c) { return os << c.name; }

const HandlerLines kHandlerCases[] = {
    {"Digit", "", "7", "ADDNUM", {{206, "mytext = win1.text1.Value"}, {209, "win1.text1.Value := mytext"}}},
    {"Operator", "7", "+", "ADDSIGN", {{212, "mytext = win1.text1.Value"}, {220, "win1.text1.Value := mytext"}}},
    {"RefusedOperator", "", "+", "ADDSIGN", {{212, "mytext = win1.text1.Value"}}},
    {"Clear", "7", "C", "CLEARALL", {{224, "win1.text1.Value := ''"}}},
    {"Backspace", "7", "B", "BACKSPACE", {{252, "mytext = win1.text1.Value"}, {256, "win1.text1.Value := mytext"}}},
    {"FirstEquals",
     "7/2",
     "=",
     "RESULT",
     {{227, "myout = win1.text1.Value"},
      {234, "myout = win1.text1.Value"},
      {235, "Print text (myout) to Editbox (Edit1) of Window (Win1)"},
      {237, "Print text (myout) to Editbox (Edit1) of Window (Win1)"},
      {243, "Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)"},
      {247, "Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)"},
      {248, "win1.text1.Value := myout"}}},
    {"LaterEquals",
     "1=",
     "=",
     "RESULT",
     {{227, "myout = win1.text1.Value"},
      {234, "myout = win1.text1.Value"},
      {235, "Print text (myout) to Editbox (Edit1) of Window (Win1)"},
      {239, "Print text (myout) to Editbox (Edit1) of Window (Win1)"},
      {243, "Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)"},
      {247, "Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)"},
      {248, "win1.text1.Value := myout"}}},
};

class Handlers : public testing::TestWithParam<HandlerLines> {};

TEST_P(Handlers, CallTheKitFromTheirOwnLines) {
  const HandlerLines& c = GetParam();
  std::vector<std::string> got = callersDuring(
      [&] {
        recording = false;
        calctest::press(c.presses);
        recording = true;
        calctest::press(c.pressed);
      },
      false);
  std::vector<std::string> want;
  for (auto [line, step] : c.lines) {
    want.push_back(std::string(c.handler) + " " + std::to_string(line));
    EXPECT_EQ(stepOf(line), step) << line;
  }
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Handlers, Handlers, testing::ValuesIn(kHandlerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourceLines, ExitReleasesTheWindowFromItsLine) {
  std::vector<std::string> got = callersDuring([] { kit::headless::chooseMenuItem("win1", "Exit"); }, false);
  EXPECT_EQ(got, (std::vector<std::string>{"MYEXIT 259"}));
  EXPECT_EQ(stepOf(259), "win1.Release ( )");
}

// Every line of the window definition lies in the row that describes it.
TEST(SourceLines, WindowStatementsFallInTheirRows) {
  const std::pair<int, const char*> rows[] = {
      {58, "Window Properties"},         {65, "TextBox Properties"},
      {71, "Button Properties"},         {161, "Button Properties"},
      {168, "Label Properties"},         {175, "Label Properties"},
      {182, "Editbox Properties"},       {188, "Button Properties"},
      {189, "START OF MAIN MENU"},       {190, "DEFINE POPUP 'File'"},
      {191, "Define ITEM ( 'Exit' )"},   {192, "END OF POPUP"},
      {193, "END OF MAIN MENU"},         {194, "Define New Statusbar"},
      {196, "Define New StatusItem ( 'Ready' )"}, {198, "End Statusbar"},
      {200, "End Of Window"},            {202, "win1.text1.Enabled := .f."},
      {203, "Activate window"}};
  for (auto [line, step] : rows) EXPECT_EQ(stepOf(line), step) << line;
}

}  // namespace

namespace {

rt::Value noteCaller(rt::Args&) {
  calls().push_back(std::string(rt::procName(1)) + " " + std::to_string(rt::procLine(1)));
  return rt::Value();
}

// Nothing in the program runs these two; called, each calls its one
// procedure by name from its first line.
TEST(SourceLines, StartServerAndWin32EventsCallByName) {
  calctest::prepare();
  for (const char* name : {"ZQ_FIREON", "PROCESSMESSAGES"}) rt::standIn(name, noteCaller);
  calls().clear();
  rt::call("STARTSERVER");
  rt::call("WIN32EVENTS");
  EXPECT_EQ(calls(), (std::vector<std::string>{"STARTSERVER 39", "WIN32EVENTS 43"}));
}

}  // namespace
