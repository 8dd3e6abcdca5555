/*
 * Turns numbers into report text, compares loosely typed values with numbers, and reads slots of a
 * public state list that may not exist yet.
 */
#include "errorsys/common.h"

#include "kit/kit.h"

namespace errorsys {

std::string numText(const rt::Number& n) {
  if (n.isInt) return std::to_string(n.i);
  return rt::allTrim(rt::str(n));
}

bool numIs(const rt::Value& v, double n) { return v.isNumber() && v.asDouble() == n; }

rt::Value* kitSlot(int slot) {
  rt::Value* state = rt::findPublic(kit::kSysData);
  // Slots count from 1, so a list of exactly `slot` items still has it.
  if (!state || !state->isList() || state->list().size() < static_cast<size_t>(slot)) return nullptr;
  return &state->list().at(static_cast<size_t>(slot));
}

bool logSwitchOn() {
  const rt::Value* sw = kitSlot(kit::sysdata::kLogSwitch);
  return sw && sw->isTrue();
}

}  // namespace errorsys
