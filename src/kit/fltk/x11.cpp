// The X11 calls of the back end: the display, the window manager's
// properties and the wait for what it does.
#include <X11/Xatom.h>

#include <chrono>
#include <iterator>

#include "kit/fltk/internal.h"

namespace kit::fltk {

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

void waitFor(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    XSync(fl_display, False);
    Fl::wait(0.01);
  }
}

}  // namespace kit::fltk
