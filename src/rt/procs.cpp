#include "rt/procs.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unordered_map>

#include "rt/error.h"
#include "rt/internal.h"
#include "rt/io.h"
#include "rt/text.h"

namespace rt {
namespace detail {

size_t NameHash::operator()(std::string_view s) const noexcept {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    if (c >= 'a' && c <= 'z') c -= 32;
    h = (h ^ c) * 1099511628211ull;
  }
  return h;
}

bool NameEq::operator()(std::string_view a, std::string_view b) const noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

}  // namespace detail

namespace {

struct Module {
  std::string name;
  std::string initProc;
  size_t firstProc;
};

struct Registry {
  std::deque<Procedure> procs;  // a deque keeps names in place for frames
  std::unordered_map<std::string_view, size_t, detail::NameHash, detail::NameEq> index;
  std::vector<Module> modules;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::vector<Frame>& stack() {
  static std::vector<Frame> s = [] {
    std::vector<Frame> v;
    v.reserve(256);
    return v;
  }();
  return s;
}

void add(std::string_view name, ProcFn fn) {
  Registry& r = registry();
  if (r.modules.empty()) r.modules.push_back(Module{"", "", 0});
  std::string upperName = upper(name);
  auto it = r.index.find(upperName);
  if (it != r.index.end()) {  // a later module's procedure of the same name wins
    r.procs[it->second].fn = fn;
    return;
  }
  r.procs.push_back(Procedure{std::move(upperName), fn, static_cast<int>(r.modules.size() - 1)});
  r.index.emplace(r.procs.back().name, r.procs.size() - 1);
}

}  // namespace

// ---- Args -----------------------------------------------------------------

const Value& Args::operator[](int pos) const {
  static const Value nil;
  if (pos < 1 || pos > count()) return nil;
  return values_[pos - 1];
}

bool Args::isByRef(int pos) const {
  return pos >= 1 && pos <= static_cast<int>(refs_.size()) && refs_[pos - 1] != nullptr;
}

bool Args::setRef(int pos, Value v) {
  if (!isByRef(pos)) return false;
  *refs_[pos - 1] = std::move(v);
  return true;
}

namespace {
Value argError(int pos, std::string_view procName, const char* wanted) {
  ErrorObject e = makeError(kErrArg, 1000 + pos, std::string("Argument error: ") + wanted + " expected",
                            std::string(procName));
  return raise(std::move(e));
}
}  // namespace

std::string Args::text(int pos, std::string_view procName) const {
  const Value& v = (*this)[pos];
  if (v.isText()) return v.text();
  Value answer = argError(pos, procName, "text");
  return answer.textOrEmpty();
}

int64_t Args::integer(int pos, std::string_view procName) const {
  const Value& v = (*this)[pos];
  if (v.isNumber()) return v.asInt();
  Value answer = argError(pos, procName, "number");
  return answer.isNumber() ? answer.asInt() : 0;
}

double Args::number(int pos, std::string_view procName) const {
  const Value& v = (*this)[pos];
  if (v.isNumber()) return v.asDouble();
  Value answer = argError(pos, procName, "number");
  return answer.isNumber() ? answer.asDouble() : 0.0;
}

int64_t Args::intOr0(int pos) const {
  const Value& v = (*this)[pos];
  return v.isNumber() ? v.asInt() : 0;
}

// ---- Registry ---------------------------------------------------------------

void registerModule(std::string_view moduleName, std::initializer_list<ProcDef> procs,
                    std::string_view initProc) {
  Registry& r = registry();
  r.modules.push_back(Module{upper(moduleName), upper(initProc), r.procs.size()});
  for (const ProcDef& p : procs) add(p.name, p.fn);
}

void registerProcedure(std::string_view name, ProcFn fn) { add(name, fn); }

const Procedure* findProcedure(std::string_view name) {
  Registry& r = registry();
  auto it = r.index.find(name);
  return it == r.index.end() ? nullptr : &r.procs[it->second];
}

const Procedure* startProcedure() {
  Registry& r = registry();
  return r.procs.empty() ? nullptr : &r.procs.front();
}

void runInitProcedures(std::span<Value> args) {
  // Copy: an INIT procedure may register further modules.
  std::vector<std::string> inits;
  for (const Module& m : registry().modules)
    if (!m.initProc.empty()) inits.push_back(m.initProc);
  for (const std::string& name : inits) call(name, args);
}

// ---- Calls ------------------------------------------------------------------

FrameGuard::FrameGuard(std::string_view upperName) {
  stack().push_back(Frame{upperName, 0, detail::privateTop()});
}

FrameGuard::~FrameGuard() {
  detail::dropPrivates(stack().back().privateBase);
  stack().pop_back();
}

Value call(const Procedure& p, Args& args) {
  FrameGuard frame(p.name);
  return p.fn(args);
}

Value call(std::string_view name, std::span<Value> args, std::span<Value*> refs) {
  const Procedure* p = findProcedure(name);
  if (!p) return raise(makeError(kErrNoFunc, 1001, "Undefined function", std::string(name)));
  Args a(args, refs);
  return call(*p, a);
}

Value call(std::string_view name, std::initializer_list<Value> args) {
  constexpr size_t kInline = 8;
  if (args.size() <= kInline) {
    Value buf[kInline];
    size_t n = 0;
    for (const Value& v : args) buf[n++] = v;
    return call(name, std::span<Value>(buf, n));
  }
  std::vector<Value> buf(args);
  return call(name, std::span<Value>(buf));
}

Value callBlock(const Block& block, Args& args) {
  FrameGuard frame(block.frameName);
  return block.body(args);
}

Value callBlock(const Value& block, std::initializer_list<Value> args) {
  if (!block.isBlock()) return raise(makeError(kErrArg, 1004, "Argument error: block expected", "EVAL"));
  BlockPtr keep = block.blockPtr();  // the block outlives its own frame
  std::vector<Value> buf(args);
  Args a{std::span<Value>(buf)};
  return callBlock(*keep, a);
}

// ---- Call stack -------------------------------------------------------------

void setLine(int line) {
  if (!stack().empty()) stack().back().line = line;
}

int depth() { return static_cast<int>(stack().size()); }

std::string_view procName(int level) {
  const auto& s = stack();
  if (level < 0 || level >= static_cast<int>(s.size())) return {};
  return s[s.size() - 1 - level].name;
}

int procLine(int level) {
  const auto& s = stack();
  if (level < 0 || level >= static_cast<int>(s.size())) return 0;
  return s[s.size() - 1 - level].line;
}

const std::vector<Frame>& frames() { return stack(); }

// ---- Process end ------------------------------------------------------------

void exitProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

void quit(std::string_view consoleLine) {
  rt::consoleLine(consoleLine);
  throw QuitSignal{};
}

void resetRuntimeForTests() {
  Registry& r = registry();
  r.index.clear();
  r.procs.clear();
  r.modules.clear();
  stack().clear();
  detail::resetVariables();
  detail::resetErrors();
  setDecimalsSetting(2);
}

}  // namespace rt
