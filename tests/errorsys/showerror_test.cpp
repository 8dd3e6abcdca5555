// SHOWERROR against recording stand-ins for the kit's and the table layer's
// procedures, to see what it calls, with what and in which order.
#include <gtest/gtest.h>

#include "errorsys/errorsys.h"
#include "rt/rt.h"
#include "support.h"

namespace {

using rt::Value;

std::string recordPath;

// A value that is no text, number or logical appears as its type letter, so a missing argument
// reads "U".
std::string show(const Value& v) {
  switch (v.type()) {
    case rt::Type::Text:
      return v.text();
    case rt::Type::Number:
      return std::to_string(v.asInt());
    case rt::Type::Logical:
      return v.logical() ? ".T." : ".F.";
    default:
      return std::string(1, v.typeLetter());
  }
}

// Writes one line such as "RELEASEHOTKEY|100|7". The file is opened, extended at its end and
// closed for each call, so the lines keep the call order and are there after the child has ended.
Value record(std::string_view name, rt::Args& a) {
  std::string line(name);
  for (int i = 1; i <= a.count(); ++i) {
    line += '|';
    line += show(a[i]);
  }
  const int h = rt::fopen(recordPath, 2);
  rt::fseek(h, 0, 2);
  rt::fwrite(h, line + "\n");
  rt::fclose(h);
  return {};
}

Value releaseHotKey(rt::Args& a) { return record("RELEASEHOTKEY", a); }
// The argument is the slot's index, counted from 1, so the font in the second slot is recorded as
// "_ERASEFONTDEF|2".
Value eraseFontDef(rt::Args& a) {
  // The kit frees the slot: its type goes.
  rt::findPublic("_KIT_SYSDATA")->list().at(3).list().at(a[1].asInt()) = "";
  return record("_ERASEFONTDEF", a);
}
Value dbCloseAll(rt::Args& a) { return record("DBCLOSEALL", a); }
Value msgStop(rt::Args& a) { return record("MSGSTOP", a); }
Value init(rt::Args&) { return {}; }
// The call is recorded before the process really ends with the code it was given.
Value exitProcess(rt::Args& a) {
  record("EXITPROCESS", a);
  rt::exitProcess(static_cast<int>(a.intOr0(1)));
}

class ShowError : public ::testing::Test {
 protected:
  void SetUp() override {
    recordPath = dir / "calls.txt";
    // An empty file must exist already, since record() opens the file and does not create it.
    rt::fclose(rt::fcreate(recordPath));
    rt::resetForTests();
    rt::registerModule("PLATFORM", {{"RELEASEHOTKEY", releaseHotKey},
                                    {"_ERASEFONTDEF", eraseFontDef},
                                    {"DBCLOSEALL", dbCloseAll},
                                    {"MSGSTOP", msgStop},
                                    {"EXITPROCESS", exitProcess},
                                    {"INIT", init}});
    errorsys::registerModule();
    auto col = [](std::vector<Value> v) { return rt::makeList(std::move(v)); };
    auto n = [](int64_t v) { return Value::integer(v); };
    // After the log path and the switch come parallel columns with one entry per slot. Slot 1 is a
    // hot key whose fifth and sixth columns give 100 and 7, the arguments of its release.
    rt::declarePublic("_KIT_SYSDATA") =
        col({"", true, col({"HOTKEY", "FONT", "WINDOW", "HOTKEY", "hotkey"}),
             col({n(11), n(12), n(13), n(14), n(15)}), col({n(100), n(0), n(0), n(101), n(102)}),
             col({n(7), n(0), n(0), n(9), n(10)})});
  }
  std::string calls() const { return rt::readFile(recordPath); }

  errorsys_test::TempDir dir;
};

Value error(int osCode) {
  rt::ErrorObject e = rt::makeError(14, 1003, "Variable does not exist", "MYVAR");
  e.osCode = Value::integer(osCode);
  return Value(std::make_shared<rt::ErrorObject>(e));
}

struct Case {
  const char* what;
  bool details;
  bool withError;
  const char* box;
};

// Slots are handled in order: hot key 1, font 2, hot key 4. The window and the lower-case "hotkey"
// are left alone, so 102 and 10 never appear. Tables are closed before the box is shown, and the
// exit comes last.
TEST_F(ShowError, ReleasesClosesShowsAndEnds) {
  const Case cases[] = {
      {"details on", true, true, "the report"},
      {"details off: the one-line message", false, true, "Error BASE/1003  Variable does not exist: MYVAR"},
      {"no error object: the text whatever the flag", false, false, "the report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Creating the file again empties it, so each case compares only its own calls.
    rt::fclose(rt::fcreate(recordPath));
    EXPECT_EXIT(
        {
          rt::call("_LSHOWDETAILERROR", {c.details});
          rt::call("SHOWERROR", {"the report", c.withError ? error(5) : Value()});
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(calls(), std::string("RELEASEHOTKEY|100|7\n"
                                   "_ERASEFONTDEF|2\n"
                                   "RELEASEHOTKEY|101|9\n"
                                   "DBCLOSEALL\n"
                                   "MSGSTOP|") +
                           c.box + "|Runtime Error|U|.F.\n" + "EXITPROCESS|0\n");
  }
}

TEST_F(ShowError, ReleasesAndClosesEvenWithoutALog) {
  const std::string log = dir / "missing/ErrorLog.htm";
  rt::findPublic("_KIT_SYSDATA")->list().at(1) = log;
  EXPECT_EXIT(
      {
        rt::call("ERRORSYS");
        rt::raise(rt::makeError(14, 1003, "Variable does not exist", "MYVAR"));
      },
      ::testing::ExitedWithCode(0), "");
  // The log is tried first, so its box precedes the releases. The report has no levels because the
  // error is raised outside any procedure.
  EXPECT_EQ(calls(), "MSGSTOP|Can`t open errorlog file " + log +
                         "|Error|U|.F.\n"
                         "RELEASEHOTKEY|100|7\n"
                         "_ERASEFONTDEF|2\n"
                         "RELEASEHOTKEY|101|9\n"
                         "DBCLOSEALL\n"
                         "MSGSTOP|Error BASE/1003  Variable does not exist: MYVAR\r\n\r\nError Details:\r\n"
                         "|Runtime Error|U|.F.\n"
                         "EXITPROCESS|0\n");
}

// Each call returns the old flag: true at first, true again while it is set to false, then false
// twice. The call with an empty value changes nothing, or the fourth would not still see false.
TEST_F(ShowError, DetailFlagReturnsTheValueBeforeTheCall) {
  EXPECT_TRUE(rt::call("_LSHOWDETAILERROR").isTrue());
  EXPECT_TRUE(rt::call("_LSHOWDETAILERROR", {false}).isTrue());
  EXPECT_FALSE(rt::call("_LSHOWDETAILERROR", {Value()}).isTrue());
  EXPECT_FALSE(rt::call("_LSHOWDETAILERROR", {true}).isTrue());
  EXPECT_TRUE(rt::call("_LSHOWDETAILERROR").isTrue());
}

}  // namespace
