// The owner-drawn button, lit while the mouse is over it.
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>

#include "kit/fltk/internal.h"

namespace kit::fltk {

namespace {

class KitButton : public Fl_Button {
 public:
  KitButton(const Element& e) : Fl_Button(0, 0, 0, 0), handle_(e.handle) {}
  int handle(int event) override {
    if (event == FL_ENTER || event == FL_LEAVE) {
      hot_ = event == FL_ENTER;
      redraw();
      Fl_Button::handle(event);
      return 1;
    }
    int r = Fl_Button::handle(event);
    if (event == FL_FOCUS && r) noteFocus(handle_);
    return r;
  }
  void draw() override {
    const Element* e = find(handle_);
    if (!e) return;
    bool hot = hot_ && !e->noHotTrack && active_r();
    Fl_Color face = flColor(hot ? kHotFace : e->backColor.value_or(kFace));
    Fl_Boxtype box = (e->style & style::kBsFlat) ? (value() ? FL_THIN_DOWN_BOX : FL_FLAT_BOX)
                                                  : (value() ? FL_DOWN_BOX : FL_UP_BOX);
    draw_box(box, x(), y(), w(), h(), face);
    std::string caption = labelText(e->text);
    fl_font(flFont(e->font), pixels(e->font));
    fl_color(active_r() ? flColor(e->fontColor, kWindowText) : flColor(kGrayText));
    int dx = value() ? 1 : 0;
    fl_draw(caption.c_str(), x() + dx, y() + dx, w(), h(), FL_ALIGN_CENTER, nullptr, 0);
    int tw = 0, th = 0;
    fl_measure(caption.c_str(), tw, th, 0);
    fontLines(e->font, x() + dx + (w() - tw) / 2, y() + dx + (h() + fl_height()) / 2 - fl_descent(), tw);
    if (Fl::focus() == this) draw_focus(box, x() + 1, y() + 1, w() - 2, h() - 2);
  }

 private:
  int handle_;
  bool hot_ = false;
};

}  // namespace

Fl_Widget* newButton(const Element& e) {
  auto* b = new KitButton(e);
  b->callback(commandCallback, handleData(e.handle));
  return b;
}

}  // namespace kit::fltk
