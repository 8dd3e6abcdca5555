// The module's source lines. The call stack reports the line of the
// statement that each procedure of the module runs, and the window
// resistance's step rows tie those lines to named steps. Both are read off
// one layout of the module's text below, piece by piece from its first
// line, so a statement or a line inserted there moves every line after it:
// in the handlers, the step rows, the lines INIT_MAIN$ registers them on and
// the tests alike.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "rt/rt.h"

namespace calculator {

// The statements that set their line, by procedure, in source order.
enum class Line {
  // MAIN
  NewServer, DataSection, WiringSection, NewCircuit, NewBranch, NewResistance, VetoSection, BindEvents, AddIdle,
  BindWindow, CallWindow, MainEnd,
  // STARTSERVER, WIN32EVENTS
  FireOn, StartServerEnd, ProcessMessages, Win32EventsEnd,
  // RUZSLC1
  DefineWindow, DefineText1, Btn1, Btn2, Btn3, Btn4, Btn5, Btn6, Btn7, Btn8, Btn9, Btn0, BtnPlus, BtnMin, BtnMul,
  BtnDiv, BtnEqual, BtnClear, DefineLbl1, DefineLbl2, DefineEdit1, BtnBackspace, MainMenu, MenuPopup, MenuItem,
  EndMenuPopup, EndMenu, MessageBar, ItemMessage, EndMessageBar, EndWindow, DisableInput, Activate,
  // ADDNUM
  AddNumRead, AddNumTrim, AddNumAppend, AddNumStore, AddNumEnd,
  // ADDSIGN
  AddSignRead, AddSignTrim, AddSignIfEmpty, AddSignReturn, AddSignLast, AddSignIfOperator, AddSignAppend,
  AddSignStore, AddSignEnd,
  // CLEARALL
  ClearStore, ClearEnd,
  // RESULT, with the two appends to the history (read, test, first line, join)
  ResultRead, ResultTrim, ResultIfEmpty, ResultReturn, ResultLast, ResultIfOperator, ResultReadAgain,
  PrintExpressionRead, PrintExpressionTest, PrintExpressionFirst, PrintExpressionJoin, ResultEval, ResultStr,
  ResultTrimValue, PrintResultRead, PrintResultTest, PrintResultFirst, PrintResultJoin, ResultStore, ResultEnd,
  // BACKSPACE
  BackspaceRead, BackspaceTrim, BackspaceCount, BackspaceLeft, BackspaceStore, BackspaceEnd,
  // MYEXIT
  Release, MyExitEnd,
  // INIT_MAIN$: RegisterSteps is the first of one line per step row
  On, StepResource, StepGoal, RegisterSteps, InitEnd,
};
inline constexpr int kLineCount = static_cast<int>(Line::InitEnd) + 1;  // InitEnd stays last

// A step row of the window resistance: its text and its first and last
// relative line (0 and 0 for a heading).
struct StepRow {
  const char* text;
  int first;
  int last;
};

namespace layout {

// A piece of the module's text: `lines` lines, with `line` on the first of
// them. In the window resistance's map a row or heading begins at a piece,
// and a piece without one belongs to the row before.
struct Piece {
  enum Kind { Lines, Row, Heading } kind;
  const char* step;
  int lines;
  int line;  // a Line, or -1 for none
};
constexpr Piece skip(int lines) { return {Piece::Lines, nullptr, lines, -1}; }
constexpr Piece at(Line l, int lines = 1) { return {Piece::Lines, nullptr, lines, static_cast<int>(l)}; }
constexpr Piece row(const char* step, int lines) { return {Piece::Row, step, lines, -1}; }
constexpr Piece row(const char* step, int lines, Line l) { return {Piece::Row, step, lines, static_cast<int>(l)}; }
constexpr Piece heading(const char* step) { return {Piece::Heading, step, 0, -1}; }

// From the first line to the window resistance: MAIN, STARTSERVER, WIN32EVENTS.
inline constexpr Piece kStart[] = {
    skip(16),
    at(Line::NewServer, 2), at(Line::DataSection), at(Line::WiringSection), at(Line::NewCircuit),
    at(Line::NewBranch), at(Line::NewResistance), at(Line::VetoSection, 3), at(Line::BindEvents, 2),
    at(Line::AddIdle, 3), at(Line::BindWindow, 3), at(Line::CallWindow), at(Line::MainEnd, 3),
    at(Line::FireOn), at(Line::StartServerEnd, 3),
    at(Line::ProcessMessages), at(Line::Win32EventsEnd, 4),
};

// The window resistance and the handlers, which its step rows cover; the
// step map's line offset is the line before them.
inline constexpr Piece kMapped[] = {
    heading("The First Step"),
    row("Define Window  ( win1 )", 4),
    heading("Window Events"),
    row("Window Properties", 6), at(Line::DefineWindow, 2),
    heading("Window Controls"),
    row("Define TextBox  ( text1  )", 1),
    heading("TextBox EVENTS"),
    row("TextBox Properties", 4), at(Line::DefineText1),
    row("Define New Button ( btn1 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn1),
    row("Define New Button ( btn2 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn2),
    row("Define New Button ( btn3 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn3),
    row("Define New Button ( btn4 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn4),
    row("Define New Button ( btn5 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn5),
    row("Define New Button ( btn6 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn6),
    row("Define New Button ( btn7 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn7),
    row("Define New Button ( btn8 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn8),
    row("Define New Button ( btn9 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn9),
    row("Define New Button ( btn0 )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::Btn0),
    row("Define New Button ( btnplus )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::BtnPlus),
    row("Define New Button ( btnmin )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::BtnMin),
    row("Define New Button ( btnmul )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::BtnMul),
    row("Define New Button ( btndiv )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::BtnDiv),
    row("Define New Button ( btnequal )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::BtnEqual),
    row("Define New Button ( btnclear )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::BtnClear),
    row("Define Label ( lbl1 )", 2), heading("Label Events"), row("Label Properties", 4), at(Line::DefineLbl1),
    row("Define Label ( lbl2 )", 2), heading("Label Events"), row("Label Properties", 4), at(Line::DefineLbl2),
    row("Define New Editbox ( edit1 )", 1), heading("Editbox Events"),
    row("Editbox Properties", 5), at(Line::DefineEdit1),
    row("Define New Button ( btnbackspace )", 2), heading("Button Events"), row("Event: ON CLICK", 1),
    row("Button Properties", 2), at(Line::BtnBackspace),
    row("START OF MAIN MENU", 1, Line::MainMenu),
    heading("MENU POPUPS"),
    row("DEFINE POPUP 'File'", 1, Line::MenuPopup),
    heading("POPUP ITEMS"),
    row("Define ITEM ( 'Exit' )", 1, Line::MenuItem),
    row("END OF POPUP", 1, Line::EndMenuPopup),
    row("END OF MAIN MENU", 1, Line::EndMenu),
    row("Define New Statusbar", 2, Line::MessageBar),
    heading("Items"),
    row("Define New StatusItem ( 'Ready' )", 2, Line::ItemMessage),
    heading("Events"),
    heading("Properties"),
    row("End Statusbar", 2, Line::EndMessageBar),
    row("End Of Window", 2, Line::EndWindow),
    row("win1.text1.Enabled := .f.", 1, Line::DisableInput),
    row("Activate window", 2, Line::Activate),
    heading("Procedures"),

    row("Define Procedure addnum( cNum )", 1),
    heading("Code Block"),
    row("mytext = win1.text1.Value", 1, Line::AddNumRead),
    row("mytext = All Trim mytext", 1, Line::AddNumTrim),
    row("mytext = mytext + cnum", 1, Line::AddNumAppend),
    row("win1.text1.Value := mytext", 1, Line::AddNumStore),
    row("End of Procedure", 1, Line::AddNumEnd),

    row("Define Procedure addsign( cSign )", 1),
    heading("Code Block"),
    row("mytext = win1.text1.Value", 1, Line::AddSignRead),
    row("mytext = All Trim mytext", 1, Line::AddSignTrim),
    row("IF ( mytext == '' )", 1, Line::AddSignIfEmpty),
    heading("Code Block"),
    row("Return 0", 1, Line::AddSignReturn),
    row("END OF IF STATEMENT", 1),
    row("MyOut =  Get SubString from right, String: mytext Count: 1", 1, Line::AddSignLast),
    row("IF ( myout != '+' .and. myout != '-' .and. myout != '*' .and. myout != '/' )", 1, Line::AddSignIfOperator),
    heading("Code Block"),
    row("mytext = mytext + csign", 1, Line::AddSignAppend),
    row("win1.text1.Value := mytext", 1, Line::AddSignStore),
    row("END OF IF STATEMENT", 1),
    row("End of Procedure", 1, Line::AddSignEnd),

    row("Define Procedure clearall", 1),
    heading("Code Block"),
    row("win1.text1.Value := ''", 1, Line::ClearStore),
    row("End of Procedure", 1, Line::ClearEnd),

    row("Define Procedure result", 1),
    heading("Code Block"),
    row("myout = win1.text1.Value", 1, Line::ResultRead),
    row("myout = All Trim myout", 1, Line::ResultTrim),
    row("IF ( myout == '' )", 1, Line::ResultIfEmpty),
    heading("Code Block"),
    row("Return 0", 1, Line::ResultReturn),
    row("END OF IF STATEMENT", 1),
    row("MyOut =  Get SubString from right, String: myout Count: 1", 1, Line::ResultLast),
    row("IF ( myout != '+' .and. myout != '-' .and. myout != '*' .and. myout != '/' )", 1, Line::ResultIfOperator),
    heading("Code Block"),
    row("myout = win1.text1.Value", 1, Line::ResultReadAgain),
    row("Print text (myout) to Editbox (Edit1) of Window (Win1)", 1, Line::PrintExpressionRead),
    at(Line::PrintExpressionTest), at(Line::PrintExpressionFirst, 2), at(Line::PrintExpressionJoin),
    row("myout = &myout", 1, Line::ResultEval),
    row("myout = CONVERT myout TO STRING", 1, Line::ResultStr),
    row("myout = All Trim myout", 1, Line::ResultTrimValue),
    row("Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)", 1, Line::PrintResultRead),
    at(Line::PrintResultTest), at(Line::PrintResultFirst, 2), at(Line::PrintResultJoin),
    row("win1.text1.Value := myout", 1, Line::ResultStore),
    row("END OF IF STATEMENT", 1),
    row("End of Procedure", 1, Line::ResultEnd),

    row("Define Procedure backspace", 1),
    heading("Code Block"),
    row("mytext = win1.text1.Value", 1, Line::BackspaceRead),
    row("mytext = All Trim mytext", 1, Line::BackspaceTrim),
    row("mycount = Get Length of String/Variable/Array mytext", 1, Line::BackspaceCount),
    row("Mytext =  Get SubString from left, String: mytext Count: mycount-1", 1, Line::BackspaceLeft),
    row("win1.text1.Value := mytext", 1, Line::BackspaceStore),
    row("End of Procedure", 1, Line::BackspaceEnd),

    row("Define Procedure myexit", 1),
    heading("Code Block"),
    row("win1.Release ( )", 1, Line::Release),
    row("End of Procedure", 1, Line::MyExitEnd),
};

constexpr size_t countRows() {
  size_t n = 0;
  for (const Piece& p : kMapped) n += p.kind != Piece::Lines;
  return n;
}
inline constexpr size_t kRowCount = countRows();

// INIT_MAIN$, after the handlers: one line per step row.
inline constexpr Piece kInit[] = {
    skip(5), at(Line::On), at(Line::StepResource), at(Line::StepGoal),
    at(Line::RegisterSteps, static_cast<int>(kRowCount)), at(Line::InitEnd),
};

struct Layout {
  std::array<int, kLineCount> lines{};
  int offset = 0;
  std::array<StepRow, kRowCount> rows{};
};

// A fault in the pieces (a line placed twice or nowhere, lines that belong to
// no row, a row of no lines) stops the build.
consteval Layout layOut() {
  Layout out;
  int next = 1;
  auto take = [&](const Piece& p) {
    if (p.line >= 0) {
      if (out.lines[p.line] != 0) throw "a line placed twice";
      out.lines[p.line] = next;
    }
    next += p.lines;
  };
  for (const Piece& p : kStart) take(p);
  out.offset = next - 1;
  size_t rows = 0;
  for (const Piece& p : kMapped) {
    const int first = next - out.offset;
    if (p.kind == Piece::Heading) {
      out.rows[rows++] = {p.step, 0, 0};
    } else if (p.kind == Piece::Row) {
      if (p.lines < 1) throw "a row of no lines";
      out.rows[rows++] = {p.step, first, first + p.lines - 1};
    } else {
      if (rows == 0 || out.rows[rows - 1].first == 0) throw "lines outside a row";
      out.rows[rows - 1].last += p.lines;
    }
    take(p);
  }
  for (const Piece& p : kInit) take(p);
  for (int l : out.lines)
    if (l == 0) throw "a line placed nowhere";
  return out;
}
inline constexpr Layout kLayout = layOut();

}  // namespace layout

constexpr int sourceLine(Line l) { return layout::kLayout.lines[static_cast<int>(l)]; }
// The running procedure stands on that statement from now on.
inline void setLine(Line l) { rt::setLine(sourceLine(l)); }
// The window resistance's step map: relative line = source line - kStepOffset.
inline constexpr int kStepOffset = layout::kLayout.offset;
// What INIT_MAIN$ registers for the window resistance, in this order.
constexpr std::span<const StepRow> stepRows() { return layout::kLayout.rows; }

}  // namespace calculator
