// The client side of a connection: select, connect, send data, call a
// remote veto, disconnect; directly at level 1, through the shared queue at
// level 2, and through the relay when level 3 is on.
#include <optional>
#include <string>

#include "rt/rt.h"
#include "zqlib/core/match.h"
#include "zqlib/messaging/delivery.h"
#include "zqlib/messaging/route.h"
#include "zqlib/messaging/transport.h"
#include "zqlib/names.h"

namespace zqlib::messaging {
namespace {

// The queue route: one row per target, appended in one opening of the queue.
template <class Row>
void appendRows(const rt::ListPtr& targets, Row row) {
  if (SharedTable shared{kQueueFile}) forEachTarget(targets, row);
}

std::optional<Connection> selectedConnection() {
  const rt::Value& n = mem(kSelectedConnection);
  const rt::List& connections = table(pub::kConnections);
  if (!n.isNumber() || n.asDouble() < 1 || n.asDouble() > static_cast<double>(connections.size()))
    return std::nullopt;
  return viewOf<Connection>(connections.at(static_cast<size_t>(n.asInt())));
}

rt::Value ZQ_SCC(rt::Args& args) {
  std::string sought[4];
  for (int i = 0; i < 4; ++i) sought[i] = args.text(i + 1, "ZQ_SCC");
  const rt::List& connections = table(pub::kConnections);
  for (size_t p = 1; p <= connections.size(); ++p) {
    const rt::List* c = checkRecord(connections.at(p), Connection::kFields, Connection::kTable);
    if (!c) return false;
    bool matches = true;
    for (int i = 0; i < 4 && matches; ++i) matches = nameBegins(field(*c, Connection::kFirstKeyField + i), sought[i]);
    if (matches) {
      mem(kSelectedConnection) = rt::Value::integer(static_cast<int64_t>(p));
      return true;
    }
  }
  return false;
}

// With no connection selected there is nothing to connect: the slots keep
// what the last exchange left in them.
rt::Value ZQ_CCONNECT(rt::Args&) {
  std::optional<Connection> c = selectedConnection();
  std::optional<Server> client = activeServer();
  if (!c || !client) return {};
  mem(kTargetServers) = c->targets();
  mem(kPeerName) = client->name();
  mem(kPeerType) = client->type();
  mem(kPeerEigenvalue) = client->eigenvalue();
  const Route r = route(Operation::kConnect);
  switch (r.kind) {
    case Route::kNowhere:
      break;
    case Route::kRelay:
      rt::call(name::kL3Con);
      if (!r.linkUp) mem(kRelayUp) = true;
      break;
    case Route::kQueue:
      appendRows(r.targets, [&](const rt::Value& target) {
        const int64_t row = appendSharedRow({{queue::kOpCode, queue::kConnect},
                                             {queue::kR1, mem(kPeerName)},
                                             {queue::kR2, mem(kPeerType)},
                                             {queue::kR3, mem(kPeerEigenvalue)},
                                             {queue::kR4, target},
                                             {queue::kR5, "FALSE"}});
        if (row) holdConnection(*client, row);
      });
      break;
    case Route::kDirect:
      forEachTarget(targetServers(), [](const rt::Value& target) {
        const rt::Value server = serverNamed(target);
        std::optional<Server> s = serverAt(server);
        if (!s) return;
        AsActive as(server);
        s->setField(kRequestKind, rt::Value::integer(kConnectRequest));
        if (std::optional<Veto> v = lastVetoBeginning(server, s->field(kReceiveVeto))) callVeto(*v);
      });
      break;
  }
  return {};
}

// What a send asks of each target: its request kind, the veto name that
// goes with a veto call, and the row that carries it at level 2.
struct Send {
  RequestKind kind;
  std::string_view opCode;
  const rt::Value& payload;  // the veto name or the data value
};

// Pass 1 at level 1: each target's receive veto, with the request noted in
// the target's record.
void receiveVetos(const Send& send) {
  forEachTarget(targetServers(), [&](const rt::Value& target) {
    const rt::Value server = serverNameBeginning(target);
    std::optional<Server> s = serverAt(server);
    if (!s) return;
    AsActive as(server);
    s->setField(kRequestKind, rt::Value::integer(send.kind));
    if (send.kind == kVetoRequest) s->setField(kRequestedVeto, send.payload);
    if (std::optional<Veto> v = lastVetoBeginning(server, s->field(kReceiveVeto))) callVeto(*v);
  });
}

// Pass 2 at level 1, over slot 24 as the receive vetos left it.
template <class Deliver>
void deliver(Deliver to) {
  forEachTarget(targetServers(), [&](const rt::Value& target) {
    const rt::Value server = serverNameBeginning(target);
    if (!serverAt(server)) return;
    AsActive as(server);
    to(server);
  });
}

// The queue route of a send or a disconnect notice: a row for each target
// under the client's current connection number. A notice has no payload,
// and its ZQ_R3 and ZQ_R5 stay blank.
void appendToTargets(const rt::ListPtr& targets, std::string_view opCode, const rt::Value* payload) {
  std::optional<Server> client = activeServer();
  if (!client) return;
  const rt::Value number(connectionText(client->field(kCurrentConnection)));
  appendRows(targets, [&](const rt::Value& target) {
    if (payload)
      appendSharedRow({{queue::kOpCode, opCode},
                       {queue::kR1, client->name()},
                       {queue::kR2, target},
                       {queue::kR3, *payload},
                       {queue::kR4, number},
                       {queue::kR5, "FALSE"}});
    else
      appendSharedRow(
          {{queue::kOpCode, opCode}, {queue::kR1, client->name()}, {queue::kR2, target}, {queue::kR4, number}});
  });
}

// A veto call or a data value to every target, by the route of a send.
template <class Deliver>
void sendToTargets(const Send& send, std::string_view l3Procedure, Deliver to) {
  const Route r = route(Operation::kSend);
  switch (r.kind) {
    case Route::kNowhere:
      break;
    case Route::kRelay:
      rt::call(l3Procedure, {send.payload});
      break;
    case Route::kQueue:
      appendToTargets(r.targets, send.opCode, &send.payload);
      break;
    case Route::kDirect:
      receiveVetos(send);
      deliver(to);
      break;
  }
}

rt::Value ZQ_CSV(rt::Args& args) {
  if (!connectionAccepted()) return false;
  const rt::Value veto = args[1];
  sendToTargets({kVetoRequest, queue::kVetoCall, veto}, name::kL3Sv, [&](const rt::Value& server) {
    if (std::optional<Veto> v = lastVetoBeginning(server, veto)) callVeto(*v);
  });
  return {};
}

rt::Value ZQ_CSD(rt::Args& args) {
  if (!connectionAccepted()) return false;
  const rt::Value value = args[1];
  sendToTargets({kDataRequest, queue::kData, value}, name::kL3Sd,
                [&](const rt::Value& server) { putIntoInputChannel(server, value); });
  return {};
}

rt::Value ZQ_CDISCONNECT(rt::Args&) {
  const Route r = route(Operation::kDisconnect);
  switch (r.kind) {
    case Route::kNowhere:
      break;
    case Route::kRelay:
      if (r.linkUp) mem(kRelayUp) = false;
      rt::call(name::kL3Dis);
      break;
    case Route::kQueue:
      appendToTargets(r.targets, queue::kDisconnect, nullptr);
      break;
    case Route::kDirect:
      mem(kSelectedConnection) = rt::Value::integer(0);
      mem(kTargetServers) = rt::makeList({});
      break;
  }
  return {};
}

rt::Value nothing(rt::Args&) { return {}; }

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_SCC", ZQ_SCC}, {"ZQ_CCONNECT", ZQ_CCONNECT}, {"ZQ_CSV", ZQ_CSV}, {"ZQ_CSD", ZQ_CSD},
    {"ZQ_CDISCONNECT", ZQ_CDISCONNECT},
    // Kept for callers of the interface; they do nothing.
    {"ZQ_CBT", nothing}, {"ZQ_CET", nothing}, {"ZQ_CSIC", nothing}, {"ZQ_CSOC", nothing},
    {"ZQ_CCPF", nothing}, {"ZQ_CCGF", nothing},
};

}  // namespace

extern const rt::ProcTable kClientProcs = kProcs;

}  // namespace zqlib::messaging
