// The kit's procedures: definitions, activation, properties, methods, the
// dispatcher, the stop box, the kit's state and its fatal-error routine.
#include <unistd.h>

#include <climits>
#include <random>
#include <set>
#include <utility>

#include "kit/internal.h"
#include "rt/rt.h"
#include "dbf/names.h"
#include "kit/names.h"

namespace kit {
namespace {

using rt::Args;
using rt::Value;

using namespace sysdata;

const char* const kCrLf = "\r\n";
// Not owned. While it is nullptr, MSGKITERROR ends the process without a log entry or a box.
const ErrorReporter* reporter = nullptr;

Screen* current = nullptr;  // none chosen: headless

// The definition that is open, if any.
struct Definition {
  int window = 0;
  bool menu = false;
  std::vector<int> popups;  // open popups, innermost last
  int bar = 0;              // open status bar
};
// One definition at a time: DEFINEWINDOW refuses to start while a window is open here, and
// ENDWINDOW clears it.
Definition def;

// ---- Arguments ----

std::string textArg(const Args& a, int pos) { return a[pos].textOrEmpty(); }

// A value of another type counts as not given and yields the default.
int intArg(const Args& a, int pos, int otherwise) {
  return a[pos].isNumber() ? static_cast<int>(a[pos].asInt()) : otherwise;
}

bool flagArg(const Args& a, int pos) { return a[pos].isTrue(); }

// Takes a list of at least three numbers; anything else leaves the colour unset, so the kit's
// default applies. Each part is clamped: {300, -5, 128} becomes 255, 0, 128.
std::optional<Rgb> colorArg(const Args& a, int pos) {
  const Value& v = a[pos];
  if (!v.isList() || v.list().size() < 3) return std::nullopt;
  int c[3];
  for (int i = 0; i < 3; ++i) {
    const Value& x = v.list().at(static_cast<size_t>(i + 1));
    if (!x.isNumber()) return std::nullopt;
    c[i] = static_cast<int>(std::clamp<int64_t>(x.asInt(), 0, 255));
  }
  return Rgb{c[0], c[1], c[2]};
}

// Values shown as text: texts as they are, numbers as STR gives them trimmed.
std::string shownText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return rt::allTrim(rt::str(v.number()));
  return {};
}
// The same for a value the kit keeps: a text is moved, not copied.
std::string shownText(Value&& v) { return v.isText() ? std::move(v.text()) : shownText(v); }

// Property and method names are matched trimmed and without regard to case.
std::string upperName(const Value& v) { return rt::upper(rt::allTrim(shownText(v))); }

// ---- The kit's state ----

rt::List* sysData() {
  // The state lives in a public variable that may be missing or hold something else, so its shape
  // is tested at each call; nullptr means there is no usable state.
  Value* v = rt::findPublic(kSysData);
  return v && v->isList() && v->list().size() >= kIds ? &v->list() : nullptr;
}

// The pointer leads into the live list. Fetch it anew after a call that may run INIT, which puts
// new lists in place.
rt::List* column(int slot) {
  rt::List* s = sysData();
  return s && s->at(slot).isList() ? &s->at(slot).list() : nullptr;
}

// Where the state has no usable name or size, the defaults of Font itself remain.
Font defaultFont() {
  Font f;
  if (rt::List* s = sysData(); s && s->size() >= kFontSize) {
    if (s->at(kFontName).isText()) f.name = s->at(kFontName).text();
    if (s->at(kFontSize).isNumber()) f.size = static_cast<int>(s->at(kFontSize).asInt());
  }
  return f;
}

// A slot in the parallel columns; nothing when the state does not exist yet.
void addSlot(std::string_view type, int handle, int parent, int id) {
  rt::List *types = column(kTypes), *handles = column(kHandles), *parents = column(kParents), *ids = column(kIds);
  // All four columns or none: one index describes one thing across them, so they must grow
  // together.
  if (!types || !handles || !parents || !ids) return;
  types->push(Value(type));
  handles->push(Value::integer(handle));
  parents->push(Value::integer(parent));
  ids->push(Value::integer(id));
}

// Blanks the slot instead of removing it. Removal would shift the later slots, and their numbers
// are used as they stand by ERASEFONTDEF and by the walk in releaseHotKeysAndFonts.
void freeSlot(size_t slot) {
  rt::List *types = column(kTypes), *handles = column(kHandles), *parents = column(kParents), *ids = column(kIds);
  if (!types || slot < 1 || slot > types->size()) return;
  types->at(slot) = Value("");
  for (rt::List* c : {handles, parents, ids})
    if (c && slot <= c->size()) c->at(slot) = Value::integer(0);
}

// Finds the slots by handle, so it must run while the window still has its list of children, that
// is, before dropWindow or dropAll. Slots already freed hold handle 0, which no element has.
void freeSlotsOf(const Element& window) {
  rt::List* handles = column(kHandles);
  if (!handles) return;
  std::set<int64_t> mine(window.children.begin(), window.children.end());
  mine.insert(window.handle);
  for (size_t i = 1; i <= handles->size(); ++i)
    if (handles->at(i).isNumber() && mine.count(handles->at(i).asInt())) freeSlot(i);
}

// The type names written to the types column. "HOTKEY" and "FONT" also occur there, but they
// belong to no element and so have no Kind.
const char* slotType(Kind k) {
  switch (k) {
    case Kind::Window: return "WINDOW";
    case Kind::TextBox: return "TEXTBOX";
    case Kind::Button: return "BUTTON";
    case Kind::Label: return "LABEL";
    case Kind::EditBox: return "EDITBOX";
    case Kind::MenuPopup: return "POPUP";
    case Kind::MenuItem: return "MENUITEM";
    case Kind::StatusBar: return "STATUSBAR";
    case Kind::StatusItem: return "STATUSITEM";
  }
  return "";
}

// ---- Definitions ----

Element& openWindow(const char* what) {
  // Looked up by handle each time, so a window released while its definition was open counts as no
  // window and ends in fatal.
  Element* w = def.window ? find(def.window) : nullptr;
  if (!w) fatal(std::string("No window is being defined for ") + what);
  return *w;
}

// The window a control goes into: the one named, or the one being defined.
Element& parentWindow(const Args& a, int pos, const char* what) {
  std::string name = textArg(a, pos);
  if (rt::emptyLooking(name)) return openWindow(what);
  Element* w = findWindow(rt::allTrim(name));
  if (!w) fatal("Window " + rt::allTrim(name) + " is not defined");
  return *w;
}

// Ids are unique among all elements of one window, because EVENTS finds its target by id alone.
// Counting starts at from and skips what is taken: with 100 and 101 in use the next is 102.
int freeId(const Element& window, int from, int to, bool random) {
  std::set<int> used;
  for (int h : window.children) used.insert(find(h)->id);
  if (random) {
    static std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<int> pick(from, to);
    // Draws again when the id is taken, so the range must still hold a free one.
    for (;;)
      if (int id = pick(gen); !used.count(id)) return id;
  }
  int id = from;
  while (used.count(id)) ++id;
  return id;
}

Element& newElement(Kind kind, std::string name, Element& window, int parent) {
  // An unnamed entry passes this check, since findIn matches nothing for "", so a menu can hold
  // several of them.
  if (findIn(window, name)) fatal("Control " + name + " of window " + window.name + " is already defined");
  Element& e = addElement(kind, std::move(name), window.handle, parent);
  // The new element is already among the window's children here, with id 0, which lies below both
  // ranges and so blocks no id.
  e.id = kind == Kind::MenuItem ? freeId(window, 1, 65000, true) : freeId(window, 100, INT_MAX, false);
  addSlot(slotType(kind), e.handle, window.handle, e.id);
  return e;
}

// Here col and width are argument positions, not pixels; row and height are read from the position
// after each. A button passes 3 and 7, so its column, row, width and height come from arguments 3,
// 4, 7 and 8.
Element& newControl(Kind kind, const Args& a, int col, int width, int defaultWidth, int defaultHeight) {
  Element& w = parentWindow(a, 2, "a control");
  Element& e = newElement(kind, rt::allTrim(textArg(a, 1)), w, w.handle);
  e.col = intArg(a, col, 0);
  e.row = intArg(a, col + 1, 0);
  e.width = intArg(a, width, defaultWidth);
  e.height = intArg(a, width + 1, defaultHeight);
  // Sets the style afresh; the callers add the bits of their kind afterwards.
  e.style = style::kChild | style::kVisible;
  e.font = defaultFont();
  return e;
}

// The four style flags stand side by side from stylePos on. A blank name or a size of 0 or less
// keeps what newControl took from defaultFont, so this must come after it.
void readFont(Element& e, const Args& a, int namePos, int sizePos, int stylePos) {
  if (std::string n = rt::allTrim(textArg(a, namePos)); !n.empty()) e.font.name = n;
  if (int s = intArg(a, sizePos, 0); s > 0) e.font.size = s;
  e.font.bold = flagArg(a, stylePos);
  e.font.italic = flagArg(a, stylePos + 1);
  e.font.underline = flagArg(a, stylePos + 2);
  e.font.strikeout = flagArg(a, stylePos + 3);
}

// Called once all fields are set, because the screen draws from the element. A window that is
// hidden or still being defined gets no call here; show receives it whole later.
void added(Element& e) {
  Element& w = *find(e.window);
  if (w.visible() && def.window != w.handle) screen().controlAdded(w, e);
}

Value DEFINEWINDOW(Args& a) {
  if (def.window) fatal("Window definition " + find(def.window)->name + " is not closed");
  std::string name = rt::allTrim(textArg(a, 1));
  if (findWindow(name)) fatal("Window " + name + " is already defined");
  bool isMain = flagArg(a, 11);
  // At most one main window, since releasing it ends the program.
  if (isMain)
    for (int h : windowHandles())
      if (find(h)->main) fatal("Main window is already defined: " + find(h)->name);
  Element& w = addElement(Kind::Window, name, 0, 0);
  w.text = textArg(a, 2);
  w.col = intArg(a, 3, 0);
  w.row = intArg(a, 4, 0);
  w.width = intArg(a, 5, 300);
  w.height = intArg(a, 6, 300);
  // The visible bit is left out: the window stays hidden until ACTIVATEWINDOW sets it.
  w.style = style::kCaption | style::kSysMenu;
  if (flagArg(a, 7)) w.style |= style::kMinimizeBox;
  if (flagArg(a, 8)) w.style |= style::kMaximizeBox;
  if (flagArg(a, 9)) w.style |= style::kThickFrame;
  w.backColor = colorArg(a, 10);
  w.main = isMain;
  w.icon = rt::allTrim(textArg(a, 12));
  w.font = defaultFont();
  def = Definition{};
  def.window = w.handle;
  addSlot(slotType(Kind::Window), w.handle, 0, 0);
  return {};
}

Value DEFINETEXTBOX(Args& a) {
  Element& e = newControl(Kind::TextBox, a, 3, 5, 120, 24);
  // The kind must be set before this call, as storedValue trims a text box but not an edit box.
  e.text = storedValue(e, shownText(a[7]));
  readFont(e, a, 8, 9, 19);
  e.tooltip = textArg(a, 10);
  e.maxLength = intArg(a, 11, 255);
  e.style |= style::kTabStop | style::kEsAutoHScroll;
  if (flagArg(a, 12)) e.style |= style::kEsUppercase;
  if (flagArg(a, 13)) e.style |= style::kEsLowercase;
  if (flagArg(a, 14)) e.style |= style::kEsNumber;
  if (flagArg(a, 15)) e.style |= style::kEsPassword;
  if (flagArg(a, 16)) e.style |= style::kEsReadOnly;
  e.backColor = colorArg(a, 17);
  e.fontColor = colorArg(a, 18);
  added(e);
  return {};
}

Value DEFINEOWNERBUTTON(Args& a) {
  Element& e = newControl(Kind::Button, a, 3, 7, 100, 28);
  e.text = textArg(a, 5);
  // Anything but a block is stored as NIL, and EVENTS then takes the command without running
  // anything.
  e.action = a[6].isBlock() ? a[6] : Value();
  e.tooltip = textArg(a, 9);
  readFont(e, a, 10, 11, 12);
  e.style |= style::kTabStop | style::kBsOwnerDraw;
  if (flagArg(a, 16)) e.style |= style::kBsFlat;
  e.noHotTrack = flagArg(a, 17);
  added(e);
  return {};
}

// Numbers are clamped, so 7 means right; texts are matched trimmed and case-free, so " Centre "
// gives 1. What is not recognised means left.
int alignmentArg(const Value& v) {
  if (v.isNumber()) return static_cast<int>(std::clamp<int64_t>(v.asInt(), 0, 2));
  if (!v.isText()) return 0;
  std::string t = rt::upper(rt::allTrim(v.text()));
  return t == "CENTER" || t == "CENTRE" ? 1 : t == "RIGHT" ? 2 : 0;
}

Value DEFINELABEL(Args& a) {
  Element& e = newControl(Kind::Label, a, 3, 6, 120, 24);
  e.text = textArg(a, 5);
  readFont(e, a, 8, 9, 10);
  e.backColor = colorArg(a, 14);
  e.fontColor = colorArg(a, 15);
  if (flagArg(a, 16)) e.style |= style::kBorder;
  e.transparent = flagArg(a, 17);
  e.autoSize = flagArg(a, 18);
  e.alignment = alignmentArg(a[19]);
  // The alignment is kept twice, as a number and as style bits; left is the absence of both bits.
  if (e.alignment == 1) e.style |= style::kSsCenter;
  if (e.alignment == 2) e.style |= style::kSsRight;
  added(e);
  return {};
}

Value DEFINEEDITBOX(Args& a) {
  Element& e = newControl(Kind::EditBox, a, 3, 5, 120, 240);
  e.text = storedValue(e, shownText(a[7]));
  readFont(e, a, 8, 9, 17);
  e.tooltip = textArg(a, 10);
  e.maxLength = intArg(a, 11, 64738);
  e.style |= style::kTabStop | style::kEsMultiline | style::kEsAutoVScroll;
  if (flagArg(a, 12)) e.style |= style::kEsReadOnly;
  e.backColor = colorArg(a, 13);
  e.fontColor = colorArg(a, 14);
  if (flagArg(a, 15)) e.style |= style::kVScroll;
  if (flagArg(a, 16)) e.style |= style::kHScroll;
  added(e);
  return {};
}

Value DEFINEMAINMENU(Args&) {
  openWindow("a menu");
  // Opens the menu for openMenu, which refuses popups and items until this flag is set.
  def.menu = true;
  return {};
}

Element& openMenu(const char* what) {
  Element& w = openWindow(what);
  if (!def.menu) fatal(std::string("No menu is being defined for ") + what);
  return w;
}

Value DEFINEMENUPOPUP(Args& a) {
  Element& w = openMenu("a popup");
  // The innermost open popup is the parent, or the window itself for an entry of the menu bar. It
  // is read before the new popup is pushed; otherwise the popup would become its own parent.
  int parent = def.popups.empty() ? w.handle : def.popups.back();
  Element& e = newElement(Kind::MenuPopup, rt::allTrim(textArg(a, 2)), w, parent);
  e.text = textArg(a, 1);
  def.popups.push_back(e.handle);
  return {};
}

Value DEFINEMENUITEM(Args& a) {
  Element& w = openMenu("a menu item");
  int parent = def.popups.empty() ? w.handle : def.popups.back();
  Element& e = newElement(Kind::MenuItem, rt::allTrim(textArg(a, 3)), w, parent);
  e.text = textArg(a, 1);
  e.action = a[2].isBlock() ? a[2] : Value();
  e.checked = flagArg(a, 5);
  // Menu entries start with style 0, so they are enabled unless this flag says otherwise, and they
  // do not carry the visible bit.
  if (flagArg(a, 6)) e.style |= style::kDisabled;
  e.tooltip = textArg(a, 7);
  return {};
}

Value ENDMENUPOPUP(Args&) {
  // An end without an open popup is ignored.
  if (!def.popups.empty()) def.popups.pop_back();
  return {};
}

Value ENDMENU(Args&) {
  def.menu = false;
  def.popups.clear();
  return {};
}

Value BEGINMESSAGEBAR(Args& a) {
  Element& w = openWindow("a status bar");
  Element& e = newElement(Kind::StatusBar, rt::allTrim(textArg(a, 1)), w, w.handle);
  e.style = style::kChild | style::kVisible;
  e.font = defaultFont();
  if (std::string f = rt::allTrim(textArg(a, 3)); !f.empty()) e.font.name = f;
  // The bar stays open as the parent of the following items until ENDMESSAGEBAR or ENDWINDOW.
  def.bar = e.handle;
  return {};
}

Value DEFINEITEMMESSAGE(Args& a) {
  Element& w = openWindow("a status item");
  // Without an open bar the item would have neither a parent nor a font to copy.
  if (!def.bar) fatal("No status bar is being defined for " + rt::allTrim(textArg(a, 1)));
  Element& e = newElement(Kind::StatusItem, rt::allTrim(textArg(a, 1)), w, def.bar);
  e.col = intArg(a, 2, 0);
  e.row = intArg(a, 3, 0);
  e.text = textArg(a, 4);
  e.action = a[5].isBlock() ? a[5] : Value();
  e.width = intArg(a, 6, 0);
  e.height = intArg(a, 7, 0);
  e.style = style::kVisible;
  e.font = find(def.bar)->font;
  return {};
}

Value ENDMESSAGEBAR(Args&) {
  def.bar = 0;
  return {};
}

Value ENDWINDOW(Args&) {
  // Also closes a menu, popup or status bar that was left open.
  def = Definition{};
  return {};
}

// ---- Activation and the loop ----

Value ACTIVATEWINDOW(Args& a) {
  if (def.window) fatal("Window definition " + find(def.window)->name + " is not closed");
  std::vector<Element*> shown;
  // All names are resolved before the first window is shown, so an unknown name ends in fatal with
  // none of the list on the screen.
  auto take = [&](const Value& v) {
    std::string name = rt::allTrim(shownText(v));
    Element* w = findWindow(name);
    if (!w) fatal("Window " + name + " is not defined");
    shown.push_back(w);
  };
  if (a[1].isList())
    for (const Value& v : a[1].list().items()) take(v);
  else
    take(a[1]);
  // Shown last to first, so that the first of the list is on top and active.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    Element& w = **it;
    // The model is marked visible and active before the screen is told, and the focus follows once
    // the window is shown. For {"A", "B"}, B is shown first and A last, so activeWindow then gives
    // A. Activating a window again puts the focus back on its first control.
    w.style |= style::kVisible;
    setActiveWindow(w.handle);
    screen().show(w);
    std::vector<int> order = focusOrder(w);
    if (!order.empty()) setFocus(w, order.front());
  }
  // With a true second argument the caller goes on at once and must see to the messages itself;
  // otherwise control does not come back from here.
  if (flagArg(a, 2)) return {};
  screen().runLoop();
  __builtin_unreachable();  // the loop ends only with the process (or a test's LoopEnded)
}

Value PROCESSMESSAGES(Args&) {
  screen().processMessages();
  return {};
}

void releaseWindow(Element& w) {
  // The main window takes the program with it: endProgram releases everything and ends the
  // process.
  if (w.main) endProgram();
  // The screen and the slots are released while the element and its children still exist. After
  // dropWindow the reference w is dead, so callers must not use it again.
  screen().release(w);
  freeSlotsOf(w);
  dropWindow(w.handle);
}

// Returns true when the message was taken. The window is looked up by handle, so a message for one
// already released returns false.
Value EVENTS(Args& a) {
  Element* w = find(static_cast<int>(a.intOr0(1)));
  if (!w || w->kind != Kind::Window) return false;
  int64_t msg = a.intOr0(2);
  if (msg == kWmClose) {
    releaseWindow(*w);
    return true;
  }
  if (msg != kWmCommand) return false;
  // As in Windows, the low 16 bits of wParam carry the id: 0x00010064 gives 100.
  int id = static_cast<int>(a.intOr0(3) & 0xFFFF);
  for (int h : w->children) {
    Element& e = *find(h);
    // Popups and status entries have ids too, but they take no commands.
    if (e.id != id || !(e.isControl() || e.kind == Kind::MenuItem)) continue;
    // A disabled element still counts as found, but its action does not run. Nothing of w or e may
    // be used after the block, since it may have released the window; hence the return right away.
    if (e.enabled() && e.action.isBlock()) rt::callBlock(e.action);
    return true;
  }
  return false;
}

// ---- Properties and methods ----

struct Target {
  Element* window;
  Element* element;  // the control, or the window itself
};

// Turns the leading name arguments into elements. Unknown names end in fatal, so callers get valid
// pointers without testing them.
Target target(const Args& a, bool withControl) {
  std::string wn = rt::allTrim(shownText(a[1]));
  Element* w = findWindow(wn);
  if (!w) fatal("Window " + wn + " is not defined");
  if (!withControl) return {w, w};
  std::string cn = rt::allTrim(shownText(a[2]));
  Element* c = findIn(*w, cn);
  if (!c) fatal("Control " + cn + " of window " + w->name + " is not defined");
  return {w, c};
}

[[noreturn]] void unsupported(std::string_view what, std::string_view name, const Element& e) {
  fatal(std::string(what) + " " + std::string(name) + " is not supported by " + e.name);
}

Value GETPROPERTY(Args& a) {
  // The number of arguments tells the two forms apart: window and property, or window, control and
  // property. SETPROPERTY counts one more, for the value.
  bool withControl = a.count() >= 3;
  Target t = target(a, withControl);
  std::string prop = upperName(a[withControl ? 3 : 2]);
  if (prop == "ENABLED") return t.element->enabled();
  if (prop == "VALUE" && t.element->kind != Kind::Window) return Value(t.element->text);
  unsupported("Property", prop, *t.element);
}

Value SETPROPERTY(Args& a) {
  bool withControl = a.count() >= 4;
  Target t = target(a, withControl);
  std::string prop = upperName(a[withControl ? 3 : 2]);
  const Value& v = a[withControl ? 4 : 3];
  Element& e = *t.element;
  if (prop == "ENABLED") {
    // Only a true value enables; anything else disables.
    if (v.isTrue()) e.style &= ~style::kDisabled;
    else e.style |= style::kDisabled;
    screen().update(e);
    // A disabled control must not keep the focus. It has already left the focus order, so
    // nextFocus starts from the front: with {4, 6, 9}, disabling 6 moves the focus to 4, not 9.
    // When no control can take it, the focus becomes 0.
    if (!e.enabled() && t.window->focus == e.handle) setFocus(*t.window, nextFocus(*t.window, e.handle, false));
    return {};
  }
  if (prop == "VALUE" && e.kind != Kind::Window) {
    // A whole history can stand here: it is moved in, and the screen is told
    // what it replaced, so that it can change only what differs.
    const std::string old = std::exchange(e.text, storedValue(e, shownText(a.take(withControl ? 4 : 3))));
    screen().textChanged(e, old);
    return {};
  }
  unsupported("Property", prop, e);
}

Value DOMETHOD(Args& a) {
  bool withControl = a.count() >= 3;
  Target t = target(a, withControl);
  std::string method = upperName(a[withControl ? 3 : 2]);
  // The only method here, and for windows only; with a control named it is reported as
  // unsupported.
  if (method == "RELEASE" && !withControl) {
    releaseWindow(*t.window);
    return {};
  }
  unsupported("Method", method, *t.element);
}

// ---- Boxes, state, process ----

Value MSGSTOP(Args& a) {
  std::string title = a[2].isNil() ? std::string("Error") : shownText(a[2]);
  screen().msgStop(shownText(a[1]), title);
  return {};
}

// Looks for a hot key slot by parent and id, frees the first match and tells whether there was
// one. A second call for the same key returns false unless another slot matches, since the freed
// slot is no longer typed "HOTKEY".
Value RELEASEHOTKEY(Args& a) {
  rt::List *types = column(kTypes), *parents = column(kParents), *ids = column(kIds);
  if (!types || !parents || !ids) return false;
  for (size_t i = 1; i <= types->size(); ++i) {
    if (!types->at(i).isText() || types->at(i).text() != "HOTKEY") continue;
    if (parents->at(i).asInt() == a.intOr0(1) && ids->at(i).asInt() == a.intOr0(2)) {
      freeSlot(i);
      return true;
    }
  }
  return false;
}

Value ERASEFONTDEF(Args& a) {
  rt::List* types = column(kTypes);
  int64_t slot = a.intOr0(1);
  // The argument is a slot number counted from 1, not a handle. It is compared as a signed number
  // first, so that a negative one is refused before the cast to size_t.
  if (!types || slot < 1 || slot > static_cast<int64_t>(types->size())) return false;
  const Value& t = types->at(static_cast<size_t>(slot));
  if (!t.isText() || t.text() != "FONT") return false;
  freeSlot(static_cast<size_t>(slot));
  return true;
}

Value EXITPROCESS(Args& a) { rt::exitProcess(static_cast<int>(a.intOr0(1))); }

Value GETEXEFILENAME(Args&) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  // readlink writes no terminating zero, so the length comes from its result; a failure gives -1
  // and so an empty name.
  return Value(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0));
}

Value CFILEPATH(Args& a) {
  std::string p = textArg(a, 1);
  size_t slash = p.rfind('/');
  // "/opt/app/x.ini" gives "/opt/app", "data.txt" gives "da", and "/x" gives an empty text, since
  // its only slash stands first.
  return Value(slash == std::string::npos ? p.substr(0, 2) : p.substr(0, slash));
}

// Puts a new state in place of any earlier one. The list must be assigned before addSlot, which
// does nothing without the columns.
Value INIT(Args&) {
  rt::declarePublic(kSysData);
  rt::assign(kSysData, rt::makeList({Value(""), Value(true), rt::makeList({}), rt::makeList({}), rt::makeList({}),
                                     rt::makeList({}), Value("Arial"), Value::integer(9), Value(kVersion)}));
  // Takes the first slot. Its handle comes from the same counter as those of the elements, so
  // freeSlotsOf cannot mistake it for one of them.
  addSlot("FONT", newHandle(), 0, 0);  // the default font
  if (reporter) reporter->setLogFile("");
  return {};
}

Value INIT_KIT(Args& a) {
  // Keeps a state that already exists, whereas INIT called directly replaces it.
  if (!sysData()) INIT(a);
  return {};
}

// Builds one report for the box and the same lines for the log, then ends the process with code 0
// on each path.
Value MSGKITERROR(Args& a) {
  std::string message = shownText(a[1]);
  std::string report = std::string(kVersion) + kCrLf + message + kCrLf + kCrLf;
  std::vector<std::string> calls;
  // Walks up the call stack from level 1 until a level has no name.
  for (int level = 1; !rt::procName(level).empty(); ++level) {
    calls.push_back("Called from " + std::string(rt::procName(level)) + "(" +
                    std::to_string(rt::procLine(level)) + ")" + kCrLf);
    report += calls.back();
  }
  if (!reporter) rt::exitProcess(0);
  const int log = reporter->openLog();
  reporter->logLine(log, "Date:" + rt::dtoc(rt::today()) + "  " + "Time: " + rt::timeOfDay());
  reporter->logLine(log, std::string("Error: ") + kVersion);
  reporter->logLine(log, message);
  for (const std::string& c : calls) reporter->logLine(log, c);
  reporter->logRule(log);
  // The log entry is complete and closed before the box is shown.
  reporter->closeLog(log);
  reporter->showError(report);
  rt::exitProcess(0);
}

}  // namespace

// Releases in dependent order: the screen, then hot keys and fonts through their procedures, then
// the slots, which need the elements, and only then the model. The databases are closed last, if
// that procedure is registered.
void endProgram() {
  for (int h : windowHandles()) screen().release(*find(h));
  releaseHotKeysAndFonts();
  for (int h : windowHandles()) freeSlotsOf(*find(h));
  dropAll();
  rt::callIfRegistered(dbf::name::kDbCloseAll);
  rt::exitProcess(0);
}

// ---- Shared with the back ends ----

void setFocus(Element& w, int control) {
  // The model changes first, then the screen. With 0 nothing is found, so the screen gets no call
  // and only the model forgets the focus.
  w.focus = control;
  if (Element* c = find(control)) screen().focus(w, *c);
}

Screen& screen() { return current ? *current : headlessScreen(); }
void setScreen(Screen& s) { current = &s; }

// Only numbers travel, and EVENTS finds the element again from them. Control 12 with id 100 in
// window 5 sends 5, 0x0111, 100, 12; a menu item sends 0 in the last place.
void dispatchCommand(const Element& e) {
  rt::call(name::kEvents, {Value::integer(e.window), Value::integer(kWmCommand), Value::integer(e.id),
                      Value::integer(e.isControl() ? e.handle : 0)});
}

void dispatchClose(const Element& window) {
  rt::call(name::kEvents, {Value::integer(window.handle), Value::integer(kWmClose), Value::integer(0),
                      Value::integer(0)});
}

std::string storedValue(const Element& e, std::string text) {
  // A blank text is stored as "". Otherwise a text box loses its trailing spaces, so " ab  "
  // becomes " ab", while an edit box keeps its text as given.
  if (rt::emptyLooking(text)) return {};
  if (e.kind == Kind::TextBox) text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void fatal(const std::string& message) {
  rt::call(name::kMsgKitError, {Value(message)});
  // Keeps the promise not to return even if the called procedure does.
  rt::exitProcess(0);
}

// Only the pointer is kept, so the reporter must outlive its use here; nullptr removes it.
void setErrorReporter(const ErrorReporter* r) { reporter = r; }

void releaseHotKeysAndFonts() {
  // The columns are read anew at each slot: releasing one frees its slot.
  for (size_t slot = 1;; ++slot) {
    const rt::List* types = column(kTypes);
    if (!types || slot > types->size()) break;
    // Gives NIL where a column is missing or shorter than the types.
    auto at = [slot](int c) {
      const rt::List* col = column(c);
      return col && slot <= col->size() ? std::as_const(*col).at(slot) : Value();
    };
    // A copy, because the procedure called below may blank the slot. Freed slots hold "" and match
    // neither type.
    const Value type = at(kTypes);
    if (!type.isText()) continue;
    if (type.text() == "HOTKEY")
      rt::callIfRegistered(name::kReleaseHotKey, {at(kParents), at(kIds)});
    else if (type.text() == "FONT")
      rt::callIfRegistered(name::kEraseFontDef, {Value::integer(static_cast<int64_t>(slot))});
  }
}

void useHeadless() { setScreen(headlessScreen()); }

namespace {
// A test's fresh start: no window, control, definition, reporter, driver or
// box record; the back end stays as chosen.
void reset() {
  def = Definition{};
  reporter = nullptr;
  // The screen lets go of each window while its element still exists; dropAll comes after.
  for (int h : windowHandles()) screen().release(*find(h));
  dropAll();
  resetHeadless();
}

// The names under which programs reach the procedures. The kit itself calls some of them by name,
// such as EVENTS from the dispatchers and MSGKITERROR from fatal, so those entries must stay.
constexpr rt::ProcDef kProcs[] = {
    {"_DEFINEWINDOW", DEFINEWINDOW},
    {"_DEFINETEXTBOX", DEFINETEXTBOX},
    {"_DEFINEOWNERBUTTON", DEFINEOWNERBUTTON},
    {"_DEFINELABEL", DEFINELABEL},
    {"_DEFINEEDITBOX", DEFINEEDITBOX},
    {"_DEFINEMAINMENU", DEFINEMAINMENU},
    {"_DEFINEMENUPOPUP", DEFINEMENUPOPUP},
    {"_DEFINEMENUITEM", DEFINEMENUITEM},
    {"_ENDMENUPOPUP", ENDMENUPOPUP},
    {"_ENDMENU", ENDMENU},
    {"_BEGINMESSAGEBAR", BEGINMESSAGEBAR},
    {"_DEFINEITEMMESSAGE", DEFINEITEMMESSAGE},
    {"_ENDMESSAGEBAR", ENDMESSAGEBAR},
    {"_ENDWINDOW", ENDWINDOW},
    {"_ACTIVATEWINDOW", ACTIVATEWINDOW},
    {"GETPROPERTY", GETPROPERTY},
    {"SETPROPERTY", SETPROPERTY},
    {"DOMETHOD", DOMETHOD},
    {"PROCESSMESSAGES", PROCESSMESSAGES},
    {"MSGSTOP", MSGSTOP},
    {"RELEASEHOTKEY", RELEASEHOTKEY},
    {"_ERASEFONTDEF", ERASEFONTDEF},
    {"EXITPROCESS", EXITPROCESS},
    {"GETEXEFILENAME", GETEXEFILENAME},
    {"CFILEPATH", CFILEPATH},
    {"INIT", INIT},
    {"INIT_KIT$", INIT_KIT},
    {"EVENTS", EVENTS},
    {"MSGKITERROR", MSGKITERROR},
};
}  // namespace

void registerModule() {
  rt::registerModule("KIT", {rt::ProcTable(kProcs)}, "INIT_KIT$");
  rt::addResetHook(&reset);
}

}  // namespace kit
