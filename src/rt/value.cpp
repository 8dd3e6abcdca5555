#include "rt/value.h"

#include <cmath>

#include "rt/procs.h"

namespace rt {

List::List(std::vector<Value> v) : items(std::move(v)) {}
Value& List::at(size_t pos) { return items.at(pos - 1); }
const Value& List::at(size_t pos) const { return items.at(pos - 1); }
void List::push(Value v) { items.push_back(std::move(v)); }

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
