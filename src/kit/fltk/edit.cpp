// The edit box: read-only text that can take the focus, scroll, be selected
// with the mouse or Ctrl+A and copied with Ctrl+C, never changed.
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "kit/fltk/internal.h"

namespace kit::fltk {

namespace {

// The buffer outlives the display, which detaches from it when destroyed.
struct EditBuffer {
  Fl_Text_Buffer text;
};

// The scroll bars of its style stand for good, as the system's do, beside a
// text area made smaller for them; FLTK's own would come and go with the text,
// so FLTK lays out only the bars the style leaves to it.
class KitEdit : private EditBuffer, public Fl_Text_Display {
 public:
  KitEdit(const Element& e)
      : Fl_Text_Display(0, 0, 0, 0),
        handle_(e.handle),
        vBar_((e.style & style::kVScroll) != 0),
        hBar_((e.style & style::kHScroll) != 0) {
    scrollbar_align((vBar_ ? 0 : FL_ALIGN_RIGHT) | (hBar_ ? 0 : FL_ALIGN_BOTTOM));
    text.canUndo(0);  // nothing is typed into it, and undo would copy every removed text
    // Its own face first, and current: attaching the buffer measures the
    // text font and then restores the current one, and FLTK's default, or
    // its first current font at size 0, would be loaded for nothing.
    textfont(flFont(e.font));
    textsize(pixels(e.font));
    fl_font(textfont(), textsize());
    buffer(&text);
    showAll(e.text);
  }

  // The model's text changed from `old` to `now`. The widget gets only what
  // differs: a text that grows at the end costs the new tail, not the
  // history before it. Seen from the user it is still the whole text
  // replaced: nothing selected, the caret at the start, the top line first.
  void textChanged(std::string_view old, std::string_view now) {
    const size_t keep = std::min(commonPrefix(old, now), shownBytes_);
    // Neither text has a NUL before `keep`; one at or after it ends what shows.
    const size_t nowShown = std::min(now.find('\0', keep), now.size());
    const bool afterCr = keep > 0 && now[keep - 1] == '\r';
    const int end = text.length();
    const int from = end - static_cast<int>(shownLength(old.substr(keep, shownBytes_ - keep), afterCr));
    std::string tail = shown(now.substr(keep, nowShown - keep), afterCr);
    if (from != end || !tail.empty()) text.replace(from, end, tail.c_str());
    shownBytes_ = nowShown;
    text.unselect();
    insert_position(0);
    scroll(1, 0);
  }
  void resize(int X, int Y, int W, int H) override {
    int bar = scrollbar_width();
    Fl_Text_Display::resize(X, Y, W - (vBar_ ? bar : 0), H - (hBar_ ? bar : 0));
    Fl_Widget::resize(X, Y, W, H);
    if (!vBar_ && !hBar_) return;
    if (vBar_) mVScrollBar->set_visible();
    if (hBar_) mHScrollBar->set_visible();
    int left = X + Fl::box_dx(box()), top = Y + Fl::box_dy(box());
    int right = left + W - Fl::box_dw(box()), bottom = top + H - Fl::box_dh(box());
    int barsX = mVScrollBar->visible() ? right - bar : right, barsY = mHScrollBar->visible() ? bottom - bar : bottom;
    if (vBar_) mVScrollBar->resize(barsX, top, bar, barsY - top);
    if (hBar_) mHScrollBar->resize(left, barsY, barsX - left, bar);
  }
  void draw() override {
    // Inactive while there is nothing to scroll.
    for (auto [own, sb] : {std::pair{vBar_, mVScrollBar}, std::pair{hBar_, mHScrollBar}}) {
      bool scrolls = sb->maximum() != sb->minimum();
      if (own && scrolls != (sb->active() != 0)) scrolls ? sb->activate() : sb->deactivate();
    }
    Fl_Text_Display::draw();
  }
  int handle(int event) override {
    if (event == FL_FOCUS || event == FL_UNFOCUS) {
      Fl_Text_Display::handle(event);
      if (event == FL_FOCUS) noteFocus(handle_);
      redraw();
      return 1;
    }
    if (event == FL_PUSH && Fl::focus() != this) take_focus();
    return Fl_Text_Display::handle(event);
  }

 private:
  // The whole text, as when the widget is made.
  void showAll(std::string_view all) {
    shownBytes_ = std::min(all.find('\0'), all.size());
    text.text(shown(all.substr(0, shownBytes_)).c_str());
  }

  int handle_;
  bool vBar_, hBar_;
  size_t shownBytes_ = 0;  // the bytes of the model's text that the widget shows
};

}  // namespace

Fl_Widget* newEdit(const Element& e) {
  auto* ed = new KitEdit(e);
  ed->box(FL_DOWN_BOX);
  ed->selection_color(fl_rgb_color(49, 106, 197));
  if (!(e.style & style::kHScroll)) ed->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
  return ed;
}

// Its text changes only through editTextChanged().
void applyEdit(const Element& e, Fl_Widget* wd) {
  const bool on = e.enabled();
  auto* ed = static_cast<KitEdit*>(wd);
  ed->color(on ? flColor(e.backColor, kWindowBack) : flColor(kFace));
  ed->textcolor(on ? flColor(e.fontColor, kWindowText) : flColor(kGrayText));
}

void editTextChanged(Fl_Widget* wd, std::string_view old, std::string_view now) {
  // The widget damages what the change shows itself.
  static_cast<KitEdit*>(wd)->textChanged(old, now);
}

}  // namespace kit::fltk
