// A chain of "+" over texts grows one text: what it allocates stays in
// proportion to its result, where a new text per "+" allocates the square of
// it. A program of its own, since it counts every allocation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "rt/rt.h"

namespace {
size_t g_bytes = 0;
bool g_counting = false;
}  // namespace

void* operator new(size_t n) {
  if (g_counting) g_bytes += n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  if (g_counting) g_bytes += n;
  return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(TextJoin, AChainOfPlusAllocatesInProportionToItsResult) {
  rt::resetForTests();
  rt::declarePublic("PART") = rt::Value("abcd");
  for (const char* term : {"'abcd'", "PART"}) {
    SCOPED_TRACE(term);
    constexpr int kTerms = 20000;
    std::string text = term;
    for (int i = 1; i < kTerms; ++i) (text += '+') += term;
    rt::eval("1");  // the evaluator's own first allocations
    g_bytes = 0;
    g_counting = true;
    const rt::Value v = rt::eval(text);
    g_counting = false;
    ASSERT_TRUE(v.isText());
    EXPECT_EQ(v.text().size(), 4u * kTerms);
    EXPECT_EQ(v.text().substr(4 * kTerms - 8), "abcdabcd");
    EXPECT_LT(g_bytes, 100 * text.size());
  }
}

}  // namespace
