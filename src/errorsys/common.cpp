#include "errorsys/common.h"

namespace errorsys {

std::string numText(const rt::Number& n) {
  if (n.isInt) return std::to_string(n.i);
  return rt::allTrim(rt::str(n));
}

bool numIs(const rt::Value& v, double n) { return v.isNumber() && v.asDouble() == n; }

rt::Value* kitSlot(size_t slot) {
  rt::Value* state = rt::findPublic("_KIT_SYSDATA");
  if (!state || !state->isList() || state->list().size() < slot) return nullptr;
  return &state->list().at(slot);
}

bool logSwitchOn() {
  const rt::Value* sw = kitSlot(2);
  return sw && sw->isTrue();
}

rt::Value callPlatform(std::string_view name, std::initializer_list<rt::Value> args) {
  if (!rt::findProcedure(name)) return {};
  return rt::call(name, args);
}

}  // namespace errorsys
