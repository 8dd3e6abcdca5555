/*
 * Keeps the table of named procedures and runs them, as well as code blocks. Registration fills
 * one process-wide registry, where calls by name find their function. A call first passes the
 * nesting check, then pushes a frame that also remembers the height of the private-variable stack;
 * a standard C++ exception that escapes the body becomes a run-time error before that frame goes.
 * The same frame stack answers queries about procedure names and lines.
 */
#include "rt/procs.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "rt/error.h"
#include "rt/internal.h"
#include "rt/io.h"
#include "rt/text.h"

namespace rt {
namespace {

struct Module {
  std::string name;
  std::string initProc;
  size_t firstProc;
};

struct Registry {
  // The index keys are views of the names stored here, so an entry must not be renamed or removed
  // while it is indexed.
  std::deque<Procedure> procs;  // a deque keeps names in place for frames
  std::unordered_map<std::string_view, size_t, CaseFreeHash, CaseFreeEq> index;
  std::vector<Module> modules;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Past the reserved 256 frames a push may move them all, so no reference to a frame may be kept
// across a call.
std::vector<Frame>& stack() {
  static std::vector<Frame> s = [] {
    std::vector<Frame> v;
    v.reserve(256);
    return v;
  }();
  return s;
}

[[noreturn]] void refuseTwice(const Procedure& first, std::string_view name) {
  const Registry& r = registry();
  std::fprintf(stderr, "Procedure %s is registered twice: by module %s and by module %s\n",
               upper(name).c_str(), r.modules[static_cast<size_t>(first.module)].name.c_str(),
               r.modules.back().name.c_str());
  exitProcess(1);
}

// Files the procedure under the module registered last; before any module, an unnamed one is made
// so that the module number stays valid.
void add(std::string_view name, ProcFn fn) {
  Registry& r = registry();
  if (r.modules.empty()) r.modules.push_back(Module{"", "", 0});
  std::string upperName = upper(name);
  if (auto it = r.index.find(upperName); it != r.index.end()) refuseTwice(r.procs[it->second], name);
  r.procs.push_back(Procedure{std::move(upperName), fn, static_cast<int>(r.modules.size() - 1)});
  r.index.emplace(r.procs.back().name, r.procs.size() - 1);
}

std::vector<void (*)()>& resetHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

}  // namespace

// ---- Args -----------------------------------------------------------------

const Value& Args::operator[](int pos) const {
  // Positions count from 1; an argument that was not passed reads as nil, so callers need no count
  // check.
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
// The position goes into the error's number, 1002 for the second argument. What raise() returns
// takes the argument's place, and the readers below fall back to empty text or 0 when it has the
// wrong type.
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

// Moves the value out and leaves nil, so a second take of the same position gives nil.
Value Args::take(int pos) {
  if (pos < 1 || pos > count()) return {};
  return std::exchange(values_[static_cast<size_t>(pos - 1)], Value());
}

// ---- Registry ---------------------------------------------------------------

void registerModule(std::string_view moduleName, std::initializer_list<ProcTable> tables,
                    std::string_view initProc) {
  Registry& r = registry();
  r.modules.push_back(Module{upper(moduleName), upper(initProc), r.procs.size()});
  for (ProcTable t : tables)
    for (const ProcDef& p : t) add(p.name, p.fn);
}

void registerModule(std::string_view moduleName, std::initializer_list<ProcDef> procs,
                    std::string_view initProc) {
  registerModule(moduleName, {ProcTable(procs.begin(), procs.size())}, initProc);
}

void registerProcedure(std::string_view name, ProcFn fn) { add(name, fn); }

// Swaps the function of a registered name and returns the old one, so that it can be put back; a
// new name is added and gives nullptr.
ProcFn standIn(std::string_view name, ProcFn fn) {
  Registry& r = registry();
  if (auto it = r.index.find(name); it != r.index.end()) return std::exchange(r.procs[it->second].fn, fn);
  add(name, fn);
  return nullptr;
}

// The pointer stays good while more procedures register, until resetForTests() empties the table.
const Procedure* findProcedure(std::string_view name) {
  Registry& r = registry();
  auto it = r.index.find(name);
  return it == r.index.end() ? nullptr : &r.procs[it->second];
}

const Procedure* startProcedure() {
  Registry& r = registry();
  return r.procs.empty() ? nullptr : &r.procs.front();
}

std::vector<const Procedure*> procedures() {
  std::vector<const Procedure*> all;
  for (const Procedure& p : registry().procs) all.push_back(&p);
  return all;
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
  // Only a view of the name is kept, so its owner must outlive the frame.
  stack().push_back(Frame{upperName, 0, detail::privateTop()});
}

FrameGuard::~FrameGuard() {
  // Privates made since the constructor go first, as their base is read from the frame that is
  // then popped; this also runs when an exception unwinds the call.
  detail::dropPrivates(stack().back().privateBase);
  stack().pop_back();
}

namespace {
// A C++ exception that reaches a call's boundary is a run-time error of the
// procedure it left, raised while its frame still stands, so that it is
// logged and shown like any other.
Value strayException(std::string_view procName) {
  // Must be called from a catch block, since the bare throw rethrows the exception in hand. The
  // general handler stands last, or it would take the two specific kinds.
  try {
    throw;
  } catch (const std::out_of_range&) {
    return raise(makeError(kErrBound, 1132, "Bound error: array access", std::string(procName)));
  } catch (const std::bad_alloc&) {
    return raise(makeError(kErrMemory, 1001, "Memory low", std::string(procName)));
  } catch (const std::exception& e) {
    return raise(makeError(kErrInternal, 1001, std::string("Internal error: ") + e.what(), std::string(procName)));
  }
}
}  // namespace

// ---- Nesting limit ------------------------------------------------------------
//
// Calls nest on the C++ stack (a call by address that calls itself never
// ends on its own), so both their depth and the stack they take are bounded:
// a call is refused when it would go deeper than kMaxNesting frames or leave
// less than kStackReserve of the process's stack, whichever comes first (a
// level costs far more stack in the sanitizer build). The error handler gets
// room beyond both, to log and show the error that reports it.
namespace {
constexpr int kMaxNesting = 1000;
constexpr int kHandlerFrames = 64;
constexpr uintptr_t kStackReserve = uintptr_t{1} << 20;

uintptr_t stackBudget() {
  static const uintptr_t budget = [] {
    rlimit r{};
    uintptr_t size = uintptr_t{64} << 20;
    if (getrlimit(RLIMIT_STACK, &r) == 0 && r.rlim_cur != RLIM_INFINITY && r.rlim_cur < size) size = r.rlim_cur;
    // A limit of 8 MB gives 7 MB and no limit gives 63 MB; from 2 MB down, half the size is used.
    return size > 2 * kStackReserve ? size - kStackReserve : size / 2;
  }();
  return budget;
}

int gFrameLimit = kMaxNesting;
uintptr_t gStackLimit = 0;  // bytes below the outermost call; 0 until first asked
uintptr_t gStackTop = 0;

// Relies on a stack that grows downwards: the use is the top minus this frame's address. The top
// is taken anew when no frame stands, and comparing the addresses first keeps the unsigned
// difference from wrapping.
bool nestedTooDeep() {
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (stack().empty()) gStackTop = here;
  if (gStackLimit == 0) gStackLimit = stackBudget();
  return static_cast<int>(stack().size()) >= gFrameLimit || (here < gStackTop && gStackTop - here > gStackLimit);
}

Value tooDeep(std::string_view procName) {
  // A raised limit means the handler itself has overrun its room; raising again would only nest
  // further, so the process ends.
  if (gFrameLimit != kMaxNesting) {
    std::fprintf(stderr, "Calls nested too deeply while the error handler runs: %.*s\n",
                 static_cast<int>(procName.size()), procName.data());
    exitProcess(1);
  }
  // Lends the handler 64 more frames, 1064 in all, and half of the reserve; the destructor takes
  // both back even when raise() leaves by an exception.
  struct Room {
    Room() {
      gFrameLimit = kMaxNesting + kHandlerFrames;
      gStackLimit = stackBudget() + kStackReserve / 2;
    }
    ~Room() {
      gFrameLimit = kMaxNesting;
      gStackLimit = stackBudget();
    }
  } room;
  return raise(makeError(kErrNesting, 1001, "Calls nested too deeply", std::string(procName)));
}
}  // namespace

// The check comes before the frame, so a refused call leaves none. The guard stands outside the
// try block, so the frame is still there while the error is raised; what does not derive from
// std::exception passes through and still pops it.
Value call(const Procedure& p, Args& args) {
  if (nestedTooDeep()) return tooDeep(p.name);
  FrameGuard frame(p.name);
  try {
    return p.fn(args);
  } catch (const std::exception&) {
    return strayException(p.name);
  }
}

Value call(std::string_view name, std::span<Value> args, std::span<Value*> refs) {
  const Procedure* p = findProcedure(name);
  if (!p) return raise(makeError(kErrNoFunc, 1001, "Undefined function", std::string(name)));
  Args a(args, refs);
  return call(*p, a);
}

namespace {
// The arguments moved into a buffer of the call's own.
template <class Fn>
Value withArgs(CallArgs args, Fn fn) {
  // Up to 8 arguments need no heap allocation for the buffer. It ends with this call, so fn must
  // not keep the span.
  constexpr size_t kInline = 8;
  if (args.size() <= kInline) {
    Value buf[kInline];
    size_t n = 0;
    for (const CallArg& a : args) buf[n++] = a.take();
    return fn(std::span<Value>(buf, n));
  }
  std::vector<Value> buf;
  buf.reserve(args.size());
  for (const CallArg& a : args) buf.push_back(a.take());
  return fn(std::span<Value>(buf));
}
}  // namespace

Value call(std::string_view name, CallArgs args) {
  return withArgs(args, [name](std::span<Value> a) { return call(name, a); });
}

Value callIfRegistered(std::string_view name, CallArgs args) {
  return findProcedure(name) ? call(name, args) : Value();
}

Value callBlock(const Block& block, Args& args) {
  if (nestedTooDeep()) return tooDeep(block.frameName);
  FrameGuard frame(block.frameName);
  try {
    return block.body(args);
  } catch (const std::exception&) {
    return strayException(block.frameName);
  }
}

Value callBlock(const Value& block, CallArgs args) {
  if (!block.isBlock()) return raise(makeError(kErrArg, 1004, "Argument error: block expected", "EVAL"));
  BlockPtr keep = block.blockPtr();  // the block outlives its own frame
  return withArgs(args, [&keep](std::span<Value> buf) {
    Args a{buf};
    return callBlock(*keep, a);
  });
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
  // _Exit() runs no destructors or exit handlers and need not flush, so buffered output is written
  // out first.
  std::fflush(nullptr);
  std::_Exit(code);
}

void quit(std::string_view consoleLine) {
  rt::consoleLine(consoleLine);
  // Leaving by an exception lets each FrameGuard on the way release its privates.
  throw QuitSignal{};
}

void addResetHook(void (*reset)()) {
  std::vector<void (*)()>& hooks = resetHooks();
  // A hook added twice runs once per reset; the list itself is not cleared by a reset and serves
  // the next one too.
  if (std::find(hooks.begin(), hooks.end(), reset) == hooks.end()) hooks.push_back(reset);
}

void resetForTests() {
  const std::vector<void (*)()>& hooks = resetHooks();
  // The hook added last runs first, while registry and frames still stand.
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  Registry& r = registry();
  r.index.clear();
  r.procs.clear();
  r.modules.clear();
  stack().clear();
  detail::resetVariables();
  detail::resetErrors();
  detail::resetEvaluator();
  setDecimalsSetting(2);
  setConsole(nullptr);
}

}  // namespace rt
