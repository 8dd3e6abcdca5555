// Number widths, number to text (STR) and numbers read from texts.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "rt/text.h"
#include "rt/value.h"

namespace rt {

namespace {

constexpr int kMaxWidth = 90;
constexpr int kSignificant = 16;
constexpr size_t kMaxAttr = std::numeric_limits<int16_t>::max();

std::string padLeft(std::string s, size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// The digits of mag * 10^dec after taking mag to 16 significant digits and
// rounding that half away from zero to a whole number; no leading zeros.
std::string scaledDigits(double mag, int dec) {
  // Rounding works on the decimal digits, not the binary value: 1.005 is stored slightly below
  // itself, yet its 16 digits are 1005000000000000, so with dec 2 it gives 101.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*e", kSignificant - 1, mag);
  std::string sig(1, buf[0]);
  sig.append(buf + 2, kSignificant - 1);
  // The text is one digit, a point, 15 digits and an "e", so the exponent starts at index 18.
  const long exp = std::strtol(buf + kSignificant + 2, nullptr, 10);
  // sig[k] stands for 10^(exp - k); the places down to 10^-dec are kept.
  const long keep = exp + dec + 1;
  std::string out;
  // At keep 0 the first digit is the one rounded on: 0.5 with dec 0 gives 1, while 0.05 has keep
  // -1 and gives 0.
  if (keep <= 0) {
    out.assign(1, keep == 0 && sig[0] >= '5' ? '1' : '0');
  } else if (keep >= kSignificant) {
    out = sig;
    out.append(static_cast<size_t>(keep - kSignificant), '0');
  } else {
    out = sig.substr(0, static_cast<size_t>(keep));
    // The carry runs through nines: 9.99 with dec 1 keeps 99, turns it into 00 and puts a 1 in
    // front, giving 100.
    if (sig[static_cast<size_t>(keep)] >= '5') {
      size_t i = out.size();
      while (i > 0 && out[i - 1] == '9') out[--i] = '0';
      if (i == 0)
        out.insert(0, 1, '1');
      else
        ++out[i - 1];
    }
  }
  const size_t nz = out.find_first_not_of('0');
  return nz == std::string::npos ? "0" : out.substr(nz);
}

// Capped, since a longer count would not fit int16_t.
int16_t attr(size_t n) { return static_cast<int16_t>(std::min(n, kMaxAttr)); }

// W of a decimal as written, from the count of digits before the ".".
int writtenWidth(size_t intDigits, bool noFraction, double v) {
  if (intDigits < 10) return valueWidth(v);
  return attr(intDigits + (noFraction ? 1 : 0));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string str(const Number& n) {
  if (n.isInt) return padLeft(std::to_string(n.i), static_cast<size_t>(valueWidth(static_cast<double>(n.i))));

  const int dec = std::max(n.dec < 0 ? decimalsSetting() : static_cast<int>(n.dec), 0);
  const size_t w = static_cast<size_t>(std::clamp<int>(n.width, 0, kMaxWidth));
  // The width covers sign and whole digits only; point and decimals come on top, so width 10 with
  // 2 decimals takes 13 places.
  const size_t len = dec > 0 ? w + static_cast<size_t>(dec) + 1 : w;
  if (!std::isfinite(n.d)) return std::string(len, '*');

  std::string digits = scaledDigits(std::fabs(n.d), dec);
  const size_t udec = static_cast<size_t>(dec);
  // 0.05 with 2 decimals arrives as 5 and becomes 005, so that a digit stands before the point.
  if (digits.size() < udec + 1) digits.insert(0, udec + 1 - digits.size(), '0');
  const size_t intLen = digits.size() - udec;
  // A value that rounds to zero loses its sign: -0.001 with 2 decimals prints as 0.00.
  const bool minus = n.d < 0 && digits.find_first_not_of('0') != std::string::npos;
  if (intLen + (minus ? 1 : 0) > w) return std::string(len, '*');

  std::string s = minus ? "-" : "";
  s.append(digits, 0, intLen);
  if (dec > 0) {
    s += '.';
    s.append(digits, intLen, udec);
  }
  return padLeft(std::move(s), len);
}

// Takes digits with at most one point and no sign; val() strips the rest first.
Number numberAsWritten(std::string_view t) {
  const size_t dot = t.find('.');
  const std::string_view whole = t.substr(0, dot);
  if (dot == std::string_view::npos) {
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t v = 0;
    bool fits = true;
    for (char c : whole) {
      const uint64_t d = static_cast<uint64_t>(c - '0');
      // Tested before multiplying, so v never passes kMax: 9223372036854775807 still fits, one
      // more becomes a decimal.
      if (v > (kMax - d) / 10) {
        fits = false;
        break;
      }
      v = v * 10 + d;
    }
    if (fits) return Number::integer(static_cast<int64_t>(v));
    double d = 0;  // digit by digit; beyond the double range it becomes infinite
    for (char c : whole) d = d * 10 + (c - '0');
    return Number::decimal(d, 0, writtenWidth(whole.size(), true, d));
  }
  const std::string_view fraction = t.substr(dot + 1);
  double d = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  (void)end;
  // from_chars leaves d unchanged when the value is out of range; a whole part without a nonzero
  // digit means too small, hence 0, otherwise too large, hence infinite.
  if (ec == std::errc::result_out_of_range)
    d = whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
  return Number::decimal(d, attr(fraction.size()), writtenWidth(whole.size(), fraction.empty(), d));
}

// Reads the number at the front, after spaces and a sign, and ignores what follows: " -12.5abc"
// gives -12.5; without a digit the answer is integer 0.
Number val(std::string_view s) {
  size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return Number::integer(0);
  const bool negative = s[i] == '-';
  if (s[i] == '-' || s[i] == '+') ++i;
  const size_t start = i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return Number::integer(0);
  Number n = numberAsWritten(s.substr(start, i - start));
  if (negative) {
    if (n.isInt)
      n.i = -n.i;
    else
      n.d = -n.d;
  }
  return n;
}

}  // namespace rt
