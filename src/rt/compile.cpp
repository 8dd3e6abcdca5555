// The compiler: a text to a postfix program, arithmetic on constants
// reduced as its nodes are added.
#include <algorithm>

#include "rt/program.h"
#include "rt/text.h"

namespace rt::detail {
namespace {

constexpr int kMaxNesting = 256;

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
    Node n{Op::Push, {Leaf::Const}};
    n.a = static_cast<uint32_t>(p_.consts.size());
    n.signRoom = signRoom;
    p_.consts.push_back(std::move(v));
    p_.code.push_back(n);
    grow(1);
  }
  uint32_t addName(std::string_view name) {
    const auto offset = static_cast<uint32_t>(p_.names.size());
    p_.names.append(name);
    return offset;
  }
  // A name read (a Push) or passed by reference (a Ref).
  void emitName(Op op, std::string_view name) {
    Node n{op, {op == Op::Push ? Leaf::Name : Leaf::None}};
    n.a = static_cast<uint32_t>(p_.places.size());
    p_.places.push_back(Place{addName(name), static_cast<uint32_t>(name.size()), {}});
    p_.code.push_back(n);
    grow(1);
  }
  // A Push pushes one leaf; an operator's node may take it over.
  static bool isLeaf(const Node& n) { return n.op == Op::Push; }
  // The constant number that node i is, or nullptr.
  const Number* constNumber(size_t i) const {
    const Node& n = p_.code[i];
    if (!isLeaf(n) || n.leaf[0] != Leaf::Const || !p_.consts[n.a].isNumber()) return nullptr;
    return &p_.consts[n.a].number();
  }
  // An operator on the latest nodes. Constant operands that it folds are
  // reduced now; they are the latest constants too. Otherwise the operands
  // that are leaves are pushed by the operator's own node.
  void emit(Op op) {
    const OpDef& d = opDef(op);
    const size_t n = p_.code.size();
    const Number* a = d.fold ? constNumber(n - d.arity) : nullptr;
    const Number* b = a ? constNumber(n - 1) : nullptr;
    Number r;
    if (b && d.fold(*a, *b, r)) {
      if (d.arity == 1) {
        Node& node = p_.code.back();
        // A leading "-" on a literal needs the position it lacks.
        if (op == Op::Neg && node.signRoom) r.width = static_cast<int16_t>(std::min<int>(r.width + 1, 32767));
        node.signRoom = node.signRoom && op != Op::Neg;
        p_.consts[node.a] = Value(r);
        return;
      }
      p_.code.resize(n - 2);
      p_.consts.resize(p_.consts.size() - 2);
      sp_ -= 2;
      emitConst(Value(r));
      return;
    }
    Node node{op};
    node.arity = d.arity;
    node.run = d.run;
    size_t leaves = 0;
    while (leaves < d.arity && isLeaf(p_.code[n - 1 - leaves])) ++leaves;
    for (size_t k = 0; k < leaves; ++k) {
      const Node& leaf = p_.code[n - leaves + k];
      node.leaf[k] = leaf.leaf[0];
      (k == 0 ? node.a : node.b) = leaf.a;
    }
    p_.code.resize(n - leaves);
    p_.code.push_back(node);
    sp_ -= d.arity - 1;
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
      emit(op);
      p_.code[j].a = static_cast<uint32_t>(p_.code.size());
    }
  }
  void notExpr() {
    if (tok_ == Tok::Not) {
      nest();
      next();
      notExpr();
      --depth_;
      emit(Op::Not);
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
      emit(op);
    }
  }
  void sum() {
    product();
    while (tok_ == Tok::Plus || tok_ == Tok::Minus) {
      const Op op = tok_ == Tok::Plus ? Op::Add : Op::Sub;
      next();
      product();
      emit(op);
    }
  }
  void product() {
    unary();
    while (tok_ == Tok::Star || tok_ == Tok::Slash || tok_ == Tok::Percent) {
      const Op op = tok_ == Tok::Star ? Op::Mul : tok_ == Tok::Slash ? Op::Div : Op::Mod;
      next();
      unary();
      emit(op);
    }
  }
  void unary() {
    if (tok_ == Tok::Minus || tok_ == Tok::Plus) {
      const Op op = tok_ == Tok::Minus ? Op::Neg : Op::Plus;
      nest();
      next();
      unary();
      --depth_;
      emit(op);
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
        const std::string_view name = lexeme_;
        next();
        if (tok_ == Tok::LParen) return call(name);
        return emitName(Op::Push, name);
      }
      default: throw SyntaxFault{};
    }
  }
  void call(std::string_view name) {
    nest();
    next();
    Node n{Op::Call};
    n.a = addName(name);
    n.b = static_cast<uint32_t>(name.size());
    if (tok_ != Tok::RParen) {
      for (;;) {
        if (tok_ == Tok::At) {
          next();
          if (tok_ != Tok::Name) throw SyntaxFault{};
          emitName(Op::Ref, lexeme_);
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

}  // namespace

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

}  // namespace rt::detail
