// The FLTK back end: the model's windows and controls kept in step with
// their widgets, the message loop and the Tab order of the model.
#include "kit/fltk/fltk.h"

#include <FL/Fl.H>

#include "kit/fltk/internal.h"

namespace kit {
namespace fltk {
namespace {

class Fltk final : public Screen {
 public:
  Fltk() {
    Fl::event_dispatch(dispatch);
    Fl::visible_focus(1);
  }

  void show(Element& w) override {
    Fl_Window* win = windows_.count(w.handle) ? windows_[w.handle] : build(w);
    win->show();
    place(*win, w, guessed_);
    for (int h : w.children)
      if (auto it = widgets_.find(h); it != widgets_.end()) applyControl(*find(h), it->second);
  }

  void controlAdded(Element& w, Element& c) override {
    auto it = windows_.find(w.handle);
    if (it == windows_.end()) return;
    it->second->begin();
    if (Fl_Widget* wd = buildControl(c)) widgets_[c.handle] = wd;
    it->second->end();
  }

  void release(Element& w) override {
    auto it = windows_.find(w.handle);
    if (it == windows_.end()) return;
    Fl_Window* win = it->second;
    windows_.erase(it);
    for (int h : w.children) widgets_.erase(h);
    win->hide();
    Fl::delete_widget(win);  // the release may run inside one of its own callbacks
  }

  void update(Element& e) override {
    if (e.kind == Kind::Window) {
      auto it = windows_.find(e.handle);
      if (it == windows_.end()) return;
      it->second->copy_label(toUtf8(e.text).c_str());
      if (!e.visible()) it->second->hide();
      return;
    }
    if (auto it = widgets_.find(e.handle); it != widgets_.end()) applyControl(e, it->second);
    if (e.kind == Kind::MenuItem)
      if (auto it = windows_.find(e.window); it != windows_.end()) rebuildMenu(*it->second, *find(e.window));
  }

  void textChanged(Element& e, std::string_view old) override {
    auto it = widgets_.find(e.handle);
    if (e.kind != Kind::EditBox || it == widgets_.end()) return update(e);
    editTextChanged(it->second, old, e.text);
  }

  void focus(Element& w, Element& c) override {
    auto it = widgets_.find(c.handle);
    if (it == widgets_.end() || !windows_.count(w.handle)) return;
    it->second->take_focus();
    windows_[w.handle]->redraw();
  }

  [[noreturn]] void runLoop() override {
    for (;;) Fl::wait(1e20);
  }

  // What the server has sent up to now is fetched first, so that nothing
  // waiting is left for later.
  void processMessages() override {
    if (fl_display) XSync(fl_display, False);
    do Fl::check();
    while (Fl::ready());
  }

  void msgStop(std::string_view text, std::string_view title) override {
    Element* owner = activeWindow();
    showStopBox(text, title, owner && windows_.count(owner->handle) ? windows_[owner->handle] : nullptr);
  }

  Size screenSize() override {
    openDisplay();
    return {Fl::w(), Fl::h()};
  }

  FrameExtents frame(const Element& w) override {
    auto it = windows_.find(w.handle);
    if (it != windows_.end() && it->second->shown()) {
      FrameExtents f;
      if (readFrameExtents(fl_xid(it->second), f)) return f;
      return {};
    }
    return guessed_;
  }

  bool minimized(const Element& w) override {
    auto it = windows_.find(w.handle);
    return it != windows_.end() && it->second->shown() && !it->second->visible();
  }

 private:
  // Tab and Shift+Tab move through the model's order, not FLTK's.
  static int dispatch(int event, Fl_Window* w) {
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Tab && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) &&
        !Fl::modal()) {
      if (Element* e = find(windowHandle(w ? w->top_window() : nullptr))) {
        if (int next = nextFocus(*e, e->focus, Fl::event_shift() != 0)) setFocus(*e, next);
        return 1;
      }
    }
    return Fl::handle_(event, w);
  }

  Fl_Window* build(Element& w) {
    openDisplay();
    // What FLTK draws in its own default font (scroll bars, menus before
    // their font is set) takes the kit's default, so no other face loads.
    static const bool defaultFaceSet = (Fl::set_font(FL_HELVETICA, flFont(Font{})), true);
    (void)defaultFaceSet;
    return windows_[w.handle] = newWindow(w, guessed_, widgets_);
  }

  Widgets widgets_;                         // element handle -> widget
  std::map<int, Fl_Window*> windows_;       // window handle -> window
  FrameExtents guessed_{};  // the last frame seen, for the next window's first size
};

}  // namespace
}  // namespace fltk

void useFltk() {
  static fltk::Fltk f;
  setScreen(f);
}

}  // namespace kit
