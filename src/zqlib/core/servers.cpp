/*
 * Creates servers and lets scripts read the counters of the active one. A new server's record goes
 * to the end of the table, its index becomes the active number, and the subsystems are told before
 * the report is shown. From then on the builders and the counter procedures work on that server
 * until ZQ_AS changes.
 */
#include "rt/rt.h"
#include "zqlib/core/records.h"
#include "zqlib/core/subsystems.h"

namespace zqlib {
namespace {

using namespace counter;

// The lambda returns a reference, so the counters are shown as stored, without a conversion to
// integers.
void reportServer(const Server& s) {
  auto n = [&s](int c) -> const rt::Value& { return s.counterValue(c); };
  report(" Creating New Server...",
         {{" SERVER NAME                : ", s.name()},
          {" SERVER TYPE                : ", s.type()},
          {" SERVER EIGENVALUE          : ", s.eigenvalue()},
          {" ATOMS NUMBER               : ", n(kAtoms)},
          {" SHELLS NUMBER              : ", n(kShells)},
          {" SUBSHELLS NUMBER           : ", n(kSubshells)},
          {" ELECTRONS NUMBER           : ", n(kElectrons)},
          {" VESSELS NUMBER             : ", n(kVessels)},
          {" REACTIONS NUMBER           : ", n(kReactions)},
          {" CIRCUITS NUMBER            : ", n(kCircuits)},
          {" BRANCHES NUMBER            : ", n(kBranches)},
          {" RESISTANCES NUMBER         : ", n(kBranchResistances)},
          {" VETOS NUMBER               : ", n(kVetos)},
          {" CHANNELS NUMBER            : ", n(kChannels)},
          {" CONNECTIONS NUMBER         : ", n(kConnections)}});
}

rt::Value ZQ_NEWSERVER(rt::Args& args) {
  const rt::Value name = args[1], type = args[2], eigenvalue = args[3];
  // The table index that append() returns is the server's number. The right side of an assignment
  // is evaluated first, so the reference to ZQ_AS is taken only after the record is made and
  // added.
  publicVar(pub::kActive) = rt::Value::integer(append(pub::kServers, Server::make(name, type, eigenvalue)));
  // At level 2 the messaging registers the server in the shared folder.
  for (const Subsystem* s : subsystems())
    if (s->serverAdded) s->serverAdded(name, type, eigenvalue);
  // Looked up afresh because the hooks above may have changed the record or the active number; the
  // report shows the state they leave.
  if (std::optional<Server> s = activeServer()) reportServer(*s);
  return {};
}

// This and the procedures below return a counter as stored, which is also the id last given out
// for that kind. Without an active server the result is NIL, not 0, so a script can tell that case
// from a server with no records yet.
rt::Value ZQ_AC(rt::Args&) { return activeField(kAtoms); }
rt::Value ZQ_SC(rt::Args&) { return activeField(kShells); }
rt::Value ZQ_SSC(rt::Args&) { return activeField(kSubshells); }
rt::Value ZQ_EC(rt::Args&) { return activeField(kElectrons); }
rt::Value ZQ_VC(rt::Args&) { return activeField(kVessels); }
rt::Value ZQ_RC(rt::Args&) { return activeField(kReactions); }
rt::Value ZQ_CC(rt::Args&) { return activeField(kCircuits); }
rt::Value ZQ_BC(rt::Args&) { return activeField(kBranches); }
rt::Value ZQ_RESC(rt::Args&) { return activeField(kBranchResistances); }
rt::Value ZQ_VETOSC(rt::Args&) { return activeField(kVetos); }
rt::Value ZQ_CHC(rt::Args&) { return activeField(kChannels); }
rt::Value ZQ_CONC(rt::Args&) { return activeField(kConnections); }

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NEWSERVER", ZQ_NEWSERVER},
    {"ZQ_AC", ZQ_AC}, {"ZQ_SC", ZQ_SC}, {"ZQ_SSC", ZQ_SSC}, {"ZQ_EC", ZQ_EC},
    {"ZQ_VC", ZQ_VC}, {"ZQ_RC", ZQ_RC}, {"ZQ_CC", ZQ_CC}, {"ZQ_BC", ZQ_BC},
    {"ZQ_RESC", ZQ_RESC}, {"ZQ_VETOSC", ZQ_VETOSC}, {"ZQ_CHC", ZQ_CHC}, {"ZQ_CONC", ZQ_CONC},
};

}  // namespace

// Declared extern because a const table would otherwise be visible in this source only.
extern const rt::ProcTable kServerProcs = kProcs;

}  // namespace zqlib
