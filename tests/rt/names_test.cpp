// Names in texts that are compiled once and run again: each run reads what
// a search at that moment would find (the newest private, then older ones,
// then the public), however the variables changed since the run before.
#include <gtest/gtest.h>

#include "rt/rt.h"

namespace {

struct KeptNames : ::testing::Test {
  void SetUp() override {
    rt::resetForTests();
    rt::errorBlock(rt::Value::block("{HOOK}", [this](rt::Args& a) {
      errors.push_back(a[1].error()->description.text() + " " + a[1].error()->operation.text());
      return rt::Value("missing");
    }));
  }
  void TearDown() override { rt::resetForTests(); }

  // The text run three ways: compiled before the first step and run again
  // at each, by evalCached(), which keeps its program too, and by eval(),
  // which compiles afresh. The two that keep must read what the fresh one
  // reads; the fresh result is returned.
  struct Probe {
    explicit Probe(std::string t) : text(std::move(t)), kept(rt::compile(text)) {}
    std::string read() const {
      const std::string fresh = shown(rt::eval(text));
      EXPECT_EQ(shown(kept.run()), fresh) << text << ", compiled once";
      EXPECT_EQ(shown(rt::evalCached(text)), fresh) << text << ", by evalCached";
      return fresh;
    }
    static std::string shown(const rt::Value& v) {
      return v.isNumber() ? rt::allTrim(rt::str(v.number())) : v.textOrEmpty();
    }
    std::string text;
    rt::Compiled kept;
  };

  std::vector<std::string> errors;
};

TEST_F(KeptNames, APrivateDeclaredAfterARunHidesThePublicUntilItsFrameEnds) {
  rt::declarePublic("X") = rt::Value::integer(1);
  const Probe p("X * 10");
  EXPECT_EQ(p.read(), "10");
  {
    rt::FrameGuard outer("OUTER");
    EXPECT_EQ(p.read(), "10");
    rt::declarePrivate("X", rt::Value::integer(2));
    EXPECT_EQ(p.read(), "20");
    {
      rt::FrameGuard inner("INNER");
      EXPECT_EQ(p.read(), "20") << "the caller's private";
      rt::declarePrivate("x", rt::Value::integer(3));
      EXPECT_EQ(p.read(), "30") << "the newest private";
    }
    EXPECT_EQ(p.read(), "20") << "the older private again";
  }
  EXPECT_EQ(p.read(), "10") << "the public again";
  EXPECT_TRUE(errors.empty());
}

TEST_F(KeptNames, AReleasedPrivateOfANameWithNoPublicIsMissing) {
  const Probe p("P");
  {
    rt::FrameGuard f("F");
    rt::assign("P", rt::Value("private"));  // no P visible: a private of F
    EXPECT_EQ(p.read(), "private");
  }
  EXPECT_EQ(p.read(), "missing");
  EXPECT_EQ(errors, std::vector<std::string>(3, "Variable does not exist P"));
}

TEST_F(KeptNames, APublicCreatedAfterARunThatFoundNothingIsRead) {
  const Probe p("Y");
  EXPECT_EQ(p.read(), "missing");
  EXPECT_EQ(errors.size(), 3u);
  rt::declarePublic("Y") = rt::Value("public");
  EXPECT_EQ(p.read(), "public");
  EXPECT_EQ(errors.size(), 3u);
}

rt::Value pSetIt(rt::Args& a) { return rt::Value(a.setRef(1, rt::Value("set"))); }

TEST_F(KeptNames, AByReferenceArgumentIsTheVariableVisibleNow) {
  rt::registerModule("T", {{"SETIT", pSetIt}});
  rt::Value& pub = rt::declarePublic("V") = rt::Value("public");
  const rt::Compiled c = rt::compile("SETIT(@V)");
  c.run();
  EXPECT_EQ(pub.text(), "set");
  {
    rt::FrameGuard f("F");
    pub = rt::Value("public");
    rt::Value& priv = rt::declarePrivate("V", rt::Value("private"));
    c.run();
    EXPECT_EQ(priv.text(), "set");
    EXPECT_EQ(pub.text(), "public");
  }
  c.run();
  EXPECT_EQ(pub.text(), "set");
}

// Operands are read in place, not copied: an operand read before a call,
// or before the error hook runs, keeps the value it was read with whatever
// they do to its variable, and a name read after a call sees what the call
// made. Each program runs twice, from a fresh start each time, so that the
// second run reads through places kept by the first.
rt::Value pChange(rt::Args& a) {
  rt::declarePublic("X") = rt::Value::integer(100);
  rt::declarePublic("T") = rt::Value("changed");
  rt::declarePublic("LATE") = rt::Value::integer(7);
  return a[1];
}

void freshStart() {
  rt::resetForTests();
  rt::registerModule("T", {{"CHANGE", pChange}});
  rt::errorBlock(rt::Value::block("{HOOK}", [](rt::Args&) {
    rt::declarePublic("X") = rt::Value::integer(50);
    return rt::Value::integer(0);
  }));
  rt::declarePublic("X") = rt::Value::integer(1);
  rt::declarePublic("T") = rt::Value("before");
}

TEST(InPlaceOperands, KeepTheValueTheyWereReadWithAndLaterNamesSeeTheChange) {
  struct Case {
    const char* text;
    const char* result;
  };
  const Case cases[] = {
      {"X + CHANGE(0)", "1"},
      {"T + CHANGE('|')", "before|"},
      {"X + NOSUCH", "1"},  // the hook changes X
      {"CHANGE(0) + X", "100"},
      {"CHANGE(0) + LATE", "7"},  // declared by the call, after the run began
      {"T + T + 'x'", "beforebeforex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const rt::Compiled program = rt::compile(c.text);
    for (int run = 1; run <= 2; ++run) {
      freshStart();
      EXPECT_EQ(KeptNames::Probe::shown(program.run()), c.result) << "run " << run;
      if (std::string_view(c.text).find("CHANGE") == std::string_view::npos) {
        EXPECT_EQ(rt::findPublic("T")->text(), "before") << "a join leaves the variable it read alone";
      }
    }
  }
  rt::resetForTests();
}

}  // namespace
