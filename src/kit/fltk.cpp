// The FLTK back end: the model drawn in real X11 windows, with the message
// loop, the Tab order of the model, owner-drawn buttons and the stop box.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include "kit/icon.h"
#include "kit/internal.h"

namespace kit {
namespace {

// ---- Texts: the model holds 8-bit text, FLTK wants UTF-8 ----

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

// What FLTK shows for a piece of 8-bit text, in one pass: Latin-1 becomes
// UTF-8 and CR LF (and a lone CR) the line break that FLTK draws. The only
// state is whether the byte before the piece was a CR, whose LF the break
// already stands for, so a text converts piece by piece exactly as it does
// whole. FLTK takes C strings, so a piece ends at a NUL, as it does on a
// control of the platform.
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

std::string shown(std::string_view s, bool afterCr = false) {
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

// Where two texts begin to differ; a text that only grew compares in one go.
size_t commonPrefix(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (std::memcmp(a.data(), b.data(), n) == 0) return n;
  constexpr size_t kChunk = 4096;
  size_t i = 0;
  while (i + kChunk <= n && std::memcmp(a.data() + i, b.data() + i, kChunk) == 0) i += kChunk;
  while (a[i] == b[i]) ++i;
  return i;
}

// A label shows its text as it is: FLTK's "@" symbols are escaped.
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
Fl_Color flColor(Rgb v) { return flColor(std::nullopt, v); }

// ---- Fonts: the name resolved through fontconfig ----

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

// Points at 96 dots per inch.
int pixels(const Font& f) { return (f.size * 96 + 36) / 72; }

// Underline and strike-out lines under or through a text drawn at (x, y) baseline.
void fontLines(const Font& f, int x, int baseline, int width) {
  if (f.underline) fl_line(x, baseline + 1, x + width - 1, baseline + 1);
  if (f.strikeout) {
    int mid = baseline - fl_height() / 3;
    fl_line(x, mid, x + width - 1, mid);
  }
}

// ---- X11 ----

// The kit opens the display itself. FLTK's own opening first sets the C
// library's character type to the environment's locale, and in a UTF-8
// locale Xlib's input method then parses that locale's compose table of
// some 5,700 lines at every start: a third of the CPU time to the first
// window. The kit's texts are 8-bit and its text boxes take the characters
// the keys send, which needs no input method of a locale. X errors are
// reported and passed over, a lost connection ends the program, as FLTK's
// own handlers do.
void openDisplay() {
  if (fl_display) return;
  XSetErrorHandler([](Display* d, XErrorEvent* e) {
    char text[128];
    XGetErrorText(d, e->error_code, text, sizeof text);
    Fl::warning("X error: %s (request %d, resource 0x%lx)", text, e->request_code, e->resourceid);
    return 0;
  });
  XSetIOErrorHandler([](Display*) -> int { Fl::fatal("X I/O error"); return 0; });
  Display* d = XOpenDisplay(nullptr);
  if (!d) Fl::fatal("Can't open display: %s", XDisplayName(nullptr));
  // The atoms that FLTK's start and the kit ask for one by one, each a
  // round trip to the server, asked for at once: Xlib keeps the answers.
  static const char* const kAtoms[] = {
      "WM_DELETE_WINDOW", "WM_PROTOCOLS", "_MOTIF_WM_HINTS", "TARGETS", "CLIPBOARD", "TIMESTAMP",
      "PRIMARY_TIMESTAMP", "CLIPBOARD_TIMESTAMP", "XdndAware", "XdndSelection", "XdndEnter", "XdndTypeList",
      "XdndPosition", "XdndLeave", "XdndDrop", "XdndStatus", "XdndActionCopy", "XdndFinished", "text/uri-list",
      "text/plain;charset=UTF-8", "text/plain;charset=utf-8", "text/plain", "TEXT", "COMPOUND_TEXT", "UTF8_STRING",
      "image/bmp", "image/png", "INCR", "_NET_WM_PID", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
      "_NET_SUPPORTING_WM_CHECK", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_FULLSCREEN_MONITORS",
      "_NET_WORKAREA", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW", "WM_LOCALE_NAME", "_NET_FRAME_EXTENTS", "WM_STATE",
      "_NET_WM_STATE_ABOVE"};
  Atom atoms[std::size(kAtoms)];
  XInternAtoms(d, const_cast<char**>(kAtoms), static_cast<int>(std::size(kAtoms)), False, atoms);
  fl_open_display(d);
}

Atom atom(const char* name) { return XInternAtom(fl_display, name, False); }

bool windowManagerRuns() {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  bool runs = XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), atom("_NET_SUPPORTING_WM_CHECK"), 0,
                                 1, False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
              n == 1;
  if (data) XFree(data);
  return runs;
}

bool readFrameExtents(::Window xid, FrameExtents& out) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  bool ok = XGetWindowProperty(fl_display, xid, atom("_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type, &format,
                               &n, &after, &data) == Success &&
            n == 4;
  if (ok) {
    const long* v = reinterpret_cast<const long*>(data);
    out = FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
  }
  if (data) XFree(data);
  return ok;
}

void clientOrigin(::Window xid, int& x, int& y) {
  ::Window child;
  XTranslateCoordinates(fl_display, xid, RootWindow(fl_display, fl_screen), 0, 0, &x, &y, &child);
}

// The frame's functions and decorations: move and close always, resize and
// the boxes only when asked for.
void setMotifHints(::Window xid, const Element& w) {
  enum { kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32 };
  enum { kDecorBorder = 2, kDecorResize = 4, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32, kDecorMaximize = 64 };
  long functions = kFuncMove | kFuncClose, decorations = kDecorBorder | kDecorTitle | kDecorMenu;
  if (w.style & style::kThickFrame) functions |= kFuncResize, decorations |= kDecorResize;
  if (w.style & style::kMinimizeBox) functions |= kFuncMinimize, decorations |= kDecorMinimize;
  if (w.style & style::kMaximizeBox) functions |= kFuncMaximize, decorations |= kDecorMaximize;
  long hints[5] = {1 | 2, functions, decorations, 0, 0};
  Atom a = atom("_MOTIF_WM_HINTS");
  XChangeProperty(fl_display, xid, a, a, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
}

// WM_STATE's state: 1 normal, 3 iconic; 0 when withdrawn or not managed.
long wmState(::Window xid) {
  Atom type;
  int format;
  unsigned long n = 0, after;
  unsigned char* data = nullptr;
  Atom a = atom("WM_STATE");
  long state = 0;
  if (XGetWindowProperty(fl_display, xid, a, 0, 2, False, a, &type, &format, &n, &after, &data) == Success && n >= 1)
    state = reinterpret_cast<const long*>(data)[0];
  if (data) XFree(data);
  return state;
}

void keepAbove(::Window xid) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = xid;
  ev.xclient.message_type = atom("_NET_WM_STATE");
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = 1;  // add
  ev.xclient.data.l[1] = static_cast<long>(atom("_NET_WM_STATE_ABOVE"));
  ev.xclient.data.l[3] = 1;
  XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &ev);
}

// Runs the loop until `done` or for at most `seconds`.
void waitFor(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    XSync(fl_display, False);
    Fl::wait(0.01);
  }
}

// ---- Widgets ----

class KitWindow;
std::map<int, Fl_Widget*> widgets;   // element handle -> widget
std::map<int, KitWindow*> windows;   // window handle -> window

// What every kit widget does on gaining the focus: the model follows.
void noteFocus(int handle) {
  Element* e = find(handle);
  if (Element* w = e ? find(e->window) : nullptr) w->focus = handle;
  if (e) setActiveWindow(e->window);
}

void commandCallback(Fl_Widget*, void* handle) {
  if (Element* e = find(static_cast<int>(reinterpret_cast<intptr_t>(handle)))) dispatchCommand(*e);
}

void* handleData(int h) { return reinterpret_cast<void*>(static_cast<intptr_t>(h)); }

class KitInput : public Fl_Input {
 public:
  KitInput(const Element& e) : Fl_Input(0, 0, 0, 0), handle_(e.handle) {}
  int handle(int event) override {
    const Element* e = find(handle_);
    if (e && (event == FL_KEYBOARD || event == FL_PASTE) && filtered(*e)) return 1;
    int r = Fl_Input::handle(event);
    if (event == FL_FOCUS && r) noteFocus(handle_);
    return r;
  }
  // A disabled box is drawn in the colours it was given for that state, not dimmed by FLTK.
  void draw() override {
    if (active()) return Fl_Input::draw();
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
    if (t.empty() || static_cast<unsigned char>(t[0]) < 32) return false;
    for (char& c : t) {
      if ((modes & style::kEsNumber) && !std::isdigit(static_cast<unsigned char>(c))) {
        fl_beep(FL_BEEP_ERROR);
        return true;
      }
      if (modes & style::kEsUppercase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (modes & style::kEsLowercase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    replace(position(), mark(), t.c_str(), static_cast<int>(t.size()));
    return true;
  }
  int handle_;
};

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

class KitLabel : public Fl_Box {
 public:
  KitLabel(const Element& e) : Fl_Box(0, 0, 0, 0), handle_(e.handle) {}
  void draw() override {
    Fl_Box::draw();
    const Element* e = find(handle_);
    if (!e || !(e->font.underline || e->font.strikeout)) return;
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    int tw = 0, th = 0;
    fl_measure(label(), tw, th, 0);
    int left = e->alignment == 1 ? x() + (w() - tw) / 2 : e->alignment == 2 ? x() + w() - tw : x();
    fontLines(e->font, left, y() + fl_height() - fl_descent(), tw);
  }

 private:
  int handle_;
};

// Read-only text that can take the focus, scroll, be selected with the mouse
// or Ctrl+A and copied with Ctrl+C, never changed.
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

class KitWindow : public Fl_Double_Window {
 public:
  KitWindow(Element& e) : Fl_Double_Window(e.width, e.height), handle_(e.handle) {
    callback(closeCallback, handleData(e.handle));
  }
  int kitHandle() const { return handle_; }
  Fl_Menu_Bar* menuBar = nullptr;
  Fl_Group* statusBar = nullptr;
  std::vector<Fl_Menu_Item> menu;
  std::deque<std::string> menuLabels;
  std::unique_ptr<Fl_RGB_Image> icon_;

 private:
  // The close box (and the system menu's Close); Escape closes only boxes.
  static void closeCallback(Fl_Widget*, void* handle) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    if (Element* w = kit::find(static_cast<int>(reinterpret_cast<intptr_t>(handle)))) dispatchClose(*w);
  }
  int handle_;
};

// ---- Building ----

void applyControl(Element& e, Fl_Widget* wd) {
  bool on = e.enabled();
  if (on) wd->activate();
  else wd->deactivate();
  if (e.visible()) wd->show();
  else wd->hide();
  switch (e.kind) {
    case Kind::TextBox: {
      auto* in = static_cast<KitInput*>(wd);
      std::string v = toUtf8(e.text);
      if (v != in->value()) in->value(v.c_str());
      in->readonly((e.style & style::kEsReadOnly) != 0);
      in->input_type((e.style & style::kEsPassword) ? FL_SECRET_INPUT : FL_NORMAL_INPUT);
      in->color(on ? flColor(e.backColor, kWindowBack) : flColor(kFace));
      in->textcolor(on ? flColor(e.fontColor, kWindowText) : flColor(kGrayText));
      break;
    }
    case Kind::EditBox: {
      // Its text changes only through textChanged().
      auto* ed = static_cast<KitEdit*>(wd);
      ed->color(on ? flColor(e.backColor, kWindowBack) : flColor(kFace));
      ed->textcolor(on ? flColor(e.fontColor, kWindowText) : flColor(kGrayText));
      break;
    }
    case Kind::Label:
    case Kind::StatusItem:
      wd->copy_label(labelText(e.text).c_str());
      break;
    default:
      break;
  }
  wd->redraw();
}

Fl_Widget* buildControl(KitWindow& win, Element& e) {
  int top = (hasMenu(*find(win.kitHandle())) ? kMenuBarHeight : 0);
  Fl_Widget* wd = nullptr;
  switch (e.kind) {
    case Kind::TextBox: {
      auto* in = new KitInput(e);
      in->box(FL_DOWN_BOX);
      in->textfont(flFont(e.font));
      in->textsize(pixels(e.font));
      in->maximum_size(e.maxLength > 0 ? e.maxLength : 0x7fffffff);
      in->when(FL_WHEN_CHANGED);
      in->callback([](Fl_Widget* w, void* h) {
        if (Element* el = find(static_cast<int>(reinterpret_cast<intptr_t>(h))))
          el->text = fromUtf8(static_cast<Fl_Input*>(w)->value());
      }, handleData(e.handle));
      wd = in;
      break;
    }
    case Kind::Button: {
      auto* b = new KitButton(e);
      b->callback(commandCallback, handleData(e.handle));
      wd = b;
      break;
    }
    case Kind::Label: {
      auto* l = new KitLabel(e);
      l->box(e.transparent ? ((e.style & style::kBorder) ? FL_BORDER_FRAME : FL_NO_BOX)
                           : ((e.style & style::kBorder) ? FL_BORDER_BOX : FL_FLAT_BOX));
      l->color(flColor(e.backColor, find(e.window)->backColor.value_or(kFace)));
      l->labelcolor(flColor(e.fontColor, kWindowText));
      l->labelfont(flFont(e.font));
      l->labelsize(pixels(e.font));
      Fl_Align side = e.alignment == 1 ? FL_ALIGN_TOP : e.alignment == 2 ? FL_ALIGN_TOP_RIGHT : FL_ALIGN_TOP_LEFT;
      l->align(side | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
      wd = l;
      break;
    }
    case Kind::EditBox: {
      auto* ed = new KitEdit(e);
      ed->box(FL_DOWN_BOX);
      ed->selection_color(fl_rgb_color(49, 106, 197));
      if (!(e.style & style::kHScroll)) ed->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
      wd = ed;
      break;
    }
    default:
      return nullptr;
  }
  wd->resize(e.col, e.row + top, e.width, e.height);
  if (e.kind != Kind::Label) wd->visible_focus(1);
  if (!e.tooltip.empty()) wd->copy_tooltip(toUtf8(e.tooltip).c_str());
  widgets[e.handle] = wd;
  applyControl(e, wd);
  return wd;
}

void addMenuEntries(KitWindow& win, const Element& parent, const Element& w) {
  for (int h : w.children) {
    Element& e = *find(h);
    if (e.parent != parent.handle || (e.kind != Kind::MenuPopup && e.kind != Kind::MenuItem)) continue;
    win.menuLabels.push_back(labelText(e.text));
    Fl_Menu_Item item{};
    item.text = win.menuLabels.back().c_str();
    if (e.kind == Kind::MenuPopup) {
      item.flags = FL_SUBMENU;
      win.menu.push_back(item);
      addMenuEntries(win, e, w);
      win.menu.push_back(Fl_Menu_Item{});
    } else {
      item.callback_ = commandCallback;
      item.user_data_ = handleData(e.handle);
      item.flags = (e.enabled() ? 0 : FL_MENU_INACTIVE) | (e.checked ? FL_MENU_TOGGLE | FL_MENU_VALUE : 0);
      win.menu.push_back(item);
    }
  }
}

// Places the bars for the window's current client size.
void layoutBars(KitWindow& win) {
  if (win.menuBar) win.menuBar->resize(0, 0, win.w(), kMenuBarHeight);
  if (win.statusBar) {
    win.statusBar->resize(0, win.h() - kStatusBarHeight, win.w(), kStatusBarHeight);
    int x = 2;
    for (int i = 0; i < win.statusBar->children(); ++i) {
      Fl_Widget* item = win.statusBar->child(i);
      const Element* e = find(static_cast<int>(reinterpret_cast<intptr_t>(item->user_data())));
      int width = e && e->width > 0 ? e->width : win.w() - x - 2;
      item->resize(x, win.h() - kStatusBarHeight + 2, width, kStatusBarHeight - 3);
      x += width + 2;
    }
  }
}

void buildBars(KitWindow& win, const Element& w) {
  if (hasMenu(w)) {
    addMenuEntries(win, w, w);
    win.menu.push_back(Fl_Menu_Item{});
    win.menuBar = new Fl_Menu_Bar(0, 0, 10, kMenuBarHeight);
    win.menuBar->box(FL_FLAT_BOX);
    win.menuBar->color(flColor(kFace));
    win.menuBar->textfont(flFont(w.font));
    win.menuBar->textsize(pixels(w.font));
    win.menuBar->menu(win.menu.data());
  }
  for (int h : w.children) {
    Element& bar = *find(h);
    if (bar.kind != Kind::StatusBar) continue;
    win.statusBar = new Fl_Group(0, 0, 10, kStatusBarHeight);
    win.statusBar->box(FL_FLAT_BOX);
    win.statusBar->color(flColor(kFace));
    for (int ih : bar.children) {
      Element& item = *find(ih);
      auto* box = new Fl_Box(0, 0, 10, 10);
      box->box(FL_THIN_DOWN_BOX);
      box->color(flColor(kFace));
      box->labelfont(flFont(item.font));
      box->labelsize(pixels(item.font));
      box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
      box->user_data(handleData(item.handle));
      widgets[item.handle] = box;
      applyControl(item, box);
    }
    win.statusBar->end();
    break;
  }
}

std::unique_ptr<Fl_RGB_Image> makeIcon(std::string_view name) {
  const char* const* rows = iconRows(name);
  if (!rows) return nullptr;
  static std::map<std::string, std::vector<uchar>> pixels;
  std::vector<uchar>& px = pixels[std::string(name)];
  px.clear();
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      char c = rows[y][x];
      Rgb v = c == '.' ? Rgb{} : iconColor(c);
      px.insert(px.end(), {static_cast<uchar>(v.r), static_cast<uchar>(v.g), static_cast<uchar>(v.b),
                           static_cast<uchar>(c == '.' ? 0 : 255)});
    }
  return std::make_unique<Fl_RGB_Image>(px.data(), kIconSize, kIconSize, 4);
}

// ---- The stop box ----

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

class Fltk final : public Screen {
 public:
  Fltk() {
    Fl::event_dispatch(dispatch);
    Fl::visible_focus(1);
  }

  void show(Element& w) override {
    KitWindow* win = windows.count(w.handle) ? windows[w.handle] : build(w);
    win->show();
    place(*win, w);
    for (int h : w.children)
      if (auto it = widgets.find(h); it != widgets.end()) applyControl(*find(h), it->second);
  }

  void controlAdded(Element& w, Element& c) override {
    auto it = windows.find(w.handle);
    if (it == windows.end()) return;
    it->second->begin();
    buildControl(*it->second, c);
    it->second->end();
  }

  void release(Element& w) override {
    auto it = windows.find(w.handle);
    if (it == windows.end()) return;
    KitWindow* win = it->second;
    windows.erase(it);
    for (int h : w.children) widgets.erase(h);
    win->hide();
    Fl::delete_widget(win);  // the release may run inside one of its own callbacks
  }

  void update(Element& e) override {
    if (e.kind == Kind::Window) {
      auto it = windows.find(e.handle);
      if (it == windows.end()) return;
      it->second->copy_label(toUtf8(e.text).c_str());
      if (!e.visible()) it->second->hide();
      return;
    }
    if (auto it = widgets.find(e.handle); it != widgets.end()) applyControl(e, it->second);
    if (e.kind == Kind::MenuItem) rebuildMenu(e.window);
  }

  void textChanged(Element& e, std::string_view old) override {
    auto it = widgets.find(e.handle);
    if (e.kind != Kind::EditBox || it == widgets.end()) return update(e);
    // The widget damages what the change shows itself.
    static_cast<KitEdit*>(it->second)->textChanged(old, e.text);
  }

  void focus(Element& w, Element& c) override {
    auto it = widgets.find(c.handle);
    if (it == widgets.end() || !windows.count(w.handle)) return;
    it->second->take_focus();
    windows[w.handle]->redraw();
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
    Element* owner = activeWindow();
    KitWindow* ownerWin = owner && windows.count(owner->handle) ? windows[owner->handle] : nullptr;
    if (ownerWin && ownerWin->shown())
      box.position(ownerWin->x() + (ownerWin->w() - width) / 2, ownerWin->y() + (ownerWin->h() - height) / 2);
    else
      box.position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
    box.show();
    if (ownerWin && ownerWin->shown()) XSetTransientForHint(fl_display, fl_xid(&box), fl_xid(ownerWin));
    // The window manager takes a state request only for a window it has
    // taken on; one sent sooner is lost.
    if (windowManagerRuns()) waitFor([&] { return wmState(fl_xid(&box)) != 0; }, 2.0);
    keepAbove(fl_xid(&box));
    ok->take_focus();
    while (box.shown()) Fl::wait();
  }

  Size screenSize() override {
    openDisplay();
    return {Fl::w(), Fl::h()};
  }

  FrameExtents frame(const Element& w) override {
    auto it = windows.find(w.handle);
    if (it != windows.end() && it->second->shown()) {
      FrameExtents f;
      if (readFrameExtents(fl_xid(it->second), f)) return f;
      return {};
    }
    return guessed_;
  }

  bool minimized(const Element& w) override {
    auto it = windows.find(w.handle);
    return it != windows.end() && it->second->shown() && !it->second->visible();
  }

 private:
  // Tab and Shift+Tab move through the model's order, not FLTK's.
  static int dispatch(int event, Fl_Window* w) {
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Tab && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) &&
        !Fl::modal()) {
      Fl_Window* top = w ? w->top_window() : nullptr;
      if (auto* kw = dynamic_cast<KitWindow*>(top)) {
        if (Element* e = find(kw->kitHandle())) {
          if (int next = nextFocus(*e, e->focus, Fl::event_shift() != 0)) setFocus(*e, next);
          return 1;
        }
      }
    }
    return Fl::handle_(event, w);
  }

  KitWindow* build(Element& w) {
    openDisplay();
    // What FLTK draws in its own default font (scroll bars, menus before
    // their font is set) takes the kit's default, so no other face loads.
    static const bool defaultFaceSet = (Fl::set_font(FL_HELVETICA, flFont(Font{})), true);
    (void)defaultFaceSet;
    FrameExtents f = guessed_;
    auto* win = new KitWindow(w);
    win->resize(w.col + f.left, w.row + f.top, w.width - f.left - f.right, w.height - f.top - f.bottom);
    win->copy_label(toUtf8(w.text).c_str());
    win->color(flColor(w.backColor, kFace));
    win->begin();
    for (int h : w.children)
      if (find(h)->isControl()) buildControl(*win, *find(h));
    buildBars(*win, w);
    win->end();
    win->resizable(nullptr);
    fixSize(*win, w, win->w(), win->h());
    layoutBars(*win);
    win->icon_ = makeIcon(w.icon);
    if (win->icon_) win->icon(win->icon_.get());
    windows[w.handle] = win;
    return win;
  }

  void fixSize(KitWindow& win, const Element& w, int cw, int ch) {
    if (w.style & style::kThickFrame) win.size_range(1, 1);
    else win.size_range(cw, ch, cw, ch);
  }

  // The frame's outer corner at the window's col and row, its outer size the
  // window's width and height, once the window manager has framed it.
  void place(KitWindow& win, const Element& w) {
    ::Window xid = fl_xid(&win);
    setMotifHints(xid, w);
    FrameExtents f{};
    if (windowManagerRuns()) {
      // The window manager reads the frame's functions only when it maps a
      // window, and FLTK has mapped it with its own: withdraw it and map again.
      waitFor([&] { return wmState(xid) != 0; }, 2.0);
      XWithdrawWindow(fl_display, xid, fl_screen);
      waitFor([&] { return wmState(xid) == 0; }, 2.0);
      XDeleteProperty(fl_display, xid, atom("_NET_FRAME_EXTENTS"));
      setMotifHints(xid, w);
      XMapWindow(fl_display, xid);
      waitFor([&] { return wmState(xid) != 0 && readFrameExtents(xid, f); }, 2.0);
    }
    guessed_ = f;
    int cw = std::max(1, w.width - f.left - f.right), ch = std::max(1, w.height - f.top - f.bottom);
    int wantX = w.col + f.left, wantY = w.row + f.top;
    int askX = wantX, askY = wantY;
    for (int attempt = 0; attempt < 3; ++attempt) {
      fixSize(win, w, cw, ch);
      win.resize(askX, askY, cw, ch);
      fixSize(win, w, cw, ch);
      setMotifHints(xid, w);
      int x = 0, y = 0;
      waitFor([&] {
        clientOrigin(xid, x, y);
        return x == wantX && y == wantY && win.w() == cw && win.h() == ch;
      }, 1.0);
      if (x == wantX && y == wantY) break;
      askX += wantX - x;
      askY += wantY - y;
    }
    layoutBars(win);
  }

  void rebuildMenu(int windowHandle) {
    auto it = windows.find(windowHandle);
    if (it == windows.end() || !it->second->menuBar) return;
    KitWindow& win = *it->second;
    win.menu.clear();
    win.menuLabels.clear();
    addMenuEntries(win, *find(windowHandle), *find(windowHandle));
    win.menu.push_back(Fl_Menu_Item{});
    win.menuBar->menu(win.menu.data());
  }

  FrameExtents guessed_{};  // the last frame seen, for the next window's first size
};

}  // namespace

Screen& fltkScreen() {
  static Fltk f;
  return f;
}

}  // namespace kit
