#include "rt/rt.h"
#include "zqlib/core/state.h"
#include "zqlib/messaging/transport.h"
#include "zqlib/procs.h"

namespace zqlib::proc {

namespace {
void reportServer(const Server& s) {
  auto n = [&s](Counter c) -> const rt::Value& { return s.counterValue(c); };
  report(" Creating New Server...",
         {{" SERVER NAME                : ", s.name()},
          {" SERVER TYPE                : ", s.type()},
          {" SERVER EIGENVALUE          : ", s.eigenvalue()},
          {" ATOMS NUMBER               : ", n(Counter::Atoms)},
          {" SHELLS NUMBER              : ", n(Counter::Shells)},
          {" SUBSHELLS NUMBER           : ", n(Counter::Subshells)},
          {" ELECTRONS NUMBER           : ", n(Counter::Electrons)},
          {" VESSELS NUMBER             : ", n(Counter::Vessels)},
          {" REACTIONS NUMBER           : ", n(Counter::Reactions)},
          {" CIRCUITS NUMBER            : ", n(Counter::Circuits)},
          {" BRANCHES NUMBER            : ", n(Counter::Branches)},
          {" RESISTANCES NUMBER         : ", n(Counter::BranchResistances)},
          {" VETOS NUMBER               : ", n(Counter::Vetos)},
          {" CHANNELS NUMBER            : ", n(Counter::Channels)},
          {" CONNECTIONS NUMBER         : ", n(Counter::Connections)}});
}

rt::Value counterOfActive(Counter c) {
  std::optional<Server> s = activeServer();
  return s ? s->counterValue(c) : rt::Value();
}
}  // namespace

rt::Value ZQ_NEWSERVER(rt::Args& args) {
  const rt::Value name = args[1], type = args[2], eigenvalue = args[3];
  publicVar(pub::kActive) = rt::Value::integer(append(pub::kServers, Server::make(name, type, eigenvalue)));
  if (transportIs2()) {
    rt::call("ZQ_OVFILE", {rt::Value("ZQ1.DBF")});
    appendSharedRow({{"ZQ_F1", name}, {"ZQ_F2", type}, {"ZQ_F3", eigenvalue}});
    rt::call("ZQ_CVFILE");
  }
  if (std::optional<Server> s = activeServer()) reportServer(*s);
  return {};
}

rt::Value ZQ_AC(rt::Args&) { return counterOfActive(Counter::Atoms); }
rt::Value ZQ_SC(rt::Args&) { return counterOfActive(Counter::Shells); }
rt::Value ZQ_SSC(rt::Args&) { return counterOfActive(Counter::Subshells); }
rt::Value ZQ_EC(rt::Args&) { return counterOfActive(Counter::Electrons); }
rt::Value ZQ_VC(rt::Args&) { return counterOfActive(Counter::Vessels); }
rt::Value ZQ_RC(rt::Args&) { return counterOfActive(Counter::Reactions); }
rt::Value ZQ_CC(rt::Args&) { return counterOfActive(Counter::Circuits); }
rt::Value ZQ_BC(rt::Args&) { return counterOfActive(Counter::Branches); }
rt::Value ZQ_RESC(rt::Args&) { return counterOfActive(Counter::BranchResistances); }
rt::Value ZQ_VETOSC(rt::Args&) { return counterOfActive(Counter::Vetos); }
rt::Value ZQ_CHC(rt::Args&) { return counterOfActive(Counter::Channels); }
rt::Value ZQ_CONC(rt::Args&) { return counterOfActive(Counter::Connections); }

}  // namespace zqlib::proc
