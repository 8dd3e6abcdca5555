// The back end for tests: the model without a screen. The message loop runs
// the test's driver; boxes are recorded and return at once.
#include <fstream>

#include "kit/internal.h"
#include "rt/text.h"

namespace kit {
namespace {

// Shared by the Headless screen and the functions of namespace headless; resetHeadless() puts all
// three back to their starting state.
std::function<void()> driver;
std::vector<headless::Box> shownBoxes;
std::string boxLogPath;

class Headless final : public Screen {
 public:
  void show(Element&) override {}
  void controlAdded(Element&, Element&) override {}
  void release(Element&) override {}
  void update(Element&) override {}
  void textChanged(Element&, std::string_view) override {}
  void focus(Element&, Element&) override {}
  // Must not return, so the exception is what carries control through ACTIVATEWINDOW back to the
  // test.
  [[noreturn]] void runLoop() override {
    if (driver) driver();
    throw headless::LoopEnded{};
  }
  void processMessages() override {}
  void msgStop(std::string_view text, std::string_view title) override {
    // Recorded before the path is looked at, so boxes() has the box even when no log is kept.
    shownBoxes.push_back({std::string(title), std::string(text)});
    if (boxLogPath.empty()) return;
    std::ofstream(boxLogPath, std::ios::app) << title << '\n' << text << '\n';
  }
  Size screenSize() override { return {1024, 768}; }
  // A fixed frame with a caption, as a dialog frame would have.
  FrameExtents frame(const Element&) override { return {3, 3, 22, 3}; }
  bool minimized(const Element&) override { return false; }
};

// A hidden window counts as an unknown one, so clicks and keys do nothing to it.
Element* shownWindow(std::string_view name) {
  Element* w = findWindow(name);
  return w && w->visible() ? w : nullptr;
}

}  // namespace

Screen& headlessScreen() {
  static Headless h;
  return h;
}

void resetHeadless() {
  driver = nullptr;
  shownBoxes.clear();
  boxLogPath.clear();
}

namespace headless {

void setDriver(std::function<void()> d) { driver = std::move(d); }

void click(std::string_view window, std::string_view control) {
  Element* w = shownWindow(window);
  Element* c = w ? findIn(*w, control) : nullptr;
  if (!c || !c->isControl() || !c->enabled()) return;
  // The focus moves before the command goes out: the action may release the window, and then w and
  // c are gone.
  if (c->kind != Kind::Label) setFocus(*w, c->handle);
  dispatchCommand(*c);
}

void chooseMenuItem(std::string_view window, std::string_view caption) {
  Element* w = shownWindow(window);
  if (!w) return;
  for (int h : w->children) {
    Element& e = *find(h);
    // Compares the caption, not the name, and returns at once, since the action may have released
    // the window whose list is being walked.
    if (e.kind == Kind::MenuItem && rt::iequals(e.text, caption) && e.enabled()) return dispatchCommand(e);
  }
}

void key(std::string_view window, std::string_view k) {
  Element* w = shownWindow(window);
  if (!w) return;
  if (k == "Tab" || k == "Shift+Tab") {
    // The comparison with "Tab" gives the direction: it is true only for Shift+Tab. A result of 0
    // leaves the focus where it is.
    if (int next = nextFocus(*w, w->focus, k != "Tab")) setFocus(*w, next);
  } else if (k == "Space") {
    Element* f = find(w->focus);
    if (f && f->kind == Kind::Button && f->enabled()) dispatchCommand(*f);
  }
}

std::string focusedControl(std::string_view window) {
  // Unlike the input functions, this also answers for a hidden window.
  Element* w = findWindow(window);
  Element* f = w ? find(w->focus) : nullptr;
  return f ? f->name : std::string();
}

void closeBox(std::string_view window) {
  if (Element* w = shownWindow(window)) dispatchClose(*w);
}

const std::vector<Box>& boxes() { return shownBoxes; }

void setBoxLogPath(std::string path) { boxLogPath = std::move(path); }

}  // namespace headless
}  // namespace kit
