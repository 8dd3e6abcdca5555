// The application module "MAIN": start procedure, window resistance and the
// button handlers. Every statement sets its source line before it runs, so
// that the call stack (and with it the error report) shows where it stands.
#include "calculator/calculator.h"

#include <string_view>
#include "kit/names.h"
#include "zqlib/names.h"

namespace calculator {

using rt::setLine;
using rt::Value;

namespace {

Value num(int64_t v) { return Value::integer(v); }

Value rgb(int r, int g, int b) { return rt::makeList({num(r), num(g), num(b)}); }

// A button's action: a block of code calling the handler by name.
Value action(std::string_view handler, std::string_view arg = {}) {
  return Value::block("{BLOCK}", [handler, arg](rt::Args&) {
    return arg.empty() ? rt::call(handler) : rt::call(handler, {Value(arg)});
  });
}

struct ButtonDef {
  const char* name;
  const char* caption;
  int col, row, width;
  const char* handler;
  const char* arg;
  int line;
};

constexpr ButtonDef kButtons[] = {
    {"btn1", "1", 55, 106, 40, "ADDNUM", "1", 71},
    {"btn2", "2", 109, 106, 40, "ADDNUM", "2", 77},
    {"btn3", "3", 163, 106, 40, "ADDNUM", "3", 83},
    {"btn4", "4", 55, 156, 40, "ADDNUM", "4", 89},
    {"btn5", "5", 109, 156, 40, "ADDNUM", "5", 95},
    {"btn6", "6", 163, 156, 40, "ADDNUM", "6", 101},
    {"btn7", "7", 55, 199, 40, "ADDNUM", "7", 107},
    {"btn8", "8", 109, 199, 40, "ADDNUM", "8", 113},
    {"btn9", "9", 163, 199, 40, "ADDNUM", "9", 119},
    {"btn0", "0", 213, 199, 40, "ADDNUM", "0", 125},
    {"btnplus", "+", 265, 60, 40, "ADDSIGN", "+", 131},
    {"btnmin", "-", 265, 106, 40, "ADDSIGN", "-", 137},
    {"btnmul", "*", 265, 158, 40, "ADDSIGN", "*", 143},
    {"btndiv", "/", 265, 199, 40, "ADDSIGN", "/", 149},
    {"btnequal", "=", 265, 15, 40, "RESULT", "", 155},
    {"btnclear", "Clear", 163, 60, 40, "CLEARALL", "", 161},
};
constexpr ButtonDef kBackspace = {"btnbackspace", "Backspace", 56, 60, 92, "BACKSPACE", "", 188};

void defineButton(const ButtonDef& b) {
  setLine(b.line);
  rt::call(kit::name::kDefineOwnerButton,
           {b.name, Value(), num(b.col), num(b.row), b.caption, action(b.handler, b.arg), num(b.width),
            num(30), "", "Arial", num(9), false, false, false, false, false, false});
}

void defineLabel(const char* name, const char* caption, int row, int line) {
  setLine(line);
  rt::call(kit::name::kDefineLabel, {name, Value(), num(10), num(row), caption, num(40), num(20), "Arial", num(9),
                            false, false, false, false, rgb(236, 233, 216), rgb(0, 0, 0), false, false,
                            false, Value()});
}

std::string getValue(std::string_view control) {
  Value v = rt::call(kit::name::kGetProperty, {"win1", control, "Value"});
  return v.isText() ? std::move(v.text()) : std::string();
}

void setInput(std::string text) { rt::call(kit::name::kSetProperty, {"win1", "text1", "Value", std::move(text)}); }

bool isOperator(std::string_view c) { return c == "+" || c == "-" || c == "*" || c == "/"; }

// Adds a line to the history box, which holds its lines separated by CR LF
// and none after the last; the five statements start at `line`.
void printToHistory(const std::string& text, int line) {
  setLine(line);
  std::string history = getValue("Edit1");
  setLine(line + 1);
  if (rt::emptyLooking(history)) {
    setLine(line + 2);
    rt::call(kit::name::kSetProperty, {"win1", "Edit1", "VALUE", text});
  } else {
    setLine(line + 4);
    // Joined in one buffer of the final size, then moved to the kit.
    history.reserve(history.size() + 2 + text.size());
    history += "\r\n";
    history += text;
    rt::call(kit::name::kSetProperty, {"win1", "Edit1", "VALUE", std::move(history)});
  }
}

Value MAIN(rt::Args&) {
  setLine(17);
  rt::call(zqlib::name::kNewServer, {"Server1", "Slave", "000"});
  setLine(19);
  rt::assign("ZQ_FLAG3", num(1));
  rt::assign("ZQ_FLAG", num(1));
  rt::assign("ZQ_FLAG2", num(1));
  setLine(20);
  rt::assign("ZQ_FLAG", num(4));
  rt::assign("ZQ_FLAG2", num(3));
  rt::assign("ZQ_FLAG3", num(2));
  setLine(21);
  rt::call(zqlib::name::kNewCircuit, {"Main"});
  setLine(22);
  rt::call(zqlib::name::kNewBranch, {"Main"});
  setLine(23);
  rt::call(zqlib::name::kNResis, {"Main"});
  setLine(24);
  rt::assign("ZQ_FLAG3", num(3));
  setLine(27);
  rt::call(zqlib::name::kNewR, {"WIN32EVENTS()", "WIN32EVENTS"});
  setLine(29);
  rt::call(zqlib::name::kAddRes, {"WIN32EVENTS"});
  setLine(32);
  rt::call(zqlib::name::kNewR, {"RUZSLC1()", kWindowAddress});
  setLine(35);
  rt::call(zqlib::name::kCallR, {kWindowAddress});
  setLine(36);
  return Value();
}

Value STARTSERVER(rt::Args&) {
  setLine(39);
  rt::call(zqlib::name::kFireOn);
  setLine(40);
  return Value();
}

Value WIN32EVENTS(rt::Args&) {
  setLine(43);
  rt::call(kit::name::kProcessMessages);
  setLine(44);
  return Value();
}

Value RUZSLC1(rt::Args&) {
  setLine(58);
  rt::call(kit::name::kDefineWindow, {"win1", "Calculator", num(10), num(10), num(326), num(474), false, false, false,
                             rgb(236, 233, 216), true, "KIVOICON"});
  setLine(65);
  rt::call(kit::name::kDefineTextBox, {"text1", Value(), num(58), num(14), num(200), num(30), Value(), "Arial", num(9),
                              Value(), Value(), false, false, false, false, false, rgb(255, 255, 255),
                              rgb(0, 0, 0), false, false, false, false});
  for (const ButtonDef& b : kButtons) defineButton(b);
  defineLabel("lbl1", "Input", 20, 168);
  defineLabel("lbl2", "History", 240, 175);
  setLine(182);
  rt::call(kit::name::kDefineEditBox, {"edit1", Value(), num(58), num(240), num(250), num(140), Value(), "Arial", num(9),
                              Value(), Value(), true, rgb(64, 0, 64), rgb(255, 255, 255), true, true, false,
                              false, false, false});
  defineButton(kBackspace);
  setLine(189);
  rt::call(kit::name::kDefineMainMenu);
  setLine(190);
  rt::call(kit::name::kDefineMenuPopup, {"File", Value()});
  setLine(191);
  rt::call(kit::name::kDefineMenuItem, {"Exit", action("MYEXIT"), Value(), Value(), false, false, Value(), Value(), Value()});
  setLine(192);
  rt::call(kit::name::kEndMenuPopup);
  setLine(193);
  rt::call(kit::name::kEndMenu);
  setLine(194);
  rt::call(kit::name::kBeginMessageBar, {"StatusBar", false, Value()});
  setLine(196);
  rt::call(kit::name::kDefineItemMessage, {"STATUSITEM", num(0), num(0), "Ready", Value(), Value(), num(0), Value()});
  setLine(198);
  rt::call(kit::name::kEndMessageBar);
  setLine(200);
  rt::call(kit::name::kEndWindow);
  setLine(202);
  rt::call(kit::name::kSetProperty, {"win1", "text1", "Enabled", false});
  setLine(203);
  rt::call(kit::name::kActivateWindow, {rt::makeList({"win1"}), false});
  return Value();
}

Value ADDNUM(rt::Args& args) {
  const Value& digit = args[1];
  setLine(206);
  std::string mytext = getValue("text1");
  setLine(207);
  mytext = rt::allTrim(mytext);
  setLine(208);
  mytext += digit.textOrEmpty();
  setLine(209);
  setInput(mytext);
  setLine(210);
  return Value();
}

Value ADDSIGN(rt::Args& args) {
  const Value& sign = args[1];
  setLine(212);
  std::string mytext = getValue("text1");
  setLine(213);
  mytext = rt::allTrim(mytext);
  setLine(214);
  if (mytext.empty()) {
    setLine(215);
    return num(0);
  }
  setLine(217);
  std::string myout = rt::right(mytext, 1);
  setLine(218);
  if (!isOperator(myout)) {
    setLine(219);
    mytext += sign.textOrEmpty();
    setLine(220);
    setInput(mytext);
  }
  setLine(222);
  return Value();
}

Value CLEARALL(rt::Args&) {
  setLine(224);
  setInput("");
  setLine(225);
  return Value();
}

Value RESULT(rt::Args&) {
  setLine(227);
  std::string myout = getValue("text1");
  setLine(228);
  myout = rt::allTrim(myout);
  setLine(229);
  if (myout.empty()) {
    setLine(230);
    return num(0);
  }
  const std::string input = myout;
  setLine(232);
  myout = rt::right(myout, 1);
  setLine(233);
  // An input that does not compile (digits after a result of asterisks) is
  // refused like one ending with an operator, not left to end the program.
  if (!isOperator(myout) && rt::compiles(input)) {
    setLine(234);
    myout = getValue("text1");
    printToHistory(myout, 235);
    setLine(240);
    Value value = rt::eval(myout);
    setLine(241);
    myout = value.isNumber() ? rt::str(value.number()) : std::string();
    setLine(242);
    myout = rt::allTrim(myout);
    printToHistory("---> " + myout, 243);
    setLine(248);
    setInput(myout);
  }
  setLine(250);
  return Value();
}

Value BACKSPACE(rt::Args&) {
  setLine(252);
  std::string mytext = getValue("text1");
  setLine(253);
  mytext = rt::allTrim(mytext);
  setLine(254);
  const int64_t mycount = static_cast<int64_t>(mytext.size());
  setLine(255);
  mytext = rt::left(mytext, mycount - 1);
  setLine(256);
  setInput(mytext);
  setLine(257);
  return Value();
}

Value MYEXIT(rt::Args&) {
  setLine(259);
  rt::call(kit::name::kDoMethod, {"win1", "Release"});
  setLine(260);
  return Value();
}

constexpr rt::ProcDef kProcs[] = {
    {"MAIN", MAIN},         {"STARTSERVER", STARTSERVER}, {"WIN32EVENTS", WIN32EVENTS},
    {"RUZSLC1", RUZSLC1},   {"ADDNUM", ADDNUM},           {"ADDSIGN", ADDSIGN},
    {"CLEARALL", CLEARALL}, {"BACKSPACE", BACKSPACE},     {"RESULT", RESULT},
    {"MYEXIT", MYEXIT},
};

}  // namespace

extern const rt::ProcTable kCalculatorProcs = kProcs;

}  // namespace calculator
