// Resistance bindings and call by address.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbf/dbf.h"
#include "support.h"

namespace zqtest {
namespace {

// Binds call texts to addresses with ZQ_NEWR and finds them again with ZQ_CALLR, which evaluates
// the bound text, and ZQ_GRFUNC, which returns it. Bindings live in the table ZQ_RESISTANCES as
// records of server number, call text and address, and only those of the active server, ZQ_AS, are
// seen. The bound texts call REC, whose arguments end up in recordedCalls(), while run-time errors
// end up in errors_. Expected values are written as describe() gives them: "N1" for a number, "Cx"
// for a text, "U" for NIL.
const char* const kMain = "Circuits\\Main\\Main\\Main";

class BindingsTest : public ZqTest {
 protected:
  // The new server becomes the active one, so bindings made by the tests belong to server 1 unless
  // they change ZQ_AS. X gives the argument lists a variable to read.
  void SetUp() override {
    ZqTest::SetUp();
    call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
    rt::declarePublic("X") = "x";
  }
  // The arguments REC received at each call, described.
  static std::vector<std::vector<std::string>> argsSeen() {
    std::vector<std::vector<std::string>> seen;
    for (const RecordedCall& c : recordedCalls()) seen.push_back(c.args);
    return seen;
  }
};

struct CallCase {
  std::string given;
  // An empty vector means that REC ran without arguments, which is not the same as nullopt.
  std::optional<std::vector<std::string>> called;  // REC's arguments; nullopt: nothing called
};

TEST_F(BindingsTest, CallByAddressEvaluatesTheBoundText) {
  const std::string main = kMain;
  const std::vector<CallCase> cases = {
      {main, std::vector<std::string>{}},
      {"circuits\\main\\main\\MAIN", std::vector<std::string>{}},
      {"  " + main + "  ", std::vector<std::string>{}},
      {"\t\r\n" + main, std::vector<std::string>{}},
      {main + "()", std::vector<std::string>{}},
      {main + "(1, X)", std::vector<std::string>{"N1", "Cx"}},
      {main + "(1) ", std::vector<std::string>{"N1"}},
      {main + " ( 2 )", std::vector<std::string>{"N2"}},
      {main + "(\"a(b\")", std::vector<std::string>{"Ca(b"}},
      {main + "\t", std::nullopt},  // a trailing tab is not trimmed
      {"Circuits\\Main\\Main\\Other", std::nullopt},
      {"Circuits\\Main\\Main", std::nullopt},
      {"", std::nullopt},
  };
  // With "(1, X)" after the address, the "()" of the bound text gives way to it and "rEc(1, X)" is
  // evaluated, so REC receives "N1" and "Cx".
  call("ZQ_NEWR", {"rEc()", kMain});
  for (const CallCase& c : cases) {
    // The record is shared by all calls, so it is emptied for each case.
    recordedCalls().clear();
    const rt::Value result = call("ZQ_CALLR", {rt::Value(c.given)});
    if (c.called) {
      EXPECT_EQ(argsSeen(), std::vector<std::vector<std::string>>{*c.called}) << c.given;
      EXPECT_EQ(describe(result), "N1") << c.given;  // REC's own result
    } else {
      EXPECT_TRUE(recordedCalls().empty()) << c.given;
      EXPECT_TRUE(result.isNil()) << c.given;
    }
  }
  // An address that is not found is no error either.
  EXPECT_TRUE(errors_.empty());
}

TEST_F(BindingsTest, TheArgumentListReplacesTheLastTwoCharacters) {
  call("ZQ_NEWR", {"REC(7)", kMain});
  // Without an argument list the bound text runs unchanged, with its own 7.
  call("ZQ_CALLR", {kMain});
  EXPECT_EQ(argsSeen(), (std::vector<std::vector<std::string>>{{"N7"}}));
  EXPECT_TRUE(errors_.empty());

  // Exactly two characters are cut, whatever they are: "REC(7)" becomes "REC(", and adding "(8)"
  // leaves a parenthesis open.
  call("ZQ_CALLR", {std::string(kMain) + "(8)"});  // evaluates "REC((8)"
  // Still the one call from before: the text fails to compile, so REC is not reached.
  EXPECT_EQ(recordedCalls().size(), 1u);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].substr(0, 2), "7 ");  // syntax error
}

TEST_F(BindingsTest, TheFirstBindingOfTheActiveServerWins) {
  call("ZQ_NEWR", {"REC(1)", kMain});
  call("ZQ_NEWR", {"REC(2)", kMain});
  call("ZQ_CALLR", {kMain});
  // A look-up does not use the binding up; the second call finds the same one.
  call("ZQ_CALLR", {kMain});
  EXPECT_EQ(argsSeen(), (std::vector<std::vector<std::string>>{{"N1"}, {"N1"}}));
  EXPECT_EQ(describe(call("ZQ_GRFUNC", {kMain})), "CREC(1)");
}

TEST_F(BindingsTest, OtherServersBindingsAreNotSeen) {
  call("ZQ_NEWR", {"REC(1)", kMain});
  // The new server becomes active at once, which hides the binding made for Server1.
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  EXPECT_TRUE(call("ZQ_CALLR", {kMain}).isNil());
  EXPECT_TRUE(call("ZQ_GRFUNC", {kMain}).isNil());
  EXPECT_TRUE(recordedCalls().empty());

  call("ZQ_NEWR", {"REC(2)", kMain});
  call("ZQ_CALLR", {kMain});
  // Selecting server 1 again brings back its own binding; with 0, no server, neither of the two
  // matches.
  var("ZQ_AS") = num(1);
  call("ZQ_CALLR", {kMain});
  var("ZQ_AS") = num(0);
  EXPECT_TRUE(call("ZQ_CALLR", {kMain}).isNil());
  EXPECT_EQ(argsSeen(), (std::vector<std::vector<std::string>>{{"N2"}, {"N1"}}));
}

TEST_F(BindingsTest, BindingsMadeWithoutAServerAreFoundOnlyWithoutOne) {
  var("ZQ_AS") = num(0);
  call("ZQ_NEWR", {"REC(0)", kMain});
  // The first element of a record is its server number, 0 when no server is active.
  EXPECT_EQ(describe(tableOf("ZQ_RESISTANCES").at(1).list().at(1)), "N0");
  call("ZQ_CALLR", {kMain});
  var("ZQ_AS") = num(1);
  EXPECT_TRUE(call("ZQ_CALLR", {kMain}).isNil());
  EXPECT_EQ(argsSeen(), (std::vector<std::vector<std::string>>{{"N0"}}));
}

TEST_F(BindingsTest, LookUpIsCaseFreeButNeitherTrimmedNorSplit) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {kMain, "CREC()"},
      {"circuits\\MAIN\\main\\main", "CREC()"},
      {std::string(" ") + kMain, "U"},
      {std::string(kMain) + " ", "U"},
      {std::string(kMain) + "()", "U"},
      {"Circuits\\Main\\Main\\Other", "U"},
      {"Events(1)", "CREC(5)"},
  };
  call("ZQ_NEWR", {"REC()", kMain});
  // ZQ_GRFUNC compares the whole text, so an address may contain parentheses here.
  call("ZQ_NEWR", {"REC(5)", "Events(1)"});
  for (const auto& [given, expected] : cases)
    EXPECT_EQ(describe(call("ZQ_GRFUNC", {rt::Value(given)})), expected) << given;
  EXPECT_TRUE(recordedCalls().empty());

  EXPECT_TRUE(call("ZQ_CALLR", {"Events(1)"}).isNil());  // its address part is "Events"
  EXPECT_TRUE(recordedCalls().empty());
}

// What a scan of ZQ_RESISTANCES from its first binding on gives for the
// active server: the argument REC is called with ("N3" for "REC(3)"), ""
// when nothing matches, "damaged" when a damaged record comes first.
std::string scanned(std::string_view given) {
  const rt::Value server = var("ZQ_AS");
  const std::string_view address = rt::trimView(given);
  // Read through const access, because mutable access to a watched list counts as a change and the
  // scan should not disturb the table it checks.
  for (const rt::Value& rec : std::as_const(var("ZQ_RESISTANCES")).list()) {
    // Tested before the server number, so a short record stops the scan whichever server it
    // belongs to. One that stands after the match is not reached.
    if (!rec.isList() || rec.list().size() < 3) return "damaged";
    const rt::List& b = rec.list();
    // A record of another server, or one without a text as its address, is passed over and the
    // scan goes on.
    if (!b.at(1).isNumber() || b.at(1).asInt() != server.asInt() || !b.at(3).isText()) continue;
    if (rt::iequals(rt::trimView(b.at(3).text()), address)) {
      const std::string& text = b.at(2).text();
      std::string arg = "N";
      // Cuts the number out of "REC(n)": "REC(10)" has 7 characters, so 7 - 5 = 2 are taken from
      // index 4, giving "N10".
      return arg.append(text, 4, text.size() - 5);
    }
  }
  return "";
}

struct TableChange {
  const char* what;
  std::function<void()> change;
};

// ZQ_CALLR looks addresses up in an index of its own; whatever the
// application does to the table, by name, through findPublic, through a
// record it kept or by putting another table in the variable, the first
// binding in table order that matches wins, exactly as the scan gives it.
TEST_F(BindingsTest, TheFirstMatchInTableOrderWinsWhateverTheApplicationDoesToTheTable) {
  const std::string a = "Circuits\\Main\\Main\\A", b = "Circuits\\Main\\B\\Main";
  // Both addresses in two spellings, and one that is not bound in any step.
  const std::vector<std::string> probes = {a, "  circuits\\main\\main\\a ", b, "CIRCUITS\\MAIN\\B\\MAIN",
                                           "Circuits\\Main\\Main\\None"};
  // Fetches the list anew each time, since some steps put another table into the variable.
  auto bindings = [] { return &rt::findPublic("ZQ_RESISTANCES")->list(); };
  auto binding = [](int64_t server, const char* callText, const std::string& address) {
    return rt::makeList({num(server), callText, rt::Value(address)});
  };
  rt::Value kept;
  // The steps are cumulative, and their order matters: each works on the table the one before left
  // behind. kept shares its record with the table, so changing it later alters a binding without
  // touching the table itself.
  const std::vector<TableChange> changes = {
      {"two bindings", [&] { call("ZQ_NEWR", {"REC(1)", a}), call("ZQ_NEWR", {"REC(2)", b}); }},
      {"a later binding for the same address", [&] { call("ZQ_NEWR", {"REC(3)", a}); }},
      {"another server's binding",
       [&] {
         // Server 2 is active only while REC(4) is bound; the probes run as server 1 again.
         var("ZQ_AS") = num(2);
         call("ZQ_NEWR", {"REC(4)", b});
         var("ZQ_AS") = num(1);
       }},
      {"the first address overwritten through findPublic", [&] { bindings()->at(1).list().at(3) = "Circuits\\Other"; }},
      {"a record's server edited", [&] { bindings()->at(2).list().set(1, num(2)); }},
      {"a binding inserted in front", [&] { bindings()->insert(1, binding(1, "REC(5)", " circuits\\main\\b\\MAIN")); }},
      {"the first record erased", [&] { bindings()->erase(1); }},
      {"a record replaced", [&] { bindings()->set(1, binding(1, "REC(6)", a)); }},
      {"a record kept by the application", [&] { kept = std::as_const(*bindings()).at(1); }},
      {"the kept record changed later", [&] { kept.list().set(3, rt::Value(b)); }},
      {"the table reversed in one edit", [&] { std::reverse(bindings()->edit().begin(), bindings()->edit().end()); }},
      {"a record shortened ahead of the matches", [&] { bindings()->at(1).list().erase(3); }},
      {"the short record grown back", [&] { bindings()->at(1).list().push(rt::Value(a)); }},
      {"another table assigned by name", [&] { rt::assign("ZQ_RESISTANCES", rt::makeList({binding(1, "REC(7)", b)})); }},
      {"a binding made on the new table", [&] { call("ZQ_NEWR", {"REC(8)", a}); }},
      {"a record that is no list pushed at the end", [&] { bindings()->push(rt::Value("junk")); }},
      {"the table cleared", [&] { bindings()->clear(); }},
      {"bindings after the clear", [&] { call("ZQ_NEWR", {"REC(9)", b}), call("ZQ_NEWR", {"REC(10)", a}); }},
      {"the variable replaced through findPublic", [&] { *rt::findPublic("ZQ_RESISTANCES") = rt::makeList({}); }},
      {"ZQ_ON afresh, a binding without a server",
       [&] {
         // ZQ_ON leaves no server active, so this binding is made, and then looked up, without
         // one.
         call("ZQ_ON");
         call("ZQ_NEWR", {"REC(11)", a});
       }},
  };
  for (const TableChange& c : changes) {
    c.change();
    for (const std::string& given : probes) {
      // Worked out before the call, from the table as the change left it.
      const std::string expected = scanned(given);
      recordedCalls().clear();
      errors_.clear();
      call("ZQ_CALLR", {rt::Value(given)});
      std::string got = errors_.empty() ? "" : "damaged";
      // A recorded call takes precedence over an error here; the bound of one call or error in
      // all, checked below, keeps that from hiding an error.
      if (!recordedCalls().empty()) got = recordedCalls().back().args.at(0);
      EXPECT_EQ(got, expected) << c.what << ": " << given;
      EXPECT_LE(recordedCalls().size() + errors_.size(), 1u) << c.what << ": " << given;
    }
  }
}

// The work area and record saved while the firing loop polls the queue are
// selected again before the look-up, bound or not.
struct RestoreCase {
  // When false, the saved alias and record are ignored.
  bool polling;
  std::string alias;
  int64_t record;
  std::string aliasAfter;
  int64_t recordAfter;
};

TEST_F(BindingsTest, BothLookUpsRestoreTheSavedWorkArea) {
  TempDir dir;
  // A has three records and B two, so a restored record 3 can only be in A.
  python(R"(
import sys, dbf
for name, n in (('A.DBF', 3), ('B.DBF', 2)):
    t = dbf.Table(sys.argv[1] + '/' + name, 'F C(5)', dbf_type='db3')
    t.open(dbf.READ_WRITE)
    for i in range(n):
        t.append((str(i),))
    t.close()
)", {dir.str()});
  ASSERT_TRUE(dbf::useArea(dir / "A.DBF", true));
  ASSERT_TRUE(dbf::useArea(dir / "B.DBF", true));
  const std::vector<RestoreCase> cases = {
      {true, "A", 3, "A", 3},
      {true, "a", 2, "A", 2},
      {false, "A", 3, "B", 2},
      {true, "", 3, "B", 2},
      {true, "NOSUCH", 3, "B", 2},
  };
  rt::List& memory = tableOf("ZQ_SYSMEM");
  for (const char* proc : {"ZQ_CALLR", "ZQ_GRFUNC"}) {
    for (const RestoreCase& c : cases) {
      // Each case starts at record 2 of B, so "B", 2 in the table means that nothing was restored.
      ASSERT_TRUE(dbf::selectAlias("B"));
      dbf::goTo(2);
      // Slot 42 says whether the loop is polling; 38 and 39 hold the saved alias and record
      // number.
      memory.at(42) = c.polling;
      memory.at(38) = rt::Value(c.alias);
      memory.at(39) = num(c.record);
      // The address is not bound, which shows that the restoring does not depend on a match.
      call(proc, {"Circuits\\Unbound"});
      EXPECT_EQ(dbf::alias(), c.aliasAfter) << proc << " " << c.alias;
      EXPECT_EQ(dbf::recNo(), c.recordAfter) << proc << " " << c.alias;
      EXPECT_EQ(describe(memory.at(38)), "C" + c.alias);  // the slots stay
    }
  }
}

}  // namespace
}  // namespace zqtest
