// What the object emulation cannot find ends the program: its console line
// on standard output, the running procedures unwound, exit code 0.
#include <functional>
#include <string>
#include <vector>

#include "objects_support.h"

namespace zqtest {
namespace {

// The state is built in the test process and only the trigger runs in a child, so a case that ends
// the program leaves the loop and the later cases running. The expected output is compared whole,
// so an extra blank or an extra line fails the case.
class QuitsTest : public ObjectsTest {
 protected:
  struct Case {
    const char* name;
    std::function<void()> setUp, trigger;
    std::string output;
  };
  // Each case from a fresh runtime with one server.
  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Google Test has already run SetUp once for the test. It is run again here because the
      // setUp of the case before left its classes, objects and servers in this same process.
      SetUp();
      c.setUp();
      expectQuit(c.trigger, c.output);
    }
  }
  // Class K (attribute SPEED, methods GO) and its object O with SPEED set.
  static void objectO() {
    // The order matters: the class names its areas as "A:S:S" and "C\B", so both are made first,
    // then the class, then its object, then the value. Feedback and NEXT are declared but get no
    // value here, which the cases below rely on.
    attributes("A", "S", "S", {"SPEED", "Feedback", "NEXT"});
    methods("C", "B", {"GO"});
    newClass("K", rt::Value(), "A:S:S", "C\\B");
    newObject("O", "K");
    oop1("O.SPEED", num(1));
  }
};

// The class name given for an object must match in letter case and in length: with CAR defined,
// both "Car" and "CARS" miss it.
TEST_F(QuitsTest, NoSuchClass) {
  run({
      {"no class at all", [] {}, [] { newObject("O", "K"); }, "\nError : class not found"},
      {"letter case", [] { newClass("CAR"); }, [] { newObject(rt::Value(), "Car"); }, "\nError : class not found"},
      {"a longer name", [] { newClass("CAR"); }, [] { newObject("O", "CARS"); }, "\nError : class not found"},
  });
}

// A missing parent is noticed at two moments: when a class is made under it, and later when a
// lookup climbs the chain of parents.
TEST_F(QuitsTest, NoSuchParentClass) {
  run({
      {"a class whose parent does not exist quits as its class object is made", [] {}, [] { newClass("K", "NOPE"); },
       "\n Error Mother Class not found ! \n Mother Class Name :- NOPE"},
      {"a grandparent deleted; the name as stored",
       [] {
         newClass("GONE");
         // The parent is found although its case and blanks differ from GONE, or this set-up would
         // itself quit. The message prints the name as stored, hence two blanks before "Gone" and
         // one after it.
         newClass("P", " Gone ");
         newClass("K", "P");
         newObject("O", "K");
         // GONE is deleted only after O exists, so the quit comes from reading O.X: neither K nor
         // P declares X, and the climb reaches the missing class.
         call("ZQ_DELCLASS", {"GONE"});
       },
       [] { oop2("O.X"); }, "\n Error Mother Class not found ! \n Mother Class Name :-  Gone "},
  });
}

TEST_F(QuitsTest, NoSuchObject) {
  const std::string line = "\n ERROR : OBJECT NOT FOUND ";
  run({
      {"read", [] {}, [] { oop2("NOSUCH.X"); }, line},
      {"assignment", [] {}, [] { oop1("NOSUCH.X", num(1)); }, line},
      {"prefix is not enough", objectO, [] { oop2("OB.SPEED"); }, line},
      {"another server's", objectO,
       [] {
         // A new server becomes the active one, and O belongs to the first, so the same name is no
         // longer found.
         call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
         oop2("O.SPEED");
       },
       line},
      {"THIS outside any method", objectO, [] { oop2("THIS.SPEED"); }, line},
      {"THISCAR assigned outside any method", objectO, [] { oop1("THISCAR.SPEED", num(1)); }, line},
      {"a scope on a missing object", [] { call("ZQ_WITHOBJ", {"TRUCK"}); }, [] { oop2(".SPEED"); }, line},
      {"a reference to an object with a name of its own",
       [] {
         objectO();
         // The reference leads to an object named P. The step through NEXT fails although P
         // exists, because only the object's own name differs from what a reference looks for.
         oop1("O.NEXT", newObject("P", "K"));
       },
       [] { oop2("O.NEXT.SPEED"); }, line},
      {"a reference to a deleted object",
       [] {
         objectO();
         oop1("O.NEXT", newObject(rt::Value(), "K"));
         call("ZQ_DELOBJECT", {"OBJ_"});
       },
       [] { oop2("O.NEXT.GO()"); }, line},
      {"a middle attribute holding a text",
       [] {
         objectO();
         // The text has the form of a generated object name, but a text in a middle attribute is
         // not followed as a reference.
         oop1("O.NEXT", "OBJ_1");
       },
       [] { oop2("O.NEXT.SPEED"); }, line},
      {"a middle attribute holding a list with a text second",
       [] {
         objectO();
         // The second item is the text "1" and not a number, so the list does not pass for a
         // reference. This case goes through the assignment, where its neighbours read.
         oop1("O.NEXT", rt::makeList({"OBJECT", "1"}));
       },
       [] { oop1("O.NEXT.SPEED", num(2)); }, line},
      {"a middle attribute holding a list of one",
       [] {
         objectO();
         oop1("O.NEXT", rt::makeList({num(1)}));
       },
       [] { oop2("O.NEXT.SPEED"); }, line},
  });
}

// A read tries the name as an attribute first and then as a method, so a failed read reports a
// method even when an attribute was meant.
TEST_F(QuitsTest, NoSuchMethod) {
  run({
      {"an attribute never given a value is read as a method",
       [] {
         systemPart();
         // No object is made here: the class has an object of its own, which answers to the class
         // name.
         newClass("VSL3", rt::Value(), "DATA:L:S", "SYS_C1\\B1");
       },
       [] { oop2("VSL3.DATASTR"); }, "\nError : Method DATASTR Not Found"},
      {"an assignment accepted by prefix fails the exact read",
       [] {
         objectO();
         // FEEDBACKX begins with the declared name Feedback, letter case aside, and that is enough
         // for an assignment. The read compares the whole name and finds nothing.
         oop1("O.FEEDBACKX", true);
       },
       [] { oop2("O.FEEDBACKX"); }, "\nError : Method FEEDBACKX Not Found"},
      {"a full stop inside the arguments splits the expression", objectO, [] { oop2("O.GO(1.5)"); },
       "\nError : Method 5) Not Found"},
      {"the argument list is part of the line", objectO, [] { oop2("O.STOP(1, 2)"); },
       "\nError : Method STOP(1, 2) Not Found"},
      {"an expression of one part", objectO, [] { oop2("SPEED"); }, "\nError : Method SPEED Not Found"},
      {"an object whose class is gone has no attributes",
       [] {
         objectO();
         // O itself outlives its class, so the quit names the method and not the object.
         call("ZQ_DELCLASS", {"K"});
       },
       [] { oop2("O.SPEED"); }, "\nError : Method SPEED Not Found"},
      {"and no methods",
       [] {
         objectO();
         call("ZQ_DELCLASS", {"K"});
       },
       [] { oop2("O.GO()"); }, "\nError : Method GO() Not Found"},
      {"MYSUPER passes over the only one",
       [] {
         objectO();
         newClass("SUB", "K");
         newObject("S", "SUB");
         // Field 38 is written by hand to give MYSUPER an object to start from while no method
         // runs. The only GO comes from K, the parent of SUB, and that is the one passed over.
         tableOf("ZQ_SERVERS").at(1).list().set(38, "S");
       },
       [] { oop2("MYSUPER.GO()"); }, "\nError : Method GO() Not Found"},
  });
}

// An assignment never falls back to methods, so GO fails as an attribute. Matching by prefix works
// one way only: FEED is shorter than Feedback and is refused, while a longer name is accepted.
TEST_F(QuitsTest, NoSuchAttribute) {
  run({
      {"not declared", objectO, [] { oop1("O.COLOUR", num(1)); }, "\nError : Attribute COLOUR Not Found"},
      {"shorter than the declared name", objectO, [] { oop1("O.FEED", num(1)); }, "\nError : Attribute FEED Not Found"},
      {"a method is no attribute", objectO, [] { oop1("O.GO", num(1)); }, "\nError : Attribute GO Not Found"},
      {"an expression of one part", objectO, [] { oop1(" SPEED", num(1)); }, "\nError : Attribute  SPEED Not Found"},
  });
}

}  // namespace
}  // namespace zqtest
