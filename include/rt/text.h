// Text, number, date and clock functions of the runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rt/value.h"

namespace rt {

// Names and texts fold case in ASCII only: bytes above 127 are left alone.
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
// What a trim takes from the front: blanks, tabs, CR and LF (from the back,
// only blanks).
constexpr bool isLeadBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Leading blanks, tabs, CR and LF and trailing blanks removed; the view
// form copies nothing.
std::string allTrim(std::string_view s);
inline std::string_view trimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isLeadBlank(s[b])) ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}
std::string rTrim(std::string_view s);   // trailing blanks only
std::string lTrim(std::string_view s);   // leading blanks, tabs, CR, LF
std::string upper(std::string_view s);
inline bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}
// Hash and equality of names without regard to case, for maps that a name
// is looked up in as it is given, without an upper-cased copy.
struct CaseFreeHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(upperAscii(c))) * 1099511628211ull;
    return h;
  }
};
struct CaseFreeEq {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return iequals(a, b); }
};
// Empty, or only blanks, tabs, CR and LF.
bool emptyLooking(std::string_view s);
// EMPTY for any value: NIL, false, 0, an empty-looking text, an empty list.
bool isEmpty(const Value& v);
std::string left(std::string_view s, int64_t n);
std::string right(std::string_view s, int64_t n);
// SUBSTR with positions from 1; a start past the end gives "".
std::string substr(std::string_view s, int64_t start, int64_t count = -1);

// The decimals setting (2 at process start); default decimals show as it.
int decimalsSetting();
void setDecimalsSetting(int d);

// STR: the number-to-text rule, blanks in front.
std::string str(const Number& n);
// Text to number: the number the text begins with after leading blanks, 0
// when it begins with none. Decimals are those written.
Number val(std::string_view s);
// Parses a number as written in an expression (digits, "." digits).
Number numberAsWritten(std::string_view digits);

// DATE, DTOC ("mm/dd/yy", blanks for the blank date), TIME ("hh:mm:ss") and the clock in seconds
// since midnight with hundredths.
Date today();
Date dateFromCivil(int year, unsigned month, unsigned day);
std::string dtoc(Date d);
std::string timeOfDay();
double secondsSinceMidnight();

}  // namespace rt
