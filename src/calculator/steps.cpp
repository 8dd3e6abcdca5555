// INIT_MAIN$: the runtime's state and the step map of the window resistance.
#include "calculator/calculator.h"
#include "zqlib/names.h"

namespace calculator {

namespace {

// Registered in this order; row n stands on source line 268 + n.
constexpr StepRow kStepRows[] = {
    {"The First Step", 0, 0},
    {"Define Window  ( win1 )", 1, 4},
    {"Window Events", 0, 0},
    {"Window Properties", 5, 12},
    {"Window Controls", 0, 0},
    {"Define TextBox  ( text1  )", 13, 13},
    {"TextBox EVENTS", 0, 0},
    {"TextBox Properties", 14, 18},
    {"Define New Button ( btn1 )", 19, 20},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 21, 21},
    {"Button Properties", 22, 24},
    {"Define New Button ( btn2 )", 25, 26},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 27, 27},
    {"Button Properties", 28, 30},
    {"Define New Button ( btn3 )", 31, 32},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 33, 33},
    {"Button Properties", 34, 36},
    {"Define New Button ( btn4 )", 37, 38},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 39, 39},
    {"Button Properties", 40, 42},
    {"Define New Button ( btn5 )", 43, 44},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 45, 45},
    {"Button Properties", 46, 48},
    {"Define New Button ( btn6 )", 49, 50},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 51, 51},
    {"Button Properties", 52, 54},
    {"Define New Button ( btn7 )", 55, 56},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 57, 57},
    {"Button Properties", 58, 60},
    {"Define New Button ( btn8 )", 61, 62},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 63, 63},
    {"Button Properties", 64, 66},
    {"Define New Button ( btn9 )", 67, 68},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 69, 69},
    {"Button Properties", 70, 72},
    {"Define New Button ( btn0 )", 73, 74},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 75, 75},
    {"Button Properties", 76, 78},
    {"Define New Button ( btnplus )", 79, 80},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 81, 81},
    {"Button Properties", 82, 84},
    {"Define New Button ( btnmin )", 85, 86},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 87, 87},
    {"Button Properties", 88, 90},
    {"Define New Button ( btnmul )", 91, 92},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 93, 93},
    {"Button Properties", 94, 96},
    {"Define New Button ( btndiv )", 97, 98},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 99, 99},
    {"Button Properties", 100, 102},
    {"Define New Button ( btnequal )", 103, 104},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 105, 105},
    {"Button Properties", 106, 108},
    {"Define New Button ( btnclear )", 109, 110},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 111, 111},
    {"Button Properties", 112, 114},
    {"Define Label ( lbl1 )", 115, 116},
    {"Label Events", 0, 0},
    {"Label Properties", 117, 121},
    {"Define Label ( lbl2 )", 122, 123},
    {"Label Events", 0, 0},
    {"Label Properties", 124, 128},
    {"Define New Editbox ( edit1 )", 129, 129},
    {"Editbox Events", 0, 0},
    {"Editbox Properties", 130, 135},
    {"Define New Button ( btnbackspace )", 136, 137},
    {"Button Events", 0, 0},
    {"Event: ON CLICK", 138, 138},
    {"Button Properties", 139, 141},
    {"START OF MAIN MENU", 142, 142},
    {"MENU POPUPS", 0, 0},
    {"DEFINE POPUP 'File'", 143, 143},
    {"POPUP ITEMS", 0, 0},
    {"Define ITEM ( 'Exit' )", 144, 144},
    {"END OF POPUP", 145, 145},
    {"END OF MAIN MENU", 146, 146},
    {"Define New Statusbar", 147, 148},
    {"Items", 0, 0},
    {"Define New StatusItem ( 'Ready' )", 149, 150},
    {"Events", 0, 0},
    {"Properties", 0, 0},
    {"End Statusbar", 151, 152},
    {"End Of Window", 153, 154},
    {"win1.text1.Enabled := .f.", 155, 155},
    {"Activate window", 156, 157},
    {"Procedures", 0, 0},
    {"Define Procedure addnum( cNum )", 158, 158},
    {"Code Block", 0, 0},
    {"mytext = win1.text1.Value", 159, 159},
    {"mytext = All Trim mytext", 160, 160},
    {"mytext = mytext + cnum", 161, 161},
    {"win1.text1.Value := mytext", 162, 162},
    {"End of Procedure", 163, 163},
    {"Define Procedure addsign( cSign )", 164, 164},
    {"Code Block", 0, 0},
    {"mytext = win1.text1.Value", 165, 165},
    {"mytext = All Trim mytext", 166, 166},
    {"IF ( mytext == '' )", 167, 167},
    {"Code Block", 0, 0},
    {"Return 0", 168, 168},
    {"END OF IF STATEMENT", 169, 169},
    {"MyOut =  Get SubString from right, String: mytext Count: 1", 170, 170},
    {"IF ( myout != '+' .and. myout != '-' .and. myout != '*' .and. myout != '/' )", 171, 171},
    {"Code Block", 0, 0},
    {"mytext = mytext + csign", 172, 172},
    {"win1.text1.Value := mytext", 173, 173},
    {"END OF IF STATEMENT", 174, 174},
    {"End of Procedure", 175, 175},
    {"Define Procedure clearall", 176, 176},
    {"Code Block", 0, 0},
    {"win1.text1.Value := ''", 177, 177},
    {"End of Procedure", 178, 178},
    {"Define Procedure result", 179, 179},
    {"Code Block", 0, 0},
    {"myout = win1.text1.Value", 180, 180},
    {"myout = All Trim myout", 181, 181},
    {"IF ( myout == '' )", 182, 182},
    {"Code Block", 0, 0},
    {"Return 0", 183, 183},
    {"END OF IF STATEMENT", 184, 184},
    {"MyOut =  Get SubString from right, String: myout Count: 1", 185, 185},
    {"IF ( myout != '+' .and. myout != '-' .and. myout != '*' .and. myout != '/' )", 186, 186},
    {"Code Block", 0, 0},
    {"myout = win1.text1.Value", 187, 187},
    {"Print text (myout) to Editbox (Edit1) of Window (Win1)", 188, 192},
    {"myout = &myout", 193, 193},
    {"myout = CONVERT myout TO STRING", 194, 194},
    {"myout = All Trim myout", 195, 195},
    {"Print text ('---> ' +myout) to Editbox (Edit1) of Window (Win1)", 196, 200},
    {"win1.text1.Value := myout", 201, 201},
    {"END OF IF STATEMENT", 202, 202},
    {"End of Procedure", 203, 203},
    {"Define Procedure backspace", 204, 204},
    {"Code Block", 0, 0},
    {"mytext = win1.text1.Value", 205, 205},
    {"mytext = All Trim mytext", 206, 206},
    {"mycount = Get Length of String/Variable/Array mytext", 207, 207},
    {"Mytext =  Get SubString from left, String: mytext Count: mycount-1", 208, 208},
    {"win1.text1.Value := mytext", 209, 209},
    {"End of Procedure", 210, 210},
    {"Define Procedure myexit", 211, 211},
    {"Code Block", 0, 0},
    {"win1.Release ( )", 212, 212},
    {"End of Procedure", 213, 213},
};

}  // namespace

std::span<const StepRow> stepRows() { return kStepRows; }

namespace {

rt::Value INIT_MAIN(rt::Args&) {
  rt::setLine(266);
  rt::call(zqlib::name::kOn);
  rt::setLine(267);
  rt::call(zqlib::name::kEsARes, {kWindowAddress, rt::Value::integer(47)});
  rt::setLine(268);
  rt::call(zqlib::name::kEsAGoal, {kWindowAddress, "Main"});
  int line = 268;
  for (const StepRow& row : kStepRows) {
    rt::setLine(++line);
    rt::call(zqlib::name::kEsAStep,
             {kWindowAddress, row.text, rt::Value::integer(row.first), rt::Value::integer(row.last)});
  }
  rt::setLine(429);
  return rt::Value();
}

constexpr rt::ProcDef kProcs[] = {{"INIT_MAIN$", INIT_MAIN}};

}  // namespace

extern const rt::ProcTable kStepProcs = kProcs;

}  // namespace calculator
