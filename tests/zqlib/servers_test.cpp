/*
 * Checks that a new server appends one record to ZQ_SERVERS and becomes the active one through
 * ZQ_AS, and that definitions then count in that record alone. Counters are read through their
 * getters and written directly into the record's fields, which ties each getter to its field
 * number. The tables of definitions are common to the servers, while ids start afresh for each.
 * Tests that define circuits set the three flags beforehand. With ZQ_VISIBLE true, the fixture's
 * console captures the report and counts the keys awaited.
 */
#include <string>
#include <vector>

#include "support.h"
#include "zqlib/core/records.h"

namespace zqtest {
namespace {

using ServersTest = ZqTest;

// Turns a record into one text per field, type letter first, so a number 0 ("N0"), a false ("LF")
// and an empty list ("A0") stay distinct and a change of type fails as surely as a change of
// value.
std::vector<std::string> fields(const rt::Value& rec) {
  std::vector<std::string> f;
  for (const rt::Value& v : rec.list().items()) f.push_back(describe(v));
  return f;
}

TEST_F(ServersTest, NewServerAppendsItsRecordAndMakesItActive) {
  EXPECT_TRUE(call("ZQ_NEWSERVER", {"Server1", "Slave", "000"}).isNil());

  ASSERT_EQ(tableOf("ZQ_SERVERS").size(), 1u);
  const std::vector<std::string> expected = {
      "CServer1", "CSlave", "C000",                                                  // 1-3
      "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0", "N0",        // 4-15 counters
      "LF", "LF", "N1", "N0", "N0", "C", "LF", "C", "C", "N0", "C", "N0", "N0",      // 16-28
      "A0", "N0", "LT", "C", "N0", "N0", "C", "N0", "LF", "C"};                      // 29-38
  EXPECT_EQ(fields(tableOf("ZQ_SERVERS").at(1)), expected);
  EXPECT_EQ(describe(var("ZQ_AS")), "N1");
  EXPECT_TRUE(console_.out.empty());  // ZQ_VISIBLE is false
  EXPECT_EQ(console_.keys, 0);
}

// Nothing is trimmed, changed in case or checked for being unique: the blanks in " server1 "
// survive and the second server of that name gets a record of its own.
TEST_F(ServersTest, ArgumentsAreStoredUnchangedAndNamesMayRepeat) {
  call("ZQ_NEWSERVER", {" server1 ", "Slave", "000"});
  call("ZQ_NEWSERVER", {" server1 ", "", ""});
  ASSERT_EQ(tableOf("ZQ_SERVERS").size(), 2u);
  for (size_t i : {1u, 2u}) EXPECT_EQ(tableOf("ZQ_SERVERS").at(i).list().at(1).text(), " server1 ");
  EXPECT_EQ(describe(var("ZQ_AS")), "N2");
  // Field 29 is a list, and lists are held by reference. If the two records shared one, an item
  // pushed for one server would appear in the other.
  EXPECT_FALSE(tableOf("ZQ_SERVERS").at(1).list().at(29).same(tableOf("ZQ_SERVERS").at(2).list().at(29)));
}

// ZQ_CC follows ZQ_AS: two circuits on server 1 give 2, the new server 2 starts at 0 and goes to
// 1, and a return to server 1 gives 2 again.
TEST_F(ServersTest, EachServerHasItsOwnCounters) {
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  setFlags(4, 3, 2);
  EXPECT_EQ(describe(call("ZQ_CC")), "N0");
  call("ZQ_NEWCIRCUIT", {"C1"});
  call("ZQ_NEWCIRCUIT", {"C2"});
  EXPECT_EQ(describe(call("ZQ_CC")), "N2");

  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  EXPECT_EQ(describe(var("ZQ_AS")), "N2");
  EXPECT_EQ(describe(call("ZQ_CC")), "N0");
  call("ZQ_NEWCIRCUIT", {"C1"});
  EXPECT_EQ(describe(call("ZQ_CC")), "N1");
  // Row 3 because server 1's two circuits come first in the common table; the id is 1 because it
  // is taken from server 2's own counter.
  EXPECT_EQ(describe(tableOf("ZQ_CIRCUITS").at(3).list().at(2)), "N1");  // server 2's circuit 1

  // Assigning the number is all it takes to switch servers.
  var("ZQ_AS") = num(1);
  EXPECT_EQ(describe(call("ZQ_CC")), "N2");
}

TEST_F(ServersTest, EachGetterReturnsItsCounter) {
  const std::vector<std::pair<std::string, int>> getters = {
      {"ZQ_AC", 4}, {"ZQ_SC", 5}, {"ZQ_SSC", 6}, {"ZQ_EC", 7}, {"ZQ_VC", 8}, {"ZQ_RC", 9},
      {"ZQ_CC", 10}, {"ZQ_BC", 11}, {"ZQ_RESC", 12}, {"ZQ_VETOSC", 13}, {"ZQ_CHC", 14}, {"ZQ_CONC", 15}};
  call("ZQ_NEWSERVER", {"Other", "Slave", "000"});
  // The second server is active and the first keeps its zeros, so a getter that always read record
  // 1 would fail.
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  rt::List& server = tableOf("ZQ_SERVERS").at(2).list();
  // Ten times the field number gives each counter a value of its own: ZQ_AC must answer 40 and
  // ZQ_CONC 150, so a getter reading a neighbouring field is caught.
  for (const auto& [getter, field] : getters) server.at(static_cast<size_t>(field)) = num(field * 10);
  for (const auto& [getter, field] : getters) EXPECT_EQ(describe(call(getter)), describe(num(field * 10))) << getter;
}

// The application can leave any number in a counter; the next record's id
// is never a signed overflow.
TEST_F(ServersTest, ACounterAtTheTopOfTheRangeStaysThere) {
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  setFlags(4, 3, 2);
  // The first value cannot be raised by one in 64 bits; the second is a decimal far beyond that
  // range. Both must end at 9223372036854775807, in the counter and in the id of the new circuit.
  for (const rt::Value& top : {num(INT64_MAX), rt::Value::decimal(1e300, 0, 10)}) {
    // Field 10 is the circuit counter, and it is set before the call because the new record takes
    // its id from it.
    tableOf("ZQ_SERVERS").at(1).list().at(10) = top;
    call("ZQ_NEWCIRCUIT", {"C"});
    EXPECT_EQ(describe(call("ZQ_CC")), "N9223372036854775807");
    EXPECT_EQ(describe(tableOf("ZQ_CIRCUITS").items().back().list().at(2)), "N9223372036854775807");
  }
}

TEST_F(ServersTest, ReportWhileVisibleIsPrintedByteForByte) {
  var("ZQ_VISIBLE") = true;
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  // Counters print right-aligned in ten columns: nine blanks and the digit.
  const std::string zero = "         0";
  const std::string expected =
      std::string("\x1b[96;45m") + "\x1b[2J\x1b[H" +
      "\n Creating New Server...\n\n"
      "\n SERVER NAME                : Server1"
      "\n SERVER TYPE                : Slave"
      "\n SERVER EIGENVALUE          : 000"
      "\n ATOMS NUMBER               : " + zero +
      "\n SHELLS NUMBER              : " + zero +
      "\n SUBSHELLS NUMBER           : " + zero +
      "\n ELECTRONS NUMBER           : " + zero +
      "\n VESSELS NUMBER             : " + zero +
      "\n REACTIONS NUMBER           : " + zero +
      "\n CIRCUITS NUMBER            : " + zero +
      "\n BRANCHES NUMBER            : " + zero +
      "\n RESISTANCES NUMBER         : " + zero +
      "\n VETOS NUMBER               : " + zero +
      "\n CHANNELS NUMBER            : " + zero +
      "\n CONNECTIONS NUMBER         : " + zero;
  EXPECT_EQ(console_.out, expected);
  // The report waits for one key, which the test console counts.
  EXPECT_EQ(console_.keys, 1);
}

// Each definition call's report while ZQ_VISIBLE is true: the text after the
// colour and the clear, and one key awaited.
struct ReportCase {
  const char* proc;
  rt::Value arg;
  std::string lines;
};

// The order follows the nesting: circuit, branch, then resistance. Each is the first of its kind
// on this server, so all three ids print as 1.
TEST_F(ServersTest, DefinitionReportsWhileVisible) {
  const std::string ten1 = "         1";
  const std::vector<ReportCase> cases = {
      {"ZQ_NEWCIRCUIT", "Main",
       "\n Creating New CIRCUIT...\n\n\n CIRCUIT NAME       : Main\n CIRCUIT ID         : " + ten1},
      {"ZQ_NEWBRANCH", "B1",
       "\n Creating New BRANCH...\n\n\n BRANCH NAME       : B1\n BRANCH ID         : " + ten1},
      {"ZQ_NRESIS", "R1",
       "\n Creating New RESISTANCE...\n\n\n RESISTANCE NAME       : R1\n RESISTANCE ID         : " + ten1},
  };
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  setFlags(4, 3, 2);
  // Turned on only after the server is made, so that its own report stays out of the captured
  // output.
  var("ZQ_VISIBLE") = true;
  const std::string head = std::string("\x1b[96;45m") + "\x1b[2J\x1b[H";
  for (const ReportCase& c : cases) {
    // The console gathers output until it is cleared, so each case starts from nothing.
    console_.out.clear();
    console_.keys = 0;
    call(c.proc, {c.arg});
    EXPECT_EQ(console_.out, head + c.lines) << c.proc;
    EXPECT_EQ(console_.keys, 1) << c.proc;
  }
  console_.out.clear();
  // The address names the circuit, branch and resistance defined in the loop above.
  call("ZQ_NEWR", {"REC()", "Circuits\\Main\\B1\\R1"});
  EXPECT_EQ(console_.out, head +
                              "\n Creating New RESISTANCE...\n\n"
                              "\n FUNCTION NAME                : REC()"
                              "\n RESISTANCE ADDRESS           : Circuits\\Main\\B1\\R1");
  console_.out.clear();
  for (const char* setter : {"ZQ_MRESIS", "ZQ_MSWITCH", "ZQ_BPATO", "ZQ_BSWITCH"}) call(setter, {"ON"});
  EXPECT_EQ(console_.out, "");  // setters report nothing
}

}  // namespace
}  // namespace zqtest
