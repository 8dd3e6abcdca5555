// The text box: FLTK's input with the model's upper, lower and numeric modes.
#include <FL/Fl_Input.H>
#include <FL/fl_ask.H>

#include <cctype>

#include "kit/fltk/internal.h"

namespace kit::fltk {

namespace {

class KitInput : public Fl_Input {
 public:
  KitInput(const Element& e) : Fl_Input(0, 0, 0, 0), handle_(e.handle) {}
  int handle(int event) override {
    const Element* e = find(handle_);
    // The filter goes first: a key or paste it takes, or refuses with a beep, must not reach
    // Fl_Input, which would insert the raw text.
    if (e && (event == FL_KEYBOARD || event == FL_PASTE) && filtered(*e)) return 1;
    int r = Fl_Input::handle(event);
    if (event == FL_FOCUS && r) noteFocus(handle_);
    return r;
  }
  // A disabled box is drawn in the colours it was given for that state, not dimmed by FLTK.
  void draw() override {
    if (active()) return Fl_Input::draw();
    // set_active() changes only the flag, without events, so Fl_Input picks its full colours. The
    // flag must be cleared again after drawing, or the disabled box would accept input.
    set_active();
    Fl_Input::draw();
    clear_active();
  }

 private:
  // Upper, lower and numeric modes apply to typing and pasting.
  bool filtered(const Element& e) {
    uint32_t modes = e.style & (style::kEsUppercase | style::kEsLowercase | style::kEsNumber);
    if (!modes || readonly() || (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META))) return false;
    std::string t(Fl::event_text(), static_cast<size_t>(Fl::event_length()));
    // Control characters such as Backspace (8) and Enter (13) stay with Fl_Input's own editing.
    // Only the first byte decides.
    if (t.empty() || static_cast<unsigned char>(t[0]) < 32) return false;
    for (char& c : t) {
      // One byte that is not a digit refuses the whole text: pasting "12a" inserts nothing, not
      // "12".
      if ((modes & style::kEsNumber) && !std::isdigit(static_cast<unsigned char>(c))) {
        fl_beep(FL_BEEP_ERROR);
        return true;
      }
      if (modes & style::kEsUppercase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (modes & style::kEsLowercase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Replaces the selection, or inserts at the caret when position() equals mark(). This runs the
    // change callback set in newInput(), so the model gets the converted text.
    replace(position(), mark(), t.c_str(), static_cast<int>(t.size()));
    return true;
  }
  int handle_;
};

}  // namespace

Fl_Widget* newInput(const Element& e) {
  auto* in = new KitInput(e);
  in->box(FL_DOWN_BOX);
  in->textfont(flFont(e.font));
  in->textsize(pixels(e.font));
  // A maxLength of zero or less means no practical limit.
  in->maximum_size(e.maxLength > 0 ? e.maxLength : 0x7fffffff);
  in->when(FL_WHEN_CHANGED);
  in->callback([](Fl_Widget* w, void* h) {
    if (Element* el = find(handleOf(h))) el->text = fromUtf8(static_cast<Fl_Input*>(w)->value());
  }, handleData(e.handle));
  return in;
}

void applyInput(const Element& e, Fl_Widget* wd) {
  const bool on = e.enabled();
  auto* in = static_cast<KitInput*>(wd);
  std::string v = toUtf8(e.text);
  // Set only when it differs, because value() moves the caret, and this also runs when just the
  // state or a colour has changed.
  if (v != in->value()) in->value(v.c_str());
  in->readonly((e.style & style::kEsReadOnly) != 0);
  in->input_type((e.style & style::kEsPassword) ? FL_SECRET_INPUT : FL_NORMAL_INPUT);
  in->color(on ? flColor(e.backColor, kWindowBack) : flColor(kFace));
  in->textcolor(on ? flColor(e.fontColor, kWindowText) : flColor(kGrayText));
}

}  // namespace kit::fltk
