// Shared between the runtime's own source files only.
#pragma once

#include <cstdint>
#include <string_view>

#include "rt/value.h"

namespace rt::detail {

// The private variables form one stack; each frame owns a tail of it.
uint32_t privateTop();
void dropPrivates(uint32_t base);
void resetVariables();
void resetErrors();
void resetEvaluator();  // the cache of compiled texts

// What decimalsSetting() answers; here so that arithmetic reads it inline.
inline int decimals = 2;

// Raised whenever a name may find something else: a public made, a private
// declared or released, the fields that names read changed. While it
// stands, every name finds what it found before.
inline uint64_t namesVersion = 1;

// A name resolved once, as readName() and findVariable() would resolve it,
// and resolved again only once namesVersion has moved.
class KeptName {
 public:
  // Whether the name reads the variable it was found as, in place; if not,
  // read() tells: the count moved, or the name is a field or names nothing.
  bool inPlace() const { return inPlace_ == namesVersion; }
  const Value* var() const { return var_; }
  // What readName() reads: the variable in place, or a field read into
  // `field`; nullptr when nothing has the name.
  const Value* read(std::string_view name, Value& field);
  // What findVariable() finds.
  Value* variable(std::string_view name) {
    if (version_ != namesVersion) {
      Value unused;
      resolve(name, unused);
    }
    return var_;
  }

 private:
  // Also reads the field into `field` when the name is one.
  void resolve(std::string_view name, Value& field);

  uint64_t version_ = 0;  // namesVersion when it was resolved
  uint64_t inPlace_ = 0;  // version_ while var_ is what the name reads, else 0 (no count is 0)
  Value* var_ = nullptr;
  bool isField_ = false;
};

}  // namespace rt::detail
