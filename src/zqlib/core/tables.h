// The runtime's state: 33 public variables reached by name, the tables they
// hold, SystemMemory, and the step-by-step console report.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "rt/value.h"

namespace zqlib {

// The public variables by name: the core's here, each subsystem's own in
// its records header.
namespace pub {
inline constexpr std::string_view kVisible = "ZQ_VISIBLE";
inline constexpr std::string_view kServers = "ZQ_SERVERS";
inline constexpr std::string_view kActive = "ZQ_AS";
inline constexpr std::string_view kFlag = "ZQ_FLAG";
inline constexpr std::string_view kFlag2 = "ZQ_FLAG2";
inline constexpr std::string_view kFlag3 = "ZQ_FLAG3";
inline constexpr std::string_view kResistances = "ZQ_RESISTANCES";
inline constexpr std::string_view kCircuits = "ZQ_CIRCUITS";
inline constexpr std::string_view kBranches = "ZQ_BRANCHES";
inline constexpr std::string_view kBranchResistances = "ZQ_RES";
inline constexpr std::string_view kSysMem = "ZQ_SYSMEM";
inline constexpr std::string_view kStepResources = "ZQ_ESRES";
inline constexpr std::string_view kStepGoals = "ZQ_ESGOAL";
inline constexpr std::string_view kSteps = "ZQ_ESSTEP";
}  // namespace pub

// The public variable of that name (created holding false when missing).
// Never hold the reference across a call that may run other procedures.
rt::Value& publicVar(std::string_view name);

// A table variable's list. Application code can overwrite the variable: one
// that holds no list raises a bound error naming it (fatal through the
// installed handler); when the hook lets it pass, the table starts empty.
rt::List& table(std::string_view name);
// The same for a variable found before. A public variable stays where it is
// while procedures run (it is reassigned, never removed), so a loop that
// reads one at every step may find it once.
rt::List& table(rt::Value& variable, std::string_view name);
// Appends a record to a table and returns its table index.
int64_t append(std::string_view tableName, rt::Value record);

// The bound error of a damaged table or record; returns the hook's answer.
rt::Value raiseDamaged(std::string_view tableName);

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

// A slot of ZQ_SYSMEM, counted from 1. Each subsystem names its own slots in
// its records header: the data model 1-19 and 45-54, the firing engine 20-22
// and 30-37, the messaging 23-29, 40, 41, 43 and 44.
struct Slot {
  int n;
};
inline constexpr int kSlotCount = 54;

// The application's work area and record, which the firing loop saves here
// while it polls the message queue (slot 42 true); ZQ_CALLR goes back to
// them for its handlers.
inline constexpr Slot kPollAlias{38}, kPollRecord{39}, kPolling{42};

// The slot's value. A ZQ_SYSMEM that is no list of 54 slots raises a bound
// error; when the hook lets it pass, a scratch value stands in.
rt::Value& mem(Slot slot);
// The same through the variable ZQ_SYSMEM found before.
rt::Value& mem(rt::Value& sysMem, Slot slot);

// ---- Console report ---------------------------------------------------------

struct ReportLine {
  std::string_view label;
  const rt::Value& value;
};
// Shown only while ZQ_VISIBLE is true: a title, two empty lines, the label
// lines, then a wait for one key.
void report(std::string_view title, std::initializer_list<ReportLine> lines);
// The same form without its title line.
void reportUntitled(std::initializer_list<ReportLine> lines);

}  // namespace zqlib
