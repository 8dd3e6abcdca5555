// The transport level, the shared folder, and the access to its two tables
// that every reader and writer of them goes through.
#include "zqlib/messaging/transport.h"

#include <string>

#include "dbf/dbf.h"
#include "rt/rt.h"
#include "zqlib/messaging/records.h"
#include "zqlib/names.h"

namespace zqlib::messaging {

namespace {

void closeShared() { rt::call(name::kCvFile); }

bool openShared(std::string_view file) {
  rt::call(name::kOvFile, {rt::Value(file)});
  const rt::Value alias = mem(kSharedAlias);
  if (mem(kSharedOpen).isTrue() && alias.isText() && !alias.text().empty() &&
      rt::iequals(dbf::alias(), alias.text()))
    return true;
  closeShared();
  return false;
}

}  // namespace

SharedTable::SharedTable(std::string_view file) : file_(file), open_(openShared(file)), closeAtEnd_(open_) {}

SharedTable::~SharedTable() {
  if (closeAtEnd_) closeShared();
}

void SharedTable::close() {
  closeShared();
  open_ = false;
}

bool SharedTable::reopen() { return open_ = openShared(file_); }

namespace {

constexpr int kConnectionWidth = 10;

void refused() { rt::consoleLine("Lock Process Failed"); }

}  // namespace

int64_t appendSharedRow(std::initializer_list<FieldValue> fields) {
  if (!dbf::fileLock(kLockBound)) {
    refused();
    return 0;
  }
  int64_t row = 0;
  // Without the new row the fields would overwrite whatever row is current.
  if (dbf::appendBlank()) {
    for (const FieldValue& f : fields) dbf::fieldPut(f.field, f.value);
    row = dbf::recNo();
    dbf::commitAll();
  } else if (rt::netErr()) {  // the append lock refused
    refused();
  }
  dbf::unlock();
  return row;
}

bool lockCurrentRow() {
  if (dbf::recordLock(dbf::recNo(), kLockBound)) return true;
  refused();
  return false;
}

void deleteCurrentRow() {
  if (!lockCurrentRow()) return;
  dbf::deleteRecord();
  dbf::unlock();
}

// Ten characters whatever the number, as its text of width 10 and no
// decimals gives them.
std::string connectionText(const rt::Value& number) {
  return rt::str(rt::Number::decimal(number.isNumber() ? number.asDouble() : 0, 0, kConnectionWidth));
}

rt::Value connectionNumber(const rt::Value& text) {
  return text.isText() ? rt::Value(rt::val(text.text())) : rt::Value::integer(0);
}

namespace {

rt::Value ZQ_SVSL(rt::Args& args) {
  const rt::Number level = rt::val(args.text(1, "ZQ_SVSL"));
  mem(kTransportLevel) = rt::Value(level);
  if (level.asDouble() == 3) {
    mem(kTransportLevel) = rt::Value::integer(2);
    mem(kLevel3) = true;
    rt::call(name::kL3Startup);
  }
  return {};
}

rt::Value ZQ_GVSL(rt::Args&) { return mem(kTransportLevel); }

rt::Value ZQ_SVSP(rt::Args& args) {
  mem(kSharedPath) = args[1];
  return {};
}

rt::Value ZQ_GVSP(rt::Args&) { return mem(kSharedPath); }

// Only one shared table is ever open: asking for any file while one is open
// selects the open one.
rt::Value ZQ_OVFILE(rt::Args& args) {
  if (mem(kSharedOpen).isTrue()) {
    const rt::Value alias = mem(kSharedAlias);
    if (alias.isText()) dbf::selectAlias(alias.text());
    return {};
  }
  mem(kSharedOpen) = true;
  const rt::Value folder = mem(kSharedPath);
  const std::string path = folder.textOrEmpty() + "/" + args.text(1, "ZQ_OVFILE");
  dbf::useArea(path, true);
  mem(kSharedAlias) = rt::Value(dbf::alias());
  return {};
}

rt::Value ZQ_CVFILE(rt::Args&) {
  if (!mem(kSharedOpen).isTrue()) return {};
  const rt::Value alias = mem(kSharedAlias);
  mem(kSharedOpen) = false;
  mem(kSharedAlias) = "";
  // An open that failed left no alias; closing whatever area is current
  // instead could close the application's own table.
  if (alias.isText() && !alias.text().empty() && dbf::selectAlias(alias.text())) dbf::closeArea();
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_SVSL", ZQ_SVSL},     {"ZQ_GVSL", ZQ_GVSL},     {"ZQ_SVSP", ZQ_SVSP},
    {"ZQ_GVSP", ZQ_GVSP},     {"ZQ_OVFILE", ZQ_OVFILE}, {"ZQ_CVFILE", ZQ_CVFILE},
};

}  // namespace

extern const rt::ProcTable kTransportProcs = kProcs;

}  // namespace zqlib::messaging
