// The library's procedures, registered under these names by registerModule().
#pragma once

#include "rt/procs.h"

namespace zqlib::proc {

#define ZQ_PROC(name) rt::Value name(rt::Args& args)
// Runtime state
ZQ_PROC(ZQ_ON);
// Servers
ZQ_PROC(ZQ_NEWSERVER);
ZQ_PROC(ZQ_AC); ZQ_PROC(ZQ_SC); ZQ_PROC(ZQ_SSC); ZQ_PROC(ZQ_EC); ZQ_PROC(ZQ_VC); ZQ_PROC(ZQ_RC);
ZQ_PROC(ZQ_CC); ZQ_PROC(ZQ_BC); ZQ_PROC(ZQ_RESC); ZQ_PROC(ZQ_VETOSC); ZQ_PROC(ZQ_CHC); ZQ_PROC(ZQ_CONC);
// Resistance bindings and call by address
ZQ_PROC(ZQ_NEWR);
ZQ_PROC(ZQ_GRFUNC);
ZQ_PROC(ZQ_CALLR);
// Circuits, branches and branch resistances
ZQ_PROC(ZQ_NEWCIRCUIT);
ZQ_PROC(ZQ_MRESIS);
ZQ_PROC(ZQ_MSWITCH);
ZQ_PROC(ZQ_NEWBRANCH);
ZQ_PROC(ZQ_BPATO);
ZQ_PROC(ZQ_BSWITCH);
ZQ_PROC(ZQ_NRESIS);
// Step map registration
ZQ_PROC(ZQ_ESARES);
ZQ_PROC(ZQ_ESAGOAL);
ZQ_PROC(ZQ_ESASTEP);
// Idle resistances
ZQ_PROC(ZQ_ADDRES);
ZQ_PROC(ZQ_DOEVENTS);
ZQ_PROC(ZQ_SLEEPT);
ZQ_PROC(ZQ_MEFIREON);
ZQ_PROC(ZQ_REPSTART);
ZQ_PROC(ZQ_REPEND);
ZQ_PROC(ZQ_SIC);
// Transport level and shared tables
ZQ_PROC(ZQ_SVSL);
ZQ_PROC(ZQ_GVSL);
ZQ_PROC(ZQ_SVSP);
ZQ_PROC(ZQ_GVSP);
ZQ_PROC(ZQ_OVFILE);
ZQ_PROC(ZQ_CVFILE);
#undef ZQ_PROC

}  // namespace zqlib::proc
