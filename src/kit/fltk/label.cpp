// The label: FLTK's box, with the underline and strike-out it does not draw.
#include <FL/Fl_Box.H>
#include <FL/fl_draw.H>

#include "kit/fltk/internal.h"

namespace kit::fltk {

namespace {

class KitLabel : public Fl_Box {
 public:
  KitLabel(const Element& e) : Fl_Box(0, 0, 0, 0), handle_(e.handle) {}
  void draw() override {
    Fl_Box::draw();
    const Element* e = find(handle_);
    if (!e || !(e->font.underline || e->font.strikeout)) return;
    // fl_measure(), fl_height() and fl_descent() all work with the current font, so the label's
    // own is selected first.
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    int tw = 0, th = 0;
    fl_measure(label(), tw, th, 0);
    // Follows the alignment chosen in newLabel(). With x() 10, w() 100 and a text 40 wide, the
    // line starts at 40 centred, 70 right-aligned and 10 otherwise.
    int left = e->alignment == 1 ? x() + (w() - tw) / 2 : e->alignment == 2 ? x() + w() - tw : x();
    fontLines(e->font, left, y() + fl_height() - fl_descent(), tw);
  }

 private:
  int handle_;
};

}  // namespace

Fl_Widget* newLabel(const Element& e) {
  auto* l = new KitLabel(e);
  // A transparent label takes a frame or no box, neither of which fills, so what lies behind stays
  // visible and the colour set below is not painted.
  l->box(e.transparent ? ((e.style & style::kBorder) ? FL_BORDER_FRAME : FL_NO_BOX)
                       : ((e.style & style::kBorder) ? FL_BORDER_BOX : FL_FLAT_BOX));
  l->color(flColor(e.backColor, find(e.window)->backColor.value_or(kFace)));
  l->labelcolor(flColor(e.fontColor, kWindowText));
  l->labelfont(flFont(e.font));
  l->labelsize(pixels(e.font));
  Fl_Align side = e.alignment == 1 ? FL_ALIGN_TOP : e.alignment == 2 ? FL_ALIGN_TOP_RIGHT : FL_ALIGN_TOP_LEFT;
  l->align(side | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
  return l;
}

}  // namespace kit::fltk
