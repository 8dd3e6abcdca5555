// Texts and colours as FLTK takes them.
#include <FL/fl_utf8.h>

#include <algorithm>
#include <cstring>

#include "kit/fltk/internal.h"

namespace kit::fltk {

std::string toUtf8(std::string_view latin1) {
  std::string out(latin1.size() * 2 + 1, '\0');
  unsigned n = fl_utf8froma(out.data(), static_cast<unsigned>(out.size()), latin1.data(),
                            static_cast<unsigned>(latin1.size()));
  out.resize(n);
  return out;
}

std::string fromUtf8(const char* utf8) {
  std::string_view in(utf8 ? utf8 : "");
  std::string out(in.size() + 1, '\0');
  unsigned n = fl_utf8toa(in.data(), static_cast<unsigned>(in.size()), out.data(), static_cast<unsigned>(out.size()));
  out.resize(n);
  return out;
}

namespace {

// In one pass. The only state is whether the byte before the piece was a
// CR, so a text converts piece by piece exactly as it does whole. FLTK takes
// C strings, so a piece ends at a NUL, as it does on a control of the
// platform.
template <class Out>
void shownPiece(std::string_view s, bool afterCr, Out out) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n' && afterCr) {
      afterCr = false;
      continue;
    }
    afterCr = c == '\r';
    if (afterCr) {
      out('\n');
    } else if (c < 0x80) {
      out(ch);
    } else {
      out(static_cast<char>(0xC0 | c >> 6));
      out(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

}  // namespace

std::string shown(std::string_view s, bool afterCr) {
  std::string out;
  out.reserve(s.size());
  shownPiece(s, afterCr, [&out](char c) { out += c; });
  return out;
}

size_t shownLength(std::string_view s, bool afterCr) {
  size_t n = 0;
  shownPiece(s, afterCr, [&n](char) { ++n; });
  return n;
}

// A text that only grew compares in one go.
size_t commonPrefix(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (std::memcmp(a.data(), b.data(), n) == 0) return n;
  constexpr size_t kChunk = 4096;
  size_t i = 0;
  while (i + kChunk <= n && std::memcmp(a.data() + i, b.data() + i, kChunk) == 0) i += kChunk;
  while (a[i] == b[i]) ++i;
  return i;
}

std::string labelText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  shownPiece(s, false, [&out](char c) {
    out += c;
    if (c == '@') out += '@';
  });
  return out;
}

Fl_Color flColor(const std::optional<Rgb>& c, Rgb otherwise) {
  Rgb v = c.value_or(otherwise);
  return fl_rgb_color(static_cast<uchar>(v.r), static_cast<uchar>(v.g), static_cast<uchar>(v.b));
}

}  // namespace kit::fltk
