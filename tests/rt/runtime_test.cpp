// Procedures by name, frames, variable scoping and the error hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "rt/rt.h"

namespace {

// Exercises the runtime through its public calls: procedures registered by name, the frames they
// run in, the variables those frames see, and the errors they raise. A typical test registers
// small lambdas as a module, calls them by name and compares what they returned or left in a
// static or global. Names, the error hook and the field reader are process-wide state, so the
// fixture resets the runtime before and after each test. Tests that expect the process to end use
// EXPECT_EXIT, which runs the statement in a child process.
struct Runtime : ::testing::Test {
  void SetUp() override { rt::resetForTests(); }
  void TearDown() override { rt::resetForTests(); }
};

// Procedures used by the tests communicate through these.
std::vector<std::string> g_seen;

// Runs as INNER under pOuter and notes in g_seen, in order, the private it inherits and the names
// and lines of the frames around it.
rt::Value pInner(rt::Args&) {
  rt::setLine(30);
  rt::Value v;
  g_seen.push_back(rt::readName("X", v) && v.isText() ? v.text() : "<none>");
  rt::assign("Y", rt::Value("set by inner"));  // no Y visible: a private of INNER
  // Level 0 is the running procedure and level 1 its caller, with the line each set last: OUTER
  // reports 11, not 10, because it set 11 just before the call.
  g_seen.push_back(std::string(rt::procName(0)) + ":" + std::to_string(rt::procLine(0)));
  g_seen.push_back(std::string(rt::procName(1)) + ":" + std::to_string(rt::procLine(1)));
  // A level beyond the frames gives an empty name, hence "[]".
  g_seen.push_back("[" + std::string(rt::procName(5)) + "]");
  return rt::Value();
}

// Declares X for its callee to see, then looks for the Y that the callee assigned. The returned
// count proves that both arguments arrived.
rt::Value pOuter(rt::Args& a) {
  rt::setLine(10);
  rt::declarePrivate("X", a[1]);
  rt::setLine(11);
  rt::call("inner");
  rt::Value y;
  // Y was a private of INNER, so it went with that frame when the call returned.
  g_seen.push_back(rt::readName("Y", y) ? "Y visible" : "Y gone");
  return rt::Value::integer(a.count());
}

TEST_F(Runtime, PrivatesAreSeenByCalleesAndDieWithTheirFrame) {
  rt::registerModule("T", {{"OUTER", pOuter}, {"INNER", pInner}});
  // The runtime reset does not touch this vector, so a test that compares it has to empty it
  // first.
  g_seen.clear();
  rt::Value r = rt::call("Outer", {rt::Value("private of outer"), rt::Value::integer(2)});
  EXPECT_EQ(r.asInt(), 2);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"private of outer", "INNER:30", "OUTER:11", "[]", "Y gone"}));
  rt::Value x;
  EXPECT_FALSE(rt::readName("X", x));
  EXPECT_EQ(rt::depth(), 0);
}

TEST_F(Runtime, AssignmentSetsTheVisibleVariable) {
  rt::declarePublic("COUNTER") = rt::Value::integer(1);
  rt::registerModule("T", {{"BUMP", [](rt::Args&) {
                              rt::assign("COUNTER", rt::Value::integer(2));  // the public
                              rt::declarePrivate("COUNTER", rt::Value::integer(7));
                              rt::assign("counter", rt::Value::integer(8));  // now the private
                              // Returns a copy of the private, 8, taken before the frame releases
                              // it; the public keeps the 2 assigned before the private hid it.
                              return *rt::findVariable("COUNTER");
                            }}});
  EXPECT_EQ(rt::call("BUMP").asInt(), 8);
  EXPECT_EQ(rt::findPublic("counter")->asInt(), 2);
}

TEST_F(Runtime, DeclaringAnExistingPublicKeepsItsValue) {
  rt::declarePublic("ZQ_X") = rt::Value("kept");
  // Declaring again, in another case, finds the same variable and does not reset it.
  rt::declarePublic("zq_x");
  EXPECT_EQ(rt::findPublic("ZQ_X")->text(), "kept");
  // A public that did not exist starts as logical false.
  EXPECT_FALSE(rt::declarePublic("FRESH").isTrue());
  EXPECT_TRUE(rt::declarePublic("FRESH").isLogical());
}

TEST_F(Runtime, ListsAreSharedNotCopied) {
  rt::Value table = rt::Value::newList();
  rt::declarePublic("T1") = table;
  rt::assign("T2", *rt::findPublic("T1"));
  // table, T1 and T2 all refer to one list, so a row pushed through T2 shows in the other two.
  // Positions count from 1.
  rt::findVariable("T2")->list().push(rt::Value("row"));
  EXPECT_EQ(table.list().size(), 1u);
  EXPECT_TRUE(rt::findPublic("T1")->same(*rt::findVariable("T2")));
  EXPECT_EQ(rt::findPublic("T1")->list().at(1).text(), "row");
}

TEST_F(Runtime, FieldsOfTheCurrentTableAreReadBeforeVariables) {
  rt::declarePublic("NAME") = rt::Value("variable");
  // Returning false tells the runtime that the name is no field, and the search goes on to the
  // variables.
  rt::setFieldReader([](std::string_view n, rt::Value& out) {
    if (!rt::iequals(n, "name")) return false;
    out = rt::Value("field");
    return true;
  });
  rt::Value v;
  ASSERT_TRUE(rt::readName("Name", v));
  EXPECT_EQ(v.text(), "field");
  rt::assign("NAME", rt::Value("assigned"));  // assignment never writes a field
  // Looked up with findPublic, since readName would still answer with the field.
  EXPECT_EQ(rt::findPublic("NAME")->text(), "assigned");
}

TEST_F(Runtime, NamesAreFoundWithoutRegardToCaseAndTheFirstModuleStarts) {
  // The optional last argument names the module's init procedure, matched without regard to case,
  // as "init_lib$" shows. The init procedures run in the order of registration, and the start
  // procedure is MAIN, the first one of the first module.
  rt::registerModule("APP", {{"MAIN", [](rt::Args&) { return rt::Value("main"); }},
                             {"INIT_APP$", [](rt::Args&) {
                                g_seen.push_back("init app");
                                return rt::Value();
                              }}},
                     "INIT_APP$");
  rt::registerModule("LIB", {{"INIT_LIB$", [](rt::Args&) {
                                g_seen.push_back("init lib");
                                return rt::Value();
                              }}},
                     "init_lib$");
  g_seen.clear();
  rt::runInitProcedures();
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init app", "init lib"}));
  ASSERT_NE(rt::startProcedure(), nullptr);
  EXPECT_EQ(rt::startProcedure()->name, "MAIN");
  EXPECT_EQ(rt::call("mAiN").text(), "main");
}

TEST_F(Runtime, ByReferenceParametersWriteBackOnlyWhenPassedSo) {
  rt::registerModule("T", {{"FILL", [](rt::Args& a) {
                              bool first = a.setRef(1, rt::Value("one"));
                              bool second = a.setRef(2, rt::Value("two"));
                              return rt::Value(first && !second);
                            }}});
  rt::Value byRef("before"), byVal("before");
  // The call works on copies; refs runs parallel to args and holds the caller's variable, or null
  // for an argument passed by value. For a null entry setRef returns false and writes nothing
  // back.
  rt::Value args[2] = {byRef, byVal};
  rt::Value* refs[2] = {&byRef, nullptr};
  EXPECT_TRUE(rt::call("FILL", std::span<rt::Value>(args), std::span<rt::Value*>(refs)).isTrue());
  EXPECT_EQ(byRef.text(), "one");
  EXPECT_EQ(byVal.text(), "before");
}

// A text given to a call as a temporary reaches the procedure without a
// copy, and one it takes is its own; an argument given by name is the
// caller's and stays as it was.
TEST_F(Runtime, ArgumentsAreMovedIntoTheCallAndTakenWithoutACopy) {
  // Static, so that the lambda can reach them without a capture.
  static const char* taken = nullptr;
  static std::string left;
  rt::registerModule("T", {{"KEEP", [](rt::Args& a) {
                              rt::Value v = a.take(1);
                              taken = v.text().data();
                              left = std::string(1, a[1].typeLetter());
                              return a.take(9);  // beyond the arguments: NIL
                            }}});
  // A thousand characters are too many for a string's inline buffer, so a move hands over the heap
  // buffer and the address stays the same. A short text would be copied inline and its address
  // would change.
  std::string text(1000, 'x');
  const char* buffer = text.data();
  EXPECT_TRUE(rt::call("KEEP", {std::move(text)}).isNil());
  EXPECT_EQ(taken, buffer) << "the text's own buffer, moved all the way";
  EXPECT_EQ(left, "U") << "a taken argument reads as NIL";

  const rt::Value named(std::string(1000, 'y'));
  // named is const and passed by name, so the take empties the call's own value and leaves the
  // caller's text whole.
  rt::callBlock(rt::Value::block("{BLOCK}", [](rt::Args& a) { return a.take(1); }), {named});
  EXPECT_EQ(named.text(), std::string(1000, 'y'));
}

TEST_F(Runtime, BlocksRunInAFrameOfTheirOwnName) {
  rt::registerModule("T", {{"DEFINER", [](rt::Args&) {
                              rt::Value b = rt::Value::block("{BLOCK}", [](rt::Args&) {
                                return rt::Value(std::string(rt::procName(0)) + "<" +
                                                 std::string(rt::procName(1)));
                              });
                              return rt::callBlock(b);
                            }}});
  EXPECT_EQ(rt::call("DEFINER").text(), "{BLOCK}<DEFINER");
}

// PROCNAME and PROCLINE called by name count their levels from their caller.
TEST_F(Runtime, ProcNameAndProcLineByNameStartAtTheirCaller) {
  rt::registerBuiltins();
  rt::registerModule("T", {{"OUTER", [](rt::Args&) {
                              rt::setLine(3);
                              return rt::call("INNER");
                            }},
                           {"INNER", [](rt::Args&) {
                              rt::setLine(7);
                              // Evaluating a text and calling PROCNAME add no level of their own:
                              // 0 is INNER and 1 is OUTER. Nothing called OUTER, so 2 is empty.
                              return rt::eval("PROCNAME(0) + ' ' + PROCNAME(1) + ' [' + PROCNAME(2) + ']'");
                            }},
                           {"LINES", [](rt::Args&) {
                              rt::setLine(12);
                              return rt::makeList({rt::eval("PROCLINE(0)"), rt::eval("PROCLINE()"),
                                                   rt::eval("PROCLINE(1)")});
                            }}});
  EXPECT_EQ(rt::call("OUTER").text(), "INNER OUTER []");
  const rt::Value lines = rt::call("LINES");
  EXPECT_EQ(lines.list().at(1).asInt(), 12);
  EXPECT_EQ(lines.list().at(2).asInt(), 12);
  EXPECT_EQ(lines.list().at(3).asInt(), 0);
}

TEST_F(Runtime, ProcNameAndProcLineTakeAnyLevel) {
  rt::registerBuiltins();
  // The limits of 32-bit and 64-bit integers and a decimal beyond both, none of which may wrap
  // round to a real level. The smallest 64-bit value is written as a subtraction because
  // 9223372036854775808 alone reads as a decimal.
  for (const char* level : {"2147483647", "-2147483648", "9223372036854775807", "-9223372036854775807-1",
                            "-2", "99999999999999999999999.5"}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(rt::eval(std::string("PROCNAME(") + level + ")").text(), "");
    EXPECT_EQ(rt::eval(std::string("PROCLINE(") + level + ")").asInt(), 0);
  }
}

// A procedure that calls itself, directly, through a text or through a
// block, ends at the nesting bound with a run-time error; the handler's own
// calls run beyond it, and the bound holds again afterwards.
std::vector<std::string> g_errors;
int g_deepest = 0;
rt::Value g_selfBlock;

// Notes the depth before each further call, so g_deepest ends at the deepest level entered.
rt::Value pSelf(rt::Args&) {
  g_deepest = std::max(g_deepest, rt::depth());
  return rt::call("SELF");
}
rt::Value pSelfText(rt::Args&) { return rt::eval("SELFTEXT()"); }
// The second half of a two-step cycle: the procedure runs the block, and the block calls the
// procedure.
rt::Value pSelfBlock(rt::Args&) { return rt::callBlock(g_selfBlock); }

TEST_F(Runtime, CallsNestedTooDeeplyAreARunTimeErrorWithRoomForTheHandler) {
  rt::registerBuiltins();
  rt::registerModule("T", {{"SELF", pSelf}, {"SELFTEXT", pSelfText}, {"SELFBLOCK", pSelfBlock}});
  g_selfBlock = rt::Value::block("{BLOCK}", [](rt::Args&) { return rt::call("SELFBLOCK"); });
  g_errors.clear();
  // The hook runs with the calls already at the bound and makes another call, UPPER. Its "ANSWER"
  // is the value of the refused call and is handed back through every level to the test.
  rt::errorBlock(rt::Value::block("{HOOK}", [](rt::Args& a) {
    const rt::ErrorObject& e = *a[1].error();
    g_errors.push_back(std::to_string(e.genCode.asInt()) + " " + e.description.text() + ": " + e.operation.text());
    return rt::eval("UPPER('answer')");
  }));
  // SELF runs twice to show that the bound applies anew after an error.
  for (const char* start : {"SELF", "SELF", "SELFTEXT", "SELFBLOCK"}) {
    SCOPED_TRACE(start);
    EXPECT_EQ(rt::call(start).textOrEmpty(), "ANSWER");
    EXPECT_EQ(rt::depth(), 0);
  }
  // One error for each start: the levels that return afterwards raise none of their own.
  ASSERT_EQ(g_errors.size(), 4u);
  EXPECT_EQ(g_errors[0], "10 Calls nested too deeply: SELF");
  EXPECT_EQ(g_errors[1], "10 Calls nested too deeply: SELF");
  EXPECT_EQ(g_errors[2], "10 Calls nested too deeply: SELFTEXT");
  // Procedure and block take turns, so the bound may be met on entering either one.
  EXPECT_TRUE(g_errors[3] == "10 Calls nested too deeply: SELFBLOCK" ||
              g_errors[3] == "10 Calls nested too deeply: {BLOCK}") << g_errors[3];
  EXPECT_GE(g_deepest, 500) << "the bound leaves room for any real program";
  // The block is global and would otherwise stay alive after this test.
  g_selfBlock = rt::Value();
}

TEST_F(Runtime, AHandlerThatNestsWithoutEndEndsTheProcess) {
  rt::registerModule("T", {{"SELF", pSelf}});
  // The handler recurses too. Reaching the bound while the handler runs does not call the hook
  // again but ends the process with code 1.
  rt::errorBlock(rt::Value::block("{HOOK}", [](rt::Args&) { return rt::call("SELF"); }));
  EXPECT_EXIT(rt::call("SELF"), ::testing::ExitedWithCode(1), "Calls nested too deeply while the error handler runs: SELF");
}

TEST_F(Runtime, DatesAndTimesInTheDefaultFormats) {
  const struct {
    int y;
    unsigned m, d;
    const char* text;
  } cases[] = {{2027, 1, 1, "01/01/27"}, {1999, 12, 31, "12/31/99"}, {2000, 2, 29, "02/29/00"},
               {1969, 7, 20, "07/20/69"}, {2100, 3, 1, "03/01/00"}};
  // The year shows as its last two digits, so 2000 and 2100 both end in 00.
  for (const auto& c : cases) EXPECT_EQ(rt::dtoc(rt::dateFromCivil(c.y, c.m, c.d)), c.text);

  rt::registerBuiltins();
  // The values come from the clock, so only their shape is checked: eight characters, separators
  // at indexes 2 and 5, digits elsewhere.
  for (auto [text, sep] : {std::pair{"DTOC(DATE())", '/'}, std::pair{"TIME()", ':'}}) {
    const std::string s = rt::eval(text).text();
    ASSERT_EQ(s.size(), 8u) << text;
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) EXPECT_TRUE(s[i] >= '0' && s[i] <= '9') << s;
    EXPECT_EQ(s[2], sep) << s;
    EXPECT_EQ(s[5], sep) << s;
  }
}

TEST_F(Runtime, TheHookAnswersTheRaisingOperation) {
  std::vector<int> codes;
  // The hook captures nothing and reaches the local vector through this static pointer.
  static std::vector<int>* seen = nullptr;
  seen = &codes;
  // errorBlock returns the block that was set before, which is NIL after a reset.
  rt::Value none = rt::errorBlock(rt::Value::block("{HOOK}", [](rt::Args& a) {
    seen->push_back(static_cast<int>(a[1].error()->genCode.asInt()));
    return rt::Value(false);
  }));
  EXPECT_TRUE(none.isNil());
  // An unknown name does not throw: the error goes to the hook, and its answer, false, becomes the
  // value of the call.
  rt::Value answer = rt::call("NO_SUCH_PROCEDURE");
  EXPECT_TRUE(answer.isLogical() && !answer.logical());
  EXPECT_EQ(codes, std::vector<int>{rt::kErrNoFunc});
  // A missing argument read as text raises an argument error, never UB.
  rt::registerModule("T", {{"NEEDTEXT", [](rt::Args& a) { return rt::Value(a.text(1, "NEEDTEXT")); }}});
  // The hook answers false, which is no text, so the procedure gets an empty text and carries on.
  EXPECT_EQ(rt::call("NEEDTEXT").text(), "");
  EXPECT_EQ(codes.back(), rt::kErrArg);
}

TEST_F(Runtime, QuitUnwindsTheRunningProcedures) {
  struct Capture : rt::Console {
    std::string out;
    void write(std::string_view b) override { out += b; }
    int waitKey() override { return -1; }
  } cap;
  rt::setConsole(&cap);
  // The body returns nothing, so the return type has to be written out; a lambda deduced as void
  // would not fit a procedure.
  rt::registerModule("T", {{"DEEP", [](rt::Args&) -> rt::Value { rt::quit("Object not found"); }}});
  // QuitSignal passes through the call to the test instead of becoming a run-time error as other
  // exceptions do.
  EXPECT_THROW(rt::call("DEEP"), rt::QuitSignal);
  // Must come before cap goes out of scope, or the runtime would keep a pointer to a dead object.
  rt::setConsole(nullptr);
  EXPECT_EQ(cap.out, "\nObject not found");
  EXPECT_EQ(rt::depth(), 0);
}

// Without a hook an error ends the process with its line, which names the
// file, or else the operation, as the handler's messages do.
TEST_F(Runtime, AnUnhandledErrorEndsTheProcessWithItsLine) {
  // The file name wins over the operation. A file of blanks counts as none, so the second case
  // shows NOSUCH; with neither, the line ends after the description.
  const struct {
    rt::ErrorObject error;
    const char* line;  // a regular expression
  } cases[] = {
      {rt::makeError(21, 1001, "Open error", "USE", "/srv/share/ZQ2.DBF"),
       "Unhandled error 21: Open error: /srv/share/ZQ2\\.DBF\n"},
      {rt::makeError(12, 1001, "Undefined function", "NOSUCH", "  "), "Unhandled error 12: Undefined function: NOSUCH\n"},
      {rt::makeError(5, 1340, "Zero divisor"), "Unhandled error 5: Zero divisor\n"},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(rt::raise(c.error), ::testing::ExitedWithCode(1), c.line) << c.line;
}

TEST_F(Runtime, ANameRegisteredTwiceIsRefusedAtStart) {
  // INIT and "init" are one name, so the second registration ends the process with a message
  // naming both modules.
  rt::registerModule("KIT", {{"INIT", [](rt::Args&) { return rt::Value(); }}});
  EXPECT_EXIT(rt::registerModule("APP", {{"init", [](rt::Args&) { return rt::Value(); }}}),
              ::testing::ExitedWithCode(1), "Procedure INIT is registered twice: by module KIT and by module APP");
}

TEST_F(Runtime, AStandInReplacesWhatANameRuns) {
  // Typed as ProcFn so that the very same value can be compared with what standIn returns: the
  // replaced function, or null for a name that was new.
  rt::ProcFn original = [](rt::Args&) { return rt::Value("original"); };
  rt::registerModule("T", {{"P", original}});
  EXPECT_EQ(rt::standIn("p", [](rt::Args&) { return rt::Value("stand-in"); }), original);
  EXPECT_EQ(rt::call("P").text(), "stand-in");
  EXPECT_EQ(rt::standIn("NEW", original), nullptr);
  EXPECT_EQ(rt::call("NEW").text(), "original");
}

// A C++ exception that leaves a procedure is that procedure's run-time
// error, raised while its frame stands; the hook's answer is the call's value.
TEST_F(Runtime, AStrayExceptionBecomesARunTimeErrorOfItsProcedure) {
  struct Seen {
    int code;
    std::string description, operation, frame;
  };
  static std::vector<Seen> seen;
  seen.clear();
  rt::errorBlock(rt::Value::block("{HOOK}", [](rt::Args& a) {
    const rt::ErrorObject& e = *a[1].error();
    // Level 0 is the hook's own frame, so level 1 is the procedure that raised the error.
    seen.push_back({static_cast<int>(e.genCode.asInt()), e.description.text(), e.operation.text(),
                    std::string(rt::procName(1))});
    return rt::Value("answer");
  }));
  // SHORT reads position 3 of an empty list. The error is settled at SHORT's own call, so OUTER
  // merely receives "answer", and the three calls below leave three entries in seen, not four.
  rt::registerModule("T", {{"SHORT", [](rt::Args&) { return rt::List().at(3); }},
                           {"BROKEN", [](rt::Args&) -> rt::Value { throw std::runtime_error("no way"); }},
                           {"OUTER", [](rt::Args&) { return rt::call("SHORT"); }}});
  EXPECT_EQ(rt::call("OUTER").text(), "answer");
  EXPECT_EQ(rt::call("BROKEN").text(), "answer");
  EXPECT_EQ(rt::callBlock(rt::Value::block("{BLOCK}", [](rt::Args&) { return rt::List().at(1); })).text(), "answer");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].code, rt::kErrBound);
  EXPECT_EQ(seen[0].description, "Bound error: array access");
  EXPECT_EQ(seen[0].operation, "SHORT");
  EXPECT_EQ(seen[0].frame, "SHORT");
  EXPECT_EQ(seen[1].code, rt::kErrInternal);
  EXPECT_EQ(seen[1].description, "Internal error: no way");
  EXPECT_EQ(seen[2].frame, "{BLOCK}");
  EXPECT_EQ(rt::depth(), 0);
}

TEST(Lists, AWatchCountsEveryChangeOfTheListsItWatches) {
  static const rt::Watch watch;
  rt::Value table = rt::makeList({rt::makeList({rt::Value::integer(1)})});
  rt::List& t = table.list();
  // Refers to the shared inner list, not to its place in t, so it stays valid while t inserts and
  // erases around it. The mutable at() here counts as a change, which is why the count is first
  // read further down.
  rt::List& rec = t.at(1).list();
  rt::List other;
  watch.add(t);
  watch.add(rec);
  // Constness picks the reading at(). The mutable one counts as a change by itself, since a write
  // through its result could not be noticed.
  const rt::List& readOnly = t;
  uint64_t n = watch.count();
  EXPECT_EQ(readOnly.at(1).list().at(1).asInt(), 1);
  EXPECT_EQ(watch.count(), n) << "reading is no change";
  other.push(rt::Value("x"));
  EXPECT_EQ(watch.count(), n) << "a list it does not watch";
  // The steps build on each other: erase(1) removes the "front" just inserted and pop_back() the 2
  // pushed first, so rec stays in the table to the end.
  const std::vector<std::function<void()>> changes = {
      [&] { t.push(rt::Value::integer(2)); },
      [&] { rec.set(1, rt::Value::integer(5)); },
      [&] { rec.at(1) = rt::Value::integer(6); },
      [&] { t.insert(1, rt::Value("front")); },
      [&] { t.erase(1); },
      [&] { t.edit().pop_back(); },
      [&] { rec.clear(); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    // Each step must count exactly once, neither missed nor doubled.
    EXPECT_EQ(watch.count(), ++n) << "change " << i;
  }
  // One element is left by now, so 5 lies past the end, and 0 lies before the first position, 1.
  EXPECT_THROW(t.insert(5, rt::Value()), std::out_of_range);
  EXPECT_THROW(t.erase(0), std::out_of_range);
}

TEST(ProcessEnd, ExitProcessEndsWithTheGivenCode) {
  EXPECT_EXIT(rt::exitProcess(0), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(rt::exitProcess(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
