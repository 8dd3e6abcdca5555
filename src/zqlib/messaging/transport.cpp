#include "zqlib/messaging/transport.h"

#include <string>

#include "dbf/dbf.h"
#include "rt/rt.h"
#include "zqlib/core/state.h"
#include "zqlib/procs.h"

namespace zqlib {

bool transportIs2() { return sameNumber(mem(Slot::TransportLevel), rt::Value::integer(2)); }

bool appendSharedRow(std::initializer_list<FieldValue> fields) {
  if (!dbf::fileLock()) {
    rt::consoleLine("Lock Process Failed");
    return false;
  }
  // Without the new row the fields would overwrite whatever row is current.
  const bool appended = dbf::appendBlank();
  if (appended) {
    for (const FieldValue& f : fields) dbf::fieldPut(f.field, f.value);
    dbf::commitAll();
  }
  dbf::unlock();
  return appended;
}

namespace proc {

rt::Value ZQ_SVSL(rt::Args& args) {
  const rt::Number level = rt::val(args.text(1, "ZQ_SVSL"));
  mem(Slot::TransportLevel) = rt::Value(level);
  if (level.asDouble() == 3) {
    mem(Slot::TransportLevel) = rt::Value::integer(2);
    mem(Slot::Level3) = true;
    rt::call("ZQ_L3STARTUP");
  }
  return {};
}

rt::Value ZQ_GVSL(rt::Args&) { return mem(Slot::TransportLevel); }

rt::Value ZQ_SVSP(rt::Args& args) {
  mem(Slot::SharedPath) = args[1];
  return {};
}

rt::Value ZQ_GVSP(rt::Args&) { return mem(Slot::SharedPath); }

// Only one shared table is ever open: asking for any file while one is open
// selects the open one.
rt::Value ZQ_OVFILE(rt::Args& args) {
  if (mem(Slot::SharedOpen).isTrue()) {
    const rt::Value alias = mem(Slot::SharedAlias);
    if (alias.isText()) dbf::selectAlias(alias.text());
    return {};
  }
  mem(Slot::SharedOpen) = true;
  const rt::Value folder = mem(Slot::SharedPath);
  const std::string path = folder.textOrEmpty() + "/" + args.text(1, "ZQ_OVFILE");
  dbf::useArea(path, true);
  mem(Slot::SharedAlias) = rt::Value(dbf::alias());
  return {};
}

rt::Value ZQ_CVFILE(rt::Args&) {
  if (!mem(Slot::SharedOpen).isTrue()) return {};
  const rt::Value alias = mem(Slot::SharedAlias);
  mem(Slot::SharedOpen) = false;
  mem(Slot::SharedAlias) = "";
  // An open that failed left no alias; closing whatever area is current
  // instead could close the application's own table.
  if (alias.isText() && !alias.text().empty() && dbf::selectAlias(alias.text())) dbf::closeArea();
  return {};
}

}  // namespace proc
}  // namespace zqlib
