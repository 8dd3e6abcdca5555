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
// Data model, and the messaging's ZQ_CONSET that its builders call
inline constexpr std::string_view kNewRItem = "ZQ_NEWRITEM";
inline constexpr std::string_view kSelect = "ZQ_SELECT";
inline constexpr std::string_view kLoadSubshell = "ZQ_LOADSUBSHELL";
inline constexpr std::string_view kCnEle = "ZQ_CNELE";
inline constexpr std::string_view kEValue = "ZQ_EVALUE";
inline constexpr std::string_view kSeValue = "ZQ_SEVALUE";
inline constexpr std::string_view kGtFe = "ZQ_GTFE";
inline constexpr std::string_view kGtLe = "ZQ_GTLE";
inline constexpr std::string_view kDae = "ZQ_DAE";
inline constexpr std::string_view kConSet = "ZQ_CONSET";
// Virtual data files: the record calls that a search makes
inline constexpr std::string_view kGotoFr = "ZQ_GOTOFR";
inline constexpr std::string_view kGotoNr = "ZQ_GOTONR";
inline constexpr std::string_view kLr = "ZQ_LR";
// Classes and objects
inline constexpr std::string_view kNObject = "ZQ_NOBJECT";
inline constexpr std::string_view kOop2 = "ZQ_OOP2";
}  // namespace zqlib::name
