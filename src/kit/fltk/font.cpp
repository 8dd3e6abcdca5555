// Fonts: the model's font name resolved through fontconfig, each face
// registered with FLTK once.
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>

#include <deque>

#include "kit/fltk/internal.h"

namespace kit::fltk {

namespace {

std::string resolvedFamily(const std::string& name) {
  static std::map<std::string, std::string> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::string family = name;
  FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (p) {
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r;
    if (FcPattern* m = FcFontMatch(nullptr, p, &r)) {
      FcChar8* f = nullptr;
      if (FcPatternGetString(m, FC_FAMILY, 0, &f) == FcResultMatch && f) family = reinterpret_cast<char*>(f);
      FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
  }
  return cache[name] = family;
}

}  // namespace

Fl_Font flFont(const Font& f) {
  static std::map<std::string, Fl_Font> fonts;
  static std::deque<std::string> names;  // FLTK keeps the pointers
  static int next = FL_FREE_FONT;
  // FLTK's Xft names begin with ' ' plain, 'B' bold, 'I' italic, 'P' both.
  char prefix = f.bold && f.italic ? 'P' : f.bold ? 'B' : f.italic ? 'I' : ' ';
  std::string name = prefix + resolvedFamily(f.name);
  if (auto it = fonts.find(name); it != fonts.end()) return it->second;
  names.push_back(name);
  Fl::set_font(static_cast<Fl_Font>(next), names.back().c_str());
  return fonts[name] = static_cast<Fl_Font>(next++);
}

void fontLines(const Font& f, int x, int baseline, int width) {
  if (f.underline) fl_line(x, baseline + 1, x + width - 1, baseline + 1);
  if (f.strikeout) {
    int mid = baseline - fl_height() / 3;
    fl_line(x, mid, x + width - 1, mid);
  }
}

}  // namespace kit::fltk
