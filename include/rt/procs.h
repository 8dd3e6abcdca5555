// Procedures called by name, modules, and the call stack.
#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rt/value.h"

namespace rt {

// The arguments of one call. Positions count from 1, as the procedures'
// parameters do; a missing argument reads as NIL. A parameter passed by
// reference can be written back with setRef().
class Args {
 public:
  Args() = default;
  Args(std::span<Value> values, std::span<Value*> refs = {}) : values_(values), refs_(refs) {}

  int count() const { return static_cast<int>(values_.size()); }
  const Value& operator[](int pos) const;  // NIL when pos is beyond count()
  bool isByRef(int pos) const;
  // Writes the caller's variable when the parameter was passed by reference;
  // returns false (and writes nothing) otherwise.
  bool setRef(int pos, Value v);

  // Checked readers for C++ procedures: a wrong type or a missing argument
  // raises an argument error through the error hook (never undefined
  // behaviour); when the hook answers, its answer is converted as well as it
  // can be.
  std::string text(int pos, std::string_view procName) const;
  int64_t integer(int pos, std::string_view procName) const;
  double number(int pos, std::string_view procName) const;
  // Numbers read the number rule of thin wrappers: 0 when missing or not a number.
  int64_t intOr0(int pos) const;
  // Moves the argument out for a procedure that keeps it (a text stored
  // whole); the argument reads as NIL afterwards.
  Value take(int pos);

 private:
  std::span<Value> values_;
  std::span<Value*> refs_;
};

using ProcFn = Value (*)(Args&);

// One argument of a call written as a list, rt::call(name, {a, b}). An
// initializer list holds its elements as constants, so a list of Values
// could only be copied into the call; a CallArg is moved from instead, and a
// temporary (a text just joined) reaches the procedure without a copy.
class CallArg {
 public:
  template <class T>
    requires std::constructible_from<Value, T>
  CallArg(T&& v) : v_(std::forward<T>(v)) {}  // NOLINT: implicit on purpose
  Value take() const { return std::move(v_); }

 private:
  mutable Value v_;
};
using CallArgs = std::initializer_list<CallArg>;

struct ProcDef {
  const char* name;  // registered upper-cased
  ProcFn fn;
};
// The procedures one source file defines, as the table at its end lists
// them; a module is the tables of its files in order.
using ProcTable = std::span<const ProcDef>;

struct Procedure {
  std::string name;  // upper case
  ProcFn fn;
  int module;        // index of the module in registration order
};

// Registers a module's procedures in order. The first procedure of the first
// module becomes the start procedure. `initProc`, when not empty, names the
// module's INIT procedure (one of its own). A name that is registered
// already is refused: the process ends with a message on stderr and exit
// code 1, since two procedures of one name would leave one of them unseen.
void registerModule(std::string_view moduleName, std::initializer_list<ProcTable> tables,
                    std::string_view initProc = {});
void registerModule(std::string_view moduleName, std::initializer_list<ProcDef> procs,
                    std::string_view initProc = {});
// One more procedure for the latest module, refused as above when the name
// is taken.
void registerProcedure(std::string_view name, ProcFn fn);
// Tests stand in for a registered procedure: the name runs `fn` from now on
// (it is registered when new). Returns what the name ran before, or nullptr.
ProcFn standIn(std::string_view name, ProcFn fn);

// Case-free look-up; nullptr when no procedure has that name.
const Procedure* findProcedure(std::string_view name);
const Procedure* startProcedure();
// Every registered procedure, in registration order.
std::vector<const Procedure*> procedures();
// Runs the INIT procedures in module order, each with `args`.
void runInitProcedures(std::span<Value> args = {});

// Calls a registered procedure in a frame of its own. Calling a name that is
// not registered raises the "Undefined function" error.
Value call(std::string_view name, CallArgs args = {});
Value call(std::string_view name, std::span<Value> args, std::span<Value*> refs = {});
Value call(const Procedure& p, Args& args);
// Calls the procedure when one of that name is registered; NIL otherwise.
// For calls into a layer that a program may leave out.
Value callIfRegistered(std::string_view name, CallArgs args = {});
// Runs a block of code in a frame carrying the block's frame name.
Value callBlock(const Value& block, CallArgs args = {});
Value callBlock(const Block& block, Args& args);

// ---- Call stack ----------------------------------------------------------

struct Frame {
  std::string_view name;  // upper case, no parentheses; outlives the frame
  int line = 0;
  uint32_t privateBase = 0;  // privates of this frame start here (vars.cpp)
};

// A frame for the length of a C++ scope (the registry's calls use it too).
class FrameGuard {
 public:
  explicit FrameGuard(std::string_view upperName);
  ~FrameGuard();
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;
};

// The current source line of the innermost frame (the running procedure).
void setLine(int line);
int depth();
// Level 0 is the innermost frame, 1 its caller and so on; beyond the
// outermost level the name is empty and the line 0.
std::string_view procName(int level);
int procLine(int level);
const std::vector<Frame>& frames();

// ---- Process end ----------------------------------------------------------

// Ends the process at once with `code`, running no exit procedure. Every end
// of the program goes through here.
[[noreturn]] void exitProcess(int code);

// The "quit" of the object emulation: a console line, the running procedures
// unwind and the program ends with exit code 0 (main catches QuitSignal).
struct QuitSignal {};
[[noreturn]] void quit(std::string_view consoleLine);

// Tests start from a fresh process state: resetForTests() runs the reset of
// every layer that added one (the latest first), then drops every module,
// procedure, frame, variable, the hook, the evaluator's cache and the
// console. A layer
// adds its reset when it registers its module; adding one twice adds it once.
void addResetHook(void (*reset)());
void resetForTests();

}  // namespace rt
