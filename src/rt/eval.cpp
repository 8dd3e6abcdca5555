// The run-time evaluator's entry points, and the programs it keeps: one per
// text for evalCached(), and one per nesting level for eval().
#include "rt/eval.h"

#include <memory>
#include <string>
#include <unordered_map>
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

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

std::unordered_map<std::string, std::shared_ptr<const Program>, TextHash, std::equal_to<>> cache;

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
  constexpr size_t kMaxCached = 4096;
  std::shared_ptr<const Program> p;  // held: a nested evaluation may empty the cache
  if (auto it = cache.find(text); it != cache.end()) {
    p = it->second;
  } else {
    auto fresh = std::make_shared<Program>();
    if (!detail::compileInto(text, *fresh)) return syntaxError();
    if (cache.size() >= kMaxCached) cache.clear();
    p = cache.emplace(std::string(text), std::move(fresh)).first->second;
  }
  return detail::runProgram(*p);
}

}  // namespace rt
