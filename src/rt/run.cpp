// The runner: a program's nodes in one loop over a small value stack, so a
// text of any length runs without recursion.
#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "rt/error.h"
#include "rt/procs.h"
#include "rt/program.h"

namespace rt::detail {
namespace {

constexpr int kSubOperand = 1002;
constexpr int kSubNoVar = 1003;
constexpr int kSubZeroDiv = 1005;

ErrorObject operandError(std::string_view op) {
  return makeError(kErrArg, kSubOperand, "Argument error", std::string(op));
}

ErrorObject noVariable(std::string_view name) {
  return makeError(kErrNoVar, kSubNoVar, "Variable does not exist", std::string(name));
}

// Position i of the stack is at[i]: a variable or constant read in place,
// which operators only inspect, or own[i], a value of the stack's own. A
// call, or the error hook, may change any variable, so before either runs
// every position below takes its own copy and keeps the value it was read
// with.
class Stack {
 public:
  explicit Stack(const Program& p) : size_(p.maxStack) {
    if (size_ > kInline) {
      large_ = std::make_unique<Value[]>(size_);
      largeAt_ = std::make_unique<const Value*[]>(size_);
      largeRefs_ = std::make_unique<Value*[]>(size_);
      own = large_.get();
      at = largeAt_.get();
      refs = largeRefs_.get();
    } else {
      // Only the positions the program uses are made, and as numbers, which
      // an operator's result then overwrites in place.
      own = reinterpret_cast<Value*>(small_);
      for (size_t i = 0; i < size_; ++i) std::construct_at(own + i, Number());
    }
    if (p.hasRefs) std::fill_n(refs, size_, nullptr);
  }
  ~Stack() {
    if (size_ <= kInline) std::destroy_n(own, size_);
  }
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  Value* own;
  const Value** at = smallAt_;
  Value** refs = smallRefs_;  // the variables of arguments passed by reference

 private:
  static constexpr size_t kInline = 8;
  const size_t size_;
  alignas(Value) unsigned char small_[kInline * sizeof(Value)];
  const Value* smallAt_[kInline];
  Value* smallRefs_[kInline];
  std::unique_ptr<Value[]> large_;
  std::unique_ptr<const Value*[]> largeAt_;
  std::unique_ptr<Value*[]> largeRefs_;
};

void ownBelow(Value* own, const Value** at, size_t top) {
  for (size_t i = 0; i < top; ++i)
    if (at[i] != &own[i]) {
      own[i] = *at[i];
      at[i] = &own[i];
    }
}

// Position i takes the hook's answer to `e`.
[[gnu::noinline]] void raiseAt(Value* own, const Value** at, size_t i, ErrorObject e) {
  ownBelow(own, at, i);
  own[i] = raise(std::move(e));
  at[i] = &own[i];
}

}  // namespace

Value runProgram(const Program& p) {
  Stack st(p);
  Value* const own = st.own;
  const Value** const at = st.at;
  const Node* const code = p.code.data();
  const size_t n = p.code.size();
  size_t sp = 0;
  for (size_t pc = 0; pc < n; ++pc) {
    const Node& node = code[pc];
    switch (node.op) {
      case Op::Const: at[sp++] = &p.consts[node.a]; break;
      case Op::Name: {
        if (const Value* v = p.places[node.c].read(p.name(node), own[sp]))
          at[sp] = v;
        else
          raiseAt(own, at, sp, noVariable(p.name(node)));
        ++sp;
        break;
      }
      case Op::Ref: {
        if (Value* var = p.places[node.c].variable(p.name(node))) {
          own[sp] = *var;
          at[sp] = &own[sp];
          st.refs[sp] = var;
        } else {
          raiseAt(own, at, sp, noVariable(p.name(node)));
        }
        ++sp;
        break;
      }
      case Op::Call: {
        ownBelow(own, at, sp);
        const size_t base = sp - node.c;
        std::span<Value*> r;
        if (node.byRef) r = std::span<Value*>(st.refs + base, node.c);
        Value result = call(p.name(node), std::span<Value>(own + base, node.c), r);
        std::fill(r.begin(), r.end(), nullptr);
        sp = base;
        own[sp] = std::move(result);
        at[sp] = &own[sp];
        ++sp;
        break;
      }
      case Op::AndJump:
      case Op::OrJump: {
        // .AND. stops at false, .OR. at true; that value is the result.
        const Value& v = *at[sp - 1];
        if (!v.isLogical()) {
          raiseAt(own, at, sp - 1, operandError(opDef(node.op == Op::AndJump ? Op::And : Op::Or).text));
          pc = node.a - 1;
        } else if (v.logical() == (node.op == Op::OrJump)) {
          pc = node.a - 1;
        } else {
          --sp;
        }
        break;
      }
      default: {
        const OpDef& d = opDef(node.op);
        const size_t i = sp - d.arity;
        const Value &a = *at[i], &b = *at[sp - 1];
        // Set before the operator runs, so that the next one finds it
        // without waiting for it.
        at[i] = &own[i];
        const Fault f = d.run(a, b, own[i]);
        if (f == Fault::Operand)
          raiseAt(own, at, i, operandError(d.text));
        else if (f == Fault::ZeroDivisor)
          raiseAt(own, at, i, makeError(kErrZeroDiv, kSubZeroDiv, "Zero divisor", std::string(d.text)));
        sp = i + 1;
        break;
      }
    }
  }
  return at[0] == &own[0] ? std::move(own[0]) : *at[0];
}

}  // namespace rt::detail
