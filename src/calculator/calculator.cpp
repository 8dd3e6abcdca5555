// The application module "MAIN": start procedure, window resistance and the
// button handlers. Every statement sets its source line (lines.h) before it
// runs, so that the call stack (and with it the error report) shows where it
// stands.
#include "calculator/calculator.h"
#include "calculator/lines.h"

#include <string_view>
#include "kit/names.h"
#include "zqlib/names.h"

namespace calculator {

using rt::Value;

namespace {

// Shorthand for the integer arguments the kit and library calls take.
Value num(int64_t v) { return Value::integer(v); }

Value rgb(int r, int g, int b) { return rt::makeList({num(r), num(g), num(b)}); }

// A button's action: a block of code calling the handler by name.
Value action(std::string_view handler, std::string_view arg = {}) {
  // The block keeps two views, not copies, so the text behind `handler` and `arg` must outlive the
  // button or menu item. The callers here pass literals or pointers from the constexpr tables,
  // which last for the whole run. An empty `arg` means a call with no argument at all; otherwise
  // the handler finds it as args[1].
  return Value::block("{BLOCK}", [handler, arg](rt::Args&) {
    return arg.empty() ? rt::call(handler) : rt::call(handler, {Value(arg)});
  });
}

// One button as data: what it shows, where it stands, which procedure a press calls and which
// source line its definition reports. `handler` has to match a name in kProcs, because it is
// looked up as text.
struct ButtonDef {
  const char* name;
  const char* caption;
  int col, row, width;
  const char* handler;
  const char* arg;
  Line line;
};

// The order is the order of definition, and it follows the Btn1 to BtnClear entries of the Line
// enum, so the reported lines rise as the window is built. An empty `arg`, as for RESULT and
// CLEARALL, makes action() call the handler without arguments.
constexpr ButtonDef kButtons[] = {
    {"btn1", "1", 55, 106, 40, "ADDNUM", "1", Line::Btn1},
    {"btn2", "2", 109, 106, 40, "ADDNUM", "2", Line::Btn2},
    {"btn3", "3", 163, 106, 40, "ADDNUM", "3", Line::Btn3},
    {"btn4", "4", 55, 156, 40, "ADDNUM", "4", Line::Btn4},
    {"btn5", "5", 109, 156, 40, "ADDNUM", "5", Line::Btn5},
    {"btn6", "6", 163, 156, 40, "ADDNUM", "6", Line::Btn6},
    {"btn7", "7", 55, 199, 40, "ADDNUM", "7", Line::Btn7},
    {"btn8", "8", 109, 199, 40, "ADDNUM", "8", Line::Btn8},
    {"btn9", "9", 163, 199, 40, "ADDNUM", "9", Line::Btn9},
    {"btn0", "0", 213, 199, 40, "ADDNUM", "0", Line::Btn0},
    {"btnplus", "+", 265, 60, 40, "ADDSIGN", "+", Line::BtnPlus},
    {"btnmin", "-", 265, 106, 40, "ADDSIGN", "-", Line::BtnMin},
    {"btnmul", "*", 265, 158, 40, "ADDSIGN", "*", Line::BtnMul},
    {"btndiv", "/", 265, 199, 40, "ADDSIGN", "/", Line::BtnDiv},
    {"btnequal", "=", 265, 15, 40, "RESULT", "", Line::BtnEqual},
    {"btnclear", "Clear", 163, 60, 40, "CLEARALL", "", Line::BtnClear},
};
// Kept out of kButtons because RUZSLC1 defines it later, after the labels and the history box,
// where the layout in lines.h places its line.
constexpr ButtonDef kBackspace = {"btnbackspace", "Backspace", 56, 60, 92, "BACKSPACE", "", Line::BtnBackspace};

// The arguments are positional: the empty Value() holds its slot open, and dropping one would
// shift all that follow.
void defineButton(const ButtonDef& b) {
  setLine(b.line);
  rt::call(kit::name::kDefineOwnerButton,
           {b.name, Value(), num(b.col), num(b.row), b.caption, action(b.handler, b.arg), num(b.width),
            num(30), "", "Arial", num(9), false, false, false, false, false, false});
}

void defineLabel(const char* name, const char* caption, int row, Line line) {
  setLine(line);
  rt::call(kit::name::kDefineLabel, {name, Value(), num(10), num(row), caption, num(40), num(20), "Arial", num(9),
                            false, false, false, false, rgb(236, 233, 216), rgb(0, 0, 0), false, false,
                            false, Value()});
}

// A value that is not text comes back as an empty string, so the handlers have just one empty case
// to test.
std::string getValue(std::string_view control) {
  Value v = rt::call(kit::name::kGetProperty, {"win1", control, "Value"});
  return v.isText() ? std::move(v.text()) : std::string();
}

void setInput(std::string text) { rt::call(kit::name::kSetProperty, {"win1", "text1", "Value", std::move(text)}); }

// An empty string is not an operator, so callers that care about empty input test for it first.
bool isOperator(std::string_view c) { return c == "+" || c == "-" || c == "*" || c == "/"; }

// The lines of one append to the history: the read, the test, the history's
// first line and the join.
struct PrintLines {
  // RESULT appends to the history twice from different places in the module's text. The shared
  // helper therefore takes its four lines as data, and the call stack still tells the two appends
  // apart.
  Line read, test, first, join;
};
constexpr PrintLines kPrintExpression = {Line::PrintExpressionRead, Line::PrintExpressionTest,
                                         Line::PrintExpressionFirst, Line::PrintExpressionJoin};
constexpr PrintLines kPrintResult = {Line::PrintResultRead, Line::PrintResultTest, Line::PrintResultFirst,
                                     Line::PrintResultJoin};

// Adds a line to the history box, which holds its lines separated by CR LF
// and none after the last.
void printToHistory(const std::string& text, const PrintLines& lines) {
  setLine(lines.read);
  std::string history = getValue("Edit1");
  setLine(lines.test);
  // The first text replaces an empty-looking history instead of being joined to it, which keeps a
  // CR LF from leading the box. With "1+2" already there, adding "---> 3" gives "1+2", CR LF,
  // "---> 3": 3 + 2 + 6 = 11 characters, the size reserved below.
  if (rt::emptyLooking(history)) {
    setLine(lines.first);
    rt::call(kit::name::kSetProperty, {"win1", "Edit1", "VALUE", text});
  } else {
    setLine(lines.join);
    // Joined in one buffer of the final size, then moved to the kit.
    history.reserve(history.size() + 2 + text.size());
    history += "\r\n";
    history += text;
    rt::call(kit::name::kSetProperty, {"win1", "Edit1", "VALUE", std::move(history)});
  }
}

// The flags go through three stages: 1, 1, 1, then 4, 3, 2, then ZQ_FLAG3 alone to 3. The circuit,
// branch and resistance calls run while 4, 3, 2 stand, so moving an assignment across them changes
// what the library can read.
Value MAIN(rt::Args&) {
  setLine(Line::NewServer);
  rt::call(zqlib::name::kNewServer, {"Server1", "Slave", "000"});
  setLine(Line::DataSection);
  rt::assign("ZQ_FLAG3", num(1));
  rt::assign("ZQ_FLAG", num(1));
  rt::assign("ZQ_FLAG2", num(1));
  setLine(Line::WiringSection);
  rt::assign("ZQ_FLAG", num(4));
  rt::assign("ZQ_FLAG2", num(3));
  rt::assign("ZQ_FLAG3", num(2));
  setLine(Line::NewCircuit);
  rt::call(zqlib::name::kNewCircuit, {"Main"});
  setLine(Line::NewBranch);
  rt::call(zqlib::name::kNewBranch, {"Main"});
  setLine(Line::NewResistance);
  rt::call(zqlib::name::kNResis, {"Main"});
  setLine(Line::VetoSection);
  rt::assign("ZQ_FLAG3", num(3));
  setLine(Line::BindEvents);
  // Binds a call expression to a name. The next call refers to that name, so the binding has to
  // come first; the window below follows the same pattern with kWindowAddress.
  rt::call(zqlib::name::kNewR, {"WIN32EVENTS()", "WIN32EVENTS"});
  setLine(Line::AddIdle);
  rt::call(zqlib::name::kAddRes, {"WIN32EVENTS"});
  setLine(Line::BindWindow);
  rt::call(zqlib::name::kNewR, {"RUZSLC1()", kWindowAddress});
  setLine(Line::CallWindow);
  // The address is the same constant under which INIT_MAIN$ registers the step map, which ties the
  // running window to its rows.
  rt::call(zqlib::name::kCallR, {kWindowAddress});
  setLine(Line::MainEnd);
  return Value();
}

Value STARTSERVER(rt::Args&) {
  setLine(Line::FireOn);
  rt::call(zqlib::name::kFireOn);
  setLine(Line::StartServerEnd);
  return Value();
}

Value WIN32EVENTS(rt::Args&) {
  setLine(Line::ProcessMessages);
  rt::call(kit::name::kProcessMessages);
  setLine(Line::Win32EventsEnd);
  return Value();
}

// Builds the window from the outside in: controls, menu and message bar are all defined between
// the window's definition and kEndWindow, and each menu or bar is ended before the next part
// begins. Properties are set after the window is ended, and activation comes last.
Value RUZSLC1(rt::Args&) {
  setLine(Line::DefineWindow);
  rt::call(kit::name::kDefineWindow, {"win1", "Calculator", num(10), num(10), num(326), num(474), false, false, false,
                             rgb(236, 233, 216), true, "KIVOICON"});
  setLine(Line::DefineText1);
  rt::call(kit::name::kDefineTextBox, {"text1", Value(), num(58), num(14), num(200), num(30), Value(), "Arial", num(9),
                              Value(), Value(), false, false, false, false, false, rgb(255, 255, 255),
                              rgb(0, 0, 0), false, false, false, false});
  for (const ButtonDef& b : kButtons) defineButton(b);
  defineLabel("lbl1", "Input", 20, Line::DefineLbl1);
  defineLabel("lbl2", "History", 240, Line::DefineLbl2);
  setLine(Line::DefineEdit1);
  rt::call(kit::name::kDefineEditBox, {"edit1", Value(), num(58), num(240), num(250), num(140), Value(), "Arial", num(9),
                              Value(), Value(), true, rgb(64, 0, 64), rgb(255, 255, 255), true, true, false,
                              false, false, false});
  defineButton(kBackspace);
  setLine(Line::MainMenu);
  rt::call(kit::name::kDefineMainMenu);
  setLine(Line::MenuPopup);
  rt::call(kit::name::kDefineMenuPopup, {"File", Value()});
  setLine(Line::MenuItem);
  rt::call(kit::name::kDefineMenuItem, {"Exit", action("MYEXIT"), Value(), Value(), false, false, Value(), Value(), Value()});
  setLine(Line::EndMenuPopup);
  rt::call(kit::name::kEndMenuPopup);
  setLine(Line::EndMenu);
  rt::call(kit::name::kEndMenu);
  setLine(Line::MessageBar);
  rt::call(kit::name::kBeginMessageBar, {"StatusBar", false, Value()});
  setLine(Line::ItemMessage);
  rt::call(kit::name::kDefineItemMessage, {"STATUSITEM", num(0), num(0), "Ready", Value(), Value(), num(0), Value()});
  setLine(Line::EndMessageBar);
  rt::call(kit::name::kEndMessageBar);
  setLine(Line::EndWindow);
  rt::call(kit::name::kEndWindow);
  setLine(Line::DisableInput);
  // With the box disabled, its text is changed through setInput by the handlers.
  rt::call(kit::name::kSetProperty, {"win1", "text1", "Enabled", false});
  setLine(Line::Activate);
  rt::call(kit::name::kActivateWindow, {rt::makeList({"win1"}), false});
  return Value();
}

// The old text is trimmed before the digit is added, so no blank can end up inside a number: " 12
// " and "3" give "123". A result left by RESULT is extended in the same way.
Value ADDNUM(rt::Args& args) {
  const Value& digit = args[1];
  setLine(Line::AddNumRead);
  std::string mytext = getValue("text1");
  setLine(Line::AddNumTrim);
  mytext = rt::allTrim(mytext);
  setLine(Line::AddNumAppend);
  mytext += digit.textOrEmpty();
  setLine(Line::AddNumStore);
  setInput(mytext);
  setLine(Line::AddNumEnd);
  return Value();
}

// Adds the sign only to a text that is not empty and does not already end in an operator. "12"
// with "+" becomes "12+"; pressing "*" then changes nothing, so the first sign stays.
Value ADDSIGN(rt::Args& args) {
  const Value& sign = args[1];
  setLine(Line::AddSignRead);
  std::string mytext = getValue("text1");
  setLine(Line::AddSignTrim);
  mytext = rt::allTrim(mytext);
  setLine(Line::AddSignIfEmpty);
  if (mytext.empty()) {
    setLine(Line::AddSignReturn);
    return num(0);
  }
  setLine(Line::AddSignLast);
  std::string myout = rt::right(mytext, 1);
  setLine(Line::AddSignIfOperator);
  if (!isOperator(myout)) {
    setLine(Line::AddSignAppend);
    mytext += sign.textOrEmpty();
    setLine(Line::AddSignStore);
    setInput(mytext);
  }
  setLine(Line::AddSignEnd);
  return Value();
}

// Empties the input alone; the history box keeps its lines.
Value CLEARALL(rt::Args&) {
  setLine(Line::ClearStore);
  setInput("");
  setLine(Line::ClearEnd);
  return Value();
}

// Checks the input, logs it, evaluates it, logs the value and leaves the value as the new input.
// For "1+2" the last character "2" passes, the history gains "1+2" and "---> 3", and "3" is
// stored, ready for a further sign.
Value RESULT(rt::Args&) {
  setLine(Line::ResultRead);
  std::string myout = getValue("text1");
  setLine(Line::ResultTrim);
  myout = rt::allTrim(myout);
  setLine(Line::ResultIfEmpty);
  if (myout.empty()) {
    setLine(Line::ResultReturn);
    return num(0);
  }
  // The whole input is kept here because `myout` is cut down to its last character next, while the
  // compile test needs all of it.
  const std::string input = myout;
  setLine(Line::ResultLast);
  myout = rt::right(myout, 1);
  setLine(Line::ResultIfOperator);
  // An input that does not compile (digits after a result of asterisks) is
  // refused like one ending with an operator, not left to end the program.
  if (!isOperator(myout) && rt::compiles(input)) {
    setLine(Line::ResultReadAgain);
    // `myout` holds one character by now, so the expression to log and evaluate is fetched again.
    myout = getValue("text1");
    printToHistory(myout, kPrintExpression);
    setLine(Line::ResultEval);
    Value value = rt::eval(myout);
    setLine(Line::ResultStr);
    // A value that is not a number turns into an empty text: the history then shows a bare "---> "
    // and the input is cleared.
    myout = value.isNumber() ? rt::str(value.number()) : std::string();
    setLine(Line::ResultTrimValue);
    myout = rt::allTrim(myout);
    printToHistory("---> " + myout, kPrintResult);
    setLine(Line::ResultStore);
    setInput(myout);
  }
  setLine(Line::ResultEnd);
  return Value();
}

// Drops the last character of the trimmed input: "12+" has a count of 3, keeps the left 2 and
// becomes "12".
Value BACKSPACE(rt::Args&) {
  setLine(Line::BackspaceRead);
  std::string mytext = getValue("text1");
  setLine(Line::BackspaceTrim);
  mytext = rt::allTrim(mytext);
  setLine(Line::BackspaceCount);
  // Signed on purpose of the subtraction below: an empty input asks for -1 characters, where an
  // unsigned count would wrap to a huge one.
  const int64_t mycount = static_cast<int64_t>(mytext.size());
  setLine(Line::BackspaceLeft);
  mytext = rt::left(mytext, mycount - 1);
  setLine(Line::BackspaceStore);
  setInput(mytext);
  setLine(Line::BackspaceEnd);
  return Value();
}

// Asks the window to release itself and then returns normally; the process is not ended here.
Value MYEXIT(rt::Args&) {
  setLine(Line::Release);
  rt::call(kit::name::kDoMethod, {"win1", "Release"});
  setLine(Line::MyExitEnd);
  return Value();
}

// The names by which buttons, the menu item and the bindings in MAIN reach these procedures. MAIN
// stays first, as the start procedure.
constexpr rt::ProcDef kProcs[] = {
    {"MAIN", MAIN},         {"STARTSERVER", STARTSERVER}, {"WIN32EVENTS", WIN32EVENTS},
    {"RUZSLC1", RUZSLC1},   {"ADDNUM", ADDNUM},           {"ADDSIGN", ADDSIGN},
    {"CLEARALL", CLEARALL}, {"BACKSPACE", BACKSPACE},     {"RESULT", RESULT},
    {"MYEXIT", MYEXIT},
};

}  // namespace

// A const at namespace scope is local to its file by default; `extern` makes the table visible to
// start.cpp, which registers it.
extern const rt::ProcTable kCalculatorProcs = kProcs;

}  // namespace calculator
