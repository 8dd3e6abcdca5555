#include "rt/vars.h"

#include <deque>
#include <unordered_map>

#include "rt/internal.h"
#include "rt/text.h"

namespace rt {
namespace {

struct Private {
  std::string name;  // upper case
  Value value;
};

struct Variables {
  std::unordered_map<std::string, Value, CaseFreeHash, CaseFreeEq> publics;
  std::deque<Private> privates;  // innermost last; a deque keeps references in place
  FieldReader fieldReader = nullptr;
};

Variables& vars() {
  static Variables v;
  return v;
}

}  // namespace

namespace detail {
uint32_t privateTop() { return static_cast<uint32_t>(vars().privates.size()); }
void dropPrivates(uint32_t base) {
  auto& p = vars().privates;
  while (p.size() > base) p.pop_back();
}
void resetVariables() {
  Variables& v = vars();
  v.publics.clear();
  v.privates.clear();
  v.fieldReader = nullptr;
}
}  // namespace detail

Value& declarePublic(std::string_view name) {
  auto& pub = vars().publics;
  auto it = pub.find(name);
  if (it != pub.end()) return it->second;
  return pub.emplace(upper(name), Value(false)).first->second;
}

Value* findPublic(std::string_view name) {
  auto& pub = vars().publics;
  auto it = pub.find(name);
  return it == pub.end() ? nullptr : &it->second;
}

Value& declarePrivate(std::string_view name, Value v) {
  auto& p = vars().privates;
  p.push_back(Private{upper(name), std::move(v)});
  return p.back().value;
}

Value* findVariable(std::string_view name) {
  auto& p = vars().privates;
  for (auto it = p.rbegin(); it != p.rend(); ++it)
    if (iequals(it->name, name)) return &it->value;
  return findPublic(name);
}

void assign(std::string_view name, Value v) {
  if (Value* var = findVariable(name)) {
    *var = std::move(v);
    return;
  }
  declarePrivate(name, std::move(v));
}

bool readName(std::string_view name, Value& out) {
  if (FieldReader r = vars().fieldReader; r && r(name, out)) return true;
  if (const Value* var = findVariable(name)) {
    out = *var;
    return true;
  }
  return false;
}

void setFieldReader(FieldReader reader) { vars().fieldReader = reader; }

}  // namespace rt
