// The resolved class chains that the expressions keep: every answer is what
// the scans give at that moment, whatever the library or the application
// did to the tables of classes, atoms, shells, subshells, circuits,
// branches and branch resistances.
#include "zqlib/objects/chains.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "objects_support.h"

namespace zqtest {
namespace {

namespace obj = zqlib::objects;

struct Level {
  bool attributes = false, methods = false;
  Fields attributeNames, methodNames;
  std::string methodAddress;
  bool operator==(const Level&) const = default;
};
using Chain = std::optional<std::vector<Level>>;  // nullopt: the chain quits

std::string show(const Chain& c) {
  if (!c) return "quits";
  std::string s;
  for (const Level& l : *c) {
    s += "[";
    if (l.attributes)
      s += "A:" + std::to_string(l.attributeNames.size()) + (l.attributeNames.empty() ? "" : l.attributeNames[0]);
    if (l.methods) s += " M@" + l.methodAddress + ":" + std::to_string(l.methodNames.size());
    s += "]";
  }
  return s;
}

bool blankText(const rt::Value& v) { return !v.isText() || rt::emptyLooking(v.text()); }
std::string folded(const rt::Value& v) { return rt::upper(rt::allTrim(v.textOrEmpty())); }

// The chain as the Part's scans give it, the names by the uncached calls.
Chain scanned(int64_t server, int64_t classId) {
  var("ZQ_AS") = num(server);
  const std::vector<rt::Value>& classes = tableOf("ZQ_CLASSES").items();
  std::vector<const rt::List*> chain;
  auto owned = [&](const rt::List& r) { return r.at(1).isNumber() && r.at(1).asInt() == server; };
  rt::Value sought;
  for (const rt::Value& rec : classes)
    if (owned(rec.list()) && rec.list().at(2).isNumber() && rec.list().at(2).asInt() == classId) {
      chain.push_back(&rec.list());
      sought = rec.list().at(4);
      break;
    }
  bool ended = chain.empty();
  while (!ended && !blankText(sought)) {
    bool added = false;
    for (const rt::Value& rec : classes) {
      const rt::List& r = rec.list();
      if (!owned(r) || !r.at(3).isText() || folded(r.at(3)) != folded(sought)) continue;
      if (std::find(chain.begin(), chain.end(), &r) != chain.end()) {
        ended = true;
        break;
      }
      chain.push_back(&r);
      sought = r.at(4);
      added = true;
    }
    if (!ended && !added) return std::nullopt;
  }
  std::vector<Level> levels;
  for (const rt::List* r : chain) {
    Level l;
    if (!blankText(r->at(5))) {
      l.attributes = true;
      l.attributeNames = fieldsOf(call("ZQ_HOOP2", {r->at(5)}));
    }
    if (!blankText(r->at(6))) {
      l.methods = true;
      l.methodAddress = r->at(6).text();
      l.methodNames = fieldsOf(call("ZQ_HOOP3", {r->at(6)}));
    }
    levels.push_back(l);
  }
  return levels;
}

// The chain as the kept one gives it.
Chain kept(int64_t server, int64_t classId) {
  var("ZQ_AS") = num(server);
  const obj::Tables t = obj::Tables::now();
  std::shared_ptr<const std::vector<obj::ResolvedLevel>> chain;
  try {
    chain = obj::resolvedChain(t, num(classId));
  } catch (const rt::QuitSignal&) {
    return std::nullopt;
  }
  std::vector<Level> levels;
  for (const obj::ResolvedLevel& r : *chain) {
    Level l;
    l.attributes = r.attributes;
    if (r.area)
      obj::eachVariableName(t.server, *r.area, [&l](const rt::Value& n) { l.attributeNames.push_back(describe(n)); });
    l.methods = r.methods;
    if (r.methods) l.methodAddress = r.methodAddress.text();
    for (const rt::Value& n : r.methodNames) l.methodNames.push_back(describe(n));
    levels.push_back(l);
  }
  return levels;
}

class ChainsTest : public ObjectsTest {
 protected:
  void expectAsScanned(const std::string& step) {
    for (int64_t server : {1, 2})
      for (int64_t id = 1; id <= 6; ++id) {
        const Chain expected = scanned(server, id);
        ASSERT_EQ(show(kept(server, id)), show(expected)) << step << ": server " << server << " class " << id;
        ASSERT_EQ(kept(server, id), expected) << step << ": server " << server << " class " << id;
      }
    var("ZQ_AS") = num(1);
  }
  // Two servers, each with atoms X and Y (S, S) holding variables, circuits
  // M and N (branch B) holding resistances, and classes over them.
  void world() {
    for (int server = 1; server <= 2; ++server) {
      if (server == 2) call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
      attributes("X", "S", "S", {"X1", "X2"});
      attributes("Y", "S", "S", {"Y1"});
      methods("M", "B", {"GO", "STOP"}, false);
      methods("N", "B", {"RUN"}, false);
      newClass("C", rt::Value(), "X:S:S", "M\\B");
      newClass("B", "C", "Y:S:S", "N\\B");
      newClass("A", " b ", rt::Value(), "M\\B");
    }
    var("ZQ_AS") = num(1);
  }
};

// Class ids are whatever the application left in the table.
TEST_F(ChainsTest, AClassIdAtEitherEndOfTheRangeIsKeptLikeAnyOther) {
  world();
  for (int64_t id : {INT64_MAX, INT64_MIN}) {
    tableOf("ZQ_CLASSES").at(1).list().set(2, num(id));
    ASSERT_EQ(show(kept(1, id)), show(scanned(1, id))) << id;
    EXPECT_EQ(kept(1, id), scanned(1, id)) << id;
  }
}

TEST_F(ChainsTest, TheLibrarysOwnChangesAreSeen) {
  world();
  expectAsScanned("start");
  newClass("D", "A", "X:S:S");
  expectAsScanned("a class more");
  setFlags(1, 1, 1);
  call("ZQ_NEWVAR", {"LATER", num(1), rt::Value()});
  expectAsScanned("an electron more");
  setFlags(4, 3, 2);
  call("ZQ_NRESIS", {"LATER"});
  expectAsScanned("a resistance more");
  call("ZQ_NEWCIRCUIT", {"MM"});
  call("ZQ_NEWBRANCH", {"B"});
  expectAsScanned("a circuit and branch more");
  call("ZQ_DELCLASS", {"B"});
  expectAsScanned("a class deleted");
  call("ZQ_ON");
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  expectAsScanned("everything reset");
  world();
  expectAsScanned("built again");
}

TEST_F(ChainsTest, ATableVariableGivenAnotherListIsSeen) {
  world();
  expectAsScanned("start");
  // The same records in a new list, which then changes on its own.
  var("ZQ_ATOMS") = rt::makeList(tableOf("ZQ_ATOMS").items());
  expectAsScanned("atoms copied");
  tableOf("ZQ_ATOMS").insert(1, rt::makeList({num(1), num(9), "X"}));  // an X without shells comes first
  expectAsScanned("an atom X in front");
  var("ZQ_CLASSES") = rt::makeList(tableOf("ZQ_CLASSES").items());
  tableOf("ZQ_CLASSES").insert(1, rt::makeList({num(1), num(1), "NEW", "", "Y:S:S", ""}));
  expectAsScanned("a class of id 1 in front");
  EXPECT_EQ(kept(1, 1)->at(0).attributeNames, Fields{"CY1"});
  var("ZQ_RES") = rt::makeList({});
  expectAsScanned("no resistances");
  // A table freed and a new one made: never taken for the old one.
  for (int i = 0; i < 20; ++i) {
    var("ZQ_CIRCUITS") = rt::makeList({rt::makeList({num(1), num(1), i % 2 ? "M" : "N", "", "OFF"})});
    expectAsScanned("circuits made anew " + std::to_string(i));
  }
}

TEST_F(ChainsTest, ADamagedRecordIsReportedAtEveryLookUp) {
  world();
  tableOf("ZQ_CLASSES").push(num(5));  // no record at all
  kept(1, 1);                          // the class C is found before it, and has no parent
  EXPECT_TRUE(errors_.empty());
  for (size_t n = 1; n <= 3; ++n) {
    kept(1, 3);  // A looks for its parent B in passes over every class
    EXPECT_EQ(errors_.size(), n);
  }
  EXPECT_EQ(errors_.back(), "2 Bound error: array access ");
}

TEST_F(ChainsTest, TheApplicationsChangesAreSeen) {
  world();
  std::mt19937 rng(20240229);
  auto pick = [&rng](const std::vector<rt::Value>& from) { return from[rng() % from.size()]; };
  const std::vector<rt::Value> names = {"A", "B", "C", "D", " c ", "b", "", rt::Value()};
  const std::vector<rt::Value> attributeAddresses = {"X:S:S", "Y:S:S", "x: s :S", "X:S", "Z:S:S", "", rt::Value()};
  const std::vector<rt::Value> methodAddresses = {"M\\B", "N\\B", "m\\b", "M", "Q\\B", "", rt::Value()};
  const std::vector<rt::Value> small = {num(0), num(1), num(2), num(3), rt::Value::decimal(2.0, 1, 10)};
  const std::vector<rt::Value> partNames = {"X", "Y", "S", "M", "N", "B", "Q", "s", " X"};
  struct Table {
    const char* name;
    size_t nameField;
  };
  const Table tables[] = {{"ZQ_CLASSES", 3},  {"ZQ_ATOMS", 3},    {"ZQ_SHELLS", 4}, {"ZQ_SUBSHELLS", 5},
                          {"ZQ_CIRCUITS", 3}, {"ZQ_BRANCHES", 4}, {"ZQ_RES", 5}};
  expectAsScanned("start");
  for (int step = 0; step < 400; ++step) {
    const auto [name, nameField] = tables[rng() % 7];
    rt::List& t = tableOf(name);
    const std::string what = std::string(name) + " step " + std::to_string(step);
    switch (rng() % 6) {
      case 0:
      case 1: {  // a field of one record
        if (t.empty()) break;
        rt::List& rec = t.at(1 + rng() % t.size()).list();
        const size_t f = 1 + rng() % rec.size();
        if (std::string(name) == "ZQ_CLASSES") {
          rec.set(f, f == 3 || f == 4 ? pick(names)
                     : f == 5         ? pick(attributeAddresses)
                     : f == 6         ? pick(methodAddresses)
                                      : pick(small));
        } else {
          rec.set(f, f == nameField ? pick(partNames) : pick(small));
        }
        break;
      }
      case 2:  // a record more anywhere, a copy of one with its name changed
        if (!t.empty()) {
          std::vector<rt::Value> copy = t.at(1 + rng() % t.size()).list().items();
          copy[nameField - 1] = std::string(name) == "ZQ_CLASSES" ? pick(names) : pick(partNames);
          t.insert(1 + rng() % (t.size() + 1), rt::makeList(copy));
        }
        break;
      case 3:  // a record less
        if (t.size() > 1) t.erase(1 + rng() % t.size());
        break;
      case 4: {  // the variable given another list with the same records
        std::vector<rt::Value> same = t.items();
        var(name) = rt::makeList(same);
        break;
      }
      case 5:  // the records in another order
        if (t.size() > 1) std::swap(t.edit()[0], t.edit()[t.size() - 1]);
        break;
    }
    expectAsScanned(what);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace zqtest
