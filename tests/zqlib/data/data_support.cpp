/*
 * Sets up the data that the data model's tests start from and turns library tables into text for
 * comparison. SetUp leaves one active server; defineLevel3Data then builds a tree through builder
 * calls whose order decides the parents. The readers describe each field, so tests can write
 * expected rows as plain strings.
 */
#include "data_support.h"

namespace zqtest {

Fields fieldsOf(const rt::Value& rec) {
  Fields f;
  for (const rt::Value& v : rec.list().items()) f.push_back(describe(v));
  return f;
}

Rows rowsOf(std::string_view table) {
  Rows rows;
  for (const rt::Value& rec : tableOf(table).items()) rows.push_back(fieldsOf(rec));
  return rows;
}

void DataTest::SetUp() {
  ZqTest::SetUp();
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
}

void DataTest::defineLevel3Data() {
  setFlags(1, 1, 1);
  call("ZQ_NEWATOM", {"DATA"});
  call("ZQ_NEWSHELL", {"K"});
  call("ZQ_NEWSUBSHELL", {"S"});
  call("ZQ_NEWSUBSHELL", {"P"});
  call("ZQ_NEWVAR", {"MYCON", num(1), rt::Value()});
  call("ZQ_NEWSUBSHELL", {"D"});
  call("ZQ_NEWSUBSHELL", {"F"});
  call("ZQ_NEWSHELL", {"L"});
  call("ZQ_NEWSUBSHELL", {"S"});
  // All five land in L's subshell S, the latest one. The explicit NIL keeps their value from
  // becoming the text "NULL".
  for (const char* name : {"Socket_Address", "Socket_Port", "DATASTR", "Feedback", "MultiSend"})
    call("ZQ_NEWVAR", {name, num(1), rt::Value()});
}

void DataTest::select(const rt::Value& atom, const rt::Value& shell, const rt::Value& subshell) {
  call("ZQ_SELECT", {num(1), atom});
  call("ZQ_SELECT", {num(2), shell});
  call("ZQ_SELECT", {num(3), subshell});
}

Fields DataTest::domain() { return fieldsOf(tableOf("ZQ_SYSMEM").at(4)); }
std::string DataTest::cursor() { return describe(tableOf("ZQ_SYSMEM").at(5)); }

void DataTest::newVar(const char* name, int64_t kind, rt::Value value) {
  call("ZQ_NEWVAR", {name, num(kind), std::move(value)});
}

}  // namespace zqtest
