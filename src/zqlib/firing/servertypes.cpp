// Server types, networks of servers and the start-up work of each type.
#include <array>
#include <string>

#include "rt/rt.h"
#include "zqlib/firing/records.h"
#include "zqlib/names.h"

namespace zqlib::firing {
namespace {

// Indexed by the type number.
constexpr std::array<std::string_view, 14> kTypeTexts = {
    "",      "PROCEDURE",  "CLASS",      "SLAVE",      "MASTER",  "NETWORK", "CONNECTION",
    "DATA",  "CODE",       "VETO",       "SUPER DATA", "SUPER CODE", "SUPER VETO", "MORVANE",
};

rt::Value ZQ_SERTYPE(rt::Args&) {
  std::optional<Server> s = activeServer();
  if (!s) return rt::Value::integer(kOtherType);
  const std::string type = nameKey(s->type());
  for (size_t n = kProcedure; n < kTypeTexts.size(); ++n)
    if (type == kTypeTexts[n]) return rt::Value::integer(static_cast<int64_t>(n));
  return rt::Value::integer(kOtherType);
}

rt::Value ZQ_SERNAME(rt::Args&) {
  std::optional<Server> s = activeServer();
  return s ? rt::Value(nameKey(s->name())) : rt::Value("");
}

rt::Value ZQ_SEREIGEN(rt::Args&) {
  std::optional<Server> s = activeServer();
  return s ? s->eigenvalue() : rt::Value();
}

constexpr Slot kStartFunctions[] = {kStartFunction1, kStartFunction2, kStartFunction3, kStartFunction4};

// A NETWORK server's start functions, each called once per setting by its
// bare name. The work variables MYAS (the saved ZQ_AS) and R (the name)
// are visible to them, but the restore uses the value saved here: a start
// function that fires a NETWORK server of its own assigns MYAS again.
void callStartFunctions() {
  for (Slot slot : kStartFunctions) {
    if (rt::isEmpty(mem(slot))) continue;
    const rt::Value saved = activeNumber();
    rt::assign("MYAS", saved);
    const rt::Value function = mem(slot);
    rt::assign("R", function);
    rt::call(rt::trimView(function.textOrEmpty()));
    publicVar(pub::kActive) = saved;
    mem(slot) = "";
  }
}

rt::Value ZQ_SYSWORK(rt::Args&) {
  const rt::Value type = rt::call(name::kSerType);
  switch (type.isNumber() ? type.asInt() : int64_t{kOtherType}) {
    case kProcedure:
    case kClass:
    case kSlave:
    case kMaster:
      rt::call(name::kSAser, {rt::call(name::kSerName), type, rt::call(name::kSerEigen)});
      return true;
    case kNetwork:
      rt::call(name::kSNewNet);
      callStartFunctions();
      return true;
    case kData:
    case kSuperData:
      rt::call(name::kSrData);
      return false;
    case kCode:
    case kSuperCode:
      rt::call(name::kSrCode);
      return false;
    case kVeto:
    case kSuperVeto:
      rt::call(name::kSrVeto);
      return false;
    case kMorvane:
      rt::call(name::kSrData);
      rt::call(name::kSrCode);
      rt::call(name::kSrVeto);
      return false;
    default:
      return true;
  }
}

rt::Value setSlot(Slot slot, const rt::Value& v) {
  mem(slot) = v;
  return {};
}

rt::Value ZQ_SETDS(rt::Args& args) { return setSlot(kStartFunction1, args[1]); }
rt::Value ZQ_SETCS(rt::Args& args) { return setSlot(kStartFunction2, args[1]); }
rt::Value ZQ_SETVS(rt::Args& args) { return setSlot(kStartFunction3, args[1]); }
rt::Value ZQ_SETSS(rt::Args& args) { return setSlot(kStartFunction4, args[1]); }

// A new network named after the active server, its first member; it is the
// current network from now on. The work variables P1 and P3 hold the name
// and the eigenvalue.
rt::Value ZQ_SNEWNET(rt::Args&) {
  const rt::Value name = rt::call(name::kSerName);
  rt::assign("P1", name);
  const rt::Value eigenvalue = rt::call(name::kSerEigen);
  rt::assign("P3", eigenvalue);
  rt::Value members = rt::makeList({NetMember::make(name, rt::Value::integer(kNetwork), eigenvalue)});
  append(pub::kNets, Net::make(name, mem(kNetType), std::move(members)));
  mem(kCurrentNet) = name;
  return {};
}

// Joins every network that bears the current network's name; no duplicate
// check, so a server that starts twice stands there twice.
rt::Value ZQ_SASER(rt::Args& args) {
  if (rt::isEmpty(mem(kCurrentNet))) return {};
  const std::string current = nameKey(mem(kCurrentNet));
  for (size_t i = 1; i <= table(pub::kNets).size(); ++i) {
    std::optional<Net> net = viewOf<Net>(std::as_const(table(pub::kNets)).at(i));
    if (!net) break;
    if (nameKey(net->name()) != current) continue;
    if (!net->members().isList()) {
      raiseDamaged(pub::kNets);
      break;
    }
    net->members().listPtr()->push(NetMember::make(args[1], args[2], args[3]));
  }
  return {};
}

// The first network, in table order, that has a member of the active
// server's name.
std::optional<Net> networkOfActive() {
  const rt::Value nameValue = rt::call(name::kSerName);
  const std::string& name = nameValue.textOrEmpty();
  const rt::List& nets = std::as_const(table(pub::kNets));
  for (size_t i = 1; i <= nets.size(); ++i) {
    std::optional<Net> net = viewOf<Net>(nets.at(i));
    if (!net) return std::nullopt;
    if (!net->members().isList()) {
      raiseDamaged(pub::kNets);
      return std::nullopt;
    }
    const rt::List& members = net->members().list();
    for (size_t m = 1; m <= members.size(); ++m) {
      std::optional<NetMember> member = viewOf<NetMember>(members.at(m));
      if (!member) return std::nullopt;
      if (nameKey(member->name()) == name) return net;
    }
  }
  return std::nullopt;
}

rt::Value ZQ_GETNETNAME(rt::Args&) {
  std::optional<Net> net = networkOfActive();
  return net ? net->name() : rt::Value("");
}

rt::Value ZQ_GETNETTYPE(rt::Args&) {
  std::optional<Net> net = networkOfActive();
  return net ? net->type() : rt::Value();
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_SERTYPE", ZQ_SERTYPE}, {"ZQ_SERNAME", ZQ_SERNAME},       {"ZQ_SEREIGEN", ZQ_SEREIGEN},
    {"ZQ_SYSWORK", ZQ_SYSWORK}, {"ZQ_SETDS", ZQ_SETDS},           {"ZQ_SETCS", ZQ_SETCS},
    {"ZQ_SETVS", ZQ_SETVS},     {"ZQ_SETSS", ZQ_SETSS},           {"ZQ_SNEWNET", ZQ_SNEWNET},
    {"ZQ_SASER", ZQ_SASER},     {"ZQ_GETNETNAME", ZQ_GETNETNAME}, {"ZQ_GETNETTYPE", ZQ_GETNETTYPE},
};

}  // namespace

extern const rt::ProcTable kServerTypeProcs = kProcs;

}  // namespace zqlib::firing
