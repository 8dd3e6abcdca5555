// The run-time evaluator: texts compiled into a postfix program at the moment
// of the call and run on the caller's thread.
#pragma once

#include <memory>
#include <string_view>

#include "rt/value.h"

namespace rt {

namespace detail {
struct Program;  // a compiled text
}

class Compiled {
 public:
  Compiled() = default;
  explicit Compiled(std::shared_ptr<const detail::Program> p) : p_(std::move(p)) {}
  explicit operator bool() const { return p_ != nullptr; }
  // Runs the program. Each name reads what it names now: it is found once
  // and read in place until a variable is declared or released or the
  // current table's fields change.
  Value run() const;

 private:
  std::shared_ptr<const detail::Program> p_;
};

// Compiles `text`; a text that does not compile raises the syntax error
// (code 7, sub-code 1449, operation "&") and gives an empty Compiled.
Compiled compile(std::string_view text);
// Whether `text` compiles, raising nothing.
bool compiles(std::string_view text);
// Compiles and runs. After a syntax error the hook's answer is the value.
Value eval(std::string_view text);
// As eval(), keeping the compiled program by its text for the next call.
Value evalCached(std::string_view text);

}  // namespace rt
