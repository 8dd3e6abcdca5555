// Virtual data files: definitions, the skip rule of an open and the
// definition it takes, the field cut, the record count, closing, the area
// number, and both console reports, also in a process whose standard input
// is no terminal.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data_support.h"
#include "zqlib/zqlib.h"

namespace zqtest {
namespace {

class VdfTest : public DataTest {
 protected:
  // FILE (atom 1): DET (shell 1) with F (subshell 1): AGE_N_3, NAME_C_20,
  // PRICE_N_10_2 and a data block; DAT (2) with R (2): three records and
  // a variable; OTHER (3) with R (3): one variable ONE_X.
  void SetUp() override {
    DataTest::SetUp();
    setFlags(1, 1, 1);
    call("ZQ_NEWATOM", {"FILE"});
    call("ZQ_NEWSHELL", {"DET"});
    call("ZQ_NEWSUBSHELL", {"F"});
    newVar("AGE_N_3", 1, rt::Value());
    newVar("NAME_C_20", 1, rt::Value());
    newVar("PRICE_N_10_2", 1, rt::Value());
    newVar("BLOCK_C_1", 2, rt::Value());
    call("ZQ_NEWSHELL", {"DAT"});
    call("ZQ_NEWSUBSHELL", {"R"});
    for (int i = 0; i < 3; ++i) newVar("DATA_BLOCK", 2, rt::makeList({}));
    newVar("LOOSE", 1, num(1));
    call("ZQ_NEWSHELL", {"OTHER"});
    call("ZQ_NEWSUBSHELL", {"R"});
    newVar("ONE_X", 1, rt::Value());
  }
  static Fields memory(int from, int to) {
    Fields f;
    for (int s = from; s <= to; ++s) f.push_back(describe(tableOf("ZQ_SYSMEM").at(static_cast<size_t>(s))));
    return f;
  }
  static Rows fieldList() {
    Rows rows;
    for (const rt::Value& f : tableOf("ZQ_SYSMEM").at(9).list().items()) rows.push_back(fieldsOf(f));
    return rows;
  }
  static std::string count() { return describe(call("ZQ_GRC")); }
};

TEST_F(VdfTest, ADefinitionIsStoredAsGiven) {
  call("ZQ_NVDF", {" orders ", "FILE", "DET", "F", "FILE", "DAT", "R"});
  call("ZQ_NVDF", {" orders ", num(1), rt::Value(), "", "NOWHERE", "", ""});  // nothing is tested
  EXPECT_EQ(rowsOf("ZQ_VDFSA"), (Rows{{"C orders ", "CFILE", "CDET", "CF", "CFILE", "CDAT", "CR"},
                                      {"C orders ", "N1", "U", "C", "CNOWHERE", "C", "C"}}));
  EXPECT_TRUE(console_.out.empty());
}

TEST_F(VdfTest, AnOpenTakesBothAreasFromItsDefinition) {
  call("ZQ_NVDF", {"ORDERS", "FILE", "DET", "F", "FILE", "DAT", "R"});
  call("ZQ_OVDF", {"ORDERS"});
  EXPECT_EQ(describe(call("ZQ_GAVDFNAME")), "CORDERS");
  EXPECT_EQ(fieldList(), (Rows{{"CAGE", "CN", "C3"}, {"CNAME", "CC", "C20"}, {"CPRICE", "CN", "C10_2"}}));
  EXPECT_EQ(memory(10, 17), (Fields{"N1", "N1", "N1", "N0", "N4", "N1", "N2", "N2"}));
  EXPECT_EQ(count(), "N4");  // three records and a variable
  EXPECT_EQ(rowsOf("ZQ_AREAS"), (Rows{{"N1", "CORDERS"}}));
}

TEST_F(VdfTest, AFieldIsCutAtTheFirstTwoUnderscores) {
  struct Case {
    const char* variable;
    Fields field;
  };
  const std::vector<Case> cases = {
      {"AGE_N_3", {"CAGE", "CN", "C3"}},
      {"PRICE_N_10_2", {"CPRICE", "CN", "C10_2"}},
      {"Mixed_c_7 ", {"CMixed", "Cc", "C7 "}},  // case kept, nothing trimmed
      {"PLAIN", {"CPLAIN", "C", "C"}},
      {"ONE_X", {"CONE", "CX", "C"}},
      {"_C_5", {"C", "CC", "C5"}},
      {"A__", {"CA", "C", "C"}},
  };
  setFlags(1, 1, 1);
  call("ZQ_NEWATOM", {"CUTS"});
  call("ZQ_NEWSHELL", {"S"});
  call("ZQ_NEWSUBSHELL", {"T"});
  for (const Case& c : cases) newVar(c.variable, 1, rt::Value());
  call("ZQ_NVDF", {"CUTS", "CUTS", "S", "T", "CUTS", "S", "T"});
  call("ZQ_OVDF", {"CUTS"});
  const Rows fields = fieldList();
  ASSERT_EQ(fields.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(fields[i], cases[i].field) << cases[i].variable;
}

TEST_F(VdfTest, AnOpenOfANameThatTheOpenFilesNameBeginsWithIsSkipped) {
  call("ZQ_NVDF", {"ORDERS2", "FILE", "DET", "F", "FILE", "DAT", "R"});
  call("ZQ_OVDF", {"ORDERS2"});
  call("ZQ_ADDNR");  // count 5, current 5
  call("ZQ_ACOPYTA", {"FILE", "OTHER", "R", "FILE", "DAT", "R"});  // a sixth data-area electron
  for (const char* name : {"ORDERS2", "ORDERS", "O", ""}) {
    call("ZQ_OVDF", {name});
    EXPECT_EQ(describe(call("ZQ_GAVDFNAME")), "CORDERS2") << name;
    EXPECT_EQ(describe(call("ZQ_GRN")), "N5") << name;  // not reset
    EXPECT_EQ(count(), "N5") << name;                  // not recounted
  }
  EXPECT_EQ(rowsOf("ZQ_AREAS").size(), 1u);

  call("ZQ_OVDF", {"orders"});  // the test has regard to case
  EXPECT_EQ(describe(call("ZQ_GAVDFNAME")), "Corders");
  EXPECT_EQ(rowsOf("ZQ_AREAS").size(), 2u);
  call("ZQ_CVDF");
  call("ZQ_OVDF", {""});  // the empty name is skipped even with no file open
  EXPECT_EQ(rowsOf("ZQ_AREAS").size(), 2u);
  call("ZQ_OVDF", {"ORDERS"});
  EXPECT_EQ(describe(call("ZQ_GAVDFNAME")), "CORDERS");
  EXPECT_EQ(rowsOf("ZQ_AREAS").size(), 3u);
  EXPECT_EQ(count(), "N6");
}

TEST_F(VdfTest, TheLastDefinitionThatBeginsWithTheNameIsTaken) {
  call("ZQ_NVDF", {"ORDERS2", "FILE", "OTHER", "R", "FILE", "OTHER", "R"});
  call("ZQ_NVDF", {"ORDERS1", "FILE", "DET", "F", "FILE", "DAT", "R"});
  call("ZQ_NVDF", {"orders3", "FILE", "OTHER", "R", "FILE", "OTHER", "R"});
  call("ZQ_OVDF", {"ORDERS"});
  EXPECT_EQ(describe(call("ZQ_GAVDFNAME")), "CORDERS");
  EXPECT_EQ(memory(15, 17), (Fields{"N1", "N2", "N2"}));
  EXPECT_EQ(fieldList().size(), 3u);

  // Opening another file without closing leaves only its own fields.
  call("ZQ_OVDF", {"ORDERS2"});
  EXPECT_EQ(fieldList(), (Rows{{"CONE", "CX", "C"}}));
  EXPECT_EQ(memory(13, 17), (Fields{"N0", "N1", "N1", "N3", "N3"}));
}

TEST_F(VdfTest, AreasAreLookedUpAmongEveryServersRecords) {
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  setFlags(1, 1, 1);
  call("ZQ_NEWATOM", {"THEIRS"});
  call("ZQ_NEWSHELL", {"DET"});
  call("ZQ_NEWSUBSHELL", {"F"});
  newVar("CODE_C_4", 1, rt::Value());  // server 2's, area (1, 1, 1) like server 1's details
  var("ZQ_AS") = num(1);
  call("ZQ_NVDF", {"THEIRS", "THEIRS", "", "", "FILE", "DAT", "R"});
  call("ZQ_OVDF", {"THEIRS"});
  // Server 2's atom 1, then the first shell and subshell of atom 1: server
  // 1's DET and F, whose electrons of both servers give the fields.
  EXPECT_EQ(memory(10, 12), (Fields{"N1", "N1", "N1"}));
  EXPECT_EQ(fieldList(), (Rows{{"CAGE", "CN", "C3"}, {"CNAME", "CC", "C20"}, {"CPRICE", "CN", "C10_2"},
                               {"CCODE", "CC", "C4"}}));
}

TEST_F(VdfTest, ANameWithoutDefinitionIsOpenedWithNoArea) {
  call("ZQ_OVDF", {"NONE"});
  EXPECT_EQ(describe(call("ZQ_GAVDFNAME")), "CNONE");
  EXPECT_EQ(rowsOf("ZQ_AREAS"), (Rows{{"N1", "CNONE"}}));
  EXPECT_EQ(memory(9, 17), (Fields{"A0", "U", "U", "U", "N0", "N0", "U", "U", "U"}));

  // Electrons whose ids are unset at every level are its records.
  call("ZQ_CVDF");
  select("MISSING", "", "");
  call("ZQ_CNELE", {"LOST", num(2)});
  call("ZQ_OVDF", {"NONE"});
  EXPECT_EQ(count(), "N1");
  EXPECT_EQ(rowsOf("ZQ_AREAS").back(), (Fields{"N0", "CNONE"}));  // closing set the area number to 0
}

TEST_F(VdfTest, TheAreaNumberAndClosing) {
  EXPECT_EQ(describe(call("ZQ_GAANUM")), "N1");
  EXPECT_EQ(describe(call("ZQ_GAVDFNAME")), "C");
  call("ZQ_NVDF", {"ORDERS", "FILE", "DET", "F", "FILE", "DAT", "R"});
  call("ZQ_SAREA", {num(5)});
  call("ZQ_OVDF", {"ORDERS"});
  EXPECT_EQ(rowsOf("ZQ_AREAS"), (Rows{{"N5", "CORDERS"}}));
  call("ZQ_ADDNR");
  call("ZQ_CVDF");
  EXPECT_EQ(describe(call("ZQ_GAANUM")), "N0");
  EXPECT_EQ(describe(call("ZQ_GAVDFNAME")), "C");
  EXPECT_EQ(memory(9, 17), (Fields{"A0", "N1", "N1", "N1", "N5", "N5", "N1", "N2", "N2"}));  // the rest stays
  call("ZQ_SAREA", {"any"});  // not tested
  EXPECT_EQ(describe(call("ZQ_GAANUM")), "Cany");
}

TEST_F(VdfTest, ANameThatIsNoTextIsRefused) {
  call("ZQ_OVDF", {num(1)});
  EXPECT_EQ(errors_, (std::vector<std::string>{"1 Argument error: text expected "}));
  EXPECT_TRUE(tableOf("ZQ_AREAS").empty());
}

// The common form's colour, cleared screen and title.
const std::string kHead = "\x1b[96;45m\x1b[2J\x1b[H";
const std::string kNewReport = kHead + "\n Creating New Virtual Data File...\n\n" +
                               "\n     File Name :ORDERS\n     Details in :FILE DET F\n     Data in :FILE DAT R";
const std::string kOpenReport = kHead + "\n Open Virtual Data File...\n  ORDERS\n     Details :" +
                                "\nAGE \nN \n3 \nNAME \nC \n20 \nPRICE \nN \n10_2 ";

TEST_F(VdfTest, TheReportsByteForByte) {
  var("ZQ_VISIBLE") = true;
  call("ZQ_NVDF", {"ORDERS", "FILE", "DET", "F", "FILE", "DAT", "R"});
  EXPECT_EQ(console_.out, kNewReport);
  EXPECT_EQ(console_.keys, 1);
  console_.out.clear();
  call("ZQ_OVDF", {"ORDERS"});
  EXPECT_EQ(console_.out, kOpenReport);
  EXPECT_EQ(console_.keys, 2);
  console_.out.clear();
  call("ZQ_OVDF", {"ORDERS"});  // skipped: no report
  call("ZQ_CVDF");
  call("ZQ_SAREA", {num(2)});
  EXPECT_EQ(console_.out, "");
  EXPECT_EQ(console_.keys, 2);
}

// A child process with the standard console, its standard input closed,
// on /dev/null or on a pipe whose writer has gone: each wait for a key ends
// at the end of input, and both reports reach standard output.
TEST_F(VdfTest, TheWaitsEndAtTheEndOfInput) {
  for (const char* input : {"closed", "/dev/null", "pipe"}) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    std::fflush(stdout);  // or the child writes the test program's own pending output too
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::alarm(20);  // a wait that does not end fails the test instead of hanging it
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      if (std::string(input) == "closed") {
        ::close(0);
      } else if (std::string(input) == "pipe") {
        int in[2];
        if (::pipe(in) != 0) ::_exit(3);
        ::dup2(in[0], 0);
        ::close(in[0]);
        ::close(in[1]);
      } else {
        ::dup2(::open(input, O_RDONLY), 0);
      }
      rt::setConsole(nullptr);
      var("ZQ_VISIBLE") = true;
      call("ZQ_NVDF", {"ORDERS", "FILE", "DET", "F", "FILE", "DAT", "R"});
      call("ZQ_OVDF", {"ORDERS"});
      std::fflush(stdout);
      ::_exit(describe(call("ZQ_GAVDFNAME")) == "CORDERS" ? 0 : 4);
    }
    ::close(out[1]);
    std::string shown;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) shown.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << input << ": status " << status;
    EXPECT_EQ(shown, kNewReport + kOpenReport) << input;
  }
}

}  // namespace
}  // namespace zqtest
