// The records of a virtual data file: appending and deleting, the cursor,
// load and store, the search and its continuation, and record k always the
// k-th data-area electron in table order, whoever changed the table.
#include <random>
#include <string>
#include <vector>

#include "data_support.h"
#include "zqlib/data/records.h"

namespace zqtest {
namespace {

using zqlib::data::Electron;

class VdfRecordsTest : public DataTest {
 protected:
  // FILE (atom 1): DET (shell 1) with F (1): NAME_C_20 and AGE_N_3 at
  // positions 1 and 2; PRE (2) with P (2): B1 to B3 at 3 to 5; DAT (3)
  // with R (3), the data area, empty. The file PEOPLE is open.
  void SetUp() override {
    DataTest::SetUp();
    setFlags(1, 1, 1);
    call("ZQ_NEWATOM", {"FILE"});
    call("ZQ_NEWSHELL", {"DET"});
    call("ZQ_NEWSUBSHELL", {"F"});
    newVar("NAME_C_20", 1, rt::Value());
    newVar("AGE_N_3", 1, rt::Value());
    call("ZQ_NEWSHELL", {"PRE"});
    call("ZQ_NEWSUBSHELL", {"P"});
    for (const char* name : {"B1", "B2", "B3"}) newVar(name, 1, name);
    call("ZQ_NEWSHELL", {"DAT"});
    call("ZQ_NEWSUBSHELL", {"R"});
    call("ZQ_NVDF", {"PEOPLE", "FILE", "DET", "F", "FILE", "DAT", "R"});
    call("ZQ_OVDF", {"PEOPLE"});
  }
  // A record holding the name and the age, stored from the field variables.
  static void add(const char* name, int64_t age) {
    call("ZQ_ADDNR");
    rt::declarePublic("NAME") = name;
    rt::declarePublic("AGE") = num(age);
    call("ZQ_UR");
  }
  static std::string d(const char* proc) { return describe(call(proc)); }
  static std::string publicValue(const char* name) {
    const rt::Value* v = rt::findPublic(name);
    return v ? describe(*v) : "none";
  }
  // Record k by the counting rule: the k-th electron of the electron table,
  // in order, whose area ids equal slots 15 to 17.
  static const rt::Value* counted(int64_t k) {
    auto same = [](const rt::Value& a, const rt::Value& b) {
      return a.isNil() ? b.isNil() : a.isNumber() && b.isNumber() && a.asDouble() == b.asDouble();
    };
    const rt::List& m = tableOf("ZQ_SYSMEM");
    int64_t seen = 0;
    for (const rt::Value& rec : tableOf("ZQ_VARS").items()) {
      const std::vector<rt::Value>& f = rec.list().items();
      if (same(f[1], m.at(15)) && same(f[2], m.at(16)) && same(f[3], m.at(17)) && ++seen == k) return &rec;
    }
    return nullptr;
  }
  // Each record's values, described, by the counting rule.
  static Rows records() {
    Rows rows;
    for (int64_t k = 1; const rt::Value* r = counted(k); ++k) {
      const rt::Value& v = r->list().at(Electron::kValue);
      rows.push_back(v.isList() ? fieldsOf(v) : Fields{describe(v)});
    }
    return rows;
  }
  // What ZQ_LR of the current record loads into NAME, "none" when nothing.
  static std::string loadedName() {
    rt::declarePublic("NAME") = "none";
    call("ZQ_LR");
    return describe(var("NAME"));
  }
  // The same by the counting rule.
  static std::string countedName(int64_t k) {
    const rt::Value* r = counted(k);
    if (!r) return "Cnone";
    const rt::Value& v = r->list().at(Electron::kValue);
    return v.isList() && !v.list().empty() ? describe(v.list().at(1)) : "Cnone";
  }
};

TEST_F(VdfRecordsTest, ANewRecordIsABlankDataBlockAtTheEnd) {
  call("ZQ_ADDNR");
  EXPECT_EQ(d("ZQ_GRN"), "N1");
  EXPECT_EQ(d("ZQ_GRC"), "N1");
  EXPECT_EQ(rowsOf("ZQ_VARS").back(), (Fields{"N1", "N1", "N3", "N3", "N6", "N2", "CDATA_BLOCK", "A2"}));
  EXPECT_EQ(records(), (Rows{{"C", "N0"}}));
  call("ZQ_ADDNR");
  EXPECT_EQ(d("ZQ_GRN"), "N2");
  EXPECT_EQ(d("ZQ_GRC"), "N2");
  EXPECT_EQ(rowsOf("ZQ_SERVERS")[0][6], "N7");
}

TEST_F(VdfRecordsTest, EachTypeHasItsBlankValue) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"T1_C_1", "C"},  {"T2_N_1", "N0"},       {"T3_D_8", "D"}, {"T4_L_1", "LF"},
      {"T5_X_1", "U"},  {"T6", "U"},            {"T7_c", "C"},   {"T8_Numeric_5", "N0"},
      {"T9__1", "U"},
  };
  call("ZQ_NEWSHELL", {"TYPES"});
  call("ZQ_NEWSUBSHELL", {"T"});
  for (const auto& [variable, blank] : cases) newVar(variable, 1, rt::Value());
  call("ZQ_NVDF", {"TYPES", "FILE", "TYPES", "T", "FILE", "DAT", "R"});
  call("ZQ_CVDF");
  call("ZQ_OVDF", {"TYPES"});
  call("ZQ_ADDNR");
  const rt::List& values = tableOf("ZQ_VARS").items().back().list().at(Electron::kValue).list();
  ASSERT_EQ(values.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(describe(values.at(i + 1)), cases[i].second) << cases[i].first;
  EXPECT_TRUE(values.at(3).date().isBlank());
}

TEST_F(VdfRecordsTest, WithoutAnOpenFileRecordsGoToTheLastDataAreaWithNoFields) {
  add("A", 20);
  call("ZQ_CVDF");
  call("ZQ_ADDNR");
  EXPECT_EQ(records(), (Rows{{"CA", "N20"}, {}}));
  EXPECT_EQ(d("ZQ_GRN"), "N2");

  call("ZQ_ON");  // before any open: the area ids 0
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  call("ZQ_ADDNR");
  EXPECT_EQ(rowsOf("ZQ_VARS"), (Rows{{"N1", "N0", "N0", "N0", "N1", "N2", "CDATA_BLOCK", "A0"}}));
}

TEST_F(VdfRecordsTest, DeletingTheCurrentRecord) {
  add("A", 20);
  add("B", 40);
  add("C", 50);  // at positions 6 to 8
  select("FILE", "DAT", "R");
  call("ZQ_LOADSUBSHELL");
  rt::declarePublic("X") = "x";
  rt::declarePublic("Y") = "y";
  call("ZQ_GOTOFR");
  call("ZQ_GOTONR");
  call("ZQ_DELTR");
  EXPECT_EQ(records(), (Rows{{"CA", "N20"}, {"CC", "N50"}}));
  EXPECT_EQ(d("ZQ_GRN"), "N1");
  EXPECT_EQ(d("ZQ_GRC"), "N2");
  EXPECT_EQ(domain(), (Fields{"N6", "N0", "N7"}));  // the removal rule; the deleted one's entry is 0
  EXPECT_EQ(publicValue("X"), "N7");                // the work variables where the scan stopped
  EXPECT_EQ(publicValue("Y"), "N2");

  call("ZQ_DELTR");  // record 1: none is current afterwards, though one remains
  EXPECT_EQ(records(), (Rows{{"CC", "N50"}}));
  EXPECT_EQ(d("ZQ_GRN"), "N0");
  EXPECT_EQ(d("ZQ_GRC"), "N1");
  EXPECT_EQ(publicValue("X"), "N6");
  EXPECT_EQ(publicValue("Y"), "N1");
  call("ZQ_DELTR");
  EXPECT_EQ(records().size(), 1u);
  EXPECT_EQ(rowsOf("ZQ_SERVERS")[0][6], "N8");  // no counter changes
}

TEST_F(VdfRecordsTest, ARecordNumberWithNoElectronBehindItReachesNothing) {
  add("A", 20);
  add("B", 40);
  select("FILE", "DAT", "R");
  call("ZQ_LOADSUBSHELL");
  call("ZQ_DAE");  // the domain takes record 1 away; the count stays
  call("ZQ_GOTOLR");
  EXPECT_EQ(d("ZQ_GRN"), "N2");
  EXPECT_EQ(loadedName(), "Cnone");
  var("NAME") = "changed";
  call("ZQ_UR");
  call("ZQ_DELTR");
  EXPECT_EQ(records(), (Rows{{"CB", "N40"}}));
  EXPECT_EQ(d("ZQ_GRC"), "N2");
  EXPECT_EQ(rt::findVariable("X"), nullptr);  // the work variables were the call's own
}

// The application can leave any number in the record count: at either end
// of the integer range, an added or a deleted record leaves it there.
TEST_F(VdfRecordsTest, ARecordCountAtEitherEndOfTheRangeStaysThere) {
  add("A", 20);
  tableOf("ZQ_SYSMEM").set(14, num(INT64_MAX));
  call("ZQ_ADDNR");
  EXPECT_EQ(d("ZQ_GRC"), "N9223372036854775807");
  EXPECT_EQ(d("ZQ_GRN"), "N9223372036854775807");
  EXPECT_EQ(records().size(), 2u);
  tableOf("ZQ_SYSMEM").set(13, num(1));
  tableOf("ZQ_SYSMEM").set(14, num(INT64_MIN));
  call("ZQ_DELTR");
  EXPECT_EQ(d("ZQ_GRC"), "N-9223372036854775808");
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(VdfRecordsTest, TheMoversStopAtBothEnds) {
  const std::vector<std::pair<const char*, std::string>> empty = {
      {"ZQ_GOTOFR", "N0"}, {"ZQ_GOTOLR", "N0"}, {"ZQ_GOTONR", "N0"}, {"ZQ_GOTOPR", "N0"}};
  for (const auto& [mover, current] : empty) {
    call(mover);
    EXPECT_EQ(d("ZQ_GRN"), current) << "empty " << mover;
  }
  for (int i = 0; i < 3; ++i) call("ZQ_ADDNR");
  call("ZQ_CVDF");
  call("ZQ_OVDF", {"PEOPLE"});  // three records, none current
  const std::vector<std::pair<const char*, std::string>> moves = {
      {"ZQ_GOTOPR", "N0"}, {"ZQ_GOTONR", "N1"}, {"ZQ_GOTOPR", "N1"}, {"ZQ_GOTONR", "N2"}, {"ZQ_GOTONR", "N3"},
      {"ZQ_GOTONR", "N3"}, {"ZQ_GOTOPR", "N2"}, {"ZQ_GOTOFR", "N1"}, {"ZQ_GOTOLR", "N3"},
  };
  for (const auto& [mover, current] : moves) {
    call(mover);
    EXPECT_EQ(d("ZQ_GRN"), current) << mover;
  }
}

TEST_F(VdfRecordsTest, LoadingAndStoringARecord) {
  add("A", 20);
  add("B", 40);
  var("NAME") = rt::Value();
  call("ZQ_GOTOFR");
  call("ZQ_LR");
  EXPECT_EQ(publicValue("NAME"), "CA");
  EXPECT_EQ(publicValue("AGE"), "N20");
  call("ZQ_GOTONR");
  call("ZQ_LR");
  var("AGE") = num(41);
  call("ZQ_UR");
  EXPECT_EQ(records(), (Rows{{"CA", "N20"}, {"CB", "N41"}}));
  {
    rt::FrameGuard caller("CALLER");
    rt::declarePrivate("AGE", num(0));
    call("ZQ_LR");  // the visible variable, the private, takes the value
    EXPECT_EQ(describe(*rt::findVariable("AGE")), "N41");
    *rt::findVariable("AGE") = num(42);
    call("ZQ_UR");
  }
  EXPECT_EQ(publicValue("AGE"), "N41");
  EXPECT_EQ(records(), (Rows{{"CA", "N20"}, {"CB", "N42"}}));
}

TEST_F(VdfRecordsTest, ALoadDeclaresTheFieldVariablesAndAStoreSkipsAMissingOne) {
  EXPECT_EQ(rt::findPublic("NAME"), nullptr);
  call("ZQ_ADDNR");
  call("ZQ_LR");  // declares the field variables
  EXPECT_EQ(publicValue("NAME"), "C");
  EXPECT_EQ(publicValue("AGE"), "N0");

  // A field whose variable does not exist keeps its value.
  call("ZQ_NEWSHELL", {"MORE"});
  call("ZQ_NEWSUBSHELL", {"M"});
  newVar("ZZZ_N_1", 1, rt::Value());
  call("ZQ_NVDF", {"MORE", "FILE", "MORE", "M", "FILE", "DAT", "R"});
  call("ZQ_CVDF");
  call("ZQ_OVDF", {"MORE"});
  call("ZQ_GOTOFR");
  call("ZQ_UR");  // its one field, ZZZ, has no variable: "" stays
  EXPECT_EQ(records(), (Rows{{"C", "N0"}}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(VdfRecordsTest, AValueThatIsNoListOfOneValuePerField) {
  add("A", 20);
  add("B", 40);
  add("C", 50);
  const auto values = [](int64_t k) { return counted(k)->list().at(Electron::kValue).listPtr(); };
  values(1)->erase(2);       // shorter: NAME only
  values(2)->push("extra");  // longer: the extra value is no field's
  counted(3)->listPtr()->set(Electron::kValue, "text");

  rt::declarePublic("AGE") = num(99);
  call("ZQ_GOTOFR");
  EXPECT_EQ(loadedName(), "CA");
  EXPECT_EQ(publicValue("AGE"), "N99");
  var("NAME") = "A2";
  call("ZQ_UR");
  call("ZQ_GOTONR");
  EXPECT_EQ(loadedName(), "CB");
  var("AGE") = num(41);
  call("ZQ_UR");
  call("ZQ_GOTONR");
  EXPECT_EQ(loadedName(), "Cnone");
  call("ZQ_UR");
  EXPECT_EQ(records(), (Rows{{"CA2"}, {"CB", "N41", "Cextra"}, {"Ctext"}}));
}

TEST_F(VdfRecordsTest, SearchingAndContinuing) {
  add("A", 20);
  add("B", 40);
  add("C", 50);
  call("ZQ_SEARABOUT", {"AGE > 30"});
  EXPECT_EQ(d("ZQ_TAR"), "LT");
  EXPECT_EQ(d("ZQ_GRN"), "N2");
  EXPECT_EQ(publicValue("NAME"), "CB");
  call("ZQ_SEAROTHER");
  EXPECT_EQ(d("ZQ_TAR"), "LT");
  EXPECT_EQ(d("ZQ_GRN"), "N3");
  call("ZQ_SEAROTHER");
  EXPECT_EQ(d("ZQ_TAR"), "LF");
  EXPECT_EQ(d("ZQ_GRN"), "N3");

  // The loop over the matches visits each once, in record order.
  Fields found;
  for (call("ZQ_SEARABOUT", {"AGE > 10 .AND. NAME != 'B'"}); call("ZQ_TAR").isTrue(); call("ZQ_SEAROTHER"))
    found.push_back(publicValue("NAME"));
  EXPECT_EQ(found, (Fields{"CA", "CC"}));

  call("ZQ_SEARABOUT", {"AGE > 99"});  // no match: the last record, loaded
  EXPECT_EQ(d("ZQ_TAR"), "LF");
  EXPECT_EQ(d("ZQ_GRN"), "N3");
  EXPECT_EQ(publicValue("NAME"), "CC");
  EXPECT_EQ(describe(tableOf("ZQ_SYSMEM").at(19)), "CAGE > 99");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(VdfRecordsTest, SearchesThatTestNothing) {
  EXPECT_EQ(d("ZQ_TAR"), "N0");
  call("ZQ_SEAROTHER");  // before any search
  EXPECT_EQ(d("ZQ_TAR"), "LF");
  call("ZQ_SEARABOUT", {"REC() > 0"});  // no records: not evaluated
  EXPECT_EQ(d("ZQ_TAR"), "LF");
  EXPECT_EQ(d("ZQ_GRN"), "N0");
  add("A", 20);
  call("ZQ_SEAROTHER");  // the current record is the last
  EXPECT_EQ(d("ZQ_TAR"), "LF");
  EXPECT_TRUE(recordedCalls().empty());

  // With none current, the continued search starts from the first record.
  call("ZQ_CVDF");
  call("ZQ_OVDF", {"PEOPLE"});
  call("ZQ_SEAROTHER");
  EXPECT_EQ(recordedCalls().size(), 1u);
  EXPECT_EQ(d("ZQ_TAR"), "LT");
  EXPECT_EQ(d("ZQ_GRN"), "N1");
}

TEST_F(VdfRecordsTest, TheContinuedSearchKeepsP1AndX) {
  for (int64_t age : {20, 40, 50, 60}) add("R", age);
  rt::declarePublic("X") = "x";
  rt::declarePublic("P1") = "p1";
  const std::string condition = "REC(X, P1) > 0 .AND. AGE > 30";
  call("ZQ_SEARABOUT", {condition});  // keeps its own: X and P1 as they were
  EXPECT_EQ(d("ZQ_GRN"), "N2");
  call("ZQ_SEAROTHER");
  call("ZQ_SEAROTHER");
  EXPECT_EQ(d("ZQ_GRN"), "N4");
  std::vector<Fields> args;
  for (const RecordedCall& c : recordedCalls()) args.push_back(c.args);
  EXPECT_EQ(args, (std::vector<Fields>{{"Cx", "Cp1"}, {"Cx", "Cp1"}, {"N3", "C" + condition}, {"N4", "C" + condition}}));
  EXPECT_EQ(publicValue("X"), "N4");
  EXPECT_EQ(publicValue("P1"), "C" + condition);
}

// A record count or cursor that the application left far from the records:
// the tests with no record behind the cursor cannot match, so the search
// tests the records that exist and ends as the whole loop of tests ends, the
// cursor and X where its misses leave them. The field variables hold
// record A before each call.
struct FarSlots {
  const char* name;
  bool continued;         // ZQ_SEAROTHER, with the condition left in slot 19; else ZQ_SEARABOUT
  int64_t count, cursor;  // slots 14 and 13 before the call; the cursor only when continued
  const char* condition;
  Fields tested;          // the records whose test ran
  const char* found;      // ZQ_TAR, ZQ_GRN, X and NAME after it
};

TEST_F(VdfRecordsTest, ASearchEndsAtTheLastRecordWhateverTheSlotsHold) {
  constexpr int64_t kFar = 1000000000000;
  const std::vector<FarSlots> cases = {
      {"count beyond, a match", false, kFar, 0, "AGE > 30", {"CA", "CB"}, "LT N2 Cx CB"},
      {"count beyond, none", false, kFar, 0, "AGE > 99", {"CA", "CB", "CC"}, "LF N1000000000000 Cx CC"},
      {"count at the top of the range", false, INT64_MAX, 0, "AGE > 99", {"CA", "CB", "CC"},
       "LF N9223372036854775807 Cx CC"},
      {"continued past the records", true, kFar, 3, "AGE > 30", {}, "LF N1000000000000 N1000000000000 CA"},
      {"continued from far below", true, 3, -kFar, "AGE > 30", {"CA", "CB"}, "LT N2 N2 CB"},
      {"continued from far below, none", true, 3, -kFar, "AGE > 99", {"CA", "CB", "CC"}, "LF N3 N3 CC"},
      {"cursor and count far below", true, -5, -kFar, "AGE > 99", {}, "LF N-5 N-5 CA"},
  };
  add("A", 20);
  add("B", 40);
  add("C", 50);
  rt::List& m = tableOf("ZQ_SYSMEM");
  for (const FarSlots& c : cases) {
    SCOPED_TRACE(c.name);
    rt::declarePublic("X") = "x";
    recordedCalls().clear();
    call("ZQ_GOTOFR");
    call("ZQ_LR");
    m.set(14, num(c.count));
    const rt::Value condition(std::string("REC(NAME) > 0 .AND. ") + c.condition);
    if (c.continued) {
      m.set(19, condition);
      m.set(13, num(c.cursor));
      call("ZQ_SEAROTHER");
    } else {
      call("ZQ_SEARABOUT", {condition});
    }
    Fields tested;
    for (const RecordedCall& r : recordedCalls()) tested.push_back(r.args.at(0));
    EXPECT_EQ(tested, c.tested);
    EXPECT_EQ(d("ZQ_TAR") + " " + d("ZQ_GRN") + " " + publicValue("X") + " " + publicValue("NAME"), c.found);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(VdfRecordsTest, AConditionThatDoesNotCompileOrIsNoLogical) {
  add("A", 20);
  add("B", 40);
  call("ZQ_SEARABOUT", {"AGE >"});  // the error at each test; the hook's false is no match
  EXPECT_EQ(errors_, (std::vector<std::string>{"7 Syntax error ", "7 Syntax error "}));
  EXPECT_EQ(d("ZQ_TAR"), "LF");
  errors_.clear();
  call("ZQ_SEARABOUT", {"AGE"});
  EXPECT_EQ(d("ZQ_TAR"), "LF");
  EXPECT_TRUE(errors_.empty());
  call("ZQ_SEARABOUT", {num(5)});
  EXPECT_EQ(errors_, (std::vector<std::string>{"1 Argument error ", "1 Argument error "}));
  EXPECT_EQ(d("ZQ_GRN"), "N2");
}

TEST_F(VdfRecordsTest, AnAreaCopyIntoTheDataAreaIsNotCounted) {
  add("A", 20);
  add("B", 40);
  select("FILE", "PRE", "P");
  call("ZQ_COPYTA", {"FILE", "DAT", "R"});  // B1 to B3 land behind the records
  EXPECT_EQ(d("ZQ_GRC"), "N2");
  call("ZQ_ADDNR");  // record 3 by number, though it stands behind the copies
  EXPECT_EQ(d("ZQ_GRN"), "N3");
  EXPECT_EQ(loadedName(), "Cnone");  // the third data-area electron is the copy of B1
  EXPECT_EQ(describe(counted(3)->list().at(Electron::kName)), "CB1");
  call("ZQ_CVDF");
  call("ZQ_OVDF", {"PEOPLE"});
  EXPECT_EQ(d("ZQ_GRC"), "N6");
}

TEST_F(VdfRecordsTest, RecordNumbersFollowTheTable) {
  for (const char* name : {"R1", "R2", "R3", "R4"}) add(name, 1);  // positions 6 to 9
  // ORDERS over another data area, and ALSO over this one.
  call("ZQ_NEWSHELL", {"ORD"});
  call("ZQ_NEWSUBSHELL", {"O"});
  call("ZQ_NVDF", {"ORDERS", "FILE", "DET", "F", "FILE", "ORD", "O"});
  call("ZQ_NVDF", {"ALSO", "FILE", "DET", "F", "FILE", "DAT", "R"});
  call("ZQ_CVDF");
  call("ZQ_OVDF", {"ORDERS"});
  call("ZQ_ADDNR");
  call("ZQ_ADDNR");
  call("ZQ_CVDF");
  call("ZQ_OVDF", {"ALSO"});
  add("S1", 2);
  call("ZQ_CVDF");
  call("ZQ_OVDF", {"PEOPLE"});
  EXPECT_EQ(d("ZQ_GRC"), "N5");

  // B1 and B3, before every record, leave through the domain; the
  // application removes an ORDERS record and appends a record of its own.
  select("FILE", "PRE", "P");
  call("ZQ_LOADSUBSHELL");
  call("ZQ_DAE");
  call("ZQ_GTLE");
  call("ZQ_DAE");
  tableOf("ZQ_VARS").erase(8);
  tableOf("ZQ_VARS").push(Electron::make(num(1), num(1), num(3), num(3), 99, num(2), "DATA_BLOCK",
                                         rt::makeList({"APP", num(3)})));

  Fields byNumber, byCount;
  call("ZQ_GOTOLR");
  for (int64_t k = 5; k >= 1; --k, call("ZQ_GOTOPR")) {
    byNumber.insert(byNumber.begin(), loadedName());
    byCount.insert(byCount.begin(), countedName(k));
  }
  EXPECT_EQ(byNumber, (Fields{"CR1", "CR2", "CR3", "CR4", "CS1"}));
  EXPECT_EQ(byNumber, byCount);
  call("ZQ_GOTOFR");
  call("ZQ_GOTONR");
  call("ZQ_GOTONR");
  call("ZQ_DELTR");
  EXPECT_EQ(records(), (Rows{{"CR1", "N1"}, {"CR2", "N1"}, {"CR4", "N1"}, {"CS1", "N2"}, {"CAPP", "N3"}}));
}

// Random changes by the library and by the application; after each, every
// record number loads the record that the counting rule gives, and a
// deletion takes exactly that electron.
TEST_F(VdfRecordsTest, RecordNumbersAgreeWithTheCountingRuleUnderAnyChange) {
  call("ZQ_NEWSHELL", {"ORD"});
  call("ZQ_NEWSUBSHELL", {"O"});
  call("ZQ_NVDF", {"ORDERS", "FILE", "DET", "F", "FILE", "ORD", "O"});
  call("ZQ_NVDF", {"ALSO", "FILE", "DET", "F", "FILE", "DAT", "R"});
  std::mt19937 rng(5108);
  auto pick = [&rng](size_t n) { return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
  int serial = 0;
  auto reopen = [](const char* name) {
    call("ZQ_CVDF");
    call("ZQ_OVDF", {name});
  };
  auto named = [&serial](const char* prefix) { return std::string(prefix) + std::to_string(++serial); };
  // Any electron but the two details variables.
  auto anyElectron = [&] { return 3 + pick(tableOf("ZQ_VARS").size() - 2); };

  for (int step = 0; step < 400; ++step) {
    const size_t n = tableOf("ZQ_VARS").size();
    std::string what;
    switch (pick(n < 8 ? 3 : 9)) {
      case 0:
      case 1:
        what = "add";
        add(named("P").c_str(), step);
        break;
      case 2:
        what = "another file's records";
        reopen(pick(2) ? "ORDERS" : "ALSO");
        add(named("O").c_str(), step);
        reopen("PEOPLE");
        break;
      case 3:
        what = "removed through the domain";
        call("ZQ_SETDOMAIN", {rt::makeList({num(static_cast<int64_t>(anyElectron()))})});
        call("ZQ_GTFE");
        call("ZQ_DAE");
        break;
      case 4:
        what = "application erase";
        tableOf("ZQ_VARS").erase(anyElectron());
        break;
      case 5:
        what = "application append";
        tableOf("ZQ_VARS").push(Electron::make(num(1), num(1), num(3), num(3), 0, num(2), "DATA_BLOCK",
                                               rt::makeList({named("A"), num(step)})));
        break;
      case 6: {
        what = "delete";
        const int64_t count = call("ZQ_GRC").asInt();
        if (count < 1) break;
        const int64_t k = 1 + static_cast<int64_t>(pick(static_cast<size_t>(count)));
        call("ZQ_GOTOFR");
        for (int64_t i = 1; i < k; ++i) call("ZQ_GOTONR");
        const rt::Value* r = counted(k);
        const rt::ListPtr gone = r ? r->listPtr() : nullptr;
        call("ZQ_DELTR");
        ASSERT_EQ(tableOf("ZQ_VARS").size(), gone ? n - 1 : n) << step;
        for (const rt::Value& rec : tableOf("ZQ_VARS").items()) ASSERT_NE(rec.listPtr(), gone) << step;
        break;
      }
      case 7: {
        what = "a variable moved in";
        const std::string shell = named("Q");  // a shell of its own with one variable
        call("ZQ_NEWSHELL", {shell});
        call("ZQ_NEWSUBSHELL", {"V"});
        newVar(named("V").c_str(), 1, named("v"));
        call("ZQ_AMOVETA", {"FILE", shell, "V", "FILE", "DAT", "R"});
        break;
      }
      case 8:
        what = "reopened";
        reopen("PEOPLE");
        break;
    }
    const int64_t count = call("ZQ_GRC").asInt();
    call("ZQ_GOTOLR");
    for (int64_t k = count; k >= 1; --k, call("ZQ_GOTOPR"))
      ASSERT_EQ(loadedName(), countedName(k)) << step << " " << what << " record " << k;
  }
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace zqtest
