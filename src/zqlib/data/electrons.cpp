// The index over ZQ_VARS. Each electron carries a sequence number, given in
// table order and never reused, so positions follow from the sorted list of
// sequence numbers of the table (seqAt) by binary search; each area keeps
// its electrons' sequence numbers in order. A removal shifts seqAt as it
// shifts the table, and nothing else.
#include "zqlib/data/electrons.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "zqlib/data/records.h"

namespace zqlib::data::electrons {

bool sameId(const rt::Value& a, const rt::Value& b) { return sameNumber(a, b) || (a.isNil() && b.isNil()); }

namespace {

// What an id compares as: NIL (unset), a whole number, another number
// (its bits), or nothing at all. The server of an area of every server is
// kAny.
enum Tag : uint8_t { kUnset, kWhole, kFraction, kNever, kAny };

void canonical(const rt::Value& v, bool nilIsUnset, uint8_t& tag, int64_t& out) {
  out = 0;
  if (v.isNil()) {
    tag = nilIsUnset ? kUnset : kNever;
    return;
  }
  if (!v.isNumber()) {
    tag = kNever;
    return;
  }
  const rt::Number& n = v.number();
  if (n.isInt) {
    tag = kWhole;
    out = n.i;
    return;
  }
  const double d = n.d;
  if (std::isnan(d)) {
    tag = kNever;
  } else if (d == std::trunc(d) && std::fabs(d) < 9.2e18) {
    tag = kWhole;
    out = static_cast<int64_t>(d);
  } else {
    tag = kFraction;
    out = std::bit_cast<int64_t>(d);
  }
}

Area::Key keyOf(const rt::Value* server, const rt::Value& atom, const rt::Value& shell,
                const rt::Value& subshell) {
  Area::Key k{};
  if (server) {
    canonical(*server, false, k.tag[0], k.v[0]);
  } else {
    k.tag[0] = kAny;
  }
  canonical(atom, true, k.tag[1], k.v[1]);
  canonical(shell, true, k.tag[2], k.v[2]);
  canonical(subshell, true, k.tag[3], k.v[3]);
  return k;
}

bool matchable(const Area::Key& k) {
  return std::none_of(std::begin(k.tag), std::end(k.tag), [](uint8_t t) { return t == kNever; });
}

struct KeyHash {
  size_t operator()(const Area::Key& k) const noexcept {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < 4; ++i) {
      h ^= (static_cast<uint64_t>(k.v[i]) + k.tag[i]) * 0xff51afd7ed558ccdull;
      h = (h << 27 | h >> 37) * 0xc4ceb9fe1a85ec53ull;
    }
    return static_cast<size_t>(h);
  }
};

using Bucket = std::vector<uint64_t>;  // sequence numbers, ascending

// The index. `table` is the ZQ_VARS list it describes; it is trusted while
// the watch's count is `stamp`. A record that stands at two positions
// (`aliased`) changes both when one is written, so a write of its area
// fields leaves the index untrusted.
struct Index {
  std::weak_ptr<rt::List> table;
  uint64_t stamp = 0;
  bool trusted = false;
  bool aliased = false;
  std::vector<uint64_t> seqAt;  // of position p at p - 1
  uint64_t nextSeq = 1;
  // Areas of one server, and areas of every server (server tag kAny).
  std::unordered_map<Area::Key, Bucket, KeyHash> areas;
};

Index& index() {
  static Index ix;
  return ix;
}
rt::Watch& watch() {
  static rt::Watch w;
  return w;
}

void restamp(Index& ix) { ix.stamp = watch().count(); }

// The two areas a record belongs to: of its server, and of every server.
void keysOf(const rt::List& rec, Area::Key& own, Area::Key& every) {
  const std::vector<rt::Value>& f = rec.items();
  own = keyOf(&f[0], f[1], f[2], f[3]);
  every = own;
  every.tag[0] = kAny;
  every.v[0] = 0;
}

void insertSeq(Index& ix, const Area::Key& k, uint64_t seq) {
  if (!matchable(k)) return;
  Bucket& b = ix.areas[k];
  if (b.empty() || b.back() < seq)
    b.push_back(seq);
  else
    b.insert(std::lower_bound(b.begin(), b.end(), seq), seq);
}

void eraseSeq(Index& ix, const Area::Key& k, uint64_t seq) {
  auto it = ix.areas.find(k);
  if (it == ix.areas.end()) return;
  Bucket& b = it->second;
  if (!b.empty() && b.back() == seq) {
    b.pop_back();
  } else if (auto at = std::lower_bound(b.begin(), b.end(), seq); at != b.end() && *at == seq) {
    b.erase(at);
  }
  if (b.empty()) ix.areas.erase(it);
}

void add(Index& ix, uint64_t seq, const rt::List& rec) {
  Area::Key own, every;
  keysOf(rec, own, every);
  insertSeq(ix, own, seq);
  insertSeq(ix, every, seq);
}

void drop(Index& ix, uint64_t seq, const rt::List& rec) {
  Area::Key own, every;
  keysOf(rec, own, every);
  eraseSeq(ix, own, seq);
  eraseSeq(ix, every, seq);
}

// A record the index can file: a list of all the fields of an electron.
const rt::List* fileable(const rt::Value& rec) {
  return rec.isList() && rec.list().size() >= Electron::kFields ? &rec.list() : nullptr;
}

// Returns whether the table holds records that are not electrons.
bool rebuild(Index& ix, const rt::ListPtr& table) {
  ix = Index{};
  ix.table = table;
  const std::vector<rt::Value>& recs = std::as_const(*table).items();
  watch().add(*table);
  ix.seqAt.resize(recs.size());
  std::unordered_set<const rt::List*> seen;
  seen.reserve(recs.size());
  bool damaged = false;
  for (size_t i = 0; i < recs.size(); ++i) {
    const uint64_t seq = i + 1;
    ix.seqAt[i] = seq;
    if (recs[i].isList()) {
      watch().add(recs[i].list());
      if (!seen.insert(&recs[i].list()).second) ix.aliased = true;
    }
    if (const rt::List* r = fileable(recs[i]))
      add(ix, seq, *r);
    else
      damaged = true;
  }
  ix.nextSeq = recs.size() + 1;
  ix.trusted = true;
  restamp(ix);
  return damaged;
}

bool current(const Index& ix, const rt::List& table) {
  return ix.trusted && watch().count() == ix.stamp && ix.table.lock().get() == &table;
}

// The index, up to date with ZQ_VARS as it stands, and the table. A table
// with records that are not electrons raises the bound error once per
// rebuild, as the first scan to meet them would; such records belong to no
// area.
struct Fresh {
  Index& ix;
  rt::List& table;
};
Fresh fresh() {
  Index& ix = index();
  rt::List* t = &table(pub::kVars);
  if (current(ix, *t)) return {ix, *t};
  if (rebuild(ix, publicVar(pub::kVars).listPtr())) {
    raiseDamaged(pub::kVars);
    t = &table(pub::kVars);  // the hook may have changed anything
    if (!current(ix, *t)) rebuild(ix, publicVar(pub::kVars).listPtr());
  }
  return {ix, *t};
}

rt::List& vars() { return table(pub::kVars); }

size_t positionOf(const Index& ix, uint64_t seq, size_t from = 0) {
  auto it = std::lower_bound(ix.seqAt.begin() + static_cast<ptrdiff_t>(from), ix.seqAt.end(), seq);
  return static_cast<size_t>(it - ix.seqAt.begin()) + 1;
}

const Bucket* bucketOf(const Index& ix, const Area::Key& k) {
  auto it = ix.areas.find(k);
  return it == ix.areas.end() ? nullptr : &it->second;
}

}  // namespace

Area Area::of(const rt::Value& server, const AreaIds& ids) {
  return Area(keyOf(&server, ids.atom, ids.shell, ids.subshell));
}
Area Area::ofEveryServer(const AreaIds& ids) { return Area(keyOf(nullptr, ids.atom, ids.shell, ids.subshell)); }

size_t Area::count() const {
  const Bucket* b = bucketOf(fresh().ix, key_);
  return b ? b->size() : 0;
}

size_t Area::position(size_t k) const {
  const Index& ix = fresh().ix;
  const Bucket* b = bucketOf(ix, key_);
  if (!b || k < 1 || k > b->size()) return 0;
  return positionOf(ix, (*b)[k - 1]);
}

std::vector<size_t> Area::positions() const {
  const Index& ix = fresh().ix;
  std::vector<size_t> out;
  const Bucket* b = bucketOf(ix, key_);
  if (!b) return out;
  out.reserve(b->size());
  size_t from = 0;
  for (uint64_t seq : *b) {
    const size_t p = positionOf(ix, seq, from);
    out.push_back(p);
    from = p;  // positions ascend with the sequence numbers
  }
  return out;
}

size_t count() { return vars().size(); }

const rt::Value& at(size_t position) { return std::as_const(vars()).at(position); }

size_t append(rt::Value record) {
  auto [ix, t] = fresh();
  const rt::List* r = fileable(record);
  if (!r) {
    raiseDamaged(pub::kVars);
    return 0;
  }
  if (watch().watches(*r)) ix.aliased = true;  // it may stand in the table already
  watch().add(*r);
  const uint64_t seq = ix.nextSeq++;
  add(ix, seq, *r);
  ix.seqAt.push_back(seq);
  t.push(std::move(record));
  restamp(ix);
  return t.size();
}

namespace {

// Runs `write` on the record at `position`, re-filing it when it `moves`
// (its server or area ids change).
template <class Write>
void rewrite(size_t position, bool moves, Write&& write) {
  auto [ix, t] = fresh();
  const rt::Value& rec = std::as_const(t).at(position);
  const rt::List* r = checkRecord(rec, Electron::kFields, Electron::kTable);
  if (!r) return;
  const uint64_t seq = ix.seqAt[position - 1];
  if (moves) drop(ix, seq, *r);
  write(*rec.listPtr());
  if (moves) add(ix, seq, *r);
  restamp(ix);
  if (moves && ix.aliased) ix.trusted = false;
}

}  // namespace

void set(size_t position, int field, rt::Value v) {
  const bool moves = field >= Electron::kServer && field <= Electron::kSubshellId;
  rewrite(position, moves, [&](rt::List& r) { r.set(static_cast<size_t>(field), std::move(v)); });
}

void setArea(size_t position, const AreaIds& ids) {
  rewrite(position, true, [&](rt::List& r) {
    r.set(Electron::kAtomId, ids.atom);
    r.set(Electron::kShellId, ids.shell);
    r.set(Electron::kSubshellId, ids.subshell);
  });
}

void erase(size_t position) {
  auto [ix, t] = fresh();
  if (const rt::List* r = fileable(std::as_const(t).at(position))) drop(ix, ix.seqAt[position - 1], *r);
  t.erase(position);
  ix.seqAt.erase(ix.seqAt.begin() + static_cast<ptrdiff_t>(position - 1));
  restamp(ix);
}

void eraseAll(const std::vector<size_t>& positions) {
  if (positions.empty()) return;
  auto [ix, t] = fresh();
  // The sequence numbers leaving each area, ascending as the positions are.
  std::unordered_map<Area::Key, Bucket, KeyHash> leaving;
  for (size_t p : positions) {
    const rt::List* r = fileable(std::as_const(t).at(p));
    if (!r) continue;
    Area::Key own, every;
    keysOf(*r, own, every);
    for (const Area::Key& k : {own, every})
      if (matchable(k)) leaving[k].push_back(ix.seqAt[p - 1]);
  }
  for (const auto& area : leaving) {
    const Bucket& gone = area.second;  // not a binding: clang before 16 cannot capture one
    auto it = ix.areas.find(area.first);
    if (it == ix.areas.end()) continue;
    size_t j = 0;
    std::erase_if(it->second, [&](uint64_t seq) {
      while (j < gone.size() && gone[j] < seq) ++j;
      return j < gone.size() && gone[j] == seq;
    });
    if (it->second.empty()) ix.areas.erase(it);
  }
  std::vector<rt::Value>& recs = t.edit();
  size_t kept = 0, j = 0;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (j < positions.size() && positions[j] == i + 1) {
      ++j;
      continue;
    }
    if (kept != i) {
      recs[kept] = std::move(recs[i]);
      ix.seqAt[kept] = ix.seqAt[i];
    }
    ++kept;
  }
  recs.erase(recs.begin() + static_cast<ptrdiff_t>(kept), recs.end());
  ix.seqAt.resize(kept);
  restamp(ix);
}

}  // namespace zqlib::data::electrons
