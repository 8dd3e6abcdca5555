/*
 * Gives each kit test a reset runtime, a folder of its own and a small calculator-like window, and
 * keeps a text record of what the kit calls. The recording procedures and the error reporter
 * append to one file, whose path the fixture sets before it registers them, and tests read it back
 * as a single string. The window is built through calls by name, and its button and menu actions
 * lead to the recording handler. A restarted death test child shares its parent's folder through
 * an environment variable, so both sides use the same record.
 */
#include "support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kittest {

std::string& recordPath() {
  static std::string p;
  return p;
}

void record(const std::string& line) {
  std::string escaped;
  // Escaping both line-end characters keeps one call on one line: a report of "a", CR, LF, "b" is
  // stored as the six characters a\r\nb.
  for (char c : line) escaped += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  // The stream is a temporary, so it is flushed and closed at the end of this statement. The line
  // is therefore in the file even when the process exits or aborts right after, as in showError.
  std::ofstream(recordPath(), std::ios::app) << escaped << '\n';
}

// A record file that does not exist yet gives an empty string, not an error.
std::string recorded() {
  std::ifstream in(recordPath());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// Texts appear unquoted and numbers as integers; any other value shows only its type letter, so
// the record does not tell true from false.
std::string shown(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return std::to_string(v.asInt());
  return std::string(1, v.typeLetter());
}

// The error reporter the kit sees: each call recorded, as the reporter's
// procedures are named.
const kit::ErrorReporter kReporter = {
    .setLogFile =
        [](std::string_view path) {
          record("_SETERRORLOGFILE[" + std::string(path) + "]");
          // Besides recording, this fills in the log path in the kit's public system list, and
          // does nothing when that list has not been declared.
          if (Value* s = rt::findPublic(kit::kSysData)) s->list().at(kit::sysdata::kLogPath) = Value("/logs/ErrorLog.htm");
        },
    .openLog =
        [] {
          record("HTML_ERRORLOG");
          // The number stands in for a log handle: when the kit passes it on, the following
          // records read "HTML_LINETEXT 7 ..." and "HTML_END 7".
          return 7;
        },
    .logLine = [](int log, std::string_view text) { record("HTML_LINETEXT " + std::to_string(log) + " " + std::string(text)); },
    .logRule = [](int log) { record("HTML_LINE " + std::to_string(log)); },
    .closeLog = [](int log) { record("HTML_END " + std::to_string(log)); },
    .showError =
        [](const std::string& report) {
          record("SHOWERROR " + report + " U");
          // Reached after the record is written. The abort ends the process if EXITPROCESS
          // returns, so control never goes back to the kit from here.
          rt::call("EXITPROCESS", {N(0)});
          std::abort();
        },
};

Value dbCloseAllProc(rt::Args&) {
  record("DBCLOSEALL");
  return {};
}
// Records its arguments and the call stack, outside in, as NAME@line.
Value handler(rt::Args& a) {
  std::string line = "HANDLER";
  for (int i = 1; i <= a.count(); ++i) line.append(" ").append(shown(a[i]));
  line += " |";
  for (const rt::Frame& f : rt::frames()) line.append(" ").append(f.name).append("@").append(std::to_string(f.line));
  record(line);
  return {};
}

}  // namespace

void registerAbove(bool dbCloseAll) {
  rt::registerModule("ABOVE", {{"RUNWIN", runWin}, {"HANDLER", handler}});
  // The kit gets a pointer, which stays valid because the reporter has static storage.
  kit::setErrorReporter(&kReporter);
  if (dbCloseAll) rt::registerProcedure("DBCLOSEALL", dbCloseAllProc);
}

Value actionCalling(std::string name, std::vector<Value> args) {
  // The block owns copies of the name and the arguments, since it runs long after this function
  // returned. It must be mutable because a span of non-const values cannot be taken from a const
  // capture. Arguments given to the block itself are ignored.
  return Value::block("{BLOCK}", [name, args](rt::Args&) mutable {
    return rt::call(name, std::span<Value>(args));
  });
}

// The order of calls matters: controls, menu and status bar go between _DEFINEWINDOW and
// _ENDWINDOW, and the menu and the message bar are closed by their own end calls. Positions left
// out of a callAt list arrive as NIL.
void defineCalcWindow(int col, int row, int width, int height, kit::Rgb back) {
  rt::setLine(58);
  callAt("_DEFINEWINDOW", {{1, "win1"}, {2, "Calculator"}, {3, N(col)}, {4, N(row)}, {5, N(width)},
                           {6, N(height)}, {7, false}, {8, false}, {9, false}, {10, rgb(back.r, back.g, back.b)},
                           {11, true}, {12, "KIVOICON"}});
  rt::setLine(65);
  callAt("_DEFINETEXTBOX", {{1, "text1"}, {3, N(58)}, {4, N(14)}, {5, N(200)}, {6, N(30)}, {8, "Arial"},
                            {9, N(9)}, {17, rgb(255, 255, 255)}, {18, rgb(0, 0, 0)}});
  struct B { const char* name; const char* caption; int col, row, w; };
  const B buttons[] = {{"btn1", "1", 55, 106, 40}, {"btn2", "2", 109, 106, 40}, {"btnplus", "+", 265, 60, 40}};
  // The caption doubles as the handler's argument, so pressing "btnplus" records a line starting
  // with "HANDLER + |".
  for (const B& b : buttons) {
    callAt("_DEFINEOWNERBUTTON", {{1, b.name}, {3, N(b.col)}, {4, N(b.row)}, {5, b.caption},
                                  {6, actionCalling("HANDLER", {Value(b.caption)})}, {7, N(b.w)}, {8, N(30)},
                                  {9, ""}, {10, "Arial"}, {11, N(9)}});
  }
  callAt("_DEFINELABEL", {{1, "lbl1"}, {3, N(10)}, {4, N(20)}, {5, "Input"}, {6, N(40)}, {7, N(20)},
                          {8, "Arial"}, {9, N(9)}, {14, rgb(236, 233, 216)}, {15, rgb(0, 0, 0)}});
  callAt("_DEFINEEDITBOX", {{1, "edit1"}, {3, N(58)}, {4, N(240)}, {5, N(250)}, {6, N(140)}, {8, "Arial"},
                            {9, N(9)}, {12, true}, {13, rgb(64, 0, 64)}, {14, rgb(255, 255, 255)}, {15, true},
                            {16, true}});
  callAt("_DEFINEOWNERBUTTON", {{1, "btnback"}, {3, N(56)}, {4, N(60)}, {5, "Back"},
                                {6, actionCalling("HANDLER", {Value("Back")})}, {7, N(92)}, {8, N(30)}});
  rt::call("_DEFINEMAINMENU");
  callAt("_DEFINEMENUPOPUP", {{1, "File"}});
  callAt("_DEFINEMENUITEM", {{1, "Exit"}, {2, actionCalling("HANDLER", {Value("Exit")})}});
  rt::call("_ENDMENUPOPUP");
  rt::call("_ENDMENU");
  callAt("_BEGINMESSAGEBAR", {{1, "StatusBar"}});
  callAt("_DEFINEITEMMESSAGE", {{1, "STATUSITEM"}, {2, N(0)}, {3, N(0)}, {4, "Ready"}, {7, N(0)}});
  rt::call("_ENDMESSAGEBAR");
  rt::call("_ENDWINDOW");
  rt::call("SETPROPERTY", {"win1", "text1", "Enabled", false});
}

Value runWin(rt::Args& a) {
  defineCalcWindow();
  // Must follow the definitions, which leave the current line at 65; otherwise the recorded call
  // stack would show that line for RUNWIN.
  rt::setLine(203);
  return rt::call("_ACTIVATEWINDOW", {rt::makeList({"win1"}), a[1]});
}

void KitTest::SetUp() {
  rt::resetForTests();
  kit::useHeadless();
  // A death test's child started again (threadsafe style) works in its
  // parent's folder, which it finds through the parent's process id.
  const char* parent = std::getenv("KIT_TEST_PARENT_PID");
  // The flag is non-empty only in a process that googletest started again to run a death test.
  // Such a child must not clear the folder, which belongs to its waiting parent.
  bool child = !GTEST_FLAG_GET(internal_run_death_test).empty();
  // With parent process 4321 and a test named Exits, the folder is "kit-4321-Exits" under the
  // temporary directory. The process id keeps parallel runs apart.
  dir = std::filesystem::temp_directory_path() /
        ("kit-" + std::string(parent ? parent : std::to_string(getpid())) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
  if (!child) std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  recordPath() = (dir / "record.txt").string();
  kit::registerModule();
  registerAbove();
}

void KitTest::TearDown() {
  rt::resetForTests();
  std::filesystem::remove_all(dir);
}

void setParentPid() {
  // A restarted child inherits the variable and leaves it alone, so it keeps naming the first
  // process and not the child.
  if (!std::getenv("KIT_TEST_PARENT_PID")) setenv("KIT_TEST_PARENT_PID", std::to_string(getpid()).c_str(), 1);
}

}  // namespace kittest
