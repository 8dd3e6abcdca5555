// Classes, objects, their ids and names, the INIT and CLASSINIT calls, the
// with-object scope and deletions, each seen only by its own server.
#include <string>
#include <vector>

#include "objects_support.h"

namespace zqtest {
namespace {

class ClassesTest : public ObjectsTest {
 protected:
  // Each object as name, class name as passed and class id.
  static std::vector<std::string> objects() {
    std::vector<std::string> out;
    for (const Fields& f : rowsOf("ZQ_OBJECTS")) out.push_back(f[2] + " " + f[3] + " " + f[4]);
    return out;
  }
  static std::vector<std::string> classNames() {
    std::vector<std::string> out;
    for (const Fields& f : rowsOf("ZQ_CLASSES")) out.push_back(f[2]);
    return out;
  }
};

TEST_F(ClassesTest, AClassWithItsClassObjectThenAnObjectWithItsAutomaticName) {
  newClass("CAR", rt::Value(), "DATA:L:S", "SYS_C1\\B1");
  EXPECT_EQ(rowsOf("ZQ_CLASSES"), (Rows{{"N1", "N1", "CCAR", "C", "CDATA:L:S", "CSYS_C1\\B1"}}));
  EXPECT_EQ(rowsOf("ZQ_OBJECTS"), (Rows{{"N1", "N1", "CCAR", "CCAR", "N1", "A0"}}));

  EXPECT_EQ(fieldsOf(newObject(rt::Value(), "CAR")), (Fields{"COBJECT", "N2"}));
  EXPECT_EQ(rowsOf("ZQ_OBJECTS").back(), (Fields{"N1", "N2", "COBJ_2", "CCAR", "N1", "A0"}));
  EXPECT_EQ(serverField(33), "N1");
  EXPECT_EQ(serverField(34), "N2");

  newClass("BUS", "CAR");  // no addresses: stored as NIL
  EXPECT_EQ(rowsOf("ZQ_CLASSES").back(), (Fields{"N1", "N2", "CBUS", "CCAR", "U", "U"}));
  EXPECT_EQ(objects().back(), "CBUS CBUS N2");
  EXPECT_TRUE(calls().empty());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ClassesTest, TheClassLookUpIsATrimmedPrefixWithLetterCaseCounting) {
  newClass("CARGO");
  newClass("CAR");  // its class object is a CARGO: the first class beginning with CAR
  newClass(" BUS ");
  EXPECT_EQ(objects(), (std::vector<std::string>{"CCARGO CCARGO N1", "CCAR CCAR N1", "C BUS  C BUS  N3"}));
  struct Case {
    const char* className;
    std::string classId;
  };
  for (const Case& c : {Case{"CAR", "N1"}, Case{"CARG", "N1"}, Case{"\t CAR ", "N1"}, Case{"BUS", "N3"},
                        Case{"B", "N3"}, Case{"", "N1"}}) {
    newObject("X", c.className);
    EXPECT_EQ(objects().back(), std::string("CX C") + c.className + " " + c.classId) << c.className;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ClassesTest, LetterCaseCountsInTheClassLookUp) {
  newClass("CAR");
  expectQuit([] { call("ZQ_NOBJECT", {"C1", "car"}); }, "\nError : class not found");
}

TEST_F(ClassesTest, TheClassObjectRunsClassInitAndEveryOtherObjectInit) {
  attributes("A", "B", "C", {});
  methods("M", "B1", {"CLASSINIT", "INIT"});
  newClass("CAR", rt::Value(), rt::Value(), "M\\B1");
  struct Case {
    rt::Value objectName;
    std::string proc, self;
  };
  const std::vector<Case> cases = {
      {"Car", "M_B1_CLASSINIT", "Car"},      // equal to CAR without regard to case
      {" car ", "M_B1_CLASSINIT", " car "},  // and trimmed; the name goes in front as passed
      {"CARX", "M_B1_INIT", "CARX"},
      {rt::Value(), "M_B1_INIT", "OBJ_5"},
  };
  for (const Case& c : cases) {
    calls().clear();
    call("ZQ_NOBJECT", {c.objectName, "CAR"});
    EXPECT_EQ(calls(), (std::vector<MethodCall>{{c.proc, {}, true, c.self, 1}})) << describe(c.objectName);
  }
  // The class object of NCLASS ran CLASSINIT too, before the cases.
  EXPECT_EQ(objects().front(), "CCAR CCAR N1");
  EXPECT_EQ(serverField(37), "LF");
  EXPECT_EQ(serverField(38), "C");
}

TEST_F(ClassesTest, AClassWithoutInitMethodsCreatesQuietly) {
  methods("M", "B1", {"START"});
  newClass("CAR", rt::Value(), rt::Value(), "M\\B1");
  newClass("BUS");
  EXPECT_EQ(fieldsOf(newObject("C1", "CAR")), (Fields{"COBJECT", "N3"}));
  EXPECT_EQ(fieldsOf(newObject("B1", "BUS")), (Fields{"COBJECT", "N4"}));
  EXPECT_TRUE(calls().empty());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ClassesTest, TheReferenceCarriesTheObjectsOwnIdWhateverInitDid) {
  methods("M", "B1", {"INIT"});
  newClass("PART");
  newClass("CAR", rt::Value(), rt::Value(), "M\\B1");  // class object 2; its CLASSINIT is missing
  onCall("M_B1_INIT", [](rt::Args&) {
    call("ZQ_NOBJECT", {rt::Value(), "PART"});
    call("ZQ_NOBJECT", {rt::Value(), "PART"});
    call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});  // and switches the active server
    return rt::Value();
  });
  EXPECT_EQ(fieldsOf(newObject(rt::Value(), "CAR")), (Fields{"COBJECT", "N3"}));
  EXPECT_EQ(objects(), (std::vector<std::string>{"CPART CPART N1", "CCAR CCAR N2", "COBJ_3 CCAR N2", "COBJ_4 CPART N1",
                                                 "COBJ_5 CPART N1"}));
  EXPECT_EQ(rowsOf("ZQ_OBJECTS")[2][0], "N1");
  EXPECT_EQ(calls().size(), 1u);
  // THIS and the method flag are restored on the server whose method ran.
  EXPECT_EQ(fieldsOf(tableOf("ZQ_SERVERS").at(1)).at(36), "LF");
  EXPECT_EQ(fieldsOf(tableOf("ZQ_SERVERS").at(1)).at(37), "C");
}

TEST_F(ClassesTest, DeletingTakesTheFirstTrimmedPrefixMatchOnly) {
  newClass("CARGO");
  newClass("CAR");
  newClass("BUS");
  newObject("VAN", "BUS");
  struct Case {
    const char* proc;
    rt::Value name;
    std::vector<std::string> classes, objects;
  };
  const std::vector<Case> cases = {
      {"ZQ_DELCLASS", "car", {"CCARGO", "CCAR", "CBUS"}, {"CCARGO", "CCAR", "CBUS", "CVAN"}},  // case counts
      {"ZQ_DELCLASS", rt::Value(), {"CCARGO", "CCAR", "CBUS"}, {"CCARGO", "CCAR", "CBUS", "CVAN"}},
      {"ZQ_DELCLASS", " CA ", {"CCAR", "CBUS"}, {"CCARGO", "CCAR", "CBUS", "CVAN"}},
      {"ZQ_DELOBJECT", "", {"CCAR", "CBUS"}, {"CCAR", "CBUS", "CVAN"}},
      {"ZQ_DELOBJECT", "V", {"CCAR", "CBUS"}, {"CCAR", "CBUS"}},
      {"ZQ_DELCLASS", "", {"CBUS"}, {"CCAR", "CBUS"}},
  };
  for (const Case& c : cases) {
    call(c.proc, {c.name});
    EXPECT_EQ(classNames(), c.classes) << c.proc << " " << describe(c.name);
    std::vector<std::string> names;
    for (const Fields& f : rowsOf("ZQ_OBJECTS")) names.push_back(f[2]);
    EXPECT_EQ(names, c.objects) << c.proc << " " << describe(c.name);
  }
  // The counters stand: the next class and object take the next ids.
  newClass("TRAM");
  EXPECT_EQ(rowsOf("ZQ_CLASSES").back()[1], "N4");
  EXPECT_EQ(rowsOf("ZQ_OBJECTS").back()[1], "N5");
}

TEST_F(ClassesTest, AnotherServersClassesAndObjectsAreNeverSeen) {
  newClass("CAR");
  newObject("MINE", "CAR");
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  newClass("CAR");  // server 2's own ids begin at 1
  EXPECT_EQ(rowsOf("ZQ_CLASSES").back(), (Fields{"N2", "N1", "CCAR", "C", "U", "U"}));
  EXPECT_EQ(rowsOf("ZQ_OBJECTS").back(), (Fields{"N2", "N1", "CCAR", "CCAR", "N1", "A0"}));
  call("ZQ_WITHOBJ", {"MINE"});
  EXPECT_EQ(serverField(36), "N0");
  call("ZQ_DELOBJECT", {"MINE"});
  call("ZQ_NEWSERVER", {"Server3", "Slave", "000"});
  call("ZQ_DELCLASS", {"CAR"});
  call("ZQ_DELOBJECT", {""});
  EXPECT_EQ(rowsOf("ZQ_CLASSES").size(), 2u);
  EXPECT_EQ(objects(), (std::vector<std::string>{"CCAR CCAR N1", "CMINE CCAR N1", "CCAR CCAR N1"}));
  expectQuit([] { call("ZQ_NOBJECT", {"C", "CAR"}); }, "\nError : class not found");
}

TEST_F(ClassesTest, TheScopeOfAServer) {
  newClass("CARGO");
  newObject("CAR", "CARGO");
  call("ZQ_WITHOBJ", {" CAR"});
  EXPECT_EQ(serverField(35), "C CAR");
  EXPECT_EQ(serverField(36), "N1");  // CARGO's class object: the first name beginning with CAR
  call("ZQ_WITHOBJ", {"NOSUCH"});    // replaces the first, and opens although no object bears the name
  EXPECT_EQ(serverField(35), "CNOSUCH");
  EXPECT_EQ(serverField(36), "N0");
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  EXPECT_EQ(serverField(35), "C");
  call("ZQ_EWITHOBJECT");
  var("ZQ_AS") = num(1);
  EXPECT_EQ(serverField(35), "CNOSUCH");
  call("ZQ_EWITHOBJECT");
  EXPECT_EQ(serverField(35), "C");
  EXPECT_EQ(serverField(36), "N0");
}

// Reading the class of a new object, or the object of a scope, changes
// neither table as its watchers see it: the class chains kept under a watch
// of the class table stay valid.
TEST_F(ClassesTest, CreatingAnObjectAndOpeningAScopeOnlyReadTheTablesTheyLookIn) {
  newClass("CAR");
  static const rt::Watch watch;
  auto watchTable = [](const char* name) {
    watch.add(tableOf(name));
    for (const rt::Value& rec : tableOf(name).items()) watch.add(rec.list());
    return watch.count();
  };
  uint64_t before = watchTable("ZQ_CLASSES");
  newObject("MINE", "CAR");  // appends to the object table only
  EXPECT_EQ(watch.count(), before);
  before = watchTable("ZQ_OBJECTS");
  call("ZQ_WITHOBJ", {"MINE"});
  EXPECT_EQ(watch.count(), before);
  EXPECT_EQ(serverField(36), "N2");
}

TEST_F(ClassesTest, AScopeOnAMissingObjectNamesThatObject) {
  attributes("A", "B", "C", {"SPEED"});
  newClass("CAR", rt::Value(), "A:B:C");
  call("ZQ_WITHOBJ", {"TRUCK"});
  expectQuit([] { oop2(".SPEED"); }, "\n ERROR : OBJECT NOT FOUND ");
}

}  // namespace
}  // namespace zqtest
