#include "zqlib/objects/chains.h"

#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "rt/rt.h"
#include "zqlib/core/match.h"
#include "zqlib/objects/lookup.h"

namespace zqlib::objects {
namespace {

// The records of a class chain: the class of that id, then each parent
// found by name, in passes over the classes in table order. A class that
// comes round again ends the chain; a class that is gone leaves it empty.
std::vector<const rt::List*> chainRecords(const Tables& t, const rt::Value& classId) {
  std::vector<const rt::List*> chain;
  rt::Value sought;
  for (const rt::Value& rec : t.classes->items()) {
    const rt::List* r = t.check(rec, Class::kFields, Class::kTable);
    if (!r) return chain;
    if (sameNumber(field(*r, 1), t.server) && sameNumber(field(*r, Class::kId), classId)) {
      chain.push_back(r);
      sought = field(*r, Class::kParent);
      break;
    }
  }
  if (chain.empty()) return chain;
  while (!blank(sought)) {
    bool added = false;
    for (const rt::Value& rec : t.classes->items()) {
      const rt::List* r = t.check(rec, Class::kFields, Class::kTable);
      if (!r) return chain;
      if (!sameNumber(field(*r, 1), t.server) || !trimmedNameEquals(field(*r, Class::kName), sought.textOrEmpty())) continue;
      for (const rt::List* seen : chain)
        if (seen == r) return chain;
      chain.push_back(r);
      sought = field(*r, Class::kParent);
      added = true;
    }
    if (!added) {
      rt::consoleLine(" Error Mother Class not found ! ");
      rt::quit(" Mother Class Name :- " + sought.textOrEmpty());
    }
  }
  return chain;
}

std::vector<ResolvedLevel> resolve(const Tables& t, const rt::Value& classId) {
  std::vector<ResolvedLevel> levels;
  for (const rt::List* r : chainRecords(t, classId)) {
    ResolvedLevel l;
    if (const rt::Value& a = field(*r, Class::kAttributeAddress); !blank(a)) {
      l.attributes = true;
      l.area = attributeArea(t, a.text());
    }
    if (const rt::Value& m = field(*r, Class::kMethodAddress); !blank(m)) {
      l.methods = true;
      l.methodAddress = m;
      eachMethodName(t, m.text(), [&l](const rt::Value& n) { l.methodNames.push_back(n); });
    }
    levels.push_back(std::move(l));
  }
  return levels;
}

// Chains are kept per server and class id, both whole numbers.
struct Key {
  int64_t server, classId;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  // Unsigned: the ids come from the tables and may be any whole number.
  size_t operator()(const Key& k) const noexcept {
    return std::hash<uint64_t>()(static_cast<uint64_t>(k.server) * 1000003u + static_cast<uint64_t>(k.classId));
  }
};

bool whole(const rt::Value& v, int64_t& out) {
  if (!v.isNumber()) return false;
  const double d = v.asDouble();
  if (!v.isInteger() && (d != std::trunc(d) || std::fabs(d) > 9e15)) return false;
  out = v.asInt();
  return true;
}

using Chain = std::shared_ptr<const std::vector<ResolvedLevel>>;

struct Cache {
  std::unordered_map<Key, Chain, KeyHash> chains;
  // The tables the chains were resolved in, held so that none of them can
  // be freed and another list take its place unseen.
  std::array<rt::ListPtr, 7> tables;
  uint64_t stamp = 0;
  bool watching = false;  // every table and its records are in the watch
};
Cache& cache() {
  static Cache c;
  return c;
}
rt::Watch& watch() {
  static rt::Watch w;
  return w;
}

std::array<rt::ListPtr, 7> tablesOf(const Tables& t) {
  return {t.classes, t.atoms, t.shells, t.subshells, t.circuits, t.branches, t.resistances};
}

void watchAll(const std::array<rt::ListPtr, 7>& tables) {
  for (const rt::ListPtr& t : tables) {
    watch().add(*t);
    for (const rt::Value& rec : t->items())
      if (rec.isList()) watch().add(rec.list());
  }
}

void forget() { cache() = Cache{}; }

}  // namespace

Chain resolvedChain(const Tables& t, const rt::Value& classId) {
  Cache& c = cache();
  static const bool hooked = (rt::addResetHook(&forget), true);
  (void)hooked;
  if (c.stamp != watch().count() || c.tables != tablesOf(t)) {
    c.chains.clear();
    c.tables = tablesOf(t);
    c.watching = false;
  }
  Key key{};
  const bool keyable = whole(t.server, key.server) && whole(classId, key.classId);
  if (keyable)
    if (auto it = c.chains.find(key); it != c.chains.end()) return it->second;
  const bool damagedBefore = t.damaged;
  t.damaged = false;
  Chain chain = std::make_shared<const std::vector<ResolvedLevel>>(resolve(t, classId));
  // A chain met with a damaged record is not kept: every look-up reports it.
  const bool keep = keyable && !t.damaged;
  t.damaged = t.damaged || damagedBefore;
  if (!keep) return chain;
  if (!c.watching) {
    watchAll(c.tables);
    c.watching = true;
  }
  c.stamp = watch().count();
  c.chains.emplace(key, chain);
  return chain;
}

}  // namespace zqlib::objects
