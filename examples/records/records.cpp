// A virtual data file filled and searched.
//
// The file PEOPLE lies over two areas of the data model: its fields are the
// variables of PEOPLE, FIELDS, DEF (a variable NAME_C_20 is the character
// field NAME), its records the electrons of PEOPLE, ROWS, ALL. A record is
// loaded into public variables named after the fields (ZQ_LR) and stored
// back from them (ZQ_UR); a search evaluates its condition over those
// variables, record by record.
#include <cstdio>
#include <string>

#include "start.h"

namespace {

using example::num;
using rt::call;

std::string text(const rt::Value& v) { return v.isText() ? v.text() : rt::allTrim(rt::str(v.number())); }

void addPerson(const char* name, int64_t age) {
  call("ZQ_ADDNR");
  call("ZQ_LR");  // the field variables exist from here on
  rt::assign("NAME", name);
  rt::assign("AGE", num(age));
  call("ZQ_UR");
}

void search(const char* condition) {
  std::printf("%s:\n", condition);
  for (call("ZQ_SEARABOUT", {condition}); call("ZQ_TAR").isTrue(); call("ZQ_SEAROTHER")) {
    rt::Value name, age;
    rt::readName("NAME", name);
    rt::readName("AGE", age);
    std::printf("  record %s: %s, %s\n", text(call("ZQ_GRN")).c_str(), text(name).c_str(), text(age).c_str());
  }
}

rt::Value RECORDS(rt::Args&) {
  call("ZQ_NEWSERVER", {"Records", "Slave", "000"});
  example::open(zqlib::section::kData);
  call("ZQ_NEWATOM", {"PEOPLE"});
  call("ZQ_NEWSHELL", {"FIELDS"});
  call("ZQ_NEWSUBSHELL", {"DEF"});
  call("ZQ_NEWVAR", {"NAME_C_20", num(1), ""});
  call("ZQ_NEWVAR", {"AGE_N_3", num(1), num(0)});
  call("ZQ_NEWSHELL", {"ROWS"});
  call("ZQ_NEWSUBSHELL", {"ALL"});

  call("ZQ_NVDF", {"PEOPLE", "PEOPLE", "FIELDS", "DEF", "PEOPLE", "ROWS", "ALL"});
  call("ZQ_OVDF", {"PEOPLE"});
  addPerson("Ada", 28);
  addPerson("Bea", 41);
  addPerson("Cyd", 19);
  addPerson("Dan", 35);
  std::printf("%s records in %s\n", text(call("ZQ_GRC")).c_str(), call("ZQ_GAVDFNAME").text().c_str());
  search("AGE > 30");
  search("NAME = \"A\" .OR. NAME = \"C\"");  // "=" on texts: begins with
  call("ZQ_CVDF");
  return {};
}

constexpr rt::ProcDef kProcs[] = {{"RECORDS", RECORDS}};

}  // namespace

int main() {
  example::startRuntime("RECORDS", kProcs);
  call("RECORDS");
  return 0;
}
