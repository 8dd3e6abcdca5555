// Circuits, branches, branch resistances and their veto fills.
#include <string>
#include <vector>

#include "support.h"
#include "zqlib/messaging/records.h"

namespace zqtest {
namespace {

// Gives a record's fields as the strings describe() makes: N before a number, C before a text, U
// for an unset field. The vector counts from 0 while list().at() counts from 1, so f[4] is the
// record's field 5.
std::vector<std::string> fieldsOf(const rt::Value& rec) {
  std::vector<std::string> f;
  for (const rt::Value& v : rec.list().items()) f.push_back(describe(v));
  return f;
}

// Reads the table anew on each call and copies it to strings, so a result held by a test does not
// follow later changes.
std::vector<std::vector<std::string>> rowsOf(std::string_view table) {
  std::vector<std::vector<std::string>> rows;
  for (const rt::Value& rec : tableOf(table).items()) rows.push_back(fieldsOf(rec));
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

class CircuitsTest : public ZqTest {
 protected:
  void SetUp() override {
    ZqTest::SetUp();
    call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  }
  // What ZQ_NEWVETO does for the active server.
  static void newVeto(const char* name) {
    // The active server is dereferenced without a check, so one must exist first; SetUp sees to
    // that by creating Server1.
    zqlib::Server s = *zqlib::activeServer();
    const int64_t id = s.next(zqlib::counter::kVetos);
    tableOf("ZQ_VETOS").push(zqlib::messaging::Veto::make(var("ZQ_AS"), id, name));
  }
  // The server is its position in ZQ_SERVERS, counted from 1. The three fields rise as circuits,
  // branches and resistances are defined, and stay at 0 where nothing is.
  static std::vector<std::string> counters(size_t server) {
    std::vector<std::string> c;
    for (size_t field : {10u, 11u, 12u}) c.push_back(describe(tableOf("ZQ_SERVERS").at(server).list().at(field)));
    return c;
  }
  static void defineAll() {
    for (const char* builder : {"ZQ_NEWCIRCUIT", "ZQ_MRESIS", "ZQ_MSWITCH", "ZQ_NEWBRANCH", "ZQ_BPATO",
                                "ZQ_BSWITCH", "ZQ_NRESIS"})
      call(builder, {"ON"});
  }
};

TEST_F(CircuitsTest, TheApplicationsWiringSection) {
  // Flags 4, 3, 2 select the section in which the builders append records; 4, 3, 3 below makes the
  // same calls fill a veto instead.
  setFlags(4, 3, 2);
  for (const char* builder : {"ZQ_NEWCIRCUIT", "ZQ_NEWBRANCH", "ZQ_NRESIS"}) EXPECT_TRUE(call(builder, {"Main"}).isNil());
  // Server, circuit id and name, then the defaults: an empty text that ZQ_MRESIS replaces and an
  // OFF that ZQ_MSWITCH replaces.
  EXPECT_EQ(rowsOf("ZQ_CIRCUITS"), (Rows{{"N1", "N1", "CMain", "C", "COFF"}}));
  // Server, circuit id, branch id and name, then the 0 that ZQ_BPATO replaces and the OFF that
  // ZQ_BSWITCH replaces.
  EXPECT_EQ(rowsOf("ZQ_BRANCHES"), (Rows{{"N1", "N1", "N1", "CMain", "N0", "COFF"}}));
  EXPECT_EQ(rowsOf("ZQ_RES"), (Rows{{"N1", "N1", "N1", "N1", "CMain"}}));
  EXPECT_EQ(counters(1), (std::vector<std::string>{"N1", "N1", "N1"}));
}

TEST_F(CircuitsTest, SettersWriteTheLatestRecordsAsGiven) {
  setFlags(4, 3, 2);
  call("ZQ_NEWCIRCUIT", {"C1"});
  call("ZQ_MRESIS", {"Circuits\\Monitor"});
  call("ZQ_MSWITCH", {" on "});
  call("ZQ_NEWBRANCH", {"B1"});
  call("ZQ_BPATO", {num(5)});
  call("ZQ_BSWITCH", {"ON"});
  EXPECT_EQ(rowsOf("ZQ_CIRCUITS"), (Rows{{"N1", "N1", "CC1", "CCircuits\\Monitor", "C on "}}));
  EXPECT_EQ(rowsOf("ZQ_BRANCHES"), (Rows{{"N1", "N1", "N1", "CB1", "N5", "CON"}}));
}

TEST_F(CircuitsTest, IdsCountAcrossCircuitsOfTheServer) {
  setFlags(4, 3, 2);
  call("ZQ_NRESIS", {"R0"});  // before any circuit or branch
  call("ZQ_NEWCIRCUIT", {"C1"});
  call("ZQ_NEWBRANCH", {"B1"});
  call("ZQ_NEWCIRCUIT", {"C2"});
  call("ZQ_NEWBRANCH", {"B2"});
  call("ZQ_NRESIS", {"R2"});
  // B2 is the first branch of circuit 2 yet gets id 2: branch ids run on through the server and do
  // not restart with each circuit.
  EXPECT_EQ(rowsOf("ZQ_BRANCHES"), (Rows{{"N1", "N1", "N1", "CB1", "N0", "COFF"},
                                         {"N1", "N2", "N2", "CB2", "N0", "COFF"}}));
  // Fields 2 and 3 are the latest circuit and branch. R0 came before either, so it holds 0 there,
  // not an unset value.
  EXPECT_EQ(rowsOf("ZQ_RES"), (Rows{{"N1", "N0", "N0", "N1", "CR0"}, {"N1", "N2", "N2", "N2", "CR2"}}));
}

// Sections in which none of the seven operations does anything, veto or not.
TEST_F(CircuitsTest, OtherSectionsDefineNothing) {
  struct Flags { rt::Value flag, flag2, flag3; };
  // The last three differ from a working section in the third flag alone; the text "2" does not
  // count as the number 2.
  const std::vector<Flags> sections = {
      {num(0), num(0), num(0)}, {num(1), num(1), num(1)}, {num(4), num(3), num(4)},
      {num(4), num(3), num(5)}, {num(4), num(3), "2"},
  };
  // With a veto present, a fill made in the wrong section would show in its last four fields.
  newVeto("V1");
  for (const Flags& f : sections) {
    var("ZQ_FLAG") = f.flag;
    var("ZQ_FLAG2") = f.flag2;
    var("ZQ_FLAG3") = f.flag3;
    defineAll();
    const std::string section = describe(f.flag) + " " + describe(f.flag2) + " " + describe(f.flag3);
    EXPECT_TRUE(tableOf("ZQ_CIRCUITS").empty()) << section;
    EXPECT_TRUE(tableOf("ZQ_BRANCHES").empty()) << section;
    EXPECT_TRUE(tableOf("ZQ_RES").empty()) << section;
    EXPECT_EQ(counters(1), (std::vector<std::string>{"N0", "N0", "N0"}));
    EXPECT_EQ(rowsOf("ZQ_VETOS"), (Rows{{"N1", "N1", "CV1", "U", "U", "U", "U"}}));
  }
}

TEST_F(CircuitsTest, TheVetoSectionFillsTheLatestVetosTarget) {
  setFlags(4, 3, 3);
  newVeto("OLD");
  newVeto("DATA_ARRIVAL");
  call("ZQ_NEWCIRCUIT", {"SYS_C1"});
  call("ZQ_NEWBRANCH", {"B1"});
  call("ZQ_NRESIS", {"DATAARRIVAL"});
  for (const char* setter : {"ZQ_MSWITCH", "ZQ_BPATO", "ZQ_BSWITCH"}) call(setter, {"ON"});
  // The circuit's name goes to field 5, the branch's to 6 and the resistance's to 7. The three
  // setters leave no trace, and OLD stays unfilled because only the latest veto is the target.
  EXPECT_EQ(rowsOf("ZQ_VETOS"), (Rows{{"N1", "N1", "COLD", "U", "U", "U", "U"},
                                      {"N1", "N2", "CDATA_ARRIVAL", "U", "CSYS_C1", "CB1", "CDATAARRIVAL"}}));
  EXPECT_TRUE(tableOf("ZQ_CIRCUITS").empty());
  EXPECT_TRUE(tableOf("ZQ_BRANCHES").empty());
  EXPECT_TRUE(tableOf("ZQ_RES").empty());
  EXPECT_EQ(counters(1), (std::vector<std::string>{"N0", "N0", "N0"}));

  call("ZQ_MRESIS", {"MONITOR"});  // the same field as ZQ_NRESIS: the later call wins
  EXPECT_EQ(describe(tableOf("ZQ_VETOS").at(2).list().at(7)), "CMONITOR");
  EXPECT_TRUE(console_.out.empty());
}

TEST_F(CircuitsTest, WithoutAVetoTheVetoSectionChangesNothing) {
  setFlags(4, 3, 3);
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  var("ZQ_AS") = num(1);
  newVeto("V1");  // server 1's veto; server 2 has none
  // The only veto in the table is now another server's, so taking simply the last row would
  // wrongly fill V1.
  var("ZQ_AS") = num(2);
  defineAll();
  EXPECT_EQ(rowsOf("ZQ_VETOS"), (Rows{{"N1", "N1", "CV1", "U", "U", "U", "U"}}));
}

TEST_F(CircuitsTest, LatestRecordsAreTheActiveServersOwn) {
  setFlags(4, 3, 2);
  call("ZQ_NEWCIRCUIT", {"S1C1"});
  call("ZQ_NEWBRANCH", {"S1B1"});
  call("ZQ_NEWCIRCUIT", {"S1C2"});
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  // S1C2 is the table's last circuit here; its switch must still read OFF below.
  call("ZQ_MSWITCH", {"ON"});  // server 2 has no circuit yet
  call("ZQ_BSWITCH", {"ON"});
  call("ZQ_NEWCIRCUIT", {"S2C1"});
  call("ZQ_MSWITCH", {"ON"});
  call("ZQ_NEWBRANCH", {"S2B1"});
  var("ZQ_AS") = num(1);
  call("ZQ_BPATO", {num(7)});  // server 1's branch 1, table index 1
  call("ZQ_MRESIS", {"M"});    // server 1's circuit 2, table index 2

  EXPECT_EQ(rowsOf("ZQ_CIRCUITS"), (Rows{{"N1", "N1", "CS1C1", "C", "COFF"},
                                         {"N1", "N2", "CS1C2", "CM", "COFF"},
                                         {"N2", "N1", "CS2C1", "C", "CON"}}));
  // S2B1 has circuit and branch id 1 again, since each server counts its own.
  EXPECT_EQ(rowsOf("ZQ_BRANCHES"), (Rows{{"N1", "N1", "N1", "CS1B1", "N7", "COFF"},
                                         {"N2", "N1", "N1", "CS2B1", "N0", "COFF"}}));

  // No veto exists yet, so S1V1 becomes row 1 and S2V1 row 2, the positions read below.
  setFlags(4, 3, 3);
  newVeto("S1V1");
  var("ZQ_AS") = num(2);
  newVeto("S2V1");
  var("ZQ_AS") = num(1);
  call("ZQ_NEWCIRCUIT", {"TARGET"});  // server 1's veto, although server 2's is later
  EXPECT_EQ(describe(tableOf("ZQ_VETOS").at(1).list().at(5)), "CTARGET");
  EXPECT_EQ(describe(tableOf("ZQ_VETOS").at(2).list().at(5)), "U");
}

}  // namespace
}  // namespace zqtest
