// Shared between the runtime's own source files only.
#pragma once

#include <cstdint>
#include <string_view>

namespace rt::detail {

// Case-free hash and equality for names, so that look-ups copy nothing.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept;
};
struct NameEq {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// The private variables form one stack; each frame owns a tail of it.
uint32_t privateTop();
void dropPrivates(uint32_t base);
void resetVariables();
void resetErrors();
void resetEvaluator();  // the cache of compiled texts

}  // namespace rt::detail
