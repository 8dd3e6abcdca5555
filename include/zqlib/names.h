// Names of the runtime library's procedures that are called by name, from
// the library itself and from the layers above it. Every one of them is
// registered by some source file of the library (a test checks it).
#pragma once

#include <string_view>

namespace zqlib::name {
// Runtime state, servers, bindings, circuits
inline constexpr std::string_view kOn = "ZQ_ON";
inline constexpr std::string_view kNewServer = "ZQ_NEWSERVER";
inline constexpr std::string_view kNewR = "ZQ_NEWR";
inline constexpr std::string_view kCallR = "ZQ_CALLR";
inline constexpr std::string_view kNewCircuit = "ZQ_NEWCIRCUIT";
inline constexpr std::string_view kNewBranch = "ZQ_NEWBRANCH";
inline constexpr std::string_view kNResis = "ZQ_NRESIS";
// Step map
inline constexpr std::string_view kEsARes = "ZQ_ESARES";
inline constexpr std::string_view kEsAGoal = "ZQ_ESAGOAL";
inline constexpr std::string_view kEsAStep = "ZQ_ESASTEP";
// Firing engine
inline constexpr std::string_view kAddRes = "ZQ_ADDRES";
inline constexpr std::string_view kDoEvents = "ZQ_DOEVENTS";
inline constexpr std::string_view kFireOn = "ZQ_FIREON";
// Server types, networks and system events
inline constexpr std::string_view kSysWork = "ZQ_SYSWORK";
inline constexpr std::string_view kSerType = "ZQ_SERTYPE";
inline constexpr std::string_view kSerName = "ZQ_SERNAME";
inline constexpr std::string_view kSerEigen = "ZQ_SEREIGEN";
inline constexpr std::string_view kSNewNet = "ZQ_SNEWNET";
inline constexpr std::string_view kSAser = "ZQ_SASER";
inline constexpr std::string_view kGetNetName = "ZQ_GETNETNAME";
inline constexpr std::string_view kSysAdd = "ZQ_SYSADD";
inline constexpr std::string_view kSrData = "ZQ_SRDATA";
inline constexpr std::string_view kSrCode = "ZQ_SRCODE";
inline constexpr std::string_view kSrVeto = "ZQ_SRVETO";
// Messaging
inline constexpr std::string_view kOvFile = "ZQ_OVFILE";
inline constexpr std::string_view kCvFile = "ZQ_CVFILE";
inline constexpr std::string_view kCvSer = "ZQ_CVSER";
inline constexpr std::string_view kL3Startup = "ZQ_L3STARTUP";
inline constexpr std::string_view kSsap = "ZQ_SSAP";
inline constexpr std::string_view kL3Con = "ZQ_L3CON";
inline constexpr std::string_view kL3Dis = "ZQ_L3DIS";
inline constexpr std::string_view kL3Sd = "ZQ_L3SD";
inline constexpr std::string_view kL3Sv = "ZQ_L3SV";
inline constexpr std::string_view kVsl2Dfca = "ZQ_VSL2DFCA";
inline constexpr std::string_view kSvsl = "ZQ_SVSL";
inline constexpr std::string_view kSvsp = "ZQ_SVSP";
inline constexpr std::string_view kSmsr = "ZQ_SMSR";
inline constexpr std::string_view kIpCli = "ZQ_IPCLI";
inline constexpr std::string_view kScc = "ZQ_SCC";
inline constexpr std::string_view kCConnect = "ZQ_CCONNECT";
inline constexpr std::string_view kCsd = "ZQ_CSD";
inline constexpr std::string_view kCsv = "ZQ_CSV";
inline constexpr std::string_view kCDisconnect = "ZQ_CDISCONNECT";
inline constexpr std::string_view kRtCon = "ZQ_RTCON";
inline constexpr std::string_view kAccCon = "ZQ_ACCCON";
inline constexpr std::string_view kNewVeto = "ZQ_NEWVETO";
inline constexpr std::string_view kVType = "ZQ_VTYPE";
inline constexpr std::string_view kNewChannel = "ZQ_NEWCHANNEL";
inline constexpr std::string_view kChType = "ZQ_CHTYPE";
inline constexpr std::string_view kNewConnection = "ZQ_NEWCONNECTION";
inline constexpr std::string_view kConType = "ZQ_CONTYPE";
inline constexpr std::string_view kConSet = "ZQ_CONSET";
inline constexpr std::string_view kConServer = "ZQ_CONSERVER";
// What the level-3 system part defines with, and the object emulation it drives
inline constexpr std::string_view kNewAtom = "ZQ_NEWATOM";
inline constexpr std::string_view kNewShell = "ZQ_NEWSHELL";
inline constexpr std::string_view kNewSubshell = "ZQ_NEWSUBSHELL";
inline constexpr std::string_view kNewVar = "ZQ_NEWVAR";
inline constexpr std::string_view kBpato = "ZQ_BPATO";
inline constexpr std::string_view kNClass = "ZQ_NCLASS";
inline constexpr std::string_view kOop1 = "ZQ_OOP1";
inline constexpr std::string_view kCasMethod = "ZQ_CASMETHOD";
// The data model's procedures that channels are opened, stored and cleared with
inline constexpr std::string_view kUploadSubshell = "ZQ_UPLOADSUBSHELL";
inline constexpr std::string_view kDaae = "ZQ_DAAE";
// Data model
inline constexpr std::string_view kNewRItem = "ZQ_NEWRITEM";
inline constexpr std::string_view kSelect = "ZQ_SELECT";
inline constexpr std::string_view kLoadSubshell = "ZQ_LOADSUBSHELL";
inline constexpr std::string_view kCnEle = "ZQ_CNELE";
inline constexpr std::string_view kEValue = "ZQ_EVALUE";
inline constexpr std::string_view kSeValue = "ZQ_SEVALUE";
inline constexpr std::string_view kGtFe = "ZQ_GTFE";
inline constexpr std::string_view kGtLe = "ZQ_GTLE";
inline constexpr std::string_view kDae = "ZQ_DAE";
// Virtual data files: the record calls that a search makes
inline constexpr std::string_view kGotoFr = "ZQ_GOTOFR";
inline constexpr std::string_view kGotoNr = "ZQ_GOTONR";
inline constexpr std::string_view kLr = "ZQ_LR";
// Classes and objects
inline constexpr std::string_view kNObject = "ZQ_NOBJECT";
inline constexpr std::string_view kOop2 = "ZQ_OOP2";
}  // namespace zqlib::name
