// The stop box: a modal message with the stop icon and OK, kept above its
// owner.
#include <FL/Fl_Box.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "kit/fltk/internal.h"

namespace kit::fltk {

namespace {

class StopIcon : public Fl_Widget {
 public:
  StopIcon(int x, int y) : Fl_Widget(x, y, 32, 32) {}
  void draw() override {
    fl_color(fl_rgb_color(128, 0, 0));
    fl_pie(x(), y(), 32, 32, 0, 360);
    fl_color(fl_rgb_color(255, 0, 0));
    fl_pie(x() + 1, y() + 1, 30, 30, 0, 360);
    fl_color(FL_WHITE);
    fl_line_style(FL_SOLID, 4);
    fl_line(x() + 10, y() + 10, x() + 21, y() + 21);
    fl_line(x() + 21, y() + 10, x() + 10, y() + 21);
    fl_line_style(0);
  }
};

}  // namespace

void showStopBox(std::string_view text, std::string_view title, Fl_Window* owner) {
  openDisplay();
  Font f;  // the default font, "Arial" 9
  std::string body = labelText(text);
  fl_font(flFont(f), pixels(f));
  int tw = 0, th = 0;
  fl_measure(body.c_str(), tw, th, 0);
  int width = std::max(tw + 32 + 3 * 16, 75 + 2 * 16), height = std::max(th, 32) + 2 * 16 + 23 + 12;
  std::string caption = toUtf8(title);
  Fl_Window box(width, height, caption.c_str());
  box.color(flColor(kFace));
  new StopIcon(16, 16);
  auto* label = new Fl_Box(16 + 32 + 16, 16, tw, std::max(th, 32), body.c_str());
  label->labelfont(flFont(f));
  label->labelsize(pixels(f));
  label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  auto* ok = new Fl_Return_Button((width - 75) / 2, height - 12 - 23, 75, 23, "OK");
  ok->labelfont(flFont(f));
  ok->labelsize(pixels(f));
  ok->callback([](Fl_Widget* b, void*) { b->window()->hide(); });
  box.callback([](Fl_Widget* b, void*) { b->hide(); });  // Escape and the close box
  box.end();
  box.set_modal();
  if (owner && owner->shown())
    box.position(owner->x() + (owner->w() - width) / 2, owner->y() + (owner->h() - height) / 2);
  else
    box.position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
  box.show();
  if (owner && owner->shown()) XSetTransientForHint(fl_display, fl_xid(&box), fl_xid(owner));
  // The window manager takes a state request only for a window it has
  // taken on; one sent sooner is lost.
  if (windowManagerRuns()) waitFor([&] { return wmState(fl_xid(&box)) != 0; }, 2.0);
  keepAbove(fl_xid(&box));
  ok->take_focus();
  while (box.shown()) Fl::wait();
}

}  // namespace kit::fltk
