// What the messaging owns: its fields of ServerRecord, its slots of
// SystemMemory and its records.
#pragma once

#include "zqlib/core/records.h"

namespace zqlib::messaging {

// ServerRecord fields 21 to 32.
enum ServerField : int {
  kInputChannel = 21, kAccepted, kReceiveVeto, kSendVeto, kRequestKind, kRequestedVeto,
  kQueueCursor, kConnectRow, kAcceptedConnections, kCurrentConnection, kFirstPoll, kStartResistance,
};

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
  explicit Veto(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name) {
    return rt::makeList({server, rt::Value::integer(id), name, {}, {}, {}, {}});
  }
  const rt::Value& id() const { return get(kIdField); }
  const rt::Value& name() const { return get(3); }
  const rt::Value& circuitName() const { return get(5); }
  const rt::Value& branchName() const { return get(6); }
  const rt::Value& resistanceName() const { return get(7); }
  void setCircuitName(const rt::Value& v) const { put(5, v); }
  void setBranchName(const rt::Value& v) const { put(6, v); }
  void setResistanceName(const rt::Value& v) const { put(7, v); }
};

// ChannelRecord, one element of ZQ_CHANNELS: a named area of a server. The
// data model's builders fill in the area of the latest channel.
class Channel : public RecordView {
 public:
  static constexpr size_t kFields = 7;
  static constexpr std::string_view kTable = pub::kChannels;
  static constexpr int kIdField = 2;
  enum : int { kAtomName = 5, kShellName = 6, kSubshellName = 7 };
  explicit Channel(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name) {
    return rt::makeList({server, rt::Value::integer(id), name, {}, {}, {}, {}});
  }
  const rt::Value& areaName(int field) const { return get(field); }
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
  enum : int { kKeyAtom = 5, kKeyShell = 6, kKeySubshell = 7 };  // k of ZQ_CONSET
  explicit Connection(rt::ListPtr rec) : RecordView(std::move(rec)) {}
};

}  // namespace zqlib::messaging
