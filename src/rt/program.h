// A compiled text, shared by the compiler (compile.cpp), the operators
// (operators.cpp) and the runner (run.cpp). A program is one vector of nodes
// in postfix order: every node follows its operands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rt/internal.h"
#include "rt/value.h"

namespace rt::detail {

enum class Op : uint8_t {
  // Operators, in the order of their table.
  Neg, Plus, Not,
  Add, Sub, Mul, Div, Mod,
  Eq, ExactEq, Ne, Lt, Le, Gt, Ge,
  And, Or,
  // The rest of a program.
  Const, Name, Ref, Call, AndJump, OrJump,
};

// Const: a = constant. Name, Ref: a, b = offset and length in the name pool,
// c = its kept place. Call: a, b as for a name, c = argument count.
// AndJump, OrJump: a = where to go on.
struct Node {
  Op op;
  bool signRoom = false;  // Const: a literal that needs a position for a minus sign
  bool byRef = false;     // Call: an argument is passed by reference
  uint32_t a = 0, b = 0, c = 0;
};

struct Program {
  std::vector<Node> code;
  std::vector<Value> consts;
  std::string names;
  // Where each name read last; kept across runs of a program that is itself
  // never changed.
  mutable std::vector<KeptName> places;
  uint32_t maxStack = 0;
  bool hasRefs = false;

  std::string_view name(const Node& n) const { return std::string_view(names.data() + n.a, n.b); }
  void clear() {
    code.clear();
    consts.clear();
    names.clear();
    places.clear();
    maxStack = 0;
    hasRefs = false;
  }
};

// Why an operator gave no value.
enum class Fault : uint8_t { None, Operand, ZeroDivisor };

// What an operator means. `b` is `a` again for one operand.
struct OpDef {
  Op op;
  std::string_view text;  // the operation its errors name
  uint8_t arity;
  // Reduces constant operands while compiling, by the reduction rules;
  // nullptr, or false, leaves it to run time.
  bool (*fold)(const Number& a, const Number& b, Number& out);
  // Runs by the run-time rules; `out` may be `a` itself.
  Fault (*run)(const Value& a, const Value& b, Value& out);
};
extern const OpDef kOps[];  // indexed by Op, up to Op::Or
inline const OpDef& opDef(Op op) { return kOps[static_cast<size_t>(op)]; }

// False, with `p` empty, when the text does not compile.
bool compileInto(std::string_view text, Program& p);
// Names resolve where they read from now; the error hook answers for a
// failed operation.
Value runProgram(const Program& p);

}  // namespace rt::detail
