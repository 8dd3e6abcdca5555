// What the widgets of the controls share: the focus the model follows, the
// command callback, and the making and updating that every kind takes.
#include "kit/fltk/internal.h"

namespace kit::fltk {

// A handle that no longer resolves changes nothing. The window's focus is written before
// setActiveWindow() is called.
void noteFocus(int handle) {
  Element* e = find(handle);
  if (Element* w = e ? find(e->window) : nullptr) w->focus = handle;
  if (e) setActiveWindow(e->window);
}

void commandCallback(Fl_Widget*, void* handle) {
  // Widgets carry the handle, not a pointer, so a command whose element is gone from the model is
  // dropped here.
  if (Element* e = find(handleOf(handle))) dispatchCommand(*e);
}

void applyControl(Element& e, Fl_Widget* wd) {
  if (e.enabled()) wd->activate();
  else wd->deactivate();
  if (e.visible()) wd->show();
  else wd->hide();
  // An edit box gets only its colours here, as its text goes through editTextChanged().
  switch (e.kind) {
    case Kind::TextBox:
      applyInput(e, wd);
      break;
    case Kind::EditBox:
      applyEdit(e, wd);
      break;
    case Kind::Label:
    case Kind::StatusItem:
      wd->copy_label(labelText(e.text).c_str());
      break;
    default:
      break;
  }
  wd->redraw();
}

Fl_Widget* buildControl(Element& e) {
  // Rows count from below the menu bar: with one, row 10 lands at 10 + kMenuBarHeight. The
  // element's window must resolve, since it is dereferenced unchecked.
  int top = (hasMenu(*find(e.window)) ? kMenuBarHeight : 0);
  Fl_Widget* wd = nullptr;
  switch (e.kind) {
    case Kind::TextBox:
      wd = newInput(e);
      break;
    case Kind::Button:
      wd = newButton(e);
      break;
    case Kind::Label:
      wd = newLabel(e);
      break;
    case Kind::EditBox:
      wd = newEdit(e);
      break;
    default:
      return nullptr;
  }
  wd->resize(e.col, e.row + top, e.width, e.height);
  if (e.kind != Kind::Label) wd->visible_focus(1);
  if (!e.tooltip.empty()) wd->copy_tooltip(toUtf8(e.tooltip).c_str());
  applyControl(e, wd);
  return wd;
}

}  // namespace kit::fltk
