// What the firing engine owns: its tables, its fields of ServerRecord, its
// slots of SystemMemory, the idle list, the server types, the networks and
// the system-event table.
#pragma once

#include <optional>
#include <string>

#include "rt/text.h"
#include "zqlib/core/records.h"

namespace zqlib::pub {
inline constexpr std::string_view kSysEvents = "ZQ_ZQSYS";
inline constexpr std::string_view kNets = "ZQ_NETS";
inline constexpr std::string_view kIdle = "ZQ_IDLE";
}  // namespace zqlib::pub

namespace zqlib::firing {

// ServerRecord fields 16 to 20, and 32: the start resistance, the address
// the loop calls first (the messaging's ZQ_SMSR sets it).
enum ServerField : int {
  kShutdown = 16, kRestart, kDirection, kWorkingCircuit, kWorkingBranch, kStartResistance = 32,
};

inline bool shutdown(const Server& s) { return s.field(kShutdown).isTrue(); }

// FiringDirection, field 18, named after its setters: 1 the forward pass,
// 2 the backward pass, 3 both, forward first; 4 fires as 2 does.
enum Direction : int { kDown = 1, kUp, kDownUp, kUpDown };

// SystemMemory slots 20 to 22 and 30 to 37; the loop also fills the core's
// slots 38, 39 and 42 while it polls the message queue.
inline constexpr Slot kFiredCircuit{20}, kFiredBranch{21}, kFiredResistance{22};
inline constexpr Slot kEventsOn{30}, kNetType{31}, kCurrentNet{32}, kEventResult{33};
inline constexpr Slot kStartFunction1{34}, kStartFunction2{35}, kStartFunction3{36}, kStartFunction4{37};

// IdleEntry, one element of ZQ_IDLE.
class IdleEntry : public RecordView {
 public:
  static constexpr size_t kFields = 2;
  static constexpr std::string_view kTable = pub::kIdle;
  explicit IdleEntry(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, const rt::Value& address) {
    return rt::makeList({server, address});
  }
  const rt::Value& server() const { return get(1); }
  const rt::Value& address() const { return get(2); }
};

// A server's name or type, or a network's name, as they are compared:
// trimmed and upper-cased; what holds no text is "".
inline std::string nameKey(const rt::Value& v) { return rt::upper(rt::trimView(v.textOrEmpty())); }

// ServerType: the number of a server's type text (field 2).
enum ServerType : int {
  kOtherType = 0, kProcedure, kClass, kSlave, kMaster, kNetwork, kConnection,
  kData, kCode, kVeto, kSuperData, kSuperCode, kSuperVeto, kMorvane,
};

// NetMemberRecord, one element of a network's member list.
class NetMember : public RecordView {
 public:
  static constexpr size_t kFields = 3;
  static constexpr std::string_view kTable = pub::kNets;
  explicit NetMember(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& name, const rt::Value& type, const rt::Value& eigenvalue) {
    return rt::makeList({name, type, eigenvalue});
  }
  const rt::Value& name() const { return get(1); }
};

// NetRecord, one element of ZQ_NETS: a network of servers.
class Net : public RecordView {
 public:
  static constexpr size_t kFields = 3;
  static constexpr std::string_view kTable = pub::kNets;
  explicit Net(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& name, const rt::Value& type, rt::Value members) {
    return rt::makeList({name, type, std::move(members)});
  }
  const rt::Value& name() const { return get(1); }
  const rt::Value& type() const { return get(2); }
  const rt::Value& members() const { return get(3); }
};

// ZQ_ZQSYS: one list of handlers for each of the 23 system events.
inline constexpr int kSystemEvents = 23;

// SystemEventHandler, one element of such a list.
class EventHandler : public RecordView {
 public:
  static constexpr size_t kFields = 4;
  static constexpr std::string_view kTable = pub::kSysEvents;
  explicit EventHandler(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& address, const rt::Value& type, const rt::Value& network,
                        const rt::Value& server) {
    return rt::makeList({address, type, network, server});
  }
  const rt::Value& address() const { return get(1); }
  const rt::Value& type() const { return get(2); }
  const rt::Value& network() const { return get(3); }
  const rt::Value& server() const { return get(4); }
};

}  // namespace zqlib::firing
