// The runtime's tables are public variables that application code can
// overwrite. A procedure that then reads a damaged table or record reports a
// bound error through the handler: logged, boxed and exit code 0, never an
// abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "kit/kit.h"
#include "session.h"

namespace {

using rt::Value;

// Gives the list itself, not a copy, so damage done through it reaches the table. The variable
// must already exist and hold a list.
rt::List& tableOf(const char* name) { return rt::findPublic(name)->list(); }

// Both steps are functions because the tables are there to damage only once the runtime has been
// prepared, inside the child process of the test.
struct DamageCase {
  const char* name;
  const char* table;                // named by the report
  std::function<void()> damage;
  std::function<void()> read;       // a procedure that reads it, called by name
};

// Lets a failing test print the case's name.
std::ostream& operator<<(std::ostream& os, const DamageCase& c) { return os << c.name; }

// Selects the section for the cases that call ZQ_NEWCIRCUIT and ZQ_MSWITCH; the others run without
// it.
void wiring() {
  for (const char* flag : {"ZQ_FLAG", "ZQ_FLAG2"}) *rt::findPublic(flag) = Value::integer(1);
  *rt::findPublic("ZQ_FLAG3") = Value::integer(2);
}

// The damage is of three kinds: a record cut short, a whole variable overwritten, and an element
// replaced by a text. The report names the public table even when the fault lies in a record
// inside it: a server record cut to 9 fields is reported as ZQ_SERVERS.
const DamageCase kCases[] = {
    {"ServerRecordShortened", "ZQ_SERVERS",
     [] { tableOf("ZQ_SERVERS").at(1).list().edit().resize(9); },
     [] {
       wiring();
       rt::call("ZQ_NEWCIRCUIT", {Value("Second")});
     }},
    {"BindingsOverwritten", "ZQ_RESISTANCES", [] { *rt::findPublic("ZQ_RESISTANCES") = Value::integer(7); },
     [] { rt::call("ZQ_CALLR", {Value("WIN32EVENTS")}); }},
    {"BindingShortened", "ZQ_RESISTANCES", [] { tableOf("ZQ_RESISTANCES").at(1).list().edit().resize(2); },
     [] { rt::call("ZQ_GRFUNC", {Value("WIN32EVENTS")}); }},
    {"SystemMemoryShortened", "ZQ_SYSMEM", [] { *rt::findPublic("ZQ_SYSMEM") = rt::makeList({Value(true)}); },
     [] { rt::call("ZQ_CALLR", {Value("WIN32EVENTS")}); }},
    {"IdleEntryReplaced", "ZQ_IDLE", [] { tableOf("ZQ_IDLE").set(1, Value("WIN32EVENTS")); },
     [] { rt::call("ZQ_DOEVENTS"); }},
    {"CircuitShortened", "ZQ_CIRCUITS", [] { tableOf("ZQ_CIRCUITS").at(1).list().edit().resize(1); },
     [] {
       wiring();
       rt::call("ZQ_MSWITCH", {Value("ON")});
     }},
};

class DamagedTable : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedTable, IsReportedThroughTheHandlerAndEndsWithZero) {
  const std::string dir = calctest::tempDir();
  const std::string log = dir + "/ErrorLog.htm", boxes = dir + "/boxes.txt";
  // The statement runs in a child process, which the error handler is expected to end with 0.
  // Reaching exitProcess(3) means that no error was raised, and the differing code fails the test.
  // The log and the box texts go to files because the parent can't see the child's memory.
  EXPECT_EXIT(
      {
        calctest::prepare();
        rt::call("_SETERRORLOGFILE", {Value(log)});
        kit::headless::setBoxLogPath(boxes);
        calctest::runWindow([] {
          GetParam().damage();
          GetParam().read();
        });
        rt::exitProcess(3);  // the damage went unseen
      },
      testing::ExitedWithCode(0), "");
  const std::string message = std::string("Error BASE/1132  Bound error: array access: ") + GetParam().table;
  // The closing tag pins the end of the message, so a longer table name would not match.
  EXPECT_NE(rt::readFile(log).find(message + "</p>"), std::string::npos) << rt::readFile(log);
  // A result of 0 from rfind means that the file begins with this text: the report is the first
  // box shown.
  EXPECT_EQ(rt::readFile(boxes).rfind("Runtime Error\n" + message + "\r\n", 0), 0u) << rt::readFile(boxes);
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Tables, DamagedTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
