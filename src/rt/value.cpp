#include "rt/value.h"

#include <bit>
#include <cmath>
#include <stdexcept>

#include "rt/procs.h"

namespace rt {

namespace {
uint64_t watchCounts[64];
int watchesTaken = 0;
}  // namespace

List::List(std::vector<Value> v) : items_(std::move(v)) {}
const Value& List::at(size_t pos) const { return items_.at(pos - 1); }
Value& List::at(size_t pos) {
  Value& v = items_.at(pos - 1);
  changed();
  return v;
}
void List::set(size_t pos, Value v) { at(pos) = std::move(v); }
void List::push(Value v) {
  items_.push_back(std::move(v));
  changed();
}
void List::insert(size_t pos, Value v) {
  if (pos < 1 || pos > items_.size() + 1) throw std::out_of_range("List::insert");
  items_.insert(items_.begin() + static_cast<ptrdiff_t>(pos - 1), std::move(v));
  changed();
}
void List::erase(size_t pos) {
  if (pos < 1 || pos > items_.size()) throw std::out_of_range("List::erase");
  items_.erase(items_.begin() + static_cast<ptrdiff_t>(pos - 1));
  changed();
}
void List::clear() {
  items_.clear();
  changed();
}
std::vector<Value>& List::edit() {
  changed();
  return items_;
}
void List::notifyWatchers() {
  for (uint64_t w = watchers_; w; w &= w - 1) ++watchCounts[std::countr_zero(w)];
}

Watch::Watch() : slot_(watchesTaken++) {
  if (slot_ >= 64) throw std::logic_error("more than 64 list watches");
}
uint64_t Watch::count() const { return watchCounts[slot_]; }

Value Value::newList(std::vector<Value> items) {
  return Value(std::make_shared<List>(std::move(items)));
}

Value Value::block(std::string frameName, std::function<Value(Args&)> body) {
  return Value(BlockPtr(std::make_shared<const Block>(Block{std::move(frameName), std::move(body)})));
}

char Value::typeLetter() const {
  switch (type()) {
    case Type::Nil: return 'U';
    case Type::Logical: return 'L';
    case Type::Number: return 'N';
    case Type::Text: return 'C';
    case Type::Date: return 'D';
    case Type::List: return 'A';
    case Type::Block: return 'B';
    case Type::Object: return 'O';
  }
  return 'U';
}

const std::string& Value::textOrEmpty() const {
  static const std::string empty;
  return isText() ? text() : empty;
}

int64_t Value::asInt() const {
  const Number& n = number();
  if (n.isInt) return n.i;
  if (!std::isfinite(n.d)) return 0;
  if (n.d >= 9.2233720368547758e18) return INT64_MAX;
  if (n.d <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(n.d);
}

bool Value::same(const Value& o) const {
  if (type() != o.type()) return false;
  switch (type()) {
    case Type::Nil: return true;
    case Type::Logical: return logical() == o.logical();
    case Type::Number: {
      const Number &a = number(), &b = o.number();
      if (a.isInt && b.isInt) return a.i == b.i;
      return a.asDouble() == b.asDouble();
    }
    case Type::Text: return text() == o.text();
    case Type::Date: return date() == o.date();
    case Type::List: return listPtr() == o.listPtr();
    case Type::Block: return blockPtr() == o.blockPtr();
    case Type::Object: return error() == o.error();
  }
  return false;
}

}  // namespace rt
