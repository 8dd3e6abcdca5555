// What the kit's tests share: calls by position, a small window like the
// calculator's, and recording stand-ins for the procedures of the layers
// above the kit (error log, SHOWERROR, DBCLOSEALL) that the kit calls by name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/model.h"
#include "rt/rt.h"

namespace kittest {

using rt::Value;

inline Value N(int64_t v) { return Value::integer(v); }
inline Value rgb(int r, int g, int b) { return rt::makeList({N(r), N(g), N(b)}); }

// Calls a procedure with its arguments by position; NIL where none is given.
inline Value callAt(std::string_view name, std::vector<std::pair<int, Value>> given) {
  std::vector<Value> args;
  for (auto& [pos, v] : given) {
    if (static_cast<int>(args.size()) < pos) args.resize(static_cast<size_t>(pos));
    args[static_cast<size_t>(pos - 1)] = v;
  }
  return rt::call(name, std::span<Value>(args));
}

// Everything the stand-ins record goes to one file, one line per call, so
// that a death test's parent can read what its child did.
std::string& recordPath();
void record(const std::string& line);
std::string recorded();
// Registers the stand-ins as the module "ABOVE"; with `dbCloseAll` false
// DBCLOSEALL stays unregistered.
void registerAbove(bool dbCloseAll = true);

// A block whose body calls the procedure `handler` by name.
Value actionCalling(std::string handler, std::vector<Value> args = {});

// The window "win1" in the shape of the calculator's: a disabled text box,
// buttons "1", "2" and "+", a label, the history edit box (the last control
// but one), the button "Back" after it, the menu File/Exit and a status bar.
// `line` gives the definitions source lines (from 58, as the calculator's).
void defineCalcWindow(int col = 10, int row = 10, int width = 326, int height = 474, kit::Rgb back = {236, 233, 216});
// Defines the window and activates it at line 203 of the procedure RUNWIN
// (registered by the fixture), waiting in the loop unless `noWait`.
Value runWin(rt::Args& a);

// For test programs whose death tests start the program again: the children
// then share the parent's folders.
void setParentPid();

// Fresh runtime and kit, the kit on `backend`, its module and the stand-ins.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir;  // a folder of this test's own
};

}  // namespace kittest
