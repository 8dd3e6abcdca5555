// The window: a double-buffered FLTK window with the model's menu bar,
// status bar and icon, placed by its outer size under the window manager.
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_RGB_Image.H>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "kit/fltk/internal.h"
#include "kit/icon.h"

namespace kit::fltk {

namespace {

// Owns what FLTK only points at: the menu array, its label strings and the icon. They must live as
// long as the menu bar and window that use them.
class KitWindow : public Fl_Double_Window {
 public:
  KitWindow(Element& e) : Fl_Double_Window(e.width, e.height), handle_(e.handle) {
    callback(closeCallback, handleData(e.handle));
  }
  int kitHandle() const { return handle_; }
  Fl_Menu_Bar* menuBar = nullptr;
  Fl_Group* statusBar = nullptr;
  std::vector<Fl_Menu_Item> menu;
  // A deque, because push_back() leaves existing strings where they are, and the menu items hold
  // their c_str() pointers.
  std::deque<std::string> menuLabels;
  std::unique_ptr<Fl_RGB_Image> icon_;

 private:
  // The close box (and the system menu's Close); Escape closes only boxes.
  static void closeCallback(Fl_Widget*, void* handle) {
    // FLTK sends Escape to the window's callback as a shortcut event, so it is told apart from the
    // close box here.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    if (Element* w = kit::find(handleOf(handle))) dispatchClose(*w);
  }
  int handle_;
};

// Flattens the menu tree into FLTK's array. The window's children hold the entries of every level,
// and each call picks those whose parent is `parent`. A popup File with Open and Exit becomes
// File, Open, Exit and an empty item that ends the submenu. The caller adds the empty item that
// ends the whole array.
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
      // An unchecked item gets no toggle flag, so no empty check box is drawn beside it.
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
      const Element* e = find(handleOf(item->user_data()));
      // An item without a width takes the rest of the bar. In a window 300 wide, after a first
      // item of 100, x is 104 and the rest is 194.
      int width = e && e->width > 0 ? e->width : win.w() - x - 2;
      item->resize(x, win.h() - kStatusBarHeight + 2, width, kStatusBarHeight - 3);
      x += width + 2;
    }
  }
}

void buildBars(KitWindow& win, const Element& w, Widgets& widgets) {
  if (hasMenu(w)) {
    addMenuEntries(win, w, w);
    win.menu.push_back(Fl_Menu_Item{});
    win.menuBar = new Fl_Menu_Bar(0, 0, 10, kMenuBarHeight);
    win.menuBar->box(FL_FLAT_BOX);
    win.menuBar->color(flColor(kFace));
    win.menuBar->textfont(flFont(w.font));
    win.menuBar->textsize(pixels(w.font));
    // The bar keeps this pointer without copying, so it is handed over only once the vector has
    // stopped growing.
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
      // layoutBars() finds the item's width through this handle.
      box->user_data(handleData(item.handle));
      widgets[item.handle] = box;
      applyControl(item, box);
    }
    win.statusBar->end();
    // Only the first status bar among the children is built.
    break;
  }
}

std::unique_ptr<Fl_RGB_Image> makeIcon(std::string_view name) {
  const char* const* rows = iconRows(name);
  if (!rows) return nullptr;
  // Fl_RGB_Image does not copy its pixels, so they are kept here for the life of the program. A
  // second window with the same icon refills the same vector; clear() keeps the capacity, so the
  // first image's pointer stays good.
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

void fixSize(KitWindow& win, const Element& w, int cw, int ch) {
  // A thick frame may be sized freely from 1 by 1 up. Otherwise the minimum and maximum are the
  // same, which fixes the size.
  if (w.style & style::kThickFrame) win.size_range(1, 1);
  else win.size_range(cw, ch, cw, ch);
}

}  // namespace

Fl_Window* newWindow(Element& w, const FrameExtents& guess, Widgets& widgets) {
  auto* win = new KitWindow(w);
  // The model gives the outer size, FLTK takes the client's: a width of 400 with a guessed frame
  // of 4 on each side gives 392. place() corrects this once the real frame is known.
  win->resize(w.col + guess.left, w.row + guess.top, w.width - guess.left - guess.right,
              w.height - guess.top - guess.bottom);
  win->copy_label(toUtf8(w.text).c_str());
  win->color(flColor(w.backColor, kFace));
  win->begin();
  for (int h : w.children)
    if (find(h)->isControl())
      if (Fl_Widget* wd = buildControl(*find(h))) widgets[h] = wd;
  buildBars(*win, w, widgets);
  win->end();
  // With no resizable widget, the children keep their places and sizes when the window's size
  // changes.
  win->resizable(nullptr);
  fixSize(*win, w, win->w(), win->h());
  layoutBars(*win);
  win->icon_ = makeIcon(w.icon);
  if (win->icon_) win->icon(win->icon_.get());
  return win;
}

int windowHandle(Fl_Window* win) {
  auto* kw = dynamic_cast<KitWindow*>(win);
  return kw ? kw->kitHandle() : 0;
}

// The frame's outer corner at the window's col and row, its outer size the
// window's width and height.
void place(Fl_Window& shown, const Element& w, FrameExtents& frame) {
  // The cast is unchecked, so the window must come from newWindow() and be shown already, as its X
  // window is used.
  auto& win = static_cast<KitWindow&>(shown);
  ::Window xid = fl_xid(&win);
  setMotifHints(xid, w);
  FrameExtents f{};
  if (windowManagerRuns()) {
    // The window manager reads the frame's functions only when it maps a
    // window, and FLTK has mapped it with its own: withdraw it and map again.
    waitFor([&] { return wmState(xid) != 0; }, 2.0);
    XWithdrawWindow(fl_display, xid, fl_screen);
    waitFor([&] { return wmState(xid) == 0; }, 2.0);
    // Deleting the old extents makes the wait below end on those written for the new mapping, not
    // on leftovers.
    XDeleteProperty(fl_display, xid, atom("_NET_FRAME_EXTENTS"));
    setMotifHints(xid, w);
    XMapWindow(fl_display, xid);
    // If no extents arrive within the two seconds, f stays all zero and the window is placed as if
    // it had no frame.
    waitFor([&] { return wmState(xid) != 0 && readFrameExtents(xid, f); }, 2.0);
  }
  frame = f;
  int cw = std::max(1, w.width - f.left - f.right), ch = std::max(1, w.height - f.top - f.bottom);
  int wantX = w.col + f.left, wantY = w.row + f.top;
  // What is asked for is kept apart from what is wanted, since a window manager may shift the
  // position. If 104 is wanted and the client lands at 108, the next attempt asks for 100.
  int askX = wantX, askY = wantY;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The range must admit the new size before resize(). It is set again afterwards because FLTK,
    // finding no resizable widget, narrows the range to the size just given, which would lock a
    // thick frame.
    fixSize(win, w, cw, ch);
    win.resize(askX, askY, cw, ch);
    fixSize(win, w, cw, ch);
    // FLTK writes its own Motif hints along with the size range, so the kit's must follow.
    setMotifHints(xid, w);
    int x = 0, y = 0;
    waitFor([&] {
      clientOrigin(xid, x, y);
      return x == wantX && y == wantY && win.w() == cw && win.h() == ch;
    }, 1.0);
    // Only the position decides on another attempt; a size not yet reached just uses up the wait.
    if (x == wantX && y == wantY) break;
    askX += wantX - x;
    askY += wantY - y;
  }
  layoutBars(win);
}

void rebuildMenu(Fl_Window& shown, const Element& w) {
  auto& win = static_cast<KitWindow&>(shown);
  // A window built without a menu bar does not gain one here.
  if (!win.menuBar) return;
  win.menu.clear();
  win.menuLabels.clear();
  addMenuEntries(win, w, w);
  win.menu.push_back(Fl_Menu_Item{});
  // Refilling may have moved the array, and the old labels are gone, so the bar needs the pointer
  // again before it next draws.
  win.menuBar->menu(win.menu.data());
}

}  // namespace kit::fltk
