#include "rt/text.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

#include "rt/internal.h"

namespace rt {
namespace {

// Days since 1970-01-01 to the civil date, proleptic Gregorian.
void civil(int32_t days, int& y, unsigned& m, unsigned& d) {
  int64_t z = static_cast<int64_t>(days) + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yy + (m <= 2));
}

int32_t daysFromCivil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  int era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int>(doe) - 719468;
}

std::tm localNow(long* usec = nullptr) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  localtime_r(&tv.tv_sec, &tm);
  if (usec) *usec = tv.tv_usec;
  return tm;
}

}  // namespace

std::string lTrim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && isLeadBlank(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string rTrim(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string allTrim(std::string_view s) { return std::string(trimView(s)); }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}

bool emptyLooking(std::string_view s) {
  for (char c : s)
    if (!isLeadBlank(c)) return false;
  return true;
}

bool isEmpty(const Value& v) {
  switch (v.type()) {
    case Type::Nil: return true;
    case Type::Logical: return !v.logical();
    case Type::Number: return v.number().isZero();
    case Type::Text: return emptyLooking(v.text());
    case Type::Date: return v.date().isBlank();
    case Type::List: return v.list().empty();
    case Type::Block:
    case Type::Object: return false;
  }
  return true;
}

std::string left(std::string_view s, int64_t n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(n)));
}

std::string right(std::string_view s, int64_t n) {
  if (n <= 0) return {};
  size_t k = static_cast<size_t>(n);
  return k >= s.size() ? std::string(s) : std::string(s.substr(s.size() - k));
}

std::string substr(std::string_view s, int64_t start, int64_t count) {
  if (start < 0) start = static_cast<int64_t>(s.size()) + start + 1;  // from the end
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > s.size()) return {};
  std::string_view tail = s.substr(static_cast<size_t>(start - 1));
  if (count < 0) return std::string(tail);
  return std::string(tail.substr(0, static_cast<size_t>(count)));
}

int decimalsSetting() { return detail::decimals; }
void setDecimalsSetting(int d) { detail::decimals = d; }

Date dateFromCivil(int year, unsigned month, unsigned day) {
  return Date{daysFromCivil(year, month, day)};
}

Date today() {
  std::tm tm = localNow();
  return Date{daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                            static_cast<unsigned>(tm.tm_mday))};
}

std::string dtoc(Date d) {
  if (d.isBlank()) return "  /  /  ";
  int y;
  unsigned m, day;
  civil(d.days, y, m, day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%02d", m, day, ((y % 100) + 100) % 100);
  return buf;
}

std::string timeOfDay() {
  std::tm tm = localNow();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

double secondsSinceMidnight() {
  long usec = 0;
  std::tm tm = localNow(&usec);
  return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + static_cast<double>(usec / 10000) / 100.0;
}

}  // namespace rt
