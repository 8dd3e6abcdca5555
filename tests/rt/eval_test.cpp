// The run-time evaluator: arithmetic and its result texts, syntax errors,
// the error hook's answers, conditions over variables and calls by name.
#include <gtest/gtest.h>

#include <string>

#include "rt/rt.h"

namespace {

// Installs a hook that records every error; a zero divisor gets
// `zeroAnswer` (0 as the process's own handler gives), anything else `answer`.
struct Eval : ::testing::Test {
  void SetUp() override {
    rt::resetForTests();
    // The block captures the fixture and reads both answers when an error occurs, so a test can
    // change them between evaluations.
    rt::errorBlock(rt::Value::block("{HOOK}", [this](rt::Args& a) {
      errors.push_back(*a[1].error());
      // What the block returns takes the place of the failed operation's value, and the evaluation
      // goes on with it.
      return errors.back().genCode.asInt() == rt::kErrZeroDiv ? zeroAnswer : answer;
    }));
  }
  void TearDown() override { rt::resetForTests(); }

  // Gives a number as its result text without padding, and any other value as its type letter in
  // angle brackets, such as "<L>" for a logical.
  std::string shown(std::string_view text) {
    const rt::Value v = rt::eval(text);
    if (!v.isNumber()) return std::string{'<', v.typeLetter(), '>'};
    return rt::allTrim(rt::str(v.number()));
  }
  // Joins code, description and operation, as in "5 Zero divisor /", so one comparison covers all
  // three.
  static std::string code(const rt::ErrorObject& e) {
    return std::to_string(e.genCode.asInt()) + " " + e.description.text() + " " + e.operation.text();
  }

  // Grows over a whole test; a test that checks errors case by case has to clear it itself.
  std::vector<rt::ErrorObject> errors;
  rt::Value zeroAnswer = rt::Value::integer(0);
  // Left at NIL unless a test sets it.
  rt::Value answer;
};

struct Shown {
  const char* text;
  std::string result;
};

// The expected texts pin the decimals as well as the value. Addition keeps the larger number of
// decimals, so 3.5+7/2 is 3.5 plus 3.50 and shows "7.00"; multiplication adds them up, so
// 3.50*2.25 has four. A literal quotient that comes out whole has none, as 6/3 shows, while 10/4
// is "2.50" and keeps its two through the following *4.
TEST_F(Eval, ArithmeticAndItsResultTexts) {
  // A value too wide for its 20 positions is shown as that many stars.
  const std::string stars(20, '*');
  const Shown cases[] = {
      {"6/3", "2"},
      {"7/2", "3.50"},
      {"10*4/4", "10"},
      {"10/4*4", "10.00"},
      {"1/3*3", "1.00"},
      {"2-5", "-3"},
      {"-3*2", "-6"},
      {"3.50*2", "7.00"},
      {"3.5*2", "7.0"},
      {"3.5+1", "4.5"},
      {"3.5+7/2", "7.00"},
      {"3.", "3"},
      {"007+1", "8"},
      {"5/0", "0"},
      {"1+5/0", "1"},
      {"6/0/3", "0.00"},
      {"2+1/0/3", "2.00"},
      {"2+3*4", "14"},
      {"14", "14"},
      {"3.50", "3.50"},
      {"3.5", "3.5"},
      {"-3", "-3"},
      {"1-2-3", "-4"},
      {"2*3/4", "1.50"},
      {"10/4", "2.50"},
      {"1-1.5", "-0.5"},
      {"3.50*2.25", "7.8750"},
      // 2^63 - 1 plus 1 leaves the integers: 16 significant digits, then zeros
      {"9223372036854775807+1", "9223372036854776000"},
      // the eleven-digit nines product needs 22 of its 20 positions
      {"99999999999*99999999999", stars},
      // more than 20 digits alone keeps its written width; in a sum it gets 20
      {"123456789012345678901234", "123456789012345700000000"},
      {"123456789012345678901234+1", stars},
      // results of operations: below 10^20, or 10^19 when negative
      {"5000000000*10000000000", "50000000000000000000"},
      {"99999999999999999999+1", stars},
      {"0-9500000000*1000000000", "-9500000000000000000"},
      {"0-9500000000*10000000000", stars},
      // ten integer digits as written: W is the digits' count; a leading "-"
      // gets a position of its own, and a sum gets the value width
      {"1234567890.12", "1234567890.12"},
      {"-1234567890.12", "-1234567890.12"},
      {"-1234567890.12+0", "-1234567890.12"},
      {"12345678901.5", "12345678901.5"},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shown(c.text), c.result);
  }
}

// The first literal has ten integer digits, a point, two decimals and a sign, 14 characters in
// all. The comparison uses the untrimmed text, so both a missing position and a surplus one would
// show.
TEST_F(Eval, ANegativeTenDigitLiteralHasRoomForItsSign) {
  EXPECT_EQ(rt::str(rt::eval("-1234567890.12").number()), "-1234567890.12");
  EXPECT_EQ(rt::str(rt::eval("1234567890.12").number()), "1234567890.12");
  // the written width does not change for a positive one, nor for the sum
  EXPECT_EQ(rt::str(rt::eval("-1234567890.12+0").number()).size(), 23u);
}

TEST_F(Eval, ATextThatDoesNotCompileRaisesTheSyntaxError) {
  answer = rt::Value("hook's answer");
  // The same twenty stars that an overflowing result shows, with a digit after them: such a text
  // is not an expression.
  const rt::Value v = rt::eval("********************5");
  ASSERT_EQ(errors.size(), 1u);
  const rt::ErrorObject& e = errors[0];
  EXPECT_EQ(e.genCode.asInt(), 7);
  EXPECT_EQ(e.subCode.asInt(), 1449);
  EXPECT_EQ(e.severity.asInt(), 2);
  EXPECT_EQ(e.subsystem.text(), "BASE");
  EXPECT_EQ(e.description.text(), "Syntax error");
  EXPECT_EQ(e.operation.text(), "&");
  EXPECT_EQ(e.fileName.text(), "");
  EXPECT_FALSE(e.canDefault.logical());
  ASSERT_TRUE(v.isText());
  // A text that does not compile still gives eval a value, namely the hook's answer.
  EXPECT_EQ(v.text(), "hook's answer");

  // Compiling alone raises the error as well, and so does the cached evaluation below. Each
  // failure adds exactly one error.
  EXPECT_FALSE(rt::compile("1+"));
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1].subCode.asInt(), 1449);
  EXPECT_TRUE(rt::evalCached("(1").isText());
  EXPECT_EQ(errors.size(), 3u);
}

// Checks syntax only: names such as X and F are never declared here, and "3.AND..T." passes
// although 3 is not a logical.
TEST_F(Eval, CompilesTellsWithoutRaising) {
  // Pairs with the accepted texts below mark the limits. "3." is a number but ".5" is not, and "@"
  // is taken only before a name used as an argument, so "@X" and "F(@1)" fail while "f(1, 'a',
  // @X)" passes.
  const char* bad[] = {"", "  ", "1+", "*2", "(1", "1)", "'abc", "\"abc'", "5*/2", "F(1,", "F(,1)",
                       "@X", "F(@1)", "1 2", "3..5", ".5", "X.Y", ".AND.", "A .AND.", "$", "1 +* 2",
                       "********************5", "NIL(1)"};
  for (const char* t : bad) EXPECT_FALSE(rt::compiles(t)) << t;
  const char* good[] = {"1", " 1 + 2 ", "3.", "-(1+2)*3", "F()", "f(1, 'a', @X)", "X.AND.Y", "3.AND..T.",
                        "\"it's\"", "!X", ".not. X .or. Y", "A#B", "A<>B", "a != b", "nil"};
  for (const char* t : good) EXPECT_TRUE(rt::compiles(t)) << t;
  // Neither list may have reached the hook, which is what sets this apart from rt::compile.
  EXPECT_TRUE(errors.empty());
}

TEST_F(Eval, TheHooksAnswerIsTheValueOfAFailedDivision) {
  zeroAnswer = rt::Value::integer(42);
  // The hook's 42 stands in for 5/0, so the sum is 43; in the next text it stands in for 7%0 and
  // is doubled to 84.
  EXPECT_EQ(rt::eval("1+5/0").asInt(), 43);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(code(errors[0]), "5 Zero divisor /");
  EXPECT_EQ(rt::eval("2*(7%0)").asInt(), 84);
  EXPECT_EQ(code(errors[1]), "5 Zero divisor %");
  // The answer's own decimals count too: with one decimal, 1 plus 0.5 shows as "1.5".
  zeroAnswer = rt::Value::decimal(0.5, 1, 10);
  EXPECT_EQ(shown("1+5/0.0"), "1.5");
}

TEST_F(Eval, VariablesLeaveTheirOperationsToRunTime) {
  struct Case {
    const char* text;
    int64_t x;
    std::string result;
  };
  const Case cases[] = {
      {"6/3", 6, "2"},         {"X/3", 6, "2.00"},         // run time: D 2 even when whole
      {"10*4/4", 10, "10"},    {"X*4/4", 10, "10.00"},
      {"7/2*3.5", 7, "12.25"}, {"X/2*3.5", 7, "12.250"},   // default decimals vs the sum of D
      {"7/2*X", 1, "3.50"},    {"X+3.5", 1, "4.5"},
      {"X/0", 5, "0"},         {"X/0/3", 5, "0.00"},
      {"X*X", 4000000000, "16000000000000000000"},          // leaves the integers
      {"-X", 4, "-4"},         {"X%3", 7, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Declares X afresh for each case, including those whose text does not use it.
    rt::declarePublic("X") = rt::Value::integer(c.x);
    EXPECT_EQ(shown(c.text), c.result);
  }
  EXPECT_EQ(errors.size(), 2u);  // X/0 twice: the division by zero reaches the hook at run time
}

// With "=" a text matches when it begins with the right operand, so 'Smith' = 'Sm' is true and =
// 'Smithy' is false; "!=", "<>" and "#" are its opposite, and "==" wants the whole text. .NOT.
// covers a whole comparison but binds tighter than .AND.: ".NOT. .F. .AND. .F." is true .AND.
// false, hence false, where the other grouping would give true.
TEST_F(Eval, ConditionsOverVariables) {
  rt::declarePublic("AGE") = rt::Value::integer(40);
  rt::declarePublic("NAME") = rt::Value("Smith");
  struct Case {
    const char* text;
    bool result;
  };
  const Case cases[] = {
      {"AGE > 30", true},
      {"AGE > 30 .AND. NAME = 'Sm'", true},
      {"AGE=40.AND.NAME=\"Smith\"", true},
      {"NAME == 'Sm'", false},
      {"NAME == \"Smith\"", true},
      {"NAME = ''", true},
      {"NAME = 'Smithy'", false},
      {"NAME != 'Sm'", false},
      {"NAME <> 'Jo'", true},
      {"NAME # 'Smith'", false},
      {"'ab' < 'b'", true},
      {"!(AGE < 30)", true},
      {".NOT. AGE = 40 .OR. NAME = 'Smi'", true},
      {".not. age = 40 .or. name = 'X'", false},
      {".NOT. .F. .AND. .F.", false},
      {"AGE >= 40 .and. AGE <= 40", true},
      {"AGE == 40.0 .AND. AGE < 40.5", true},
      {".T. .AND. .N.", false},
      {".F. .OR. .Y.", true},
      {"NIL == NIL", true},
      {"AGE = NIL", false},
      {"AGE + 1 > 40 .AND. AGE * 2 = 80", true},
      {".F. .AND. NOSUCH", false},  // stops at the first false
      {".T. .OR. NOSUCH()", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const rt::Value v = rt::eval(c.text);
    // Fatal on purpose: reading a logical from another type makes no sense.
    ASSERT_TRUE(v.isLogical());
    EXPECT_EQ(v.logical(), c.result);
  }
  // Also proves the short circuit, as evaluating NOSUCH or NOSUCH() would have recorded an error.
  EXPECT_TRUE(errors.empty());
}

// The answer replaces just the failing part, and the rest is still computed: a missing NOSUCH
// answered with 1 gives 1 + 1 = 2, and NoFunc(1) answered with 2 gives 2 * 3 = 6.
TEST_F(Eval, RunTimeErrorsGiveTheHooksAnswer) {
  rt::registerModule("T", {{"ONE", [](rt::Args&) { return rt::Value::integer(1); }}});
  struct Case {
    const char* text;
    rt::Value answer;
    std::string error;
    std::string result;
  };
  const Case cases[] = {
      {"NOSUCH + 1", rt::Value::integer(1), "14 Variable does not exist NOSUCH", "2"},
      {"NoFunc(1) * 3", rt::Value::integer(2), "12 Undefined function NoFunc", "6"},
      {"1 = 'a'", rt::Value(true), "1 Argument error =", "<L>"},
      {"'a' - 'b'", rt::Value::integer(9), "1 Argument error -", "9"},
      {"ONE() + 'x'", rt::Value::integer(5), "1 Argument error +", "5"},
      {".NOT. 5", rt::Value(false), "1 Argument error .NOT.", "<L>"},
      {"1 .AND. .T.", rt::Value(true), "1 Argument error .AND.", "<L>"},
      {"-'a'", rt::Value::integer(-1), "1 Argument error -", "-1"},
      {"NIL < 1", rt::Value(false), "1 Argument error <", "<L>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Needed so that the count below speaks for this case alone.
    errors.clear();
    answer = c.answer;
    EXPECT_EQ(shown(c.text), c.result);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(code(errors[0]), c.error);
  }
}

// Procedures for the calls by name.
rt::Value pAddUp(rt::Args& a) {
  int64_t sum = 0;
  for (int i = 1; i <= a.count(); ++i) sum += a[i].asInt();
  return rt::Value::integer(sum + 1000 * a.count());
}
// Tries to write to the caller's variable and returns whether that worked, which is the case only
// for an argument passed with "@".
rt::Value pSetIt(rt::Args& a) { return rt::Value(a.setRef(1, rt::Value("changed"))); }
rt::Value pJoin(rt::Args& a) { return rt::Value(a.text(1, "JOIN") + "|" + a.text(2, "JOIN")); }
rt::Value pWhoCalls(rt::Args&) { return rt::Value(std::string(rt::procName(0))); }
// Evaluates its text argument with a private P of its own.
rt::Value pWithPrivate(rt::Args& a) {
  // The private lasts while this procedure runs, so the evaluated text can see P but the caller
  // cannot afterwards.
  rt::declarePrivate("P", rt::Value::integer(21));
  return rt::eval(a.text(1, "WITHPRIVATE"));
}

// Evaluates its own caller's text again while `fillsLeft` lasts, then more
// texts than the cache keeps, so that the cache starts afresh under every
// run of that text.
int fillsLeft = 0;
// Re-enters the caller's text before filling the cache, so the filling happens at each depth while
// the outer runs are still under way.
rt::Value pFill(rt::Args&) {
  rt::Value inner = rt::Value::integer(0);
  // The count drops on every call, even below zero, so later calls no longer recurse until a test
  // sets it again.
  if (fillsLeft-- > 0) inner = rt::evalCached("FILL() + X");
  for (int i = 0; i < 5000; ++i) rt::evalCached(std::to_string(i) + " + 1");
  return inner;
}

struct Calls : Eval {
  void SetUp() override {
    // The base set-up resets the runtime, so it has to run before the procedures are registered.
    Eval::SetUp();
    rt::registerModule("T", {{"ADDUP", pAddUp}, {"SETIT", pSetIt}, {"JOIN", pJoin},
                             {"MUZSLC1", pWhoCalls}, {"WITHPRIVATE", pWithPrivate}, {"FILL", pFill}});
  }
};

TEST_F(Calls, ByNameWithArguments) {
  rt::declarePublic("X") = rt::Value::integer(3);
  EXPECT_EQ(rt::eval("addup(1, 2, X)").asInt(), 3006);
  EXPECT_EQ(rt::eval("AddUp()").asInt(), 0);
  // The inner call gives 2003; with 3 that makes 2006 plus 2000 for two arguments, 4006, less 1.
  EXPECT_EQ(rt::eval("ADDUP(ADDUP(1, 2), 3) - 1").asInt(), 4005);
  EXPECT_EQ(rt::eval("ADDUP(1,2,3,4,5,6,7,8,9,10)").asInt(), 10055);
  EXPECT_EQ(rt::eval("JOIN('a' + \"b\", 'c')").text(), "ab|c");
  EXPECT_EQ(rt::eval("muzSLC1()").text(), "MUZSLC1");
  // P is 21 inside the procedure and X is the public 3, so the result is 42 + 3.
  EXPECT_EQ(rt::eval("WITHPRIVATE('P * 2 + X')").asInt(), 45);
  rt::Value p;
  // The private went away with its procedure, and a depth of zero shows that no call frame was
  // left behind.
  EXPECT_FALSE(rt::readName("P", p));
  EXPECT_EQ(rt::depth(), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Calls, ByReference) {
  rt::declarePublic("Y") = rt::Value("before");
  // Without "@" the procedure gets only the value: the write reports false and Y keeps its text.
  EXPECT_FALSE(rt::eval("SETIT(Y)").logical());
  EXPECT_EQ(rt::findPublic("Y")->text(), "before");
  EXPECT_TRUE(rt::eval("SETIT(@Y)").logical());
  EXPECT_EQ(rt::findPublic("Y")->text(), "changed");

  *rt::findPublic("Y") = rt::Value("before");
  // The reference has to hold for a name in lower case and in a call with ten arguments.
  EXPECT_TRUE(rt::eval("SETIT(@y, 1, 2, 3, 4, 5, 6, 7, 8, 9)").logical());
  EXPECT_EQ(rt::findPublic("Y")->text(), "changed");

  // a private of a running procedure, through a text it evaluates
  EXPECT_EQ(rt::eval("WITHPRIVATE('SETIT(@P) .AND. P = \"changed\"')").logical(), true);

  // The hook's answer takes the place of the missing variable. It is no reference, so the write
  // still reports false after the single error.
  answer = rt::Value::integer(0);
  EXPECT_FALSE(rt::eval("SETIT(@MISSING)").logical());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(code(errors[0]), "14 Variable does not exist MISSING");
}

TEST_F(Calls, CachedTextsResolveNamesAtEachRun) {
  // The reference stays bound to the public, so each assignment changes what the next run finds.
  rt::Value& x = rt::declarePublic("X");
  x = rt::Value::integer(1);
  // ADDUP(1) is 1001, plus 1 makes 1002; with X at 5 the same cached text has to give 1005 + 5.
  EXPECT_EQ(rt::evalCached("ADDUP(X) + X").asInt(), 1002);
  x = rt::Value::integer(5);
  EXPECT_EQ(rt::evalCached("ADDUP(X) + X").asInt(), 1010);

  // The compiled form also looks X up at each run: 5 * 2 exceeds 9, while 4 * 2 does not.
  const rt::Compiled c = rt::compile("X * 2 > 9");
  ASSERT_TRUE(c);
  EXPECT_TRUE(c.run().logical());
  x = rt::Value::integer(4);
  EXPECT_FALSE(c.run().logical());
  // An empty compiled text runs to NIL and raises nothing.
  EXPECT_TRUE(rt::Compiled().run().isNil());
}

TEST_F(Calls, ACachedTextRunsOnWhenItsCallEmptiesTheCache) {
  rt::declarePublic("X") = rt::Value::integer(1);
  fillsLeft = 2;
  // Two refills nest the text three deep. The innermost FILL returns 0, and each level adds X: 1,
  // then 2, then 3. A run whose compiled text vanished with the cache could not finish its "+ X".
  EXPECT_EQ(rt::evalCached("FILL() + X").asInt(), 3);
  // No refills are left, so FILL returns 0 and the result is X alone.
  EXPECT_EQ(rt::evalCached("FILL() + X").asInt(), 1);
  EXPECT_EQ(rt::evalCached("4999 + 1").asInt(), 5000);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Eval, LongAndDeepTexts) {
  rt::declarePublic("X") = rt::Value::integer(0);
  std::string sum = "X";
  // A long chain of sums is no nesting, so it must evaluate in full however many terms it has.
  for (int i = 0; i < 100000; ++i) sum += "+1";
  EXPECT_EQ(rt::eval(sum).asInt(), 100000);

  // Two hundred levels of brackets have to be accepted; only the extreme depth below is refused.
  const std::string deep = std::string(200, '(') + "X+1" + std::string(200, ')');
  EXPECT_EQ(rt::eval(deep).asInt(), 1);
  // nesting beyond what the compiler takes is refused, not a crash
  const std::string tooDeep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_FALSE(rt::compiles(tooDeep));
  // Repeated signs nest just as brackets do, so they come under a limit too.
  EXPECT_FALSE(rt::compiles(std::string(100000, '-') + "1"));
}

}  // namespace
