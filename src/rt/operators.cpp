// The operators: what each one means, while compiling and while running, in
// one table.
#include <algorithm>
#include <cmath>
#include <limits>

#include "rt/program.h"

namespace rt::detail {
namespace {

// Constants are reduced by the reduction rules, the rest runs by the
// run-time rules.
enum class Stage { Reduction, RunTime };

int16_t clampDec(int d) { return static_cast<int16_t>(std::min(d, 32767)); }

bool isDefault(const Number& n) { return !n.isInt && n.dec < 0; }

// An integer operand counts as 0 decimals; default ones show as the setting.
int decOf(const Number& n) { return n.isInt ? 0 : n.dec < 0 ? decimals : n.dec; }

// While reducing, a default operand makes the result default.
bool defaultResult(const Number& a, const Number& b, Stage s) {
  return s == Stage::Reduction && (isDefault(a) || isDefault(b));
}

// Out of line, as join() below: a rare path's call would give every
// operation a stack frame of its own.
[[gnu::cold, gnu::noinline]] Number wideDecimal(__int128 r) {
  return Number::decimalValueWidth(static_cast<double>(r), 0);
}

Number fromWide(__int128 r) {
  constexpr __int128 lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
  if (r >= lo && r <= hi) [[likely]] return Number::integer(static_cast<int64_t>(r));
  return wideDecimal(r);
}

__int128 wide(int64_t i) { return i; }

// ---- Arithmetic; a divisor is never zero here -------------------------------

using Arith = Number (*)(const Number&, const Number&, Stage);

// "+" and "-": a decimal result has the larger decimals.
template <int kSign>
Number sum(const Number& a, const Number& b, Stage s) {
  if (a.isInt && b.isInt) return fromWide(wide(a.i) + kSign * wide(b.i));
  return Number::decimalValueWidth(a.asDouble() + kSign * b.asDouble(),
                                   defaultResult(a, b, s) ? kDefaultDecimals : std::max(decOf(a), decOf(b)));
}
constexpr Arith add = sum<1>, sub = sum<-1>;

Number mul(const Number& a, const Number& b, Stage s) {
  if (a.isInt && b.isInt) return fromWide(wide(a.i) * b.i);
  return Number::decimalValueWidth(a.asDouble() * b.asDouble(),
                                   defaultResult(a, b, s) ? kDefaultDecimals : clampDec(decOf(a) + decOf(b)));
}

// Reduced, a whole quotient of integers stays an integer; at run time a
// quotient has the decimals setting.
Number div(const Number& a, const Number& b, Stage s) {
  if (s == Stage::RunTime) return Number::decimalValueWidth(a.asDouble() / b.asDouble(), decimals);
  if (a.isInt && b.isInt && wide(a.i) % b.i == 0) return fromWide(wide(a.i) / b.i);
  return Number::decimalValueWidth(a.asDouble() / b.asDouble(), kDefaultDecimals);
}

Number mod(const Number& a, const Number& b, Stage) {
  if (a.isInt && b.isInt) return fromWide(wide(a.i) % b.i);
  return Number::decimalValueWidth(std::fmod(a.asDouble(), b.asDouble()), std::max(decOf(a), decOf(b)));
}

Number negated(const Number& n) {
  if (!n.isInt) return Number::decimal(-n.d, n.dec, n.width);
  return fromWide(-wide(n.i));
}

// ---- Comparison -------------------------------------------------------------

// -1, 0 or 1.
template <class T>
int order(const T& x, const T& y) {
  return x < y ? -1 : y < x ? 1 : 0;
}

// False when the two cannot be compared by `op`.
bool compared(Op op, const Value& a, const Value& b, bool& r) {
  const bool equality = op == Op::Eq || op == Op::ExactEq || op == Op::Ne;
  if (a.isNil() || b.isNil()) {
    r = (a.isNil() && b.isNil()) != (op == Op::Ne);
    return equality;
  }
  if (a.type() != b.type()) return false;
  int c = 0;
  switch (a.type()) {
    case Type::Number: {
      const Number &x = a.number(), &y = b.number();
      c = x.isInt && y.isInt ? order(x.i, y.i) : order(x.asDouble(), y.asDouble());
      break;
    }
    case Type::Text: {
      const std::string &x = a.text(), &y = b.text();
      // "=" holds when the left text begins with the right one.
      if (op != Op::ExactEq && equality) {
        r = (x.compare(0, y.size(), y) == 0) != (op == Op::Ne);
        return true;
      }
      c = x.compare(y);
      break;
    }
    case Type::Logical: c = order(a.logical(), b.logical()); break;
    case Type::Date: c = order(a.date().days, b.date().days); break;
    default:
      if (!equality) return false;
      c = a.same(b) ? 0 : 1;
  }
  switch (op) {
    case Op::Eq: case Op::ExactEq: r = c == 0; break;
    case Op::Ne: r = c != 0; break;
    case Op::Lt: r = c < 0; break;
    case Op::Le: r = c <= 0; break;
    case Op::Gt: r = c > 0; break;
    default: r = c >= 0; break;
  }
  return true;
}

// ---- The table's entries ------------------------------------------------------

template <Arith F>
bool fold(const Number& a, const Number& b, Number& out) {
  out = F(a, b, Stage::Reduction);
  return true;
}

// A division by a zero constant is kept, so that it raises at run time.
bool foldDivision(const Number& a, const Number& b, Number& out) { return !b.isZero() && fold<div>(a, b, out); }

bool foldNeg(const Number& a, const Number&, Number& out) {
  out = negated(a);
  return true;
}

bool foldPlus(const Number& a, const Number&, Number& out) {
  out = a;
  return true;
}

// `out` made a number and the run tried again. Positions of the stack
// start as numbers, so this is seldom needed; and as `a` and `b` are
// numbers here, neither is `out`.
[[gnu::cold, gnu::noinline]] Fault again(Run run, const Value& a, const Value& b, Value& out) {
  out = Number();
  return run(a, b, out);
}

// A result into a number, field by field: a copy of the whole, just after
// the stores that made it, would wait for them.
[[gnu::always_inline]] inline void put(Number& o, const Number& n) {
  o.isInt = n.isInt;
  o.i = n.i;
  o.d = n.d;
  o.dec = n.dec;
  o.width = n.width;
}

template <Arith F>
Fault numeric(const Value& a, const Value& b, Value& out) {
  if (!a.isNumber() || !b.isNumber()) return Fault::Operand;
  if (!out.isNumber()) [[unlikely]]
    return again(numeric<F>, a, b, out);
  put(out.number(), F(a.number(), b.number(), Stage::RunTime));
  return Fault::None;
}

template <Arith F>
Fault dividing(const Value& a, const Value& b, Value& out) {
  if (b.isNumber() && a.isNumber() && b.number().isZero()) return Fault::ZeroDivisor;
  return numeric<F>(a, b, out);
}

// Texts are joined in place when the left one is the operator's own, so a
// chain of "+" grows one text instead of copying it at every term.
[[gnu::noinline]] Fault join(const Value& a, const Value& b, Value& out) {
  if (&a != &out) {
    if (!out.isText()) out = std::string();
    out.text().assign(a.text());
  }
  out.text() += b.text();
  return Fault::None;
}

Fault runAdd(const Value& a, const Value& b, Value& out) {
  if (a.isText() && b.isText()) return join(a, b, out);
  return numeric<add>(a, b, out);
}

Fault runNeg(const Value& a, const Value& b, Value& out) {
  if (!a.isNumber()) return Fault::Operand;
  if (!out.isNumber()) [[unlikely]]
    return again(runNeg, a, b, out);
  put(out.number(), negated(a.number()));
  return Fault::None;
}

Fault runNot(const Value& a, const Value&, Value& out) {
  if (!a.isLogical()) return Fault::Operand;
  out = !a.logical();
  return Fault::None;
}

// The operand is the value: "+" on a number, the right operand of .AND.
// and .OR. on a logical.
template <Type T>
Fault checked(const Value& a, const Value&, Value& out) {
  if (a.type() != T) return Fault::Operand;
  if (&a != &out) out = a;
  return Fault::None;
}

template <Op O>
Fault compare(const Value& a, const Value& b, Value& out) {
  bool r = false;
  if (!compared(O, a, b, r)) return Fault::Operand;
  out = r;
  return Fault::None;
}

}  // namespace

extern constexpr OpDef kOps[] = {
    {Op::Neg, "-", 1, foldNeg, runNeg},
    {Op::Plus, "+", 1, foldPlus, checked<Type::Number>},
    {Op::Not, ".NOT.", 1, nullptr, runNot},
    {Op::Add, "+", 2, fold<add>, runAdd},
    {Op::Sub, "-", 2, fold<sub>, numeric<sub>},
    {Op::Mul, "*", 2, fold<mul>, numeric<mul>},
    {Op::Div, "/", 2, foldDivision, dividing<div>},
    {Op::Mod, "%", 2, nullptr, dividing<mod>},
    {Op::Eq, "=", 2, nullptr, compare<Op::Eq>},
    {Op::ExactEq, "==", 2, nullptr, compare<Op::ExactEq>},
    {Op::Ne, "!=", 2, nullptr, compare<Op::Ne>},
    {Op::Lt, "<", 2, nullptr, compare<Op::Lt>},
    {Op::Le, "<=", 2, nullptr, compare<Op::Le>},
    {Op::Gt, ">", 2, nullptr, compare<Op::Gt>},
    {Op::Ge, ">=", 2, nullptr, compare<Op::Ge>},
    // The left operand was tested by the jump before the right one.
    {Op::And, ".AND.", 1, nullptr, checked<Type::Logical>},
    {Op::Or, ".OR.", 1, nullptr, checked<Type::Logical>},
};

static_assert([] {
  for (size_t i = 0; i < std::size(kOps); ++i)
    if (static_cast<size_t>(kOps[i].op) != i) return false;
  return std::size(kOps) == static_cast<size_t>(Op::Or) + 1;
}(), "kOps is indexed by Op");

}  // namespace rt::detail
