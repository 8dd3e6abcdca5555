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
  Push, Ref, Call, AndJump, OrJump,
};

// Why an operator gave no value.
enum class Fault : uint8_t { None, Operand, ZeroDivisor };

// An operator's run by the run-time rules; `b` is `a` again for one
// operand, and `out` may be `a` itself.
using Run = Fault (*)(const Value& a, const Value& b, Value& out);

// A constant or a name that a node pushes before it acts, so that an
// operator on such operands is one node.
enum class Leaf : uint8_t { None, Const, Name };

// Push: its leaves only. Operators: the leaves are their last operands,
// and `run` and `arity` are the table's, at hand for the runner.
// Leaves: a (the first) and b (the second) index a constant or a place.
// Ref: a = its place. Call: a, b = offset and length in the name pool,
// c = argument count. AndJump, OrJump: a = where to go on.
struct Node {
  Op op;
  Leaf leaf[2] = {Leaf::None, Leaf::None};
  bool signRoom = false;  // a constant leaf: a literal that needs a position for a minus sign
  bool byRef = false;     // Call: an argument is passed by reference
  uint8_t arity = 0;
  Run run = nullptr;
  uint32_t a = 0, b = 0, c = 0;
};

// A name that the program reads: its text in the name pool, and where it
// read last.
struct Place {
  uint32_t offset, length;
  KeptName kept;
};

struct Program {
  std::vector<Node> code;
  std::vector<Value> consts;
  std::string names;
  // The one part that runs change: where each name was found.
  mutable std::vector<Place> places;
  uint32_t maxStack = 0;
  bool hasRefs = false;
  // evalCached() runs of it under way: its cache drops it only after them.
  mutable uint32_t runs = 0;

  std::string_view name(uint32_t offset, uint32_t length) const {
    return std::string_view(names.data() + offset, length);
  }
  std::string_view name(const Place& p) const { return name(p.offset, p.length); }
  void clear() {
    code.clear();
    consts.clear();
    names.clear();
    places.clear();
    maxStack = 0;
    hasRefs = false;
  }
};

// What an operator means.
struct OpDef {
  Op op;
  std::string_view text;  // the operation its errors name
  uint8_t arity;
  // Reduces constant operands while compiling, by the reduction rules;
  // nullptr, or false, leaves it to run time.
  bool (*fold)(const Number& a, const Number& b, Number& out);
  Run run;
};
extern const OpDef kOps[];  // indexed by Op, up to Op::Or
inline const OpDef& opDef(Op op) { return kOps[static_cast<size_t>(op)]; }

// False, with `p` empty, when the text does not compile.
bool compileInto(std::string_view text, Program& p);
// Each name reads what it names at that moment; the error hook's answer
// is the value of a failed operation.
Value runProgram(const Program& p);

}  // namespace rt::detail
