// Number to text (STR), numbers as written, and text to number (VAL).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rt/rt.h"

namespace {

// Checks conversion both ways between numbers and text: rt::str on numbers built from a value,
// decimals and a width, and rt::numberAsWritten and rt::val on texts. Most tests walk a table of
// cases, and SCOPED_TRACE names the row that fails. The fixture resets the runtime around each
// test, because the decimals setting that one of them changes outlives the call that sets it.
struct Numbers : ::testing::Test {
  void SetUp() override { rt::resetForTests(); }
  void TearDown() override { rt::resetForTests(); }
};

// The expected text is `shown` right-aligned in `len` characters.
struct StrCase {
  rt::Number n;
  // The whole length of the result: the width, plus a point and the decimals if there are
  // decimals. Width 10 with 2 decimals gives 10 + 1 + 2 = 13.
  size_t len;
  std::string shown;
};

// A text of len characters or more comes back as it is, which also keeps the unsigned len -
// s.size() from wrapping round.
std::string rightAligned(size_t len, const std::string& s) {
  return s.size() >= len ? s : std::string(len - s.size(), ' ') + s;
}

rt::Number dec(double v, int d, int w) { return rt::Number::decimal(v, d, w); }
rt::Number num(int64_t v) { return rt::Number::integer(v); }

TEST_F(Numbers, StrFollowsTheNumberToTextRule) {
  const double inf = std::numeric_limits<double>::infinity();
  // The double nearest 2.675 lies just below it; cut to 16 significant digits it is 2.675 again,
  // so it rounds up to 2.68. 999.96 with one decimal rounds to 1000.0, whose four integer digits
  // exceed width 3, so all 3 + 1 + 1 = 5 places become asterisks.
  const StrCase cases[] = {
      // integers in their value width
      {num(5), 10, "5"},
      {num(-999999999), 10, "-999999999"},
      {num(-1000000000), 20, "-1000000000"},
      {num(9999999999), 10, "9999999999"},
      {num(10000000000), 20, "10000000000"},
      {num(std::numeric_limits<int64_t>::min()), 20, "-9223372036854775808"},
      // 16 significant digits first, then half away from zero
      {dec(2.675, 2, 10), 13, "2.68"},
      {dec(99.995, 2, 10), 13, "100.00"},
      {dec(0.005, 2, 10), 13, "0.01"},
      {dec(-0.005, 2, 10), 13, "-0.01"},
      {dec(2.5, 0, 10), 10, "3"},
      {dec(-2.5, 0, 10), 10, "-3"},
      // the integer part is at least 0; a minus only before a shown digit that is not 0
      {dec(0.5, 2, 10), 13, "0.50"},
      {dec(-0.5, 1, 10), 12, "-0.5"},
      {dec(-0.001, 2, 10), 13, "0.00"},
      {dec(-0.0, 2, 10), 13, "0.00"},
      // digits beyond the 16th significant one show as 0
      {dec(0.1 + 0.2, 17, 10), 28, "0.30000000000000000"},
      {dec(1234567890123456789.0, 0, 20), 20, "1234567890123457000"},
      // asterisks when the integer part and its sign do not fit, or not finite
      {dec(123, 0, 3), 3, "123"},
      {dec(-12, 0, 3), 3, "-12"},
      {dec(-123, 0, 3), 3, "***"},
      {dec(1234.5, 1, 3), 5, "*****"},
      {dec(999.96, 1, 3), 5, "*****"},
      {dec(-1234567890.12, 2, 10), 13, "*************"},
      {dec(inf, 2, 10), 13, "*************"},
      {dec(-inf, 0, 20), 20, "********************"},
      {dec(std::nan(""), 1, 10), 12, "************"},
      // W is cut to 90
      {dec(1.0, 2, 200), 93, "1.00"},
      {dec(1e95, 0, 200), 90, std::string(90, '*')},
      {dec(1e89, 0, 200), 90, "1" + std::string(89, '0')},
  };
  for (const StrCase& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(rt::str(c.n), rightAligned(c.len, c.shown));
  }
}

TEST_F(Numbers, DefaultDecimalsShowAsTheSetting) {
  // kDefaultDecimals is resolved when the number is shown, not when it is built: the same n
  // follows each change of the setting, and its length goes from 13 to 15 to 10.
  const rt::Number n = dec(3.5, rt::kDefaultDecimals, 10);
  EXPECT_EQ(rt::str(n), rightAligned(13, "3.50"));
  rt::setDecimalsSetting(4);
  EXPECT_EQ(rt::str(n), rightAligned(15, "3.5000"));
  rt::setDecimalsSetting(0);
  EXPECT_EQ(rt::str(n), rightAligned(10, "4"));
}

TEST_F(Numbers, ValueWidth) {
  // The limits apply to the value with its fraction: -999999999.99 is still above -1e9 and keeps
  // width 10, while -1e9 itself takes 20.
  EXPECT_EQ(rt::valueWidth(-999999999.99), 10);
  EXPECT_EQ(rt::valueWidth(-1e9), 20);
  EXPECT_EQ(rt::valueWidth(9999999999.99), 10);
  EXPECT_EQ(rt::valueWidth(1e10), 20);
  const rt::Number n = rt::Number::decimalValueWidth(-2e9, 3);
  EXPECT_EQ(n.width, 20);
  EXPECT_EQ(n.dec, 3);
  EXPECT_FALSE(n.isInt);
}

struct WrittenCase {
  const char* text;
  bool isInt;
  double value;
  int dec;
  int width;  // decimals only
};

TEST_F(Numbers, NumbersAsWritten) {
  const double inf = std::numeric_limits<double>::infinity();
  // These 401 digits overflow a double to infinity, yet the width still counts them: 402 when
  // written without decimals, 401 with a fraction. The strings must outlive the table, which keeps
  // only their c_str() pointers.
  const std::string big = "1" + std::string(400, '0');
  const std::string bigFraction = big + ".5";
  const WrittenCase cases[] = {
      {"007", true, 7, 0, 0},
      {"9223372036854775807", true, 9223372036854775807.0, 0, 0},
      {"000000000000000000000000000001", true, 1, 0, 0},
      {"9223372036854775808", false, 9223372036854775808.0, 0, 20},
      {"123456789012345678901234", false, 123456789012345678901234.0, 0, 25},
      {"3.50", false, 3.5, 2, 10},
      {"3.5", false, 3.5, 1, 10},
      {"3.", false, 3, 0, 10},
      {"999999999.5", false, 999999999.5, 1, 10},
      {"1234567890.5", false, 1234567890.5, 1, 10},
      {"1234567890.", false, 1234567890, 0, 11},
      {"99999999999.25", false, 99999999999.25, 2, 11},
      {"0000000000.5", false, 0.5, 1, 10},
      {big.c_str(), false, inf, 0, 402},
      {bigFraction.c_str(), false, inf, 1, 401},
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(std::string(c.text).substr(0, 40));
    const rt::Number n = rt::numberAsWritten(c.text);
    // Asserted, since isInt decides whether i or d is read below.
    ASSERT_EQ(n.isInt, c.isInt);
    if (c.isInt) {
      EXPECT_EQ(static_cast<double>(n.i), c.value);
      continue;
    }
    EXPECT_DOUBLE_EQ(n.d, c.value);
    EXPECT_EQ(n.dec, c.dec);
    EXPECT_EQ(n.width, c.width);
  }
}

TEST_F(Numbers, ValReadsTheNumberATextBeginsWith) {
  struct Case {
    const char* text;
    bool isInt;
    double value;
    int dec;
  };
  // Leading blanks and a sign are accepted and reading stops at the first character that does not
  // fit, so "1e5" is 1; a text with no digits gives the integer 0.
  const Case cases[] = {
      {"  12abc", true, 12, 0}, {"3.50", false, 3.5, 2}, {" -3.5x", false, -3.5, 1},
      {"+7", true, 7, 0},       {"abc", true, 0, 0},     {"", true, 0, 0},
      {"-", true, 0, 0},        {"1e5", true, 1, 0},     {"  -0012", true, -12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const rt::Number n = rt::val(c.text);
    ASSERT_EQ(n.isInt, c.isInt);
    EXPECT_EQ(n.asDouble(), c.value);
    if (!c.isInt) {
      EXPECT_EQ(n.dec, c.dec);
    }
  }
}

}  // namespace
