// Vetos, channels and connections: the creators and setters of their
// sections of definitions.
#include <optional>

#include "rt/procs.h"
#include "zqlib/messaging/records.h"
#include "zqlib/sections.h"

namespace zqlib::messaging {

// The position in this list is the field number: server 1, id 2, name 3, type 4, the eight values
// of ZQ_CONSET 5 to 12, target list 13. Each call makes a new empty list, so targets pushed into
// one connection do not appear in another.
rt::Value Connection::make(const rt::Value& server, int64_t id, const rt::Value& name) {
  const rt::Value zero = rt::Value::integer(0);
  return rt::makeList({server, rt::Value::integer(id), name, zero, zero, zero, zero, zero, zero, zero, zero,
                       zero, rt::makeList({})});
}

namespace {

// Only ZQ_FLAG3 decides, which lets ZQ_IPCLI move between these sections by setting that flag
// alone.
bool inSection(const Section& s) { return publicIs(pub::kFlag3, s.flag3); }

// A creator's record and report; the section is the caller's test.
template <class View>
void create(int counterField, const rt::Value& name, std::string_view title, std::string_view nameLabel,
            std::string_view idLabel) {
  std::optional<Server> s = activeServer();
  if (!s) return;
  // The id comes from the active server's own counter, and field 1 of the record ties it to that
  // server. The setters pass the same counter to latest, so a creator and its setters must keep
  // naming the same one.
  const int64_t id = s->next(counterField);
  append(View::kTable, View::make(activeNumber(), id, name));
  report(title, {{nameLabel, name}, {idLabel, rt::Value::integer(id)}});
}

rt::Value ZQ_NEWVETO(rt::Args& args) {
  if (inSection(section::kVetosAndChannels))
    create<Veto>(counter::kVetos, args[1], " Creating New VETO...", " VETO NAME       : ", " VETO ID         : ");
  return {};
}

rt::Value ZQ_VTYPE(rt::Args& args) {
  if (inSection(section::kVetosAndChannels))
    if (std::optional<Veto> v = latest<Veto>(counter::kVetos)) v->setType(args[1]);
  return {};
}

rt::Value ZQ_NEWCHANNEL(rt::Args& args) {
  if (inSection(section::kVetosAndChannels))
    create<Channel>(counter::kChannels, args[1], " Creating New CHANNEL...", " CHANNEL NAME       : ",
                    " CHANNEL ID         : ");
  return {};
}

rt::Value ZQ_CHTYPE(rt::Args& args) {
  if (inSection(section::kVetosAndChannels))
    if (std::optional<Channel> c = latest<Channel>(counter::kChannels)) c->setType(args[1]);
  return {};
}

rt::Value ZQ_NEWCONNECTION(rt::Args& args) {
  if (inSection(section::kConnections))
    create<Connection>(counter::kConnections, args[1], " Creating New CONNECTION...",
                       " CONNECTION NAME       : ", " CONNECTION ID         : ");
  return {};
}

rt::Value ZQ_CONTYPE(rt::Args& args) {
  if (inSection(section::kConnections))
    if (std::optional<Connection> c = latest<Connection>(counter::kConnections))
      c->setField(Connection::kType, args[1]);
  return {};
}

// k from 1 to 8 writes fields 5 to 12; any other k would reach the id, the
// name or the target list, and writes nothing.
rt::Value ZQ_CONSET(rt::Args& args) {
  if (!inSection(section::kConnections) || !args[2].isNumber()) return {};
  const double k = args[2].asDouble();
  // The range test comes first, so a huge k does not reach the cast to int. A fraction fails the
  // last test: 2.5 becomes 2, which differs from 2.5.
  if (k < 1 || k > 8 || k != static_cast<double>(static_cast<int>(k))) return {};
  // The type is field 4, so k = 2 writes field 6 and k = 8 writes field 12.
  if (std::optional<Connection> c = latest<Connection>(counter::kConnections))
    c->setField(Connection::kType + static_cast<int>(k), args[1]);
  return {};
}

rt::Value ZQ_CONSERVER(rt::Args& args) {
  if (!inSection(section::kConnections)) return {};
  if (std::optional<Connection> c = latest<Connection>(counter::kConnections)) {
    // The name joins the list the record already holds, with no test for duplicates. A field that
    // is no longer a list is reported as damage, not replaced.
    if (c->targets().isList())
      c->targets().listPtr()->push(args[1]);
    else
      raiseDamaged(Connection::kTable);
  }
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NEWVETO", ZQ_NEWVETO},       {"ZQ_VTYPE", ZQ_VTYPE},           {"ZQ_NEWCHANNEL", ZQ_NEWCHANNEL},
    {"ZQ_CHTYPE", ZQ_CHTYPE},         {"ZQ_NEWCONNECTION", ZQ_NEWCONNECTION},
    {"ZQ_CONTYPE", ZQ_CONTYPE},       {"ZQ_CONSET", ZQ_CONSET},         {"ZQ_CONSERVER", ZQ_CONSERVER},
};

}  // namespace

extern const rt::ProcTable kDefinitionProcs = kProcs;

}  // namespace zqlib::messaging
