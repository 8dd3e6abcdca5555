// Object expressions: attribute assignment and reading, the class chain
// with its passes, method calls with THIS, MYSUPER and argument lists,
// references, scopes, nesting and the working variables.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "objects_support.h"

namespace zqtest {
namespace {

class ExpressionsTest : public ObjectsTest {
 protected:
  // The attribute values an object holds, described.
  static Rows valuesOf(const char* object) {
    for (const rt::Value& o : tableOf("ZQ_OBJECTS").items())
      if (o.list().at(3).isText() && o.list().at(3).text() == object) {
        Rows rows;
        for (const rt::Value& v : o.list().at(6).list().items()) rows.push_back(fieldsOf(v));
        return rows;
      }
    return {};
  }
  static void setThis(const char* name) {
    tableOf("ZQ_SERVERS").at(static_cast<size_t>(var("ZQ_AS").asInt())).list().set(38, name);
  }
  static std::vector<std::string> procsCalled() {
    std::vector<std::string> out;
    for (const MethodCall& c : calls()) out.push_back(c.proc + " " + c.self);
    return out;
  }
  static std::string visible(const char* name) {
    const rt::Value* v = rt::findVariable(name);
    return v ? describe(*v) : "none";
  }
  // Class CAR (attributes SPEED and ENGINE, method START) with an object
  // MYCAR; class ENGINE (attribute RPM, method START).
  static void cars() {
    attributes("CARS", "S", "S", {"SPEED", "ENGINE"});
    methods("CAR", "B", {"START"});
    attributes("ENGINES", "S", "S", {"RPM"});
    methods("ENGINE", "B", {"START"});
    newClass("CAR", rt::Value(), "CARS:S:S", "CAR\\B");
    newClass("ENGINE", rt::Value(), "ENGINES:S:S", "ENGINE\\B");
    newObject("MYCAR", "CAR");
  }
};

// A stand-in for ZQ_CALLR that records the text it was given.
std::vector<std::string>& callrTexts() {
  static std::vector<std::string> t;
  return t;
}
rt::ProcFn realCallr = nullptr;
rt::Value recordingCallr(rt::Args& args) {
  callrTexts().push_back(args[1].textOrEmpty());
  return realCallr(args);
}

TEST_F(ExpressionsTest, TheSystemObjectsStartupMethod) {
  systemPart();
  newClass("VSL3", rt::Value(), "DATA:L:S", "SYS_C1\\B1");
  EXPECT_TRUE(calls().empty());  // VSL3 has no CLASSINIT
  EXPECT_EQ(fieldsOf(call("ZQ_HOOP3", {"SYS_C1\\B1"})).at(4), "CSTARTUP");
  callrTexts().clear();
  realCallr = rt::standIn("ZQ_CALLR", recordingCallr);
  std::string during;
  onCall("MUZSLC5", [&during](rt::Args&) {
    during = visible("MYMETHOD2") + " " + visible("RESADDRESS");
    return rt::Value("started");
  });
  EXPECT_EQ(describe(oop2("VSL3.STARTUP()")), "Cstarted");
  EXPECT_EQ(callrTexts(), (std::vector<std::string>{"CIRCUITS\\SYS_C1\\B1\\STARTUP()"}));
  EXPECT_EQ(calls(), (std::vector<MethodCall>{{"MUZSLC5", {}, true, "VSL3", 1}}));
  EXPECT_EQ(during, "CSTARTUP CCIRCUITS\\SYS_C1\\B1\\STARTUP()");
  EXPECT_EQ(serverField(37), "LF");
  EXPECT_EQ(serverField(38), "C");
  EXPECT_EQ(visible("MYMETHOD2"), "none");  // the evaluation's own privates
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ExpressionsTest, AnAssignmentKeepsTheNameFirstWrittenAndTheNumber50) {
  systemPart();
  newClass("VSL3", rt::Value(), "DATA:L:S", "SYS_C1\\B1");
  oop1("VSL3.FEEDBACK", false);
  EXPECT_EQ(valuesOf("VSL3"), (Rows{{"CFEEDBACK", "CL", "N50", "LF"}}));
  EXPECT_EQ(describe(oop2("VSL3.FEEDBACK")), "LF");
  oop1("VSL3. feedback ", "on");  // the same entry
  EXPECT_EQ(valuesOf("VSL3"), (Rows{{"CFEEDBACK", "CC", "N50", "Con"}}));
  EXPECT_EQ(describe(oop2("VSL3.Feedback")), "Con");
  oop1("VSL3.FEEDBACKX", true);  // begins with the declared Feedback: stored under its own name
  EXPECT_EQ(valuesOf("VSL3").back(), (Fields{"CFEEDBACKX", "CL", "N50", "LT"}));
  oop1("VSL3.Socket_Port", "4000");
  EXPECT_EQ(describe(oop2("VSL3.SOCKET_PORT")), "C4000");
  EXPECT_EQ(valuesOf("VSL3").size(), 3u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ExpressionsTest, TheTypeOfAnAssignedValue) {
  attributes("A", "B", "C", {"V"});
  newClass("K", rt::Value(), "A:B:C");
  const rt::Value list = rt::makeList({num(1), num(2), num(3)});
  struct Case {
    rt::Value value;
    std::string type;
  };
  const std::vector<Case> cases = {
      {"x", "CC"},
      {num(1), "CN"},
      {true, "CL"},
      {rt::dateFromCivil(2024, 2, 29), "CD"},
      {list, "CA"},
      {rt::Value::block("{BLOCK}", [](rt::Args&) { return rt::Value(); }), "CB"},
      {rt::Value(), "CU"},
      {rt::makeList({"OBJECT", num(7)}), "COBJECT"},
      {rt::makeList({"OBJECTS", "any"}), "COBJECT"},  // begins with OBJECT
      {rt::makeList({"object", num(7)}), "CA"},
      {rt::makeList({"OBJECT"}), "CA"},
      {rt::makeList({"OBJECT", num(7), num(8)}), "CA"},
      {rt::makeList({num(7), "OBJECT"}), "CA"},
  };
  for (const Case& c : cases) {
    oop1("K.V", c.value);
    ASSERT_EQ(valuesOf("K").size(), 1u);
    EXPECT_EQ(valuesOf("K")[0][1], c.type) << describe(c.value);
    EXPECT_EQ(valuesOf("K")[0][2], "N50");
  }
  // A list is held as the list itself.
  oop1("K.V", list);
  list.listPtr()->push(num(4));
  EXPECT_TRUE(oop2("K.V").same(list));
  EXPECT_EQ(oop2("K.V").list().size(), 4u);
}

TEST_F(ExpressionsTest, TheChainWithItsParentBeforeOrBehindItsChild) {
  // Each level declares one attribute and defines WHO; PARENTS the parent
  // and the grandparent; HELLO the grandparent alone.
  attributes("AC", "S", "S", {"OWN"});
  methods("C", "B", {"WHO"});
  attributes("AP", "S", "S", {"FROMPARENT"});
  methods("P", "B", {"WHO", "PARENTS"});
  attributes("AG", "S", "S", {"FROMGRAND"});
  methods("G", "B", {"WHO", "PARENTS", "HELLO"});
  newClass("GRAND", rt::Value(), "AG:S:S", "G\\B");
  newClass("PARENT", " grand ", "AP:S:S", "P\\B");  // trimmed and in another case
  newClass("CHILD", "PARENT", "AC:S:S", "C\\B");
  newObject("O", "CHILD");
  for (const char* a : {"OWN", "FROMPARENT", "FROMGRAND"}) oop1(std::string("O.") + a, rt::Value(a));
  auto expectTheChain = [this](const char* order) {
    for (const char* a : {"OWN", "FROMPARENT", "FROMGRAND"})
      EXPECT_EQ(describe(oop2(std::string("O.") + a)), std::string("C") + a) << order;
    calls().clear();
    oop2("O.WHO()");
    oop2("O.PARENTS()");
    oop2("O.HELLO()");
    setThis("O");
    oop2("MYSUPER.WHO()");      // passes over the own WHO: the parent's
    oop2("MYSUPER.PARENTS()");  // only the parent and above define it: the grandparent's
    setThis("");
    EXPECT_EQ(procsCalled(),
              (std::vector<std::string>{"C_B_WHO O", "P_B_PARENTS O", "G_B_HELLO O", "P_B_WHO O", "G_B_PARENTS O"}))
        << order;
    EXPECT_TRUE(errors_.empty()) << order;
  };
  expectTheChain("each parent before its child: one pass each");
  // The application turns the table round: every parent behind its child,
  // all found in the first pass.
  std::vector<rt::Value>& classes = tableOf("ZQ_CLASSES").edit();
  std::reverse(classes.begin(), classes.end());
  expectTheChain("each parent behind its child");
}

TEST_F(ExpressionsTest, ALevelWithoutMethodAddressSuppliesNoMethods) {
  methods("P", "B", {"GO"});
  newClass("PARENT", rt::Value(), rt::Value(), "P\\B");
  newClass("CHILD", "PARENT", rt::Value(), "");
  newObject("O", "CHILD");
  oop2("O.GO");
  EXPECT_EQ(procsCalled(), (std::vector<std::string>{"P_B_GO O"}));
}

TEST_F(ExpressionsTest, TheArgumentListGoesIntoTheCallText) {
  methods("C", "B", {"M"});
  newClass("K", rt::Value(), rt::Value(), "C\\B");
  newObject("O", "K");
  rt::declarePublic("Y") = "y";  // not X: the evaluation's own loop counter overwrites that
  struct Case {
    const char* expression;
    std::optional<std::vector<std::string>> args;  // nullopt: nothing runs
  };
  const std::vector<Case> cases = {
      {"O.M", std::vector<std::string>{}},  // the bound text unchanged
      {"O.M()", std::vector<std::string>{}},
      {"O.m(1, Y)", std::vector<std::string>{"N1", "Cy"}},
      {"O.M(LEN(\"a(b\"))", std::vector<std::string>{"N3"}},  // parentheses inside: the method is still M
      {" o .M (2) ", std::vector<std::string>{"N2"}},
      {"O. M(3)", std::nullopt},  // the blank stays inside the call address, which has no binding
  };
  for (const Case& c : cases) {
    calls().clear();
    oop2(c.expression);
    std::vector<MethodCall> expected;
    if (c.args) expected.push_back({"C_B_M", *c.args, true, c.expression[0] == ' ' ? " o " : "O", 1});
    EXPECT_EQ(calls(), expected) << c.expression;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ExpressionsTest, AReferenceLeadsToTheObjectCreatedWithoutAName) {
  cars();
  const rt::Value engine = newObject(rt::Value(), "ENGINE");  // OBJ_4
  oop1("MYCAR.ENGINE", engine);
  EXPECT_EQ(valuesOf("MYCAR"), (Rows{{"CENGINE", "COBJECT", "N50", "A2"}}));
  oop1("MYCAR.ENGINE.RPM", num(3000));
  EXPECT_EQ(valuesOf("OBJ_4"), (Rows{{"CRPM", "CN", "N50", "N3000"}}));
  EXPECT_EQ(describe(oop2("MYCAR.ENGINE.RPM")), "N3000");
  oop2("MYCAR.ENGINE.START()");
  oop2("MYCAR.START()");
  EXPECT_EQ(procsCalled(), (std::vector<std::string>{"ENGINE_B_START OBJ_4", "CAR_B_START MYCAR"}));
  // Any list of two with a number second leads on.
  oop1("MYCAR.ENGINE", rt::makeList({"ANY", num(4)}));
  EXPECT_EQ(describe(oop2("MYCAR.ENGINE.RPM")), "N3000");
}

TEST_F(ExpressionsTest, AMiddlePartThatLeadsNowhereStaysOnTheObject) {
  cars();
  oop1("MYCAR.SPEED", num(90));
  // NOTHING is no attribute; ENGINE is one, without a value.
  for (const char* e : {"MYCAR.NOTHING.SPEED", "MYCAR.ENGINE.SPEED", "MYCAR.ENGINE.NOTHING.SPEED", "MYCAR..SPEED"})
    EXPECT_EQ(describe(oop2(e)), "N90") << e;
  oop1("MYCAR.NOTHING.SPEED", num(100));
  EXPECT_EQ(valuesOf("MYCAR"), (Rows{{"CSPEED", "CN", "N50", "N100"}}));
}

TEST_F(ExpressionsTest, NestedMethodsFindThisAndTheFlagAsTheyWere) {
  methods("KA", "B", {"OUTER"});
  methods("KB", "B", {"INNER"});
  attributes("AA", "S", "S", {"SEEN"});
  newClass("KA", rt::Value(), "AA:S:S", "KA\\B");
  newClass("KB", rt::Value(), rt::Value(), "KB\\B");
  newObject("A", "KA");
  newObject("B", "KB");
  std::string after;
  onCall("KA_B_OUTER", [&after](rt::Args&) {
    oop2("B.INNER()");
    after = serverField(37) + " " + serverField(38);
    oop1("THIS.SEEN", rt::Value("yes"));  // THIS is A again
    return rt::Value();
  });
  EXPECT_EQ(describe(call("ZQ_CASMETHOD")), "LF");
  oop2("A.OUTER()");
  EXPECT_EQ(calls(), (std::vector<MethodCall>{{"KA_B_OUTER", {}, true, "A", 1}, {"KB_B_INNER", {}, true, "B", 1}}));
  EXPECT_EQ(after, "LT CA");
  EXPECT_EQ(describe(oop2("A.SEEN")), "Cyes");
  EXPECT_EQ(serverField(37), "LF");
  EXPECT_EQ(serverField(38), "C");
  EXPECT_EQ(describe(call("ZQ_CASMETHOD")), "LF");
}

TEST_F(ExpressionsTest, WordsThatStandForTheCurrentObject) {
  attributes("A", "S", "S", {"SPEED"});
  newClass("K", rt::Value(), "A:S:S");
  newObject("CAR", "K");
  newObject("THISCAR", "K");
  setThis("THISCAR");
  oop1("THIS.SPEED", num(7));
  setThis("CAR");
  oop1("THISCAR.SPEED", num(1));  // in an assignment any word beginning with THIS is the current object
  oop1(" this .SPEED", num(2));
  EXPECT_EQ(describe(oop2("THIS.SPEED")), "N2");
  EXPECT_EQ(describe(oop2(" thisobj .SPEED")), "N2");
  EXPECT_EQ(describe(oop2("THISCAR.SPEED")), "N7");  // in a read only THIS and THISOBJ are
  setThis("");
  EXPECT_EQ(valuesOf("THISCAR"), (Rows{{"CSPEED", "CN", "N50", "N7"}}));
  EXPECT_EQ(valuesOf("CAR"), (Rows{{"CSPEED", "CN", "N50", "N2"}}));
}

TEST_F(ExpressionsTest, TheScopePutsItsObjectInFrontOfADot) {
  attributes("A", "S", "S", {"SPEED"});
  newClass("K", rt::Value(), "A:S:S");
  newObject("CAR", "K");
  newObject("BUS", "K");
  call("ZQ_WITHOBJ", {" CAR "});
  oop1(".SPEED", num(5));
  oop1("BUS.SPEED", num(6));  // no dot in front: the scope plays no part
  EXPECT_EQ(describe(oop2(".SPEED")), "N5");
  EXPECT_EQ(describe(oop2("CAR.SPEED")), "N5");
  EXPECT_EQ(describe(oop2("BUS.SPEED")), "N6");
  call("ZQ_EWITHOBJECT");
  call("ZQ_WITHOBJ", {"BUS"});
  EXPECT_EQ(describe(oop2(".SPEED")), "N6");  // found again by name at each evaluation
}

TEST_F(ExpressionsTest, AMethodWhoseAddressHasNoBindingRunsNothing) {
  systemPart();
  newClass("VSL3", rt::Value(), "DATA:L:S", "SYS_C\\B1");  // lists SYS_C1's methods
  EXPECT_TRUE(oop2("VSL3.STARTUP()").isNil());
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(serverField(37), "LF");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ExpressionsTest, MissingInitMethodsAreNoError) {
  newClass("K");
  newObject("O", "K");
  for (const char* e : {"O.INIT()", "O.CLASSINIT()", "O.initialise(1)", "O.ClassInitAll", "INIT"})
    EXPECT_TRUE(oop2(e).isNil()) << e;
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ExpressionsTest, NamesAddedAfterTheClassAreMembersAtTheNextEvaluation) {
  attributes("A", "S", "S", {"SPEED"});
  methods("C", "B", {"GO"});
  newClass("K", rt::Value(), "A:S:S", "C\\B");
  newObject("O", "K");
  setFlags(1, 1, 1);
  call("ZQ_NEWVAR", {"LATER", num(1), rt::Value()});
  oop1("O.LATER", num(1));
  EXPECT_EQ(describe(oop2("O.LATER")), "N1");
  setFlags(4, 3, 2);
  call("ZQ_NRESIS", {"STOP"});
  rt::standIn("C_B_STOP", rt::findProcedure("C_B_GO")->fn);
  call("ZQ_NEWR", {"C_B_STOP()", "Circuits\\C\\B\\STOP"});
  oop2("O.STOP()");
  EXPECT_EQ(procsCalled(), (std::vector<std::string>{"C_B_STOP O"}));
}

TEST_F(ExpressionsTest, AChainThatComesBackEndsAtTheFirstClassSeenTwice) {
  attributes("AA", "S", "S", {"FROMA"});
  attributes("AB", "S", "S", {"FROMB"});
  methods("B", "M", {"GO"});
  newClass("A", rt::Value(), "AA:S:S");
  newClass("B", "A", "AB:S:S", "B\\M");
  newClass("SELF", rt::Value(), "AA:S:S");
  // The application makes A a child of B, and SELF its own parent.
  tableOf("ZQ_CLASSES").at(1).list().set(4, "B");
  tableOf("ZQ_CLASSES").at(3).list().set(4, "self");
  newObject("OA", "A");
  oop1("OA.FROMB", num(1));
  oop1("OA.FROMA", num(2));
  EXPECT_EQ(describe(oop2("OA.FROMB")), "N1");
  oop2("OA.GO");
  setThis("OA");
  EXPECT_THROW(oop2("MYSUPER.GO"), rt::QuitSignal);  // the chain A, B holds GO once
  EXPECT_EQ(console_.out, "\nError : Method GO Not Found");
  newObject("OS", "SELF");
  oop1("OS.FROMA", num(3));
  EXPECT_EQ(describe(oop2("OS.FROMA")), "N3");
  EXPECT_EQ(procsCalled(), (std::vector<std::string>{"B_M_GO OA"}));
}

TEST_F(ExpressionsTest, TheWorkingVariables) {
  attributes("A", "S", "S", {"SPEED"});
  methods("C", "B", {"GO"});
  newClass("K", rt::Value(), "A:S:S", "C\\B");
  newObject("O", "K");
  std::string seen;
  onCall("C_B_GO", [&seen](rt::Args&) {
    seen = visible("MYMETHOD2") + " " + visible("RESADDRESS");
    return rt::Value();
  });
  oop2("O.go(1)");
  EXPECT_EQ(seen, "Cgo CCIRCUITS\\C\\B\\go(1)");
  for (const char* name : {"MYMETHOD2", "RESADDRESS", "X", "V_ELENAME", "V_RESNAME", "MFOUND", "MYAPOS", "MYMA2"})
    EXPECT_EQ(visible(name), "none") << name;

  // Variables of those names visible at the call are overwritten.
  for (const char* name : {"MYMETHOD2", "RESADDRESS", "X", "V_ELENAME", "V_RESNAME", "MFOUND", "MYAPOS", "MYMA2"})
    rt::declarePublic(name) = "mine";
  oop1("O.SPEED", num(1));
  EXPECT_EQ(visible("MFOUND"), "LT");
  EXPECT_EQ(visible("MYAPOS"), "N1");
  EXPECT_TRUE(var("MYMA2").same(tableOf("ZQ_OBJECTS").at(2).list().at(6)));
  EXPECT_EQ(visible("V_ELENAME"), "CSPEED");
  EXPECT_EQ(visible("MYMETHOD2"), "Cmine");
  oop2("O.GO");
  EXPECT_EQ(visible("MYMETHOD2"), "CGO");
  EXPECT_EQ(visible("RESADDRESS"), "CCIRCUITS\\C\\B\\GO");
  EXPECT_EQ(visible("V_RESNAME"), "CGO");
  EXPECT_EQ(visible("X"), "N2");  // one past ZQ_RES, the last table gone through
  // So an argument list naming X passes the loop counter.
  calls().clear();
  oop2("O.GO(1, X)");
  EXPECT_EQ(calls(), (std::vector<MethodCall>{{"C_B_GO", {"N1", "N2"}, true, "O", 1}}));
}

TEST_F(ExpressionsTest, TheLoopCounterIsLeftByTheMethodsGatheredAfterTheAttributes) {
  // The child adds the methods, the parent the attributes: the method list,
  // gathered after the whole attribute list, goes through ZQ_RES last.
  attributes("AP", "S", "S", {"BASE", "MORE", "LAST"});
  methods("C", "B", {"GO"});
  newClass("PARENT", rt::Value(), "AP:S:S");
  newClass("CHILD", "PARENT", rt::Value(), "C\\B");
  newObject("O", "CHILD");
  rt::declarePublic("X") = "mine";
  oop1("O.BASE", num(1));
  EXPECT_EQ(visible("X"), "N4");  // an assignment gathers the attributes alone: one past ZQ_VARS
  EXPECT_EQ(describe(oop2("O.BASE")), "N1");
  EXPECT_EQ(visible("X"), "N2");  // one past ZQ_RES
  oop2("O.GO(X)");
  EXPECT_EQ(calls(), (std::vector<MethodCall>{{"C_B_GO", {"N2"}, true, "O", 1}}));
}

}  // namespace
}  // namespace zqtest
