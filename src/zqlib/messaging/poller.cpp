// ZQ_CVSER: the poller of the message queue, one row per firing cycle, and
// the accepted-connection list it keeps.
#include <algorithm>
#include <optional>

#include "dbf/dbf.h"
#include "rt/rt.h"
#include "zqlib/core/match.h"
#include "zqlib/messaging/delivery.h"
#include "zqlib/messaging/route.h"
#include "zqlib/messaging/transport.h"
#include "zqlib/names.h"

namespace zqlib::messaging {
namespace {

bool holds(const Server& s, const rt::Value& number) {
  const rt::Value& held = s.field(kAcceptedConnections);
  if (!held.isList()) return false;
  for (const rt::Value& v : std::as_const(held.list()))
    if (sameNumber(v, number)) return true;
  return false;
}

rt::Value ZQ_VSL2ICA(rt::Args& args) {
  std::optional<Server> s = activeServer();
  return s && holds(*s, args[1]);
}

// The poller calls it with the queue open and current; called otherwise it
// opens the queue itself.
rt::Value ZQ_VSL2DFCA(rt::Args& args) {
  std::optional<Server> s = activeServer();
  if (!s) return {};
  const rt::Value number = args[1];
  if (const rt::Value& held = s->field(kAcceptedConnections); held.isList())
    std::erase_if(held.listPtr()->edit(), [&](const rt::Value& v) { return sameNumber(v, number); });
  const bool wasOpen = mem(kSharedOpen).isTrue();
  if (!number.isNumber()) return {};
  SharedTable shared(kQueueFile);
  if (!shared) return {};
  if (wasOpen) shared.leaveOpen();  // the poller's, which goes on with it
  const int64_t kept = dbf::recNo();
  if (dbf::goTo(number.asInt())) deleteCurrentRow();
  dbf::goTo(kept);
  return {};
}

// One examined row of "ZQ2.DBF" for server s, whose number stays the same
// throughout (ZQ_AS is not touched: every veto runs with s active).
class Examine {
 public:
  Examine(SharedTable& shared, rt::Value server, int64_t row)
      : shared_(shared), server_(std::move(server)), row_(row) {}
  void run();

 private:
  rt::Value get(std::string_view f) const { return dbf::fieldGet(f); }
  std::optional<Server> s() const { return serverAt(server_); }
  bool isOp(std::string_view code) const {
    const rt::Value op = get(queue::kOpCode);
    return op.isText() && beginsNoCase(rt::trimView(op.text()), code);
  }
  bool addressed(std::string_view targetField) const {
    std::optional<Server> srv = s();
    return srv && trimmedNameBegins(get(targetField), srv->name().textOrEmpty());
  }
  bool accepted() const {
    std::optional<Server> srv = s();
    return srv && holds(*srv, connectionNumber(get(queue::kR4)));
  }
  // Calls a veto with the queue closed around it, then opens the queue on
  // the row again; false when the queue could not be opened again.
  bool callClosed(const Veto& veto) {
    shared_.close();
    callVeto(veto);
    return shared_.reopen() && dbf::goTo(row_);
  }
  // The vetos of s named exactly as its receive veto (read again for each),
  // in table order, each with the request kind set before its call.
  bool receiveVetos(RequestKind kind, bool reopen);
  void connectRequest();
  void request(RequestKind kind);

  SharedTable& shared_;
  rt::Value server_;
  int64_t row_;
};

bool Examine::receiveVetos(RequestKind kind, bool reopen) {
  // A veto may define vetos, or replace the table: it is read again each time.
  for (size_t i = 1; i <= table(pub::kVetos).size(); ++i) {
    const rt::Value rec = std::as_const(table(pub::kVetos)).at(i);
    std::optional<Server> srv = s();
    if (!srv || !isReceiveVeto(rec, server_, srv->field(kReceiveVeto))) continue;
    srv->setField(kRequestKind, rt::Value::integer(kind));
    if (reopen) {
      if (!callClosed(Veto(rec.listPtr()))) return false;
    } else {
      shared_.close();
      callVeto(Veto(rec.listPtr()));
    }
  }
  return true;
}

// The row stays live: it is the connection's row until its disconnect
// notice deletes it.
void Examine::connectRequest() {
  mem(kPeerName) = get(queue::kR1);
  mem(kPeerType) = get(queue::kR2);
  mem(kPeerEigenvalue) = get(queue::kR3);
  if (std::optional<Server> srv = s()) srv->setField(kConnectRow, rt::Value::integer(row_));
  receiveVetos(kConnectRequest, false);
}

// A veto call or a data row of an accepted connection; it is deleted once
// its vetos have run and its value is delivered.
void Examine::request(RequestKind kind) {
  std::optional<Server> srv = s();
  if (!srv) return;
  srv->setField(kCurrentConnection, connectionNumber(get(queue::kR4)));
  mem(kTargetServers) = rt::makeList({get(queue::kR1)});
  if (kind == kVetoRequest) {
    srv->setField(kRequestKind, rt::Value::integer(kVetoRequest));
    srv->setField(kRequestedVeto, rt::Value(rt::trimView(get(queue::kR3).textOrEmpty())));
  }
  if (!receiveVetos(kind, true)) return;
  const rt::Value text(rt::trimView(get(queue::kR3).textOrEmpty()));
  if (kind == kVetoRequest) {
    if (std::optional<Veto> named = lastVetoBeginning(server_, text))
      if (!callClosed(*named)) return;
  } else {
    putIntoInputChannel(server_, text);
  }
  deleteCurrentRow();
}

void Examine::run() {
  if (isOp(queue::kConnect) && addressed(queue::kR4)) {
    connectRequest();
  } else if (isOp(queue::kVetoCall) && addressed(queue::kR2) && accepted()) {
    request(kVetoRequest);
  } else if (isOp(queue::kData) && addressed(queue::kR2) && accepted()) {
    request(kDataRequest);
  } else if (isOp(queue::kDisconnect) && addressed(queue::kR2) && accepted()) {
    rt::call(name::kVsl2Dfca, {connectionNumber(get(queue::kR4))});
    deleteCurrentRow();
  }
  // Anything else is passed for good: the cursor has gone beyond it.
}

// Rows that were there before a server's first poll are never its own. A
// count below the cursor (a table put in place of the queue) has no new
// row either: moving on would pass for good the rows that come later.
rt::Value ZQ_CVSER(rt::Args&) {
  if (route(Operation::kServer).kind != Route::kQueue) return {};
  const rt::Value server = activeNumber();
  std::optional<Server> s = serverAt(server);
  if (!s) return {};
  SharedTable shared(kQueueFile);
  if (!shared) return {};
  if (s->field(kFirstPoll).isTrue()) {
    s->setField(kQueueCursor, rt::Value::integer(dbf::recCount()));
    s->setField(kFirstPoll, false);
  }
  const rt::Value& cursor = s->field(kQueueCursor);
  const int64_t examined = cursor.isNumber() ? cursor.asInt() : 0;
  if (dbf::recCount() > examined) {
    const int64_t row = examined + 1;
    s->setField(kQueueCursor, rt::Value::integer(row));
    if (dbf::goTo(row)) Examine(shared, server, row).run();
  }
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_CVSER", ZQ_CVSER},
    {"ZQ_VSL2ICA", ZQ_VSL2ICA},
    {"ZQ_VSL2DFCA", ZQ_VSL2DFCA},
};

}  // namespace

extern const rt::ProcTable kPollerProcs = kProcs;

}  // namespace zqlib::messaging
