#include "rt/vars.h"

#include <deque>
#include <unordered_map>

#include "rt/internal.h"
#include "rt/text.h"

namespace rt {
namespace {

// Everything of one name: its public, and the innermost of its privates,
// which hides the public and the older privates of that name.
struct Entry {
  Value pub;
  bool isPublic = false;
  int64_t innermost = -1;  // a position in the private stack, or -1
};
using Names = std::unordered_map<std::string, Entry, CaseFreeHash, CaseFreeEq>;

struct Private {
  Value value;
  Names::value_type* name;  // map nodes stay in place while the map grows
  int64_t hides;            // the private of the same name it hides, or -1
};

struct Variables {
  Names names;
  std::deque<Private> privates;  // innermost last; a deque keeps references in place
  FieldReader fieldReader = nullptr;
};

Variables& vars() {
  static Variables v;
  return v;
}

Names::value_type& entryOf(std::string_view name) {
  Names& n = vars().names;
  auto it = n.find(name);
  if (it == n.end()) it = n.emplace(upper(name), Entry{}).first;
  return *it;
}

}  // namespace

namespace detail {
uint32_t privateTop() { return static_cast<uint32_t>(vars().privates.size()); }
void dropPrivates(uint32_t base) {
  Variables& v = vars();
  if (v.privates.size() <= base) return;  // most frames declare none: kept names stay good
  while (v.privates.size() > base) {
    Private& p = v.privates.back();
    Entry& e = p.name->second;
    e.innermost = p.hides;
    if (e.innermost < 0 && !e.isPublic) v.names.erase(v.names.find(std::string_view(p.name->first)));
    v.privates.pop_back();
  }
  ++namesVersion;
}
void resetVariables() {
  Variables& v = vars();
  v.privates.clear();
  v.names.clear();
  v.fieldReader = nullptr;
  ++namesVersion;
}

void KeptName::resolve(std::string_view name, Value& field) {
  var_ = findVariable(name);
  FieldReader r = vars().fieldReader;
  isField_ = r && r(name, field);
  version_ = namesVersion;
  inPlace_ = var_ && !isField_ ? version_ : 0;
}

const Value* KeptName::read(std::string_view name, Value& field) {
  if (version_ != namesVersion) {
    resolve(name, field);
    return isField_ ? &field : var_;
  }
  if (isField_ && vars().fieldReader(name, field)) return &field;
  return var_;
}
}  // namespace detail

Value& declarePublic(std::string_view name) {
  Entry& e = entryOf(name).second;
  if (!e.isPublic) {
    e.isPublic = true;
    e.pub = Value(false);
    ++detail::namesVersion;
  }
  return e.pub;
}

Value* findPublic(std::string_view name) {
  Names& n = vars().names;
  auto it = n.find(name);
  return it != n.end() && it->second.isPublic ? &it->second.pub : nullptr;
}

Value& declarePrivate(std::string_view name, Value v) {
  Names::value_type& entry = entryOf(name);
  auto& p = vars().privates;
  p.push_back(Private{std::move(v), &entry, entry.second.innermost});
  entry.second.innermost = static_cast<int64_t>(p.size()) - 1;
  ++detail::namesVersion;
  return p.back().value;
}

Value* findVariable(std::string_view name) {
  Variables& v = vars();
  auto it = v.names.find(name);
  if (it == v.names.end()) return nullptr;
  Entry& e = it->second;
  if (e.innermost >= 0) return &v.privates[static_cast<size_t>(e.innermost)].value;
  return e.isPublic ? &e.pub : nullptr;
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

void setFieldReader(FieldReader reader) {
  vars().fieldReader = reader;
  ++detail::namesVersion;
}

void fieldsChanged() { ++detail::namesVersion; }

}  // namespace rt
