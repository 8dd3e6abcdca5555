// The runtime's state: 33 public variables, reached by name, and typed views
// of the records its tables hold.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "rt/value.h"

namespace zqlib {

// ---- Public variables -------------------------------------------------------

namespace pub {
inline constexpr std::string_view kVisible = "ZQ_VISIBLE";
inline constexpr std::string_view kServers = "ZQ_SERVERS";
inline constexpr std::string_view kActive = "ZQ_AS";
inline constexpr std::string_view kFlag = "ZQ_FLAG";
inline constexpr std::string_view kFlag2 = "ZQ_FLAG2";
inline constexpr std::string_view kFlag3 = "ZQ_FLAG3";
inline constexpr std::string_view kResistances = "ZQ_RESISTANCES";
inline constexpr std::string_view kAtoms = "ZQ_ATOMS";
inline constexpr std::string_view kShells = "ZQ_SHELLS";
inline constexpr std::string_view kSubshells = "ZQ_SUBSHELLS";
inline constexpr std::string_view kVars = "ZQ_VARS";
inline constexpr std::string_view kVessels = "ZQ_VESSELS";
inline constexpr std::string_view kVesselAtoms = "ZQ_VSATOMS";
inline constexpr std::string_view kReactions = "ZQ_REACTIONS";
inline constexpr std::string_view kReactionItems = "ZQ_RITEMS";
inline constexpr std::string_view kCircuits = "ZQ_CIRCUITS";
inline constexpr std::string_view kBranches = "ZQ_BRANCHES";
inline constexpr std::string_view kBranchResistances = "ZQ_RES";
inline constexpr std::string_view kVetos = "ZQ_VETOS";
inline constexpr std::string_view kChannels = "ZQ_CHANNELS";
inline constexpr std::string_view kConnections = "ZQ_CONNECTIONS";
inline constexpr std::string_view kSysMem = "ZQ_SYSMEM";
inline constexpr std::string_view kSysEvents = "ZQ_ZQSYS";
inline constexpr std::string_view kNets = "ZQ_NETS";
inline constexpr std::string_view kVdfs = "ZQ_VDFSA";
inline constexpr std::string_view kAreas = "ZQ_AREAS";
inline constexpr std::string_view kIdle = "ZQ_IDLE";
inline constexpr std::string_view kClasses = "ZQ_CLASSES";
inline constexpr std::string_view kObjects = "ZQ_OBJECTS";
inline constexpr std::string_view kAccessPoints = "ZQ_SAP";
inline constexpr std::string_view kStepResources = "ZQ_ESRES";
inline constexpr std::string_view kStepGoals = "ZQ_ESGOAL";
inline constexpr std::string_view kSteps = "ZQ_ESSTEP";
}  // namespace pub

// The public variable of that name. Never hold the reference across a call
// that may run other procedures.
rt::Value& publicVar(std::string_view name);
// A table variable's list; a variable that holds no list gets an empty one.
rt::List& table(std::string_view name);
// Appends a record to a table and returns its table index.
int64_t append(std::string_view tableName, rt::Value record);

// Numbers compare by value, whatever their kind; anything else is unequal.
inline bool sameNumber(const rt::Value& a, const rt::Value& b) {
  if (!a.isNumber() || !b.isNumber()) return false;
  const rt::Number& x = a.number();
  const rt::Number& y = b.number();
  return x.isInt && y.isInt ? x.i == y.i : x.asDouble() == y.asDouble();
}
// Whether the public variable holds the number n.
bool publicIs(std::string_view name, int64_t n);

// ---- SystemMemory -----------------------------------------------------------

enum class Slot : int {
  SelectedAtom = 1, SelectedShell, SelectedSubshell,
  Domain, DomainCursor, OpenElectronList,
  OpenVdf, CurrentArea, VdfFields, VdfDetailsAtom, VdfDetailsShell, VdfDetailsSubshell,
  VdfRecord, VdfRecordCount, VdfDataAtom, VdfDataShell, VdfDataSubshell,
  SearchFound, SearchCondition,
  FiringCircuit, FiringBranch, FiringResistance,
  SelectedConnection, TargetServers, PeerName, PeerType, PeerEigenvalue,
  TransportLevel, SharedPath,
  SystemEventsOn, NetType, CurrentNet, EventResult,
  StartFunction1, StartFunction2, StartFunction3, StartFunction4,
  PollAlias, PollRecord,
  SharedOpen, SharedAlias,
  Polling, Level3, RelayUp,
  VesselAtoms, VesselCursor,
  ReactionVessels, ReactionAtoms, ReactionShells, ReactionSubshells,
  ReactionVesselCursor, ReactionAtomCursor, ReactionShellCursor, ReactionSubshellCursor,
};
inline constexpr int kSlotCount = 54;
static_assert(static_cast<int>(Slot::ReactionSubshellCursor) == kSlotCount);

rt::Value& mem(Slot slot);

// ---- Records ----------------------------------------------------------------

// A view of one record of a runtime table: a list whose fields count from 1.
// Views are short-lived: hold none across a call that may change the tables.
class Record {
 public:
  explicit Record(rt::List& rec) : rec_(&rec) {}
  rt::List& list() const { return *rec_; }
  // Field 1 of every record that belongs to a server: the server's number.
  const rt::Value& owner() const { return field(1); }
  bool ownedBy(const rt::Value& server) const { return sameNumber(field(1), server); }

 protected:
  rt::Value& field(int n) const { return rec_->at(static_cast<size_t>(n)); }

 private:
  rt::List* rec_;
};

// Counters of a server, by their field in ServerRecord.
enum class Counter : int {
  Atoms = 4, Shells, Subshells, Electrons, Vessels, Reactions,
  Circuits, Branches, BranchResistances, Vetos, Channels, Connections,
  Classes = 33, Objects = 34,
};

// ServerRecord, one element of ZQ_SERVERS; its table index is its number.
class Server : public Record {
 public:
  using Record::Record;
  static rt::Value make(const rt::Value& name, const rt::Value& type, const rt::Value& eigenvalue);

  const rt::Value& name() const { return field(1); }
  const rt::Value& type() const { return field(2); }
  const rt::Value& eigenvalue() const { return field(3); }
  const rt::Value& counterValue(Counter c) const { return field(static_cast<int>(c)); }
  int64_t counter(Counter c) const;
  // Raises the counter by one and returns it: the id of the new record.
  int64_t next(Counter c);
  bool shutdown() const { return field(16).isTrue(); }
  void setShutdown(bool on) { field(16) = on; }
};

// The server of that number, if there is one.
std::optional<Server> serverAt(const rt::Value& number);
std::optional<Server> activeServer();
inline const rt::Value& activeNumber() { return publicVar(pub::kActive); }

// ResistanceBinding, one element of ZQ_RESISTANCES.
class Binding : public Record {
 public:
  using Record::Record;
  static rt::Value make(const rt::Value& server, const rt::Value& callText, const rt::Value& address);
  const rt::Value& callText() const { return field(2); }
  const rt::Value& address() const { return field(3); }
};

// CircuitRecord, one element of ZQ_CIRCUITS.
class Circuit : public Record {
 public:
  using Record::Record;
  static constexpr int kIdField = 2;
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name);
  const rt::Value& id() const { return field(kIdField); }
  const rt::Value& name() const { return field(3); }
  const rt::Value& monitor() const { return field(4); }
  const rt::Value& switchText() const { return field(5); }
  void setMonitor(const rt::Value& address) { field(4) = address; }
  void setSwitch(const rt::Value& text) { field(5) = text; }
};

// BranchRecord, one element of ZQ_BRANCHES.
class Branch : public Record {
 public:
  using Record::Record;
  static constexpr int kIdField = 3;
  static rt::Value make(const rt::Value& server, int64_t circuitId, int64_t id, const rt::Value& name);
  const rt::Value& circuitId() const { return field(2); }
  const rt::Value& id() const { return field(kIdField); }
  const rt::Value& name() const { return field(4); }
  const rt::Value& parallel() const { return field(5); }
  const rt::Value& switchText() const { return field(6); }
  void setParallel(const rt::Value& v) { field(5) = v; }
  void setSwitch(const rt::Value& text) { field(6) = text; }
};

// BranchResistanceRecord, one element of ZQ_RES.
class BranchResistance : public Record {
 public:
  using Record::Record;
  static rt::Value make(const rt::Value& server, int64_t circuitId, int64_t branchId, int64_t id,
                        const rt::Value& name);
  const rt::Value& circuitId() const { return field(2); }
  const rt::Value& branchId() const { return field(3); }
  const rt::Value& id() const { return field(4); }
  const rt::Value& name() const { return field(5); }
};

// VetoRecord, one element of ZQ_VETOS (appended by ZQ_NEWVETO).
class Veto : public Record {
 public:
  using Record::Record;
  static constexpr int kIdField = 2;
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name);
  const rt::Value& id() const { return field(kIdField); }
  const rt::Value& name() const { return field(3); }
  const rt::Value& circuitName() const { return field(5); }
  const rt::Value& branchName() const { return field(6); }
  const rt::Value& resistanceName() const { return field(7); }
  void setCircuitName(const rt::Value& v) { field(5) = v; }
  void setBranchName(const rt::Value& v) { field(6) = v; }
  void setResistanceName(const rt::Value& v) { field(7) = v; }
};

// IdleEntry, one element of ZQ_IDLE.
class IdleEntry : public Record {
 public:
  using Record::Record;
  static rt::Value make(const rt::Value& server, const rt::Value& address);
  const rt::Value& server() const { return field(1); }
  const rt::Value& address() const { return field(2); }
};

// The active server's latest record of a kind: the one it owns whose id is
// the server's counter of that kind.
rt::List* latestRecord(std::string_view tableName, int idField, Counter counter);
template <class View>
std::optional<View> latest(std::string_view tableName, Counter counter) {
  rt::List* rec = latestRecord(tableName, View::kIdField, counter);
  if (!rec) return std::nullopt;
  return View(*rec);
}

// ---- Console report ---------------------------------------------------------

struct ReportLine {
  std::string_view label;
  const rt::Value& value;
};
// Shown only while ZQ_VISIBLE is true: a title, two empty lines, the label
// lines, then a wait for one key.
void report(std::string_view title, std::initializer_list<ReportLine> lines);

}  // namespace zqlib
