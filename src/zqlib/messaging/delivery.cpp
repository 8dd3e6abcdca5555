/*
 * Turns names into server numbers, vetos and channels by scanning the public tables, and carries
 * out the call or the append that follows. The level-1 client resolves a target name, makes that
 * server active with AsActive and then delivers; the poller starts from the active server's number
 * and uses the same veto and channel searches. A record that fails its check ends a search with
 * nothing found.
 */
#include "zqlib/messaging/delivery.h"

#include <string>

#include "rt/rt.h"
#include "zqlib/core/match.h"
#include "zqlib/data/areas.h"
#include "zqlib/data/electrons.h"
#include "zqlib/data/records.h"
#include "zqlib/messaging/route.h"
#include "zqlib/names.h"

namespace zqlib::messaging {

namespace {

// The result is the position in the table, counted from 1, which serves as the server's number. A
// server whose name is not text is passed over.
template <class Matches>
rt::Value firstServer(Matches matches) {
  const rt::List& servers = table(pub::kServers);
  for (size_t i = 1; i <= servers.size(); ++i) {
    const rt::List* s = checkRecord(servers.at(i), Server::kFields, Server::kTable);
    if (!s) return {};
    if (field(*s, 1).isText() && matches(field(*s, 1).text()))
      return rt::Value::integer(static_cast<int64_t>(i));
  }
  return {};
}

}  // namespace

rt::Value serverNamed(const rt::Value& name) {
  if (!name.isText()) return {};
  return firstServer([&](std::string_view stored) { return sameTrimmedName(stored, name.text()); });
}

// With "SRV10" and "SRV" stored in that order, "SRV" gives 1 here but 2 from serverNamed.
rt::Value serverNameBeginning(const rt::Value& name) {
  if (!name.isText()) return {};
  return firstServer([&](std::string_view stored) { return beginsNoCase(stored, name.text()); });
}

// The old value is kept before it is overwritten, and the destructor puts it back on early returns
// too, so nested scopes unwind in order.
AsActive::AsActive(const rt::Value& server) : kept_(publicVar(pub::kActive)) {
  publicVar(pub::kActive) = server;
}

AsActive::~AsActive() { publicVar(pub::kActive) = kept_; }

std::optional<Veto> lastVetoBeginning(const rt::Value& server, const rt::Value& name) {
  if (!name.isText()) return std::nullopt;
  std::optional<Veto> found;
  // The loop runs to the end because a later match replaces an earlier one: "OPEN" takes "OPEN2"
  // after "OPEN1". A damaged record after a match therefore still discards it.
  for (const rt::Value& rec : table(pub::kVetos)) {
    const rt::List* v = checkRecord(rec, Veto::kFields, Veto::kTable);
    if (!v) return std::nullopt;
    if (sameNumber(field(*v, 1), server) && nameBegins(field(*v, Veto::kName), name.text()))
      found = Veto(rec.listPtr());
  }
  return found;
}

bool isReceiveVeto(const rt::Value& veto, const rt::Value& server, const rt::Value& name) {
  const rt::List* v = checkRecord(veto, Veto::kFields, Veto::kTable);
  if (!v || !sameNumber(field(*v, 1), server) || !name.isText()) return false;
  return trimmedNameEquals(field(*v, Veto::kName), name.text());
}

// Gives for example "Circuits\SYS_C1\B1\DATAARRIVAL". All three parts are tested first, so address
// stays untouched on false.
bool Veto::target(std::string& address) const {
  if (!circuitName().isText() || !branchName().isText() || !resistanceName().isText()) return false;
  address = "Circuits\\";
  address += circuitName().text();
  address += '\\';
  address += branchName().text();
  address += '\\';
  address += resistanceName().text();
  return true;
}

void callVeto(const Veto& veto) {
  std::string address;
  if (veto.target(address)) rt::call(name::kCallR, {rt::Value(std::move(address))});
}

std::optional<Channel> firstChannelBeginning(const rt::Value& server, std::string_view name) {
  for (const rt::Value& rec : table(pub::kChannels)) {
    const rt::List* c = checkRecord(rec, Channel::kFields, Channel::kTable);
    if (!c) return std::nullopt;
    if (sameNumber(field(*c, 1), server) && nameBegins(field(*c, Channel::kName), name))
      return Channel(rec.listPtr());
  }
  return std::nullopt;
}

void putIntoInputChannel(const rt::Value& server, const rt::Value& value) {
  std::optional<Server> s = serverAt(server);
  if (!s) return;
  const rt::Value& input = s->field(kInputChannel);
  if (!input.isText()) return;
  std::optional<Channel> channel = firstChannelBeginning(server, input.text());
  if (!channel) return;
  const data::electrons::AreaIds ids =
      data::lookUpArea(nullptr, channel->areaName(Channel::kAtomName), channel->areaName(Channel::kShellName),
                       channel->areaName(Channel::kSubshellName));
  // The id is taken only once a channel is found, so a dropped value uses up no number.
  const int64_t id = s->next(counter::kElectrons);
  data::electrons::append(data::Electron::make(server, ids.atom, ids.shell, ids.subshell, id,
                                               rt::Value::integer(data::kDataBlock), "DATA_BLOCK", value));
}

void holdConnection(const Server& server, int64_t number) {
  const rt::Value n = rt::Value::integer(number);
  server.setField(kCurrentConnection, n);
  const rt::Value& held = server.field(kAcceptedConnections);
  if (held.isList())
    held.listPtr()->push(n);
  else  // damaged by the application: the list starts again
    server.setField(kAcceptedConnections, rt::makeList({n}));
}

bool connectionAccepted() {
  // On the queue route the poller tests each row's connection number against the server's accepted
  // list, so the client may append without a test here.
  if (route(Operation::kServer).kind == Route::kQueue) return true;
  std::optional<Server> s = activeServer();
  return s && s->field(kAccepted).isTrue();
}

}  // namespace zqlib::messaging
