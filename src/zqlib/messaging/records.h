// What the messaging owns: its tables, its fields of ServerRecord, its slots
// of SystemMemory, its records, and the row of the shared queue.
#pragma once

#include <string>
#include <string_view>

#include "dbf/dbf.h"
#include "zqlib/core/records.h"

namespace zqlib::pub {
inline constexpr std::string_view kVetos = "ZQ_VETOS";
inline constexpr std::string_view kChannels = "ZQ_CHANNELS";
inline constexpr std::string_view kConnections = "ZQ_CONNECTIONS";
inline constexpr std::string_view kAccessPoints = "ZQ_SAP";
}  // namespace zqlib::pub

namespace zqlib::messaging {

// ServerRecord fields 21 to 31; 32, the start resistance that ZQ_SMSR sets,
// is the firing loop's.
enum ServerField : int {
  kInputChannel = 21, kAccepted, kReceiveVeto, kSendVeto, kRequestKind, kRequestedVeto,
  kQueueCursor, kConnectRow, kAcceptedConnections, kCurrentConnection, kFirstPoll,
};

// Field 25, the kind of the request being delivered.
enum RequestKind : int64_t { kConnectRequest = 1, kDataRequest = 2, kVetoRequest = 3 };

// SystemMemory slots 23 to 29, 40, 41, 43 and 44.
inline constexpr Slot kSelectedConnection{23}, kTargetServers{24};
inline constexpr Slot kPeerName{25}, kPeerType{26}, kPeerEigenvalue{27};
inline constexpr Slot kTransportLevel{28}, kSharedPath{29};
inline constexpr Slot kSharedOpen{40}, kSharedAlias{41};
inline constexpr Slot kLevel3{43}, kRelayUp{44};

// VetoRecord, one element of ZQ_VETOS.
class Veto : public RecordView {
 public:
  static constexpr size_t kFields = 7;
  static constexpr std::string_view kTable = pub::kVetos;
  static constexpr int kIdField = 2;
  enum : int { kName = 3, kType = 4, kCircuitName = 5, kBranchName = 6, kResistanceName = 7 };
  explicit Veto(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name) {
    return rt::makeList({server, rt::Value::integer(id), name, {}, {}, {}, {}});
  }
  const rt::Value& id() const { return get(kIdField); }
  const rt::Value& name() const { return get(kName); }
  const rt::Value& circuitName() const { return get(kCircuitName); }
  const rt::Value& branchName() const { return get(kBranchName); }
  const rt::Value& resistanceName() const { return get(kResistanceName); }
  void setType(const rt::Value& v) const { put(kType, v); }
  // Field kCircuitName, kBranchName or kResistanceName := v.
  void setTargetName(int field, const rt::Value& v) const { put(field, v); }
  // "Circuits\circuit\branch\resistance" joined as stored; false, with
  // `address` untouched, when the three names are not all texts.
  bool target(std::string& address) const;
};

// ChannelRecord, one element of ZQ_CHANNELS: a named area of a server. The
// data model's builders fill in the area of the latest channel.
class Channel : public RecordView {
 public:
  static constexpr size_t kFields = 7;
  static constexpr std::string_view kTable = pub::kChannels;
  static constexpr int kIdField = 2;
  enum : int { kName = 3, kType = 4, kAtomName = 5, kShellName = 6, kSubshellName = 7 };
  explicit Channel(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name) {
    return rt::makeList({server, rt::Value::integer(id), name, {}, {}, {}, {}});
  }
  const rt::Value& name() const { return get(kName); }
  const rt::Value& areaName(int field) const { return get(field); }
  void setType(const rt::Value& v) const { put(kType, v); }
  void setAreaName(int field, const rt::Value& v) const { put(field, v); }
};

// ConnectionRecord, one element of ZQ_CONNECTIONS. ZQ_CONSET (value, k)
// writes field 4 + k of the latest one; the data model's builders call it
// with k 5, 6 and 7 for the key's atom, shell and subshell names.
class Connection : public RecordView {
 public:
  static constexpr size_t kFields = 13;
  static constexpr std::string_view kTable = pub::kConnections;
  static constexpr int kIdField = 2;
  enum : int { kKeyAtom = 5, kKeyShell = 6, kKeySubshell = 7, kKeyVariable = 8 };  // k of ZQ_CONSET
  enum : int { kType = 4, kFirstKeyField = 9, kTargets = 13 };
  explicit Connection(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name);
  const rt::Value& field(int n) const { return get(n); }
  void setField(int n, const rt::Value& v) const { put(n, v); }
  const rt::Value& targets() const { return get(kTargets); }
};

// AccessPointRecord, one element of ZQ_SAP: where the relay reaches a server.
class AccessPoint : public RecordView {
 public:
  static constexpr size_t kFields = 3;
  static constexpr std::string_view kTable = pub::kAccessPoints;
  explicit AccessPoint(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, const rt::Value& address, const rt::Value& port) {
    return rt::makeList({server, address, port});
  }
  const rt::Value& serverName() const { return get(1); }
  const rt::Value& address() const { return get(2); }
  const rt::Value& port() const { return get(3); }
};

// ---- The shared tables --------------------------------------------------------

inline constexpr std::string_view kRegistryFile = "ZQ1.DBF";
inline constexpr std::string_view kQueueFile = "ZQ2.DBF";

// QueueRecord, one row of "ZQ2.DBF": its character fields in table order.
namespace queue {
inline constexpr std::string_view kOpCode = "OP_CODE";
inline constexpr std::string_view kR1 = "ZQ_R1", kR2 = "ZQ_R2", kR3 = "ZQ_R3", kR4 = "ZQ_R4", kR5 = "ZQ_R5";
inline constexpr std::string_view kConnect = "1", kVetoCall = "2", kData = "3", kDisconnect = "4";
}  // namespace queue

// The two tables as the command zq-tables creates them. A server name, type
// or veto name takes up to 40 characters, a data text or an eigenvalue up
// to 254 (the most a character field holds); longer values are cut.
inline constexpr int kNameWidth = 40;
inline constexpr dbf::CharField kRegistryLayout[] = {{"ZQ_F1", kNameWidth}, {"ZQ_F2", kNameWidth}, {"ZQ_F3", kNameWidth}};
inline constexpr dbf::CharField kQueueLayout[] = {
    {queue::kOpCode, 1},   {queue::kR1, kNameWidth}, {queue::kR2, kNameWidth},
    {queue::kR3, 254},     {queue::kR4, kNameWidth}, {queue::kR5, 5},
};

}  // namespace zqlib::messaging
