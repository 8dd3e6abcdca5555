// The state that the process start leaves behind, with the window open.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "calculator/calculator.h"
#include "calculator/lines.h"
#include "kit/kit.h"
#include "session.h"

namespace {

using rt::Value;

const char* const kAddress = "Circuits\\Main\\Main\\Main";

// Throws for a public that is missing or holds no list, so callers can use the result without a
// check of their own; the exception fails the running test and carries the name.
const rt::List& table(const char* name) {
  const Value* v = rt::findPublic(name);
  if (v == nullptr || !v->isList()) throw std::runtime_error(std::string(name) + " is no list");
  return v->list();
}

// A record as text, e.g. {1, "Main", .F.}, so that a mismatch reads well.
std::string show(const Value& v) {
  // Integers print bare and other numbers with the prefix dec:, so an integer 1 and a decimal 1 do
  // not compare as equal text. Lists recurse, which prints nested records in full.
  switch (v.type()) {
    case rt::Type::Nil: return "NIL";
    case rt::Type::Logical: return v.logical() ? ".T." : ".F.";
    case rt::Type::Number:
      return v.number().isInt ? std::to_string(v.number().i) : "dec:" + std::to_string(v.number().d);
    case rt::Type::Text: return '"' + v.text() + '"';
    case rt::Type::List: {
      std::string s = "{";
      // List positions start at 1, so the loop runs up to and including size().
      for (size_t i = 1; i <= v.list().size(); ++i) s += (i > 1 ? ", " : "") + show(v.list().at(i));
      return s + "}";
    }
    default: return std::string("<") + v.typeLetter() + ">";
  }
}

std::vector<std::string> rows(const char* name) {
  std::vector<std::string> out;
  for (const Value& r : table(name).items()) out.push_back(show(r));
  return out;
}

// Step rows as text, first and last relative line.
struct Row {
  std::string text;
  int first, last;
};

// The fixture's rows: step text, first and last relative line, tab-separated.
std::vector<Row> fixtureRows() {
  // CALC_TEST_DIR is a string literal joined to the file name at compile time. A file that cannot
  // be opened yields no rows, which the tests notice by their count of 160.
  std::ifstream in(CALC_TEST_DIR "/step_rows.tsv", std::ios::binary);
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    Row r{line.substr(0, line.find('\t')), 0, 0};
    // The substring starts at the first tab, as the format expects. A line whose two numbers do
    // not both parse fails the test but is still added, with 0 for what was not read.
    EXPECT_EQ(std::sscanf(line.substr(line.find('\t')).c_str(), "\t%d\t%d", &r.first, &r.last), 2) << line;
    rows.push_back(r);
  }
  return rows;
}

// Copies the program's own rows into the same struct, so that one check serves both sources.
std::vector<Row> programRows() {
  std::vector<Row> rows;
  for (const calculator::StepRow& r : calculator::stepRows()) rows.push_back({r.text, r.first, r.last});
  return rows;
}

// The fixture's rows as ZQ_ESSTEP records.
std::vector<std::string> fixtureSteps() {
  // The text has to match the output of show() character for character, including the quotes and
  // the blank after each comma, because the two are compared as strings.
  std::vector<std::string> out;
  for (const Row& r : fixtureRows())
    out.push_back("{\"" + std::string(kAddress) + "\", \"" + r.text + "\", " + std::to_string(r.first) + ", " +
                  std::to_string(r.last) + "}");
  return out;
}

struct StartCase {
  const char* name;
  std::vector<std::string> args;
};

// Lets the test framework print a case by its name in failure messages, not as raw bytes.
std::ostream& operator<<(std::ostream& os, const StartCase& c) { return os << c.name; }

class StartState : public testing::TestWithParam<StartCase> {};

// Runs one full start and checks the public tables afterwards. Focus and the state of text1 belong
// to the open window, so the driver captures them inside the message loop. inputEnabled starts as
// true and focus as empty, so a driver that never ran fails the last two checks.
TEST_P(StartState, LeavesOneServerTheWiringAndTheStepMap) {
  std::vector<Value> args(GetParam().args.begin(), GetParam().args.end());
  std::string focus;
  bool inputEnabled = true;
  calctest::start(
      [&] {
        focus = kit::headless::focusedControl("win1");
        inputEnabled = rt::call("GETPROPERTY", {"win1", "text1", "Enabled"}).isTrue();
      },
      args);

  const rt::List& servers = table("ZQ_SERVERS");
  // The size checks are assertions because the element accesses after them need those positions to
  // exist.
  ASSERT_EQ(servers.size(), 1u);
  const rt::List& server = servers.at(1).list();
  ASSERT_EQ(server.size(), 38u);
  EXPECT_EQ(show(server.at(1)), "\"Server1\"");
  EXPECT_EQ(show(server.at(2)), "\"Slave\"");
  EXPECT_EQ(show(server.at(3)), "\"000\"");
  for (size_t counter : {4, 5, 6, 7, 8, 9, 13, 14, 15, 33, 34}) EXPECT_EQ(show(server.at(counter)), "0") << counter;
  for (size_t counter : {10, 11, 12}) EXPECT_EQ(show(server.at(counter)), "1") << counter;
  EXPECT_EQ(show(*rt::findPublic("ZQ_AS")), "1");

  EXPECT_EQ(rows("ZQ_CIRCUITS"), (std::vector<std::string>{"{1, 1, \"Main\", \"\", \"OFF\"}"}));
  EXPECT_EQ(rows("ZQ_BRANCHES"), (std::vector<std::string>{"{1, 1, 1, \"Main\", 0, \"OFF\"}"}));
  EXPECT_EQ(rows("ZQ_RES"), (std::vector<std::string>{"{1, 1, 1, 1, \"Main\"}"}));
  EXPECT_EQ(rows("ZQ_RESISTANCES"),
            (std::vector<std::string>{"{1, \"WIN32EVENTS()\", \"WIN32EVENTS\"}",
                                      "{1, \"RUZSLC1()\", \"" + std::string(kAddress) + "\"}"}));
  EXPECT_EQ(rows("ZQ_IDLE"), (std::vector<std::string>{"{1, \"WIN32EVENTS\"}"}));
  EXPECT_EQ(show(*rt::findPublic("ZQ_FLAG")), "4");
  EXPECT_EQ(show(*rt::findPublic("ZQ_FLAG2")), "3");
  EXPECT_EQ(show(*rt::findPublic("ZQ_FLAG3")), "3");

  EXPECT_EQ(rows("ZQ_ESRES"), (std::vector<std::string>{"{\"" + std::string(kAddress) + "\", 47}"}));
  EXPECT_EQ(rows("ZQ_ESGOAL"), (std::vector<std::string>{"{\"" + std::string(kAddress) + "\", \"Main\"}"}));
  std::vector<std::string> expected = fixtureSteps();
  // Checks the fixture's own size first, so that an unreadable or shortened file is reported as
  // such and not as a difference in the program's table.
  ASSERT_EQ(expected.size(), 160u);
  EXPECT_EQ(rows("ZQ_ESSTEP"), expected);

  for (const char* empty : {"ZQ_ATOMS", "ZQ_SHELLS", "ZQ_SUBSHELLS", "ZQ_VARS", "ZQ_VESSELS", "ZQ_REACTIONS",
                            "ZQ_VETOS", "ZQ_CHANNELS", "ZQ_CONNECTIONS", "ZQ_CLASSES", "ZQ_OBJECTS", "ZQ_NETS"})
    EXPECT_TRUE(table(empty).empty()) << empty;

  EXPECT_EQ(focus, "btn1");
  EXPECT_FALSE(inputEnabled);
}

// Both cases expect the same state: arguments that look like an option, an expression, nothing at
// all or a procedure name must change nothing.
INSTANTIATE_TEST_SUITE_P(Arguments, StartState,
                         testing::Values(StartCase{"None", {}},
                                         StartCase{"Several", {"--help", "7/0", "", "RUZSLC1()"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// 40 headings (0, 0), the others covering the relative lines 1 to 213 in
// order without gap or overlap: both the fixture and the program's own rows.
class StepRows : public testing::TestWithParam<std::pair<const char*, std::vector<Row> (*)()>> {};

TEST_P(StepRows, CoverTheLinesWithoutGapOrOverlap) {
  // next is the first relative line not yet covered. After a row from 1 to 3 it is 4, so a
  // following row that starts at 5 leaves a gap and one that starts at 3 overlaps.
  int headings = 0, next = 1;
  const std::vector<Row> rows = GetParam().second();
  for (const Row& r : rows) {
    if (r.first == 0 && r.last == 0) {
      ++headings;
      continue;
    }
    EXPECT_EQ(r.first, next) << r.text;
    EXPECT_LE(r.first, r.last) << r.text;
    // Continues from the row's own end, so a single gap gives one failure and not one for each row
    // after it.
    next = r.last + 1;
  }
  EXPECT_EQ(rows.size(), 160u);
  EXPECT_EQ(headings, 40);
  EXPECT_EQ(next, 214);
}

INSTANTIATE_TEST_SUITE_P(Sources, StepRows,
                         testing::Values(std::make_pair("Fixture", &fixtureRows),
                                         std::make_pair("Program", &programRows)),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
