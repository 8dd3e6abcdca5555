// The runner: a program's nodes in one loop over a small value stack, so a
// text of any length runs without recursion.
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rt/error.h"
#include "rt/procs.h"
#include "rt/program.h"

namespace rt::detail {
namespace {

constexpr int kSubOperand = 1002;
constexpr int kSubNoVar = 1003;
constexpr int kSubZeroDiv = 1005;

// Position i of the stack is at[i]: a variable or constant read in place,
// which operators only inspect, or own[i], a value of the stack's own. A
// call, or the error hook, may change any variable, so before either runs
// every position below takes its own copy and keeps the value it was read
// with.
//
// Each nesting level of runs keeps its stack from run to run, its
// positions holding numbers between runs, so that a run makes none and an
// operator's number goes into a number in place.
struct Level {
  std::vector<Value> own;
  std::vector<const Value*> at;
  std::vector<Value*> refs;  // the variables of arguments passed by reference
};
std::vector<std::unique_ptr<Level>> levels;
size_t running = 0;

class Stack {
 public:
  explicit Stack(const Program& p) : size_(p.maxStack) {
    if (running == levels.size()) levels.push_back(std::make_unique<Level>());
    Level& l = *levels[running++];
    if (l.own.size() < size_) {
      l.own.resize(size_, Value(Number()));
      l.at.resize(size_);
      l.refs.resize(size_);
    }
    own = l.own.data();
    at = l.at.data();
    refs = l.refs.data();
    if (p.hasRefs) std::fill_n(refs, size_, nullptr);
  }
  ~Stack() {
    for (Value *v = own, *end = own + size_; v != end; ++v)
      if (!v->isNumber()) [[unlikely]]
        *v = Number();
    --running;
  }
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  Value* own;
  const Value** at;
  Value** refs;

 private:
  const size_t size_;
};

void ownBelow(Value* own, const Value** at, size_t top) {
  for (size_t i = 0; i < top; ++i)
    if (at[i] != &own[i]) {
      own[i] = *at[i];
      at[i] = &own[i];
    }
}

// Position i takes the hook's answer to the error.
[[gnu::cold, gnu::noinline]] void raiseAt(Value* own, const Value** at, size_t i, int genCode, int subCode,
                                          const char* description, std::string_view operation) {
  ownBelow(own, at, i);
  own[i] = raise(makeError(genCode, subCode, description, std::string(operation)));
  at[i] = &own[i];
}

// The loop's rarer work is done out of line, below, so that the loop keeps
// its own values in registers.

// What a name reads now, when it is not a variable read in place.
[[gnu::noinline]] const Value* readAgain(const Program& p, Place& place, Value* own, const Value** at, size_t i) {
  if (const Value* v = place.kept.read(p.name(place), own[i])) return v;
  raiseAt(own, at, i, kErrNoVar, kSubNoVar, "Variable does not exist", p.name(place));
  return &own[i];
}

[[gnu::cold, gnu::noinline]] void raiseFault(Value* own, const Value** at, size_t i, Fault f, std::string_view op) {
  if (f == Fault::Operand)
    raiseAt(own, at, i, kErrArg, kSubOperand, "Argument error", op);
  else
    raiseAt(own, at, i, kErrZeroDiv, kSubZeroDiv, "Zero divisor", op);
}

// Position i takes a copy of the variable a Ref names, and keeps where it is.
[[gnu::noinline]] void pushRef(const Program& p, const Node& node, Value* own, const Value** at, Value** refs,
                               size_t i) {
  Place& place = p.places[node.a];
  if (Value* var = place.kept.variable(p.name(place))) {
    own[i] = *var;
    at[i] = &own[i];
    refs[i] = var;
  } else {
    raiseAt(own, at, i, kErrNoVar, kSubNoVar, "Variable does not exist", p.name(place));
  }
}

// The call's arguments are the top positions; its result takes the first.
[[gnu::noinline]] size_t callAt(const Program& p, const Node& node, Value* own, const Value** at, Value** refs,
                                size_t sp) {
  ownBelow(own, at, sp);
  const size_t base = sp - node.c;
  std::span<Value*> r;
  if (node.byRef) r = std::span<Value*>(refs + base, node.c);
  own[base] = call(p.name(node.a, node.b), std::span<Value>(own + base, node.c), r);
  std::fill(r.begin(), r.end(), nullptr);
  at[base] = &own[base];
  return base + 1;
}

// .AND. stops at false, .OR. at true, and a value that is no logical stops
// either: that value is the result. False when it goes on to the right
// operand, the left one dropped.
[[gnu::noinline]] bool stops(const Node& node, Value* own, const Value** at, size_t top) {
  const Value& v = *at[top];
  if (v.isLogical()) return v.logical() == (node.op == Op::OrJump);
  raiseAt(own, at, top, kErrArg, kSubOperand, "Argument error", opDef(node.op == Op::AndJump ? Op::And : Op::Or).text);
  return true;
}

}  // namespace

Value runProgram(const Program& p) {
  Stack st(p);
  Value* const own = st.own;
  const Value** const at = st.at;
  const Node* const code = p.code.data();
  const Node* const end = code + p.code.size();
  // A program does not change while it runs, but for where its names are.
  const Value* const consts = p.consts.data();
  Place* const places = p.places.data();
  size_t sp = 0;
  // A constant in place, or what a name reads now.
  auto push = [&](Leaf leaf, uint32_t index) {
    if (leaf == Leaf::Const) {
      at[sp] = &consts[index];
    } else {
      Place& place = places[index];
      at[sp] = place.kept.inPlace() ? place.kept.var() : readAgain(p, place, own, at, sp);
    }
    ++sp;
  };
  for (const Node* next = code; next != end;) {
    const Node& node = *next++;
    if (node.leaf[0] != Leaf::None) {
      push(node.leaf[0], node.a);
      if (node.leaf[1] != Leaf::None) push(node.leaf[1], node.b);
    }
    if (node.run) {
      const size_t i = sp - node.arity;
      const Value &a = *at[i], &b = *at[sp - 1];
      // Set before the operator runs, so that the next one finds it
      // without waiting for it.
      at[i] = &own[i];
      const Fault f = node.run(a, b, own[i]);
      if (f != Fault::None) [[unlikely]]
        raiseFault(own, at, i, f, opDef(node.op).text);
      sp = i + 1;
      continue;
    }
    if (node.op == Op::Push) continue;
    switch (node.op) {
      case Op::Ref: pushRef(p, node, own, at, st.refs, sp++); break;
      case Op::Call: sp = callAt(p, node, own, at, st.refs, sp); break;
      default:  // the jumps of .AND. and .OR.
        if (stops(node, own, at, sp - 1))
          next = code + node.a;
        else
          --sp;
    }
  }
  if (at[0]->isNumber()) return at[0]->number();  // as it is, without going by the kind
  return at[0] == &own[0] ? std::move(own[0]) : *at[0];
}

}  // namespace rt::detail
