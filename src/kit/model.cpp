/*
 * Keeps all windows and controls in one map from handle to element and answers look-ups, focus
 * order and geometry from it. Elements refer to each other by handle, so each step from one to
 * another goes back through find. A window's list of children holds its nested menu and status
 * entries too, which lets one flat scan search the whole window. Style changes are stored here
 * first and then passed to the current screen, which in turn supplies frame sizes and the
 * minimized state.
 */
#include <algorithm>
#include <map>
#include <memory>

#include "kit/internal.h"
#include "rt/text.h"

namespace kit {
namespace {

struct Model {
  std::map<int, std::unique_ptr<Element>> elements;
  std::vector<int> windows;  // definition order
  int active = 0;
};

Model& model() {
  static Model m;
  return m;
}

int nextHandle = 0;  // never reset: a handle is never given twice

bool takesFocus(const Element& e) {
  return e.isControl() && e.kind != Kind::Label && e.enabled() && e.visible();
}

}  // namespace

int newHandle() { return ++nextHandle; }

// For a window the window argument is ignored; for other kinds, window and parent must be handles
// of existing elements.
Element& addElement(Kind kind, std::string name, int window, int parent) {
  auto e = std::make_unique<Element>();
  e->handle = newHandle();
  e->kind = kind;
  e->name = std::move(name);
  e->window = kind == Kind::Window ? e->handle : window;
  e->parent = parent;
  Element& ref = *e;
  model().elements.emplace(ref.handle, std::move(e));
  if (kind == Kind::Window) {
    model().windows.push_back(ref.handle);
  } else {
    find(window)->children.push_back(ref.handle);
    // A nested entry is listed twice: item 7 in popup 6 of window 5 stands in the children of both
    // 5 and 6.
    if (parent != window) find(parent)->children.push_back(ref.handle);
  }
  return ref;
}

Element* find(int handle) {
  auto it = model().elements.find(handle);
  return it == model().elements.end() ? nullptr : it->second.get();
}

Element* findWindow(std::string_view name) {
  for (int h : model().windows)
    if (Element* w = find(h); rt::iequals(w->name, name)) return w;
  return nullptr;
}

Element* findIn(const Element& window, std::string_view name) {
  // Unnamed menu entries hold "" as their name, so an empty name must match nothing.
  if (name.empty()) return nullptr;
  for (int h : window.children)
    if (Element* e = find(h); rt::iequals(e->name, name)) return e;
  return nullptr;
}

Element* activeWindow() {
  Element* w = find(model().active);
  return w && w->visible() ? w : nullptr;
}

void setActiveWindow(int handle) { model().active = handle; }

void dropWindow(int handle) {
  Element* w = find(handle);
  if (!w) return;
  // The children go first, because their list is part of the window's own element, which is erased
  // last.
  for (int h : w->children) model().elements.erase(h);
  std::erase(model().windows, handle);
  if (model().active == handle) model().active = 0;
  model().elements.erase(handle);
}

void dropAll() {
  Model& m = model();
  m.elements.clear();
  m.windows.clear();
  m.active = 0;
}

std::vector<int> focusOrder(const Element& window) {
  std::vector<int> order;
  for (int h : window.children)
    if (takesFocus(*find(h))) order.push_back(h);
  return order;
}

int nextFocus(const Element& window, int current, bool backward) {
  std::vector<int> order = focusOrder(window);
  if (order.empty()) return 0;
  auto it = std::find(order.begin(), order.end(), current);
  // The current control may be absent, for example just disabled, or 0 for none.
  if (it == order.end()) return backward ? order.back() : order.front();
  size_t i = static_cast<size_t>(it - order.begin());
  size_t n = order.size();
  // With order {4, 6, 9}, forward from 9 gives (2 + 1) % 3 = 0, so 4; backward from 4 gives (0 + 3
  // - 1) % 3 = 2, so 9. Adding n first keeps the unsigned index from going below zero.
  return order[backward ? (i + n - 1) % n : (i + 1) % n];
}

bool hasMenu(const Element& window) {
  for (int h : window.children) {
    const Element* e = find(h);
    if ((e->kind == Kind::MenuPopup || e->kind == Kind::MenuItem) && e->parent == window.handle) return true;
  }
  return false;
}

bool hasStatusBar(const Element& window) {
  for (int h : window.children)
    if (find(h)->kind == Kind::StatusBar) return true;
  return false;
}

// A 300 x 300 window with a menu and a frame of 3, 3, 22, 3 gives left 3, top 42, right 297,
// bottom 297.
Rect clientArea(const Element& window) {
  FrameExtents f = screen().frame(window);
  int top = f.top + (hasMenu(window) ? kMenuBarHeight : 0);
  return Rect{f.left, top, window.width - f.right, window.height - f.bottom};
}

// ---- model.h ----

const Element* element(int handle) { return find(handle); }
const Element* window(std::string_view name) { return findWindow(name); }

const Element* control(std::string_view windowName, std::string_view controlName) {
  const Element* w = findWindow(windowName);
  return w ? findIn(*w, controlName) : nullptr;
}

std::vector<int> windowHandles() { return model().windows; }

uint32_t getStyle(int handle) {
  const Element* e = find(handle);
  if (!e) return 0;
  uint32_t s = e->style;
  // The minimized bit is asked of the screen at each call and not kept in the element; setStyle
  // strips it for the same reason.
  if (e->kind == Kind::Window && e->visible() && screen().minimized(*e)) s |= style::kMinimize;
  return s;
}

uint32_t setStyle(int handle, uint32_t newStyle) {
  Element* e = find(handle);
  if (!e) return 0;
  uint32_t old = getStyle(handle);
  e->style = newStyle & ~style::kMinimize;
  screen().update(*e);
  return old;
}

Rect clientRect(int handle) {
  const Element* e = find(handle);
  if (!e) return {};
  if (e->kind != Kind::Window) return Rect{0, 0, e->width, e->height};
  Rect a = clientArea(*e);
  return Rect{0, 0, a.right - a.left, a.bottom - a.top};
}

bool isMinimized(int handle) { return (getStyle(handle) & style::kMinimize) != 0; }

Size screenSize() { return screen().screenSize(); }

}  // namespace kit
