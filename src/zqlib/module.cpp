#include "zqlib/zqlib.h"

#include "zqlib/procs.h"

namespace zqlib {

void registerModule() {
  using namespace proc;
  rt::registerModule("ZQLIB", {
      {"ZQ_ON", ZQ_ON},
      {"ZQ_NEWSERVER", ZQ_NEWSERVER},
      {"ZQ_AC", ZQ_AC}, {"ZQ_SC", ZQ_SC}, {"ZQ_SSC", ZQ_SSC}, {"ZQ_EC", ZQ_EC},
      {"ZQ_VC", ZQ_VC}, {"ZQ_RC", ZQ_RC}, {"ZQ_CC", ZQ_CC}, {"ZQ_BC", ZQ_BC},
      {"ZQ_RESC", ZQ_RESC}, {"ZQ_VETOSC", ZQ_VETOSC}, {"ZQ_CHC", ZQ_CHC}, {"ZQ_CONC", ZQ_CONC},
      {"ZQ_NEWR", ZQ_NEWR},
      {"ZQ_GRFUNC", ZQ_GRFUNC},
      {"ZQ_CALLR", ZQ_CALLR},
      {"ZQ_NEWCIRCUIT", ZQ_NEWCIRCUIT},
      {"ZQ_MRESIS", ZQ_MRESIS},
      {"ZQ_MSWITCH", ZQ_MSWITCH},
      {"ZQ_NEWBRANCH", ZQ_NEWBRANCH},
      {"ZQ_BPATO", ZQ_BPATO},
      {"ZQ_BSWITCH", ZQ_BSWITCH},
      {"ZQ_NRESIS", ZQ_NRESIS},
      {"ZQ_ESARES", ZQ_ESARES},
      {"ZQ_ESAGOAL", ZQ_ESAGOAL},
      {"ZQ_ESASTEP", ZQ_ESASTEP},
      {"ZQ_ADDRES", ZQ_ADDRES},
      {"ZQ_DOEVENTS", ZQ_DOEVENTS},
      {"ZQ_SLEEPT", ZQ_SLEEPT},
      {"ZQ_MEFIREON", ZQ_MEFIREON},
      {"ZQ_REPSTART", ZQ_REPSTART},
      {"ZQ_REPEND", ZQ_REPEND},
      {"ZQ_SIC", ZQ_SIC},
      {"ZQ_SVSL", ZQ_SVSL},
      {"ZQ_GVSL", ZQ_GVSL},
      {"ZQ_SVSP", ZQ_SVSP},
      {"ZQ_GVSP", ZQ_GVSP},
      {"ZQ_OVFILE", ZQ_OVFILE},
      {"ZQ_CVFILE", ZQ_CVFILE},
  });
}

}  // namespace zqlib
