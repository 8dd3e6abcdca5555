// The receiving side of a connection and the channels of a server: what a
// receive veto asks (kind, veto, peer) and answers (accept, refuse).
#include <optional>
#include <string>

#include "dbf/dbf.h"
#include "rt/rt.h"
#include "zqlib/data/domain.h"
#include "zqlib/messaging/delivery.h"
#include "zqlib/messaging/route.h"
#include "zqlib/messaging/transport.h"
#include "zqlib/names.h"

namespace zqlib::messaging {
namespace {

rt::Value ZQ_SICH(rt::Args& args) {
  setActiveField(kInputChannel, args[1]);
  return {};
}

rt::Value ZQ_RECVETO(rt::Args& args) {
  setActiveField(kReceiveVeto, args[1]);
  return {};
}

rt::Value ZQ_SENVETO(rt::Args& args) {
  setActiveField(kSendVeto, args[1]);
  return {};
}

// A channel whose area was never filled in selects no area: its domain is
// empty, whatever electrons lie under unset ids.
rt::Value ZQ_OPCH(rt::Args& args) {
  const std::string sought = args.text(1, "ZQ_OPCH");
  std::optional<Channel> channel = firstChannelBeginning(activeNumber(), sought);
  if (!channel) return false;
  bool filled = true;
  int64_t level = 1;
  for (int f : {Channel::kAtomName, Channel::kShellName, Channel::kSubshellName}) {
    const rt::Value area = channel->areaName(f);
    filled = filled && area.isText();
    rt::call(name::kSelect, {rt::Value::integer(level++), area});
  }
  if (filled)
    rt::call(name::kLoadSubshell);
  else
    data::installDomain(rt::makeList({}), 0, data::Order::kAscending);
  return true;
}

rt::Value ZQ_CLOSECH(rt::Args&) {
  rt::call(name::kUploadSubshell);
  return {};
}

rt::Value ZQ_CLEARCH(rt::Args&) {
  rt::call(name::kDaae);
  return {};
}

rt::Value ZQ_GSSNAME(rt::Args&) { return mem(kPeerName); }
rt::Value ZQ_GSSTYPE(rt::Args&) { return mem(kPeerType); }
rt::Value ZQ_GSSEV(rt::Args&) { return mem(kPeerEigenvalue); }
rt::Value ZQ_GVDEC(rt::Args&) { return {}; }

// Level 2: the pending connect row's answer in ZQ_R5 under its record
// lock. With no connect request delivered yet (field 28 is 0) there is no
// row to answer, and nothing happens.
template <class Also>
void answerConnectRow(const char* answer, Also also) {
  std::optional<Server> s = activeServer();
  if (!s) return;
  const rt::Value& pending = s->field(kConnectRow);
  const int64_t row = pending.isNumber() ? pending.asInt() : 0;
  if (row < 1) return;
  SharedTable shared(kQueueFile);
  if (!shared || !dbf::goTo(row)) return;
  if (lockCurrentRow()) {
    dbf::fieldPut(queue::kR5, answer);
    dbf::unlock();  // the row on disk, then the lock goes
  }
  also(*s, row);
}

// Level 1: the accepted flag of the first server whose name begins with the peer's.
void answerPeer(bool accepted) {
  if (std::optional<Server> peer = serverAt(serverNameBeginning(mem(kPeerName))))
    peer->setField(kAccepted, accepted);
}

rt::Value ZQ_ACCCON(rt::Args&) {
  if (route(Operation::kServer).kind == Route::kDirect) {
    answerPeer(true);
    return {};
  }
  answerConnectRow("TRUE", [](const Server& s, int64_t row) {
    holdConnection(s, row);
    mem(kTargetServers) = rt::makeList({dbf::fieldGet(queue::kR1)});
  });
  return {};
}

rt::Value ZQ_REFCON(rt::Args&) {
  if (route(Operation::kServer).kind == Route::kDirect)
    answerPeer(false);
  else
    answerConnectRow("FALSE", [](const Server&, int64_t) {});
  return {};
}

rt::Value ZQ_CONACC(rt::Args&) { return connectionAccepted(); }

bool requestIs(RequestKind kind) { return sameNumber(activeField(kRequestKind), rt::Value::integer(kind)); }

rt::Value ZQ_RTCON(rt::Args&) { return requestIs(kConnectRequest); }
rt::Value ZQ_RTSD(rt::Args&) { return requestIs(kDataRequest); }
rt::Value ZQ_RTSV(rt::Args&) { return requestIs(kVetoRequest); }
rt::Value ZQ_RVNAME(rt::Args&) { return activeField(kRequestedVeto); }

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_SICH", ZQ_SICH},       {"ZQ_OPCH", ZQ_OPCH},       {"ZQ_CLOSECH", ZQ_CLOSECH},
    {"ZQ_CLEARCH", ZQ_CLEARCH}, {"ZQ_GSSNAME", ZQ_GSSNAME}, {"ZQ_GSSTYPE", ZQ_GSSTYPE},
    {"ZQ_GSSEV", ZQ_GSSEV},     {"ZQ_GVDEC", ZQ_GVDEC},     {"ZQ_ACCCON", ZQ_ACCCON},
    {"ZQ_REFCON", ZQ_REFCON},   {"ZQ_CONACC", ZQ_CONACC},   {"ZQ_RECVETO", ZQ_RECVETO},
    {"ZQ_SENVETO", ZQ_SENVETO}, {"ZQ_RTCON", ZQ_RTCON},     {"ZQ_RTSD", ZQ_RTSD},
    {"ZQ_RTSV", ZQ_RTSV},       {"ZQ_RVNAME", ZQ_RVNAME},
};

}  // namespace

extern const rt::ProcTable kServerSideProcs = kProcs;

}  // namespace zqlib::messaging
