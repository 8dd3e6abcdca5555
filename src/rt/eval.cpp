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

uint64_t word(const char* at) {
  uint64_t w;
  std::memcpy(&w, at, 8);
  return w;
}

// The two halves of a full product, folded: one multiply mixes two words.
uint64_t mix(uint64_t a, uint64_t b) {
  const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

// A text's hash, sixteen bytes to a multiply: evalCached() hashes its text
// at every call. The last two words are the text's last sixteen bytes
// (eight to sixteen: its first and last eight), which may overlap.
size_t textHash(std::string_view s) {
  constexpr uint64_t k0 = 0x9E3779B97F4A7C15ull, k1 = 0xD6E8FEB86659FD93ull;
  const char* const p = s.data();
  const size_t n = s.size();
  uint64_t seed = n * k0, a = 0, b = 0;
  if (n > 16) {
    for (size_t i = 0; i + 16 < n; i += 16) seed = mix(word(p + i) ^ k1, word(p + i + 8) ^ seed);
    a = word(p + n - 16);
    b = word(p + n - 8);
  } else if (n >= 8) {
    a = word(p);
    b = word(p + n - 8);
  } else {
    for (size_t i = 0; i < n; ++i) a |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  return mix(mix(a ^ k1, b ^ seed), k0);
}

// Equal texts, eight bytes at a time: the compare that follows a matching
// hash almost always finds them equal.
bool sameText(std::string_view x, std::string_view y) {
  const size_t n = x.size();
  if (n != y.size()) return false;
  if (n < 8) return std::memcmp(x.data(), y.data(), n) == 0;
  for (size_t i = 0; i + 8 < n; i += 8)
    if (word(x.data() + i) != word(y.data() + i)) return false;
  return word(x.data() + n - 8) == word(y.data() + n - 8);
}

// Programs by their text: open addressing over a power of two of slots,
// each with its text's hash, so that a look-up is one hash and, mostly, one
// compare of texts. At most kMax texts are kept; then it starts afresh.
//
// A program runs from its slot. A nested evaluation may start the cache
// afresh under one that runs: a program dropped while it runs is held
// until its last run ends.
class ProgramCache {
 public:
  static constexpr size_t kMax = 4096;

  const Program* find(std::string_view text, size_t hash) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.program) return nullptr;
      if (s.hash == hash && sameText(s.text, text)) return s.program.get();
    }
  }
  const Program* add(std::string_view text, size_t hash, std::unique_ptr<Program> p) {
    std::erase_if(held_, [](const std::unique_ptr<Program>& h) { return h->runs == 0; });
    if (used_ == kMax) clear();
    if (2 * (used_ + 1) > slots_.size()) grow();
    ++used_;
    return place(Slot{hash, std::string(text), std::move(p)});
  }
  void clear() {
    for (Slot& s : slots_)
      if (s.program && s.program->runs > 0) held_.push_back(std::move(s.program));
    slots_.clear();
    mask_ = 0;
    used_ = 0;
  }

 private:
  struct Slot {
    size_t hash = 0;
    std::string text;
    std::unique_ptr<Program> program;  // none: a free slot
  };
  const Program* place(Slot s) {
    size_t i = s.hash & mask_;
    while (slots_[i].program) i = (i + 1) & mask_;
    slots_[i] = std::move(s);
    return slots_[i].program.get();
  }
  void grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<size_t>(64, 2 * slots_.size())));
    mask_ = slots_.size() - 1;
    for (Slot& s : old)
      if (s.program) place(std::move(s));
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
  std::vector<std::unique_ptr<Program>> held_;
};

// Counts a run of a kept program, however it ends.
class Running {
 public:
  explicit Running(const Program& p) : p_(p) { ++p_.runs; }
  ~Running() { --p_.runs; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  const Program& p_;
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
  const Program* p = cache.find(text, hash);
  if (!p) {
    auto fresh = std::make_unique<Program>();
    if (!detail::compileInto(text, *fresh)) return syntaxError();
    p = cache.add(text, hash, std::move(fresh));
  }
  Running running(*p);
  return detail::runProgram(*p);
}

}  // namespace rt
