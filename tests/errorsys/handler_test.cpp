// DEFERROR's cases, with its answer reaching the operation that raised.
#include <gtest/gtest.h>

#include "dbf/dbf.h"
#include "errorsys/errorsys.h"
#include "rt/rt.h"
#include "support.h"

namespace {

using errorsys_test::TempDir;
using rt::Value;

// The sub-code follows from the generic code, so error(21, 32, false) reads "Error BASE/1021
// Failure 21: OP (DOS Error 32)" in the box.
rt::ErrorObject error(int genCode, int osCode, bool canDefault) {
  rt::ErrorObject e = rt::makeError(genCode, 1000 + genCode, "Failure " + std::to_string(genCode), "OP");
  e.osCode = Value::integer(osCode);
  e.canDefault = canDefault;
  return e;
}

class DefError : public ::testing::Test {
 protected:
  void SetUp() override { errorsys_test::startProcess({}, logPath, boxLog); }
  // The folder is declared before the two paths because their initializers use it.
  TempDir dir;
  std::string logPath = dir / "ErrorLog.htm";
  std::string boxLog = dir / "boxes.txt";
};

struct Quiet {
  int genCode, osCode;
  bool canDefault;
  Value answer;
  bool netErr;
};

// Code 5 is answered with the number 0 whatever the other fields hold here. Codes 21 (with system
// error 32) and 40 are answered with false and set the network error flag, and they need
// canDefault for it.
TEST_F(DefError, QuietCasesAnswerTheRaisingOperation) {
  const Quiet cases[] = {
      {5, 0, false, Value::integer(0), false},
      {5, 32, true, Value::integer(0), false},
      {21, 32, true, false, true},
      {40, 0, true, false, true},
      {40, 5, true, false, true},
  };
  for (const Quiet& c : cases) {
    SCOPED_TRACE(std::to_string(c.genCode) + "/" + std::to_string(c.osCode) + "/" +
                 (c.canDefault ? "T" : "F"));
    // The flag is cleared first, so what is read after the raise comes from this case and not from
    // the one before.
    rt::setNetErr(false);
    const Value answer = rt::raise(error(c.genCode, c.osCode, c.canDefault));
    EXPECT_EQ(answer.typeLetter(), c.answer.typeLetter());
    EXPECT_TRUE(answer.same(c.answer));
    EXPECT_EQ(rt::netErr(), c.netErr);
  }
  // The failed division takes the value 0 and the computation goes on.
  const Value sum = rt::eval("5 + 10 / 0");
  // The division is replaced by 0, so the sum is 5 + 0 = 5.
  ASSERT_TRUE(sum.isNumber());
  EXPECT_EQ(sum.asDouble(), 5.0);
  EXPECT_FALSE(rt::fileExists(logPath));
  EXPECT_EQ(errorsys_test::boxes(boxLog), "");
}

TEST_F(DefError, SharingViolationFailsTheOpenQuietly) {
  const std::string table = dir / "SHARED.DBF";
  const std::string script =
      "import dbf, sys\nt = dbf.Table(sys.argv[1], 'NAME C(10)', "
      "dbf_type='db3')\nt.open(dbf.READ_WRITE)\nt.close()\n";
  // The script stands in double quotes on the shell's command line, so it may itself use only
  // single quotes.
  ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + script + "\" " + table).c_str()), 0);
  ASSERT_TRUE(dbf::useArea(table, false, "FIRST"));
  // The first area still holds the file, so this open is refused. The caller sees false and the
  // network error flag, with no log entry and no box.
  EXPECT_FALSE(dbf::useArea(table, true, "SECOND"));
  EXPECT_TRUE(rt::netErr());
  dbf::closeAll();
  EXPECT_FALSE(rt::fileExists(logPath));
  EXPECT_EQ(errorsys_test::boxes(boxLog), "");
}

struct Fatal {
  int genCode, osCode;
  bool canDefault;
  const char* message;
};

// Several rows miss a quiet case by one field: 21/32 without canDefault, 21 with system error 2 or
// 0, 40 without canDefault. The "(DOS Error n)" part appears only when the system code is not 0.
TEST_F(DefError, EveryOtherErrorIsFatal) {
  const Fatal cases[] = {
      {21, 32, false, "Error BASE/1021  Failure 21: OP (DOS Error 32)"},
      {21, 2, true, "Error BASE/1021  Failure 21: OP (DOS Error 2)"},
      {21, 0, true, "Error BASE/1021  Failure 21: OP"},
      {40, 0, false, "Error BASE/1040  Failure 40: OP"},
      {12, 0, true, "Error BASE/1012  Failure 12: OP"},
      {4, 5, false, "Error BASE/1004  Failure 4: OP (DOS Error 5)"},
  };
  for (const Fatal& c : cases) {
    SCOPED_TRACE(c.message);
    // The box file outlives the child that wrote it, so it is removed to leave just this case's
    // box for the comparison.
    std::remove(boxLog.c_str());
    EXPECT_EXIT(rt::raise(error(c.genCode, c.osCode, c.canDefault)), ::testing::ExitedWithCode(0), "");
    // Raised outside any procedure: no level below the hook, nothing after the heading.
    EXPECT_EQ(errorsys_test::boxes(boxLog),
              std::string("Runtime Error\n") + c.message + "\r\n\r\nError Details:\r\n\n");
  }
}

TEST_F(DefError, ErrorsysReplacesTheHookAndStartsTheKit) {
  bool oldHookRan = false;
  rt::errorBlock(Value::block("{OLD}", [&](rt::Args&) {
    oldHookRan = true;
    return Value();
  }));
  // Overwriting the kit's state with a plain false makes a rebuilt list visible afterwards.
  rt::declarePublic("_KIT_SYSDATA") = false;
  rt::call("ERRORSYS");
  // A quiet case is raised on purpose: the answer 0 shows which hook is installed, and the test
  // process lives on to check the rest.
  EXPECT_TRUE(rt::raise(error(5, 0, false)).same(Value::integer(0)));
  EXPECT_FALSE(oldHookRan);
  const Value* state = rt::findPublic("_KIT_SYSDATA");
  ASSERT_TRUE(state->isList());  // the kit's INIT made its state again
  EXPECT_TRUE(state->list().at(2).isTrue());
}

}  // namespace
