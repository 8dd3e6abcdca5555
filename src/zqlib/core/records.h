// Checked views of the records that the runtime's tables hold, and the
// records of the core: servers (fields 1 to 15), resistance bindings,
// circuits, branches, branch resistances and the step map's rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "rt/procs.h"
#include "zqlib/core/tables.h"

namespace zqlib {

// One record of a runtime table, its fields counted from 1. Views are made
// from a value by viewOf(), which checks once that the value is a list of at
// least the fields the view reads; the tables are public variables that any
// code can overwrite, so a damaged record raises a bound error instead. A
// view keeps its list alive; a field read past a record shortened since
// then is a bound error too.
class RecordView {
 public:
  const rt::ListPtr& list() const { return rec_; }
  // Field 1 of every record that belongs to a server: the server's number.
  const rt::Value& owner() const { return get(1); }
  bool ownedBy(const rt::Value& server) const { return sameNumber(get(1), server); }

 protected:
  explicit RecordView(rt::ListPtr rec) : rec_(std::move(rec)) {}
  const rt::Value& get(int field) const { return std::as_const(*rec_).at(static_cast<size_t>(field)); }
  void put(int field, rt::Value v) const { rec_->set(static_cast<size_t>(field), std::move(v)); }

 private:
  rt::ListPtr rec_;
};

// The record's list when `v` is a list of at least `fields` fields;
// otherwise the bound error of `table` is raised and nullptr given. Scans
// use it to test a record without taking a view of it, then read its fields
// with field().
const rt::List* damagedRecord(std::string_view table);
inline const rt::List* checkRecord(const rt::Value& v, size_t fields, std::string_view table) {
  if (v.isList() && v.list().size() >= fields) [[likely]]
    return &v.list();
  return damagedRecord(table);
}
// Field n of a record that checkRecord() passed with at least n fields.
inline const rt::Value& field(const rt::List& checked, int n) {
  return checked.items()[static_cast<size_t>(n) - 1];
}

// A view of kind View (with its kFields and kTable) of `v`.
template <class View>
std::optional<View> viewOf(const rt::Value& v) {
  if (!checkRecord(v, View::kFields, View::kTable)) return std::nullopt;
  return View(v.listPtr());
}

// ---- ServerRecord -------------------------------------------------------------

// Fields 4 to 15 of ServerRecord: counters whose values are the ids of a
// server's records of that kind.
namespace counter {
enum : int {
  kAtoms = 4, kShells, kSubshells, kElectrons, kVessels, kReactions,
  kCircuits, kBranches, kBranchResistances, kVetos, kChannels, kConnections,
};
}

// ServerRecord, one element of ZQ_SERVERS; its table index is its number.
// Fields 16 to 38 belong to the firing loop (16-20), the messaging (21-32)
// and the objects (33-38), whose records headers name them.
class Server : public RecordView {
 public:
  static constexpr size_t kFields = 38;
  static constexpr std::string_view kTable = pub::kServers;
  explicit Server(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& name, const rt::Value& type, const rt::Value& eigenvalue);

  const rt::Value& name() const { return get(1); }
  const rt::Value& type() const { return get(2); }
  const rt::Value& eigenvalue() const { return get(3); }
  // A counter's value as stored, and as a number (0 for what is none).
  const rt::Value& counterValue(int field) const { return get(field); }
  int64_t counter(int field) const;
  // Raises the counter by one and returns it: the id of the new record.
  int64_t next(int field) const;

  // The fields that other subsystems own, read and written by number.
  const rt::Value& field(int n) const { return get(n); }
  void setField(int n, rt::Value v) const { put(n, std::move(v)); }
};

// The server of that number, if there is one.
std::optional<Server> serverAt(const rt::Value& number);
std::optional<Server> activeServer();
inline const rt::Value& activeNumber() { return publicVar(pub::kActive); }
// Field n of the active server's record; NIL when no server is active.
rt::Value activeField(int n);
// Field n of the active server's record := v; nothing when none is active.
void setActiveField(int n, rt::Value v);

// ---- Bindings, circuits, branches, branch resistances ----------------------------

// ResistanceBinding, one element of ZQ_RESISTANCES.
class Binding : public RecordView {
 public:
  static constexpr size_t kFields = 3;
  static constexpr std::string_view kTable = pub::kResistances;
  enum : int { kServer = 1, kCallText = 2, kAddress = 3 };
  explicit Binding(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, const rt::Value& callText, const rt::Value& address);
  const rt::Value& callText() const { return get(kCallText); }
  const rt::Value& address() const { return get(kAddress); }
};

// CircuitRecord, one element of ZQ_CIRCUITS.
class Circuit : public RecordView {
 public:
  static constexpr size_t kFields = 5;
  static constexpr std::string_view kTable = pub::kCircuits;
  static constexpr int kIdField = 2;
  enum : int { kId = kIdField, kName = 3 };
  explicit Circuit(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name);
  const rt::Value& id() const { return get(kIdField); }
  const rt::Value& name() const { return get(3); }
  const rt::Value& monitor() const { return get(4); }
  const rt::Value& switchText() const { return get(5); }
  void setMonitor(const rt::Value& address) const { put(4, address); }
  void setSwitch(const rt::Value& text) const { put(5, text); }
};

// BranchRecord, one element of ZQ_BRANCHES.
class Branch : public RecordView {
 public:
  static constexpr size_t kFields = 6;
  static constexpr std::string_view kTable = pub::kBranches;
  static constexpr int kIdField = 3;
  enum : int { kCircuitId = 2, kId = kIdField, kName = 4 };
  explicit Branch(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t circuitId, int64_t id, const rt::Value& name);
  const rt::Value& circuitId() const { return get(2); }
  const rt::Value& id() const { return get(kIdField); }
  const rt::Value& name() const { return get(4); }
  const rt::Value& parallel() const { return get(5); }
  const rt::Value& switchText() const { return get(6); }
  void setParallel(const rt::Value& v) const { put(5, v); }
  void setSwitch(const rt::Value& text) const { put(6, text); }
};

// BranchResistanceRecord, one element of ZQ_RES.
class BranchResistance : public RecordView {
 public:
  static constexpr size_t kFields = 5;
  static constexpr std::string_view kTable = pub::kBranchResistances;
  enum : int { kCircuitId = 2, kBranchId = 3, kId = 4, kName = 5 };
  explicit BranchResistance(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t circuitId, int64_t branchId, int64_t id,
                        const rt::Value& name);
  const rt::Value& circuitId() const { return get(2); }
  const rt::Value& branchId() const { return get(3); }
  const rt::Value& id() const { return get(4); }
  const rt::Value& name() const { return get(5); }
};

// The active server's latest record of a kind: the one it owns whose id is
// the server's counter of that kind.
const rt::Value* latestRecord(std::string_view tableName, size_t fields, int idField, int counterField);
template <class View>
std::optional<View> latest(int counterField) {
  const rt::Value* rec = latestRecord(View::kTable, View::kFields, View::kIdField, counterField);
  if (!rec) return std::nullopt;
  return View(rec->listPtr());
}

// ---- Step map ------------------------------------------------------------------

// The step map's rows as they are registered: ZQ_ESRES {address, line
// offset}, ZQ_ESGOAL {address, goal}, ZQ_ESSTEP {address, step, first,
// last}. The error report reads them leniently (a report must not raise).
namespace steprow {
enum Resource : int { kResAddress = 1, kResOffset = 2 };
enum Goal : int { kGoalAddress = 1, kGoalText = 2 };
enum Step : int { kStepAddress = 1, kStepText = 2, kStepFirst = 3, kStepLast = 4 };
}  // namespace steprow

}  // namespace zqlib
