// The run-time evaluator. A text compiles to one vector of nodes in postfix
// order (every node follows its operands), so compiling allocates nothing per
// node and running needs no recursion however long the text is. Arithmetic
// on constants is reduced while compiling; the rest runs with the run-time
// rules.
#include "rt/eval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "rt/error.h"
#include "rt/internal.h"
#include "rt/procs.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace rt {

enum class Op : uint8_t {
  Const, Name, Ref, Call,
  Neg, Plus, Not,
  Add, Sub, Mul, Div, Mod,
  Eq, ExactEq, Ne, Lt, Le, Gt, Ge,
  AndJump, OrJump, And, Or,
};

// Const: a = constant. Name, Ref: a, b = offset and length in the name pool.
// Call: the same, c = argument count. AndJump, OrJump: a = where to go on.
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
  uint32_t maxStack = 0;
  bool hasRefs = false;

  std::string_view name(const Node& n) const { return std::string_view(names).substr(n.a, n.b); }
  void clear() {
    code.clear();
    consts.clear();
    names.clear();
    maxStack = 0;
    hasRefs = false;
  }
};

namespace {

constexpr int kSubOperand = 1002;
constexpr int kSubNoVar = 1003;
constexpr int kSubZeroDiv = 1005;
constexpr int kSubSyntax = 1449;
constexpr int kMaxNesting = 256;

const char* opText(Op op) {
  switch (op) {
    case Op::Neg: case Op::Sub: return "-";
    case Op::Plus: case Op::Add: return "+";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Mod: return "%";
    case Op::Eq: return "=";
    case Op::ExactEq: return "==";
    case Op::Ne: return "!=";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::Not: return ".NOT.";
    case Op::And: case Op::AndJump: return ".AND.";
    case Op::Or: case Op::OrJump: return ".OR.";
    default: return "";
  }
}

Value operandError(Op op) { return raise(makeError(kErrArg, kSubOperand, "Argument error", opText(op))); }

Value syntaxError() {
  ErrorObject e = makeError(kErrSyntax, kSubSyntax, "Syntax error", "&");
  e.severity = Value::integer(2);
  e.subsystem = "BASE";
  e.canDefault = false;
  return raise(std::move(e));
}

// ---- Arithmetic -------------------------------------------------------------

enum class Stage { Reduction, RunTime };

int16_t clampDec(int d) { return static_cast<int16_t>(std::min(d, 32767)); }

bool isDefault(const Number& n) { return !n.isInt && n.dec < 0; }

// An integer operand counts as 0 decimals; default ones show as the setting.
int decOf(const Number& n) { return n.isInt ? 0 : n.dec < 0 ? decimalsSetting() : n.dec; }

Number fromWide(__int128 r) {
  constexpr __int128 lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
  if (r >= lo && r <= hi) return Number::integer(static_cast<int64_t>(r));
  return Number::decimalValueWidth(static_cast<double>(r), 0);
}

Number negated(const Number& n) {
  if (!n.isInt) return Number::decimal(-n.d, n.dec, n.width);
  return fromWide(-static_cast<__int128>(n.i));
}

bool isZero(const Number& n) { return n.isInt ? n.i == 0 : n.d == 0.0; }

// + - * / % of two numbers by the rules of `stage`; the caller has ruled out
// a zero divisor.
Number arith(Op op, const Number& a, const Number& b, Stage stage) {
  const bool ints = a.isInt && b.isInt;
  const bool dflt = stage == Stage::Reduction && (isDefault(a) || isDefault(b));
  const double x = a.asDouble(), y = b.asDouble();
  switch (op) {
    case Op::Add:
    case Op::Sub:
      if (ints) return fromWide(op == Op::Add ? static_cast<__int128>(a.i) + b.i : static_cast<__int128>(a.i) - b.i);
      return Number::decimalValueWidth(op == Op::Add ? x + y : x - y,
                                       dflt ? kDefaultDecimals : std::max(decOf(a), decOf(b)));
    case Op::Mul:
      if (ints) return fromWide(static_cast<__int128>(a.i) * b.i);
      return Number::decimalValueWidth(x * y, dflt ? kDefaultDecimals : clampDec(decOf(a) + decOf(b)));
    case Op::Div:
      if (stage == Stage::Reduction) {
        if (ints && static_cast<__int128>(a.i) % b.i == 0) return fromWide(static_cast<__int128>(a.i) / b.i);
        return Number::decimalValueWidth(x / y, kDefaultDecimals);
      }
      return Number::decimalValueWidth(x / y, decimalsSetting());
    case Op::Mod:
      if (ints) return fromWide(static_cast<__int128>(a.i) % b.i);
      return Number::decimalValueWidth(std::fmod(x, y), std::max(decOf(a), decOf(b)));
    default:
      return Number::integer(0);
  }
}

// ---- Comparison -------------------------------------------------------------

// -1, 0 or 1; false when the two cannot be ordered.
template <class T>
int order(const T& x, const T& y) {
  return x < y ? -1 : y < x ? 1 : 0;
}

bool compareValues(Op op, const Value& a, const Value& b, Value& out) {
  const bool equality = op == Op::Eq || op == Op::ExactEq || op == Op::Ne;
  if (a.isNil() || b.isNil()) {
    if (!equality) return false;
    out = Value((a.isNil() && b.isNil()) != (op == Op::Ne));
    return true;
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
        const bool begins = x.compare(0, y.size(), y) == 0;
        out = Value(begins != (op == Op::Ne));
        return true;
      }
      c = x.compare(y);
      c = c < 0 ? -1 : c > 0 ? 1 : 0;
      break;
    }
    case Type::Logical: c = order(a.logical(), b.logical()); break;
    case Type::Date: c = order(a.date().days, b.date().days); break;
    default:
      if (!equality) return false;
      c = a.same(b) ? 0 : 1;
  }
  bool r = false;
  switch (op) {
    case Op::Eq: case Op::ExactEq: r = c == 0; break;
    case Op::Ne: r = c != 0; break;
    case Op::Lt: r = c < 0; break;
    case Op::Le: r = c <= 0; break;
    case Op::Gt: r = c > 0; break;
    case Op::Ge: r = c >= 0; break;
    default: break;
  }
  out = Value(r);
  return true;
}

// ---- Parser -----------------------------------------------------------------

enum class Tok : uint8_t {
  End, Number, Text, True, False, Nil, Name, LParen, RParen, Comma, At,
  Plus, Minus, Star, Slash, Percent, Eq, ExactEq, Ne, Lt, Le, Gt, Ge, And, Or, Not, Bad,
};

struct SyntaxFault {};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// Length of the dotted word (.T., .AND., ...) that `s` begins with, or 0.
size_t dottedWord(std::string_view s, Tok& t) {
  static constexpr struct { std::string_view word; Tok tok; } kWords[] = {
      {".T.", Tok::True}, {".F.", Tok::False}, {".Y.", Tok::True}, {".N.", Tok::False},
      {".AND.", Tok::And}, {".OR.", Tok::Or}, {".NOT.", Tok::Not},
  };
  for (const auto& w : kWords)
    if (s.size() >= w.word.size() && iequals(s.substr(0, w.word.size()), w.word)) {
      t = w.tok;
      return w.word.size();
    }
  return 0;
}

class Parser {
 public:
  Parser(std::string_view text, Program& p) : s_(text), p_(p) {}

  void parse() {
    next();
    orExpr();
    if (tok_ != Tok::End) throw SyntaxFault{};
  }

 private:
  // -- tokens
  void next() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) ++pos_;
    const size_t start = pos_;
    if (pos_ >= s_.size()) return set(Tok::End, start);
    const char c = s_[pos_];
    const char d = pos_ + 1 < s_.size() ? s_[pos_ + 1] : '\0';
    if (isDigit(c)) {
      while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
      Tok ignored;
      if (pos_ < s_.size() && s_[pos_] == '.' && dottedWord(s_.substr(pos_), ignored) == 0) {
        ++pos_;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
      }
      return set(Tok::Number, start);
    }
    if (isNameStart(c)) {
      while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
      set(Tok::Name, start);
      if (iequals(lexeme_, "NIL")) tok_ = Tok::Nil;
      return;
    }
    if (c == '"' || c == '\'') {
      const size_t close = s_.find(c, pos_ + 1);
      if (close == std::string_view::npos) throw SyntaxFault{};
      pos_ = close + 1;
      tok_ = Tok::Text;
      lexeme_ = s_.substr(start + 1, close - start - 1);
      return;
    }
    if (c == '.') {
      Tok t;
      const size_t n = dottedWord(s_.substr(pos_), t);
      if (n == 0) throw SyntaxFault{};
      pos_ += n;
      return set(t, start);
    }
    Tok t = Tok::Bad;
    size_t n = 1;
    switch (c) {
      case '(': t = Tok::LParen; break;
      case ')': t = Tok::RParen; break;
      case ',': t = Tok::Comma; break;
      case '@': t = Tok::At; break;
      case '+': t = Tok::Plus; break;
      case '-': t = Tok::Minus; break;
      case '*': t = Tok::Star; break;
      case '/': t = Tok::Slash; break;
      case '%': t = Tok::Percent; break;
      case '#': t = Tok::Ne; break;
      case '=': t = d == '=' ? (n = 2, Tok::ExactEq) : Tok::Eq; break;
      case '!': t = d == '=' ? (n = 2, Tok::Ne) : Tok::Not; break;
      case '<': t = d == '=' ? (n = 2, Tok::Le) : d == '>' ? (n = 2, Tok::Ne) : Tok::Lt; break;
      case '>': t = d == '=' ? (n = 2, Tok::Ge) : Tok::Gt; break;
      default: throw SyntaxFault{};
    }
    pos_ += n;
    set(t, start);
  }
  void set(Tok t, size_t start) {
    tok_ = t;
    lexeme_ = s_.substr(start, pos_ - start);
  }
  void expect(Tok t) {
    if (tok_ != t) throw SyntaxFault{};
    next();
  }

  // -- emission; sp_ follows the depth of the value stack at run time
  void grow(int by) {
    sp_ += by;
    p_.maxStack = std::max(p_.maxStack, static_cast<uint32_t>(sp_));
  }
  void emitConst(Value v, bool signRoom = false) {
    Node n{Op::Const};
    n.a = static_cast<uint32_t>(p_.consts.size());
    n.signRoom = signRoom;
    p_.consts.push_back(std::move(v));
    p_.code.push_back(n);
    grow(1);
  }
  uint32_t addName(std::string_view name) {
    const auto off = static_cast<uint32_t>(p_.names.size());
    p_.names.append(name);
    return off;
  }
  // The constant number that node i is, or nullptr.
  const Number* constNumber(size_t i) const {
    const Node& n = p_.code[i];
    if (n.op != Op::Const || !p_.consts[n.a].isNumber()) return nullptr;
    return &p_.consts[n.a].number();
  }
  void emitUnary(Op op) {
    const size_t last = p_.code.size() - 1;
    if (const Number* n = constNumber(last)) {
      Node& node = p_.code[last];
      if (op == Op::Plus) return;
      if (op == Op::Neg) {
        Number r = negated(*n);
        if (node.signRoom) r.width = static_cast<int16_t>(std::min<int>(r.width + 1, 32767));
        node.signRoom = false;
        p_.consts[node.a] = Value(r);
        return;
      }
    }
    p_.code.push_back(Node{op});
  }
  void emitBinary(Op op) {
    const size_t n = p_.code.size();
    if (op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::Div) {
      const Number* a = constNumber(n - 2);
      const Number* b = constNumber(n - 1);
      if (a && b && !(op == Op::Div && isZero(*b))) {
        const Number r = arith(op, *a, *b, Stage::Reduction);
        // The two operands are the latest constants.
        p_.code.resize(n - 2);
        p_.consts.resize(p_.consts.size() - 2);
        sp_ -= 2;
        emitConst(Value(r));
        return;
      }
    }
    p_.code.push_back(Node{op});
    --sp_;
  }
  void nest() {
    if (++depth_ > kMaxNesting) throw SyntaxFault{};
  }

  // -- grammar, loosest first
  void orExpr() { logical(Tok::Or, Op::OrJump, Op::Or, &Parser::andExpr); }
  void andExpr() { logical(Tok::And, Op::AndJump, Op::And, &Parser::notExpr); }
  void logical(Tok t, Op jump, Op op, void (Parser::*operand)()) {
    (this->*operand)();
    while (tok_ == t) {
      next();
      const size_t j = p_.code.size();
      p_.code.push_back(Node{jump});
      --sp_;  // when it goes on, the left value is dropped
      (this->*operand)();
      p_.code.push_back(Node{op});
      p_.code[j].a = static_cast<uint32_t>(p_.code.size());
    }
  }
  void notExpr() {
    if (tok_ == Tok::Not) {
      nest();
      next();
      notExpr();
      --depth_;
      p_.code.push_back(Node{Op::Not});
      return;
    }
    comparison();
  }
  void comparison() {
    sum();
    for (;;) {
      Op op;
      switch (tok_) {
        case Tok::Eq: op = Op::Eq; break;
        case Tok::ExactEq: op = Op::ExactEq; break;
        case Tok::Ne: op = Op::Ne; break;
        case Tok::Lt: op = Op::Lt; break;
        case Tok::Le: op = Op::Le; break;
        case Tok::Gt: op = Op::Gt; break;
        case Tok::Ge: op = Op::Ge; break;
        default: return;
      }
      next();
      sum();
      emitBinary(op);
    }
  }
  void sum() {
    product();
    while (tok_ == Tok::Plus || tok_ == Tok::Minus) {
      const Op op = tok_ == Tok::Plus ? Op::Add : Op::Sub;
      next();
      product();
      emitBinary(op);
    }
  }
  void product() {
    unary();
    while (tok_ == Tok::Star || tok_ == Tok::Slash || tok_ == Tok::Percent) {
      const Op op = tok_ == Tok::Star ? Op::Mul : tok_ == Tok::Slash ? Op::Div : Op::Mod;
      next();
      unary();
      emitBinary(op);
    }
  }
  void unary() {
    if (tok_ == Tok::Minus || tok_ == Tok::Plus) {
      const Op op = tok_ == Tok::Minus ? Op::Neg : Op::Plus;
      nest();
      next();
      unary();
      --depth_;
      emitUnary(op);
      return;
    }
    primary();
  }
  void primary() {
    switch (tok_) {
      case Tok::Number: {
        const Number n = numberAsWritten(lexeme_);
        const size_t whole = std::min(lexeme_.find('.'), lexeme_.size());
        // Ten or more digits before the "." and some after it: the width
        // is the digits' own, with no position for a minus sign.
        const bool signRoom = !n.isInt && whole >= 10 && static_cast<size_t>(n.width) == whole;
        emitConst(Value(n), signRoom);
        return next();
      }
      case Tok::Text: emitConst(Value(lexeme_)); return next();
      case Tok::True: emitConst(Value(true)); return next();
      case Tok::False: emitConst(Value(false)); return next();
      case Tok::Nil: emitConst(Value()); return next();
      case Tok::LParen:
        nest();
        next();
        orExpr();
        expect(Tok::RParen);
        --depth_;
        return;
      case Tok::Name: {
        Node n{Op::Name};
        n.b = static_cast<uint32_t>(lexeme_.size());
        n.a = addName(lexeme_);
        next();
        if (tok_ == Tok::LParen) return call(n);
        p_.code.push_back(n);
        grow(1);
        return;
      }
      default: throw SyntaxFault{};
    }
  }
  void call(Node n) {
    nest();
    next();
    n.op = Op::Call;
    if (tok_ != Tok::RParen) {
      for (;;) {
        if (tok_ == Tok::At) {
          next();
          if (tok_ != Tok::Name) throw SyntaxFault{};
          Node r{Op::Ref};
          r.b = static_cast<uint32_t>(lexeme_.size());
          r.a = addName(lexeme_);
          p_.code.push_back(r);
          grow(1);
          n.byRef = p_.hasRefs = true;
          next();
        } else {
          orExpr();
        }
        ++n.c;
        if (tok_ != Tok::Comma) break;
        next();
      }
    }
    expect(Tok::RParen);
    --depth_;
    sp_ -= static_cast<int>(n.c);
    p_.code.push_back(n);
    grow(1);
  }

  std::string_view s_;
  Program& p_;
  size_t pos_ = 0;
  Tok tok_ = Tok::End;
  std::string_view lexeme_;
  int sp_ = 0;
  int depth_ = 0;
};

bool compileInto(std::string_view text, Program& p) {
  p.clear();
  try {
    Parser(text, p).parse();
    return true;
  } catch (const SyntaxFault&) {
    p.clear();
    return false;
  }
}

// ---- Run time -----------------------------------------------------------------

// The result replaces the left operand. Texts are joined in place, so that a
// chain of "+" grows one text instead of copying it at every term.
void binaryInto(Op op, Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    if ((op == Op::Div || op == Op::Mod) && isZero(b.number()))
      a = raise(makeError(kErrZeroDiv, kSubZeroDiv, "Zero divisor", opText(op)));
    else
      a = Value(arith(op, a.number(), b.number(), Stage::RunTime));
  } else if (op == Op::Add && a.isText() && b.isText()) {
    a.text() += b.text();
  } else {
    a = operandError(op);
  }
}

Value runProgram(const Program& p) {
  constexpr size_t kInline = 8;
  std::array<Value, kInline> small;
  std::vector<Value> large;
  Value* st = small.data();
  if (p.maxStack > kInline) {
    large.resize(p.maxStack);
    st = large.data();
  }
  std::array<Value*, kInline> smallRefs{};
  std::vector<Value*> largeRefs;
  Value** refs = smallRefs.data();
  if (p.hasRefs && p.maxStack > kInline) {
    largeRefs.assign(p.maxStack, nullptr);
    refs = largeRefs.data();
  }

  size_t sp = 0;
  const size_t n = p.code.size();
  for (size_t pc = 0; pc < n; ++pc) {
    const Node& node = p.code[pc];
    switch (node.op) {
      case Op::Const: st[sp++] = p.consts[node.a]; break;
      case Op::Name: {
        Value& slot = st[sp++];
        if (!readName(p.name(node), slot))
          slot = raise(makeError(kErrNoVar, kSubNoVar, "Variable does not exist", std::string(p.name(node))));
        break;
      }
      case Op::Ref: {
        if (Value* var = findVariable(p.name(node))) {
          st[sp] = *var;
          refs[sp] = var;
        } else {
          st[sp] = raise(makeError(kErrNoVar, kSubNoVar, "Variable does not exist", std::string(p.name(node))));
        }
        ++sp;
        break;
      }
      case Op::Call: {
        const size_t base = sp - node.c;
        std::span<Value*> r;
        if (node.byRef) r = std::span<Value*>(refs + base, node.c);
        Value result = call(p.name(node), std::span<Value>(st + base, node.c), r);
        std::fill(r.begin(), r.end(), nullptr);
        sp = base;
        st[sp++] = std::move(result);
        break;
      }
      case Op::Neg:
      case Op::Plus: {
        Value& v = st[sp - 1];
        if (!v.isNumber())
          v = operandError(node.op);
        else if (node.op == Op::Neg)
          v = Value(negated(v.number()));
        break;
      }
      case Op::Not: {
        Value& v = st[sp - 1];
        v = v.isLogical() ? Value(!v.logical()) : operandError(node.op);
        break;
      }
      case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Mod:
        binaryInto(node.op, st[sp - 2], st[sp - 1]);
        --sp;
        break;
      case Op::Eq: case Op::ExactEq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: {
        Value& a = st[sp - 2];
        Value r;
        a = compareValues(node.op, a, st[sp - 1], r) ? std::move(r) : operandError(node.op);
        --sp;
        break;
      }
      case Op::AndJump:
      case Op::OrJump: {
        // .AND. stops at false, .OR. at true; that value is the result.
        Value& v = st[sp - 1];
        const bool stopAt = node.op == Op::OrJump;
        if (!v.isLogical()) {
          v = operandError(node.op);
          pc = node.a - 1;
        } else if (v.logical() == stopAt) {
          pc = node.a - 1;
        } else {
          --sp;
        }
        break;
      }
      case Op::And:
      case Op::Or: {
        Value& v = st[sp - 1];
        if (!v.isLogical()) v = operandError(node.op);
        break;
      }
    }
  }
  return std::move(st[0]);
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

}  // namespace

Value Compiled::run() const { return p_ ? runProgram(*p_) : Value(); }

Compiled compile(std::string_view text) {
  auto p = std::make_shared<Program>();
  if (!compileInto(text, *p)) {
    syntaxError();
    return Compiled();
  }
  return Compiled(std::move(p));
}

bool compiles(std::string_view text) {
  ScratchProgram p;
  return compileInto(text, *p);
}

Value eval(std::string_view text) {
  ScratchProgram p;
  if (!compileInto(text, *p)) return syntaxError();
  return runProgram(*p);
}

namespace {
std::unordered_map<std::string, std::shared_ptr<const Program>, TextHash, std::equal_to<>> cache;
}  // namespace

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
    if (!compileInto(text, *fresh)) return syntaxError();
    if (cache.size() >= kMaxCached) cache.clear();
    p = cache.emplace(std::string(text), std::move(fresh)).first->second;
  }
  return runProgram(*p);
}

}  // namespace rt
