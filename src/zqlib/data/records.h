// What the data model owns: its tables, its slots of SystemMemory and its
// records.
#pragma once

#include "zqlib/core/records.h"

namespace zqlib::pub {
inline constexpr std::string_view kAtoms = "ZQ_ATOMS";
inline constexpr std::string_view kShells = "ZQ_SHELLS";
inline constexpr std::string_view kSubshells = "ZQ_SUBSHELLS";
inline constexpr std::string_view kVars = "ZQ_VARS";
inline constexpr std::string_view kVessels = "ZQ_VESSELS";
inline constexpr std::string_view kVesselAtoms = "ZQ_VSATOMS";
inline constexpr std::string_view kReactions = "ZQ_REACTIONS";
inline constexpr std::string_view kReactionItems = "ZQ_RITEMS";
inline constexpr std::string_view kVdfs = "ZQ_VDFSA";
inline constexpr std::string_view kAreas = "ZQ_AREAS";
}  // namespace zqlib::pub

namespace zqlib::data {

// SystemMemory slots 1 to 19 and 45 to 54.
inline constexpr Slot kSelectedAtom{1}, kSelectedShell{2}, kSelectedSubshell{3};
inline constexpr Slot kDomain{4}, kDomainCursor{5}, kOpenElectronList{6};
inline constexpr Slot kOpenVdf{7}, kCurrentArea{8}, kVdfFields{9};
inline constexpr Slot kVdfDetailsAtom{10}, kVdfDetailsShell{11}, kVdfDetailsSubshell{12};
inline constexpr Slot kVdfRecord{13}, kVdfRecordCount{14};
inline constexpr Slot kVdfDataAtom{15}, kVdfDataShell{16}, kVdfDataSubshell{17};
inline constexpr Slot kSearchFound{18}, kSearchCondition{19};
inline constexpr Slot kVesselAtoms{45}, kVesselCursor{46};
inline constexpr Slot kReactionVessels{47}, kReactionAtoms{48}, kReactionShells{49}, kReactionSubshells{50};
inline constexpr Slot kReactionVesselCursor{51}, kReactionAtomCursor{52};
inline constexpr Slot kReactionShellCursor{53}, kReactionSubshellCursor{54};

// ---- Atoms, shells, subshells -------------------------------------------------

// AtomRecord, one element of ZQ_ATOMS.
class Atom : public RecordView {
 public:
  static constexpr size_t kFields = 3;
  static constexpr std::string_view kTable = pub::kAtoms;
  enum : int { kId = 2, kName = 3 };
  explicit Atom(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name) {
    return rt::makeList({server, rt::Value::integer(id), name});
  }
};

// ShellRecord, one element of ZQ_SHELLS.
class Shell : public RecordView {
 public:
  static constexpr size_t kFields = 4;
  static constexpr std::string_view kTable = pub::kShells;
  enum : int { kAtomId = 2, kId = 3, kName = 4 };
  explicit Shell(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t atomId, int64_t id, const rt::Value& name) {
    return rt::makeList({server, rt::Value::integer(atomId), rt::Value::integer(id), name});
  }
};

// SubshellRecord, one element of ZQ_SUBSHELLS.
class Subshell : public RecordView {
 public:
  static constexpr size_t kFields = 5;
  static constexpr std::string_view kTable = pub::kSubshells;
  enum : int { kAtomId = 2, kShellId = 3, kId = 4, kName = 5 };
  explicit Subshell(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t atomId, int64_t shellId, int64_t id,
                        const rt::Value& name) {
    return rt::makeList(
        {server, rt::Value::integer(atomId), rt::Value::integer(shellId), rt::Value::integer(id), name});
  }
};

// ---- Electrons ----------------------------------------------------------------

// Electron kinds; any other number is stored and counts as not a variable.
inline constexpr int64_t kVariable = 1, kDataBlock = 2, kReference = 3;

// ElectronRecord, one element of ZQ_VARS. Its ids are whole numbers, or NIL
// for an area level that was not found when it was made. Electrons change
// only through electrons.h, which keeps the table's index up to date.
class Electron : public RecordView {
 public:
  static constexpr size_t kFields = 8;
  static constexpr std::string_view kTable = pub::kVars;
  enum : int { kServer = 1, kAtomId, kShellId, kSubshellId, kId, kKind, kName, kValue };
  explicit Electron(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, const rt::Value& atomId, const rt::Value& shellId,
                        const rt::Value& subshellId, int64_t id, const rt::Value& kind,
                        const rt::Value& name, const rt::Value& value) {
    return rt::makeList({server, atomId, shellId, subshellId, rt::Value::integer(id), kind, name, value});
  }
  const rt::Value& kind() const { return get(kKind); }
  const rt::Value& name() const { return get(kName); }
  const rt::Value& value() const { return get(kValue); }
  bool isVariable() const { return sameNumber(kind(), rt::Value::integer(kVariable)); }
};

// ---- Vessels and reactions ----------------------------------------------------

// VesselRecord, one element of ZQ_VESSELS.
class Vessel : public RecordView {
 public:
  static constexpr size_t kFields = 3;
  static constexpr std::string_view kTable = pub::kVessels;
  enum : int { kId = 2, kName = 3 };
  explicit Vessel(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name) {
    return rt::makeList({server, rt::Value::integer(id), name});
  }
};

// VesselAtomRecord, one element of ZQ_VSATOMS: an atom name of a vessel.
class VesselAtom : public RecordView {
 public:
  static constexpr size_t kFields = 3;
  static constexpr std::string_view kTable = pub::kVesselAtoms;
  enum : int { kVesselId = 2, kAtomName = 3 };
  explicit VesselAtom(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t vesselId, const rt::Value& atomName) {
    return rt::makeList({server, rt::Value::integer(vesselId), atomName});
  }
};

// ReactionRecord, one element of ZQ_REACTIONS.
class Reaction : public RecordView {
 public:
  static constexpr size_t kFields = 3;
  static constexpr std::string_view kTable = pub::kReactions;
  enum : int { kId = 2, kName = 3 };
  explicit Reaction(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name) {
    return rt::makeList({server, rt::Value::integer(id), name});
  }
};

// ReactionItemRecord, one element of ZQ_RITEMS. Types 1 to 4 are vessel,
// atom, shell and subshell; any other is stored and lands in no list.
class ReactionItem : public RecordView {
 public:
  static constexpr size_t kFields = 4;
  static constexpr std::string_view kTable = pub::kReactionItems;
  enum : int { kReactionId = 2, kType = 3, kName = 4 };
  explicit ReactionItem(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t reactionId, const rt::Value& type,
                        const rt::Value& name) {
    return rt::makeList({server, rt::Value::integer(reactionId), type, name});
  }
};

// ---- Virtual data files -------------------------------------------------------

// VirtualDataFileRecord, one element of ZQ_VDFSA: a file's name and the
// names of its details area and its data area, as they were given.
class VirtualDataFile : public RecordView {
 public:
  static constexpr size_t kFields = 7;
  static constexpr std::string_view kTable = pub::kVdfs;
  enum : int { kName = 1, kDetailsAtom, kDetailsShell, kDetailsSubshell, kDataAtom, kDataShell, kDataSubshell };
  explicit VirtualDataFile(rt::ListPtr rec) : RecordView(std::move(rec)) {}
};

// AreaRecord, one element of ZQ_AREAS: the area number an open took place
// under, and the name opened.
class AreaRecord : public RecordView {
 public:
  static constexpr size_t kFields = 2;
  static constexpr std::string_view kTable = pub::kAreas;
  explicit AreaRecord(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& number, const rt::Value& name) { return rt::makeList({number, name}); }
};

// FieldDefinition, one element of the open file's field list (slot 9): the
// pieces of a details variable's name NAME_TYPE_LEN.
class FieldDefinition : public RecordView {
 public:
  static constexpr size_t kFields = 3;
  static constexpr std::string_view kTable = pub::kSysMem;
  enum : int { kName = 1, kType, kLength };
  explicit FieldDefinition(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(std::string name, std::string type, std::string length) {
    return rt::makeList({std::move(name), std::move(type), std::move(length)});
  }
};

}  // namespace zqlib::data
