// The run-time evaluator's entry points, and the programs it keeps: one per
// text for evalCached(), and one per nesting level for eval().
#include "rt/eval.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rt/error.h"
#include "rt/program.h"

namespace rt {

using detail::Program;

namespace {

constexpr int kSubSyntax = 1449;

Value syntaxError() {
  ErrorObject e = makeError(kErrSyntax, kSubSyntax, "Syntax error", "&");
  e.severity = Value::integer(2);
  e.subsystem = "BASE";
  e.canDefault = false;
  return raise(std::move(e));
}

// Programs for eval(): one per nesting level, reused from call to call.
class ScratchProgram {
 public:
  ScratchProgram() {
    if (depth() == pool().size()) pool().push_back(std::make_unique<Program>());
    p_ = pool()[depth()++].get();
  }
  ~ScratchProgram() { --depth(); }
  ScratchProgram(const ScratchProgram&) = delete;
  ScratchProgram& operator=(const ScratchProgram&) = delete;
  Program& operator*() { return *p_; }

 private:
  static std::vector<std::unique_ptr<Program>>& pool() {
    static std::vector<std::unique_ptr<Program>> v;
    return v;
  }
  static size_t& depth() {
    static size_t d = 0;
    return d;
  }
  Program* p_;
};

// A text's hash, eight bytes at a time: evalCached() hashes its text at
// every call. The last word is the text's last eight bytes, which may
// overlap the words before.
size_t textHash(std::string_view s) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  auto word = [&s](size_t at) {
    uint64_t w;
    std::memcpy(&w, s.data() + at, 8);
    return w;
  };
  uint64_t h = s.size() * kMul, last = 0;
  if (s.size() >= 8) {
    for (size_t i = 0; i + 8 < s.size(); i += 8) {
      h = (h ^ word(i)) * kMul;
      h ^= h >> 32;
    }
    last = word(s.size() - 8);
  } else {
    for (size_t i = 0; i < s.size(); ++i) last |= uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
  }
  h = (h ^ last) * kMul;
  return h ^ (h >> 29);
}

// Programs by their text: open addressing over a power of two of slots,
// each with its text's hash, so that a look-up is one hash and, mostly, one
// compare of texts. At most kMax texts are kept; then it starts afresh.
class ProgramCache {
 public:
  using Kept = std::shared_ptr<const Program>;  // shared: a nested evaluation may empty the cache
  static constexpr size_t kMax = 4096;

  const Kept* find(std::string_view text, size_t hash) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = hash & mask();; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (!s.program) return nullptr;
      if (s.hash == hash && s.text == text) return &s.program;
    }
  }
  const Kept& add(std::string_view text, size_t hash, Kept p) {
    if (used_ == kMax) clear();
    if (2 * (used_ + 1) > slots_.size()) grow();
    ++used_;
    return place(Slot{hash, std::string(text), std::move(p)});
  }
  void clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  struct Slot {
    size_t hash = 0;
    std::string text;
    Kept program;  // none: a free slot
  };
  size_t mask() const { return slots_.size() - 1; }
  const Kept& place(Slot s) {
    size_t i = s.hash & mask();
    while (slots_[i].program) i = (i + 1) & mask();
    slots_[i] = std::move(s);
    return slots_[i].program;
  }
  void grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<size_t>(64, 2 * slots_.size())));
    for (Slot& s : old)
      if (s.program) place(std::move(s));
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

ProgramCache cache;

}  // namespace

Value Compiled::run() const { return p_ ? detail::runProgram(*p_) : Value(); }

Compiled compile(std::string_view text) {
  auto p = std::make_shared<Program>();
  if (!detail::compileInto(text, *p)) {
    syntaxError();
    return Compiled();
  }
  return Compiled(std::move(p));
}

bool compiles(std::string_view text) {
  ScratchProgram p;
  return detail::compileInto(text, *p);
}

Value eval(std::string_view text) {
  ScratchProgram p;
  if (!detail::compileInto(text, *p)) return syntaxError();
  return detail::runProgram(*p);
}

namespace detail {
void resetEvaluator() { cache.clear(); }
}  // namespace detail

Value evalCached(std::string_view text) {
  const size_t hash = textHash(text);
  ProgramCache::Kept p;
  if (const ProgramCache::Kept* kept = cache.find(text, hash)) {
    p = *kept;
  } else {
    auto fresh = std::make_shared<Program>();
    if (!detail::compileInto(text, *fresh)) return syntaxError();
    p = cache.add(text, hash, std::move(fresh));
  }
  return detail::runProgram(*p);
}

}  // namespace rt
