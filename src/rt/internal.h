// Shared between the runtime's own source files only.
#pragma once

#include <cstdint>

namespace rt::detail {

// The private variables form one stack; each frame owns a tail of it.
uint32_t privateTop();
void dropPrivates(uint32_t base);
void resetVariables();
void resetErrors();
void resetEvaluator();  // the cache of compiled texts

}  // namespace rt::detail
