// Values of the language runtime: NIL, logical, number, text, date, list,
// block of code, and the error object that the error hook receives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

class Value;
class Args;
struct ErrorObject;

// Decimals count of a decimal that takes the decimals setting when shown.
inline constexpr int kDefaultDecimals = -1;

// n + step, held at the ends of the range: for counters and cursors that
// the application may have left at any number.
inline int64_t heldSum(int64_t n, int64_t step) {
  int64_t r = 0;
  return __builtin_add_overflow(n, step, &r) ? (step > 0 ? INT64_MAX : INT64_MIN) : r;
}

// A number is an integer or a decimal; a decimal carries its decimals D and
// its width W (positions for the integer part and the sign).
struct Number {
  bool isInt = true;
  int64_t i = 0;
  double d = 0.0;
  int16_t dec = 0;    // decimals, kDefaultDecimals for "default"
  int16_t width = 10;

  static Number integer(int64_t v) { return Number{true, v, 0.0, 0, 0}; }
  static Number decimal(double v, int dec, int width) {
    return Number{false, 0, v, static_cast<int16_t>(dec), static_cast<int16_t>(width)};
  }
  // Decimal with the value width (valueWidth() below).
  static Number decimalValueWidth(double v, int dec);
  double asDouble() const { return isInt ? static_cast<double>(i) : d; }
  bool isZero() const { return isInt ? i == 0 : d == 0.0; }
};

// Width the runtime gives a value: 10 above -10^9 and below 10^10, else 20.
inline int valueWidth(double v) { return (v > -1e9 && v < 1e10) ? 10 : 20; }
// Inline: every arithmetic result of the evaluator is made here.
inline Number Number::decimalValueWidth(double v, int dec) { return decimal(v, dec, valueWidth(v)); }

// Date as a day count (days since 1970-01-01), or the blank date.
struct Date {
  static constexpr int32_t kBlankDays = INT32_MIN;
  int32_t days = kBlankDays;
  bool isBlank() const { return days == kBlankDays; }
  bool operator==(const Date&) const = default;
};

// Lists are shared, never copied, when assigned, passed or stored.
//
// Every change of a list goes through one of its writers, so an index kept
// beside a list can ask to be told: a Watch is a counter that every change
// of each list it watches raises. An index that finds its watch's count as
// it left it knows that none of those lists changed.
class List {
 public:
  List() = default;
  explicit List(std::vector<Value> items);

  size_t size() const;  // defined below Value, which it needs whole
  bool empty() const { return items_.empty(); }
  const std::vector<Value>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // Positions count from 1; out of range throws std::out_of_range.
  const Value& at(size_t pos) const;

  // Writers; each counts as a change. at() on a list that is not const is a
  // writer too: read through a const list where nothing is written.
  Value& at(size_t pos);
  void set(size_t pos, Value v);
  void push(Value v);
  void insert(size_t pos, Value v);  // before pos; size() + 1 appends
  void erase(size_t pos);
  void clear();
  // The whole vector for a bulk edit: one change, and the caller may not
  // keep the reference past it.
  std::vector<Value>& edit();

 private:
  friend class Watch;
  void changed() {
    if (watchers_) notifyWatchers();
  }
  void notifyWatchers();
  std::vector<Value> items_;
  uint64_t watchers_ = 0;  // one bit per Watch
};

class Watch {
 public:
  // At most 64 watches exist in a process; each index takes one for life.
  Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  void add(const List& l) const { const_cast<List&>(l).watchers_ |= bit(); }
  bool watches(const List& l) const { return (l.watchers_ & bit()) != 0; }
  uint64_t count() const;

 private:
  uint64_t bit() const { return uint64_t{1} << slot_; }
  int slot_;
};
using ListPtr = std::shared_ptr<List>;

// A block of code runs in a frame of its own name (never the bare name of the
// procedure that defines it).
struct Block {
  std::string frameName;
  std::function<Value(Args&)> body;
};
using BlockPtr = std::shared_ptr<const Block>;
using ErrorPtr = std::shared_ptr<ErrorObject>;

enum class Type : uint8_t { Nil, Logical, Number, Text, Date, List, Block, Object };

class Value {
 public:
  Value() = default;
  Value(bool b) : v_(b) {}                     // NOLINT: implicit on purpose
  Value(Number n) : v_(n) {}                   // NOLINT
  Value(std::string s) : v_(std::move(s)) {}   // NOLINT
  Value(std::string_view s) : v_(std::string(s)) {}  // NOLINT
  Value(const char* s) : v_(std::string(s)) {}  // NOLINT
  Value(Date d) : v_(d) {}                      // NOLINT
  Value(ListPtr l) : v_(std::move(l)) {}        // NOLINT
  Value(BlockPtr b) : v_(std::move(b)) {}       // NOLINT
  Value(ErrorPtr e) : v_(std::move(e)) {}       // NOLINT
  Value(int) = delete;  // say integer() or decimal(): the kind matters

  static Value integer(int64_t v) { return Value(Number::integer(v)); }
  static Value decimal(double v, int dec, int width) { return Value(Number::decimal(v, dec, width)); }
  static Value newList(std::vector<Value> items = {});
  static Value block(std::string frameName, std::function<Value(Args&)> body);

  Type type() const { return static_cast<Type>(v_.index()); }
  // "C" text, "N" number, "L" logical, "D" date, "A" list, "B" block,
  // "U" no value; the error object is "O".
  char typeLetter() const;

  bool isNil() const { return type() == Type::Nil; }
  bool isLogical() const { return type() == Type::Logical; }
  bool isNumber() const { return type() == Type::Number; }
  bool isText() const { return type() == Type::Text; }
  bool isDate() const { return type() == Type::Date; }
  bool isList() const { return type() == Type::List; }
  bool isBlock() const { return type() == Type::Block; }
  bool isObject() const { return type() == Type::Object; }
  bool isTrue() const { return isLogical() && std::get<bool>(v_); }

  // Unchecked accessors: the caller has tested the type.
  bool logical() const { return std::get<bool>(v_); }
  const Number& number() const { return std::get<Number>(v_); }
  Number& number() { return std::get<Number>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }
  std::string& text() { return std::get<std::string>(v_); }
  // The text, or "" for a value of any other kind.
  const std::string& textOrEmpty() const;
  Date date() const { return std::get<Date>(v_); }
  const ListPtr& listPtr() const { return std::get<ListPtr>(v_); }
  // Reading through a const value never counts as a change of the list.
  const List& list() const { return *std::get<ListPtr>(v_); }
  List& list() { return *std::get<ListPtr>(v_); }
  const BlockPtr& blockPtr() const { return std::get<BlockPtr>(v_); }
  const ErrorPtr& error() const { return std::get<ErrorPtr>(v_); }

  // Number helpers for numbers only.
  bool isInteger() const { return isNumber() && number().isInt; }
  int64_t asInt() const;       // integer, or the decimal truncated
  double asDouble() const { return number().asDouble(); }

  // Identity for lists and blocks, equality for the rest.
  bool same(const Value& o) const;

 private:
  std::variant<std::monostate, bool, Number, std::string, Date, ListPtr, BlockPtr, ErrorPtr> v_;
};

inline size_t List::size() const { return items_.size(); }

// A record list of fixed values, e.g. makeList({Value::integer(1), "x"}).
inline Value makeList(std::vector<Value> items) { return Value::newList(std::move(items)); }

}  // namespace rt
