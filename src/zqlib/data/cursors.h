// Lists of SystemMemory walked with a cursor slot: the domain, the opened
// vessel's atom names and the opened reaction's four item lists. A cursor
// counts from 1; 0 means none. The movers never signal an end.
#pragma once

#include <optional>

#include "zqlib/data/records.h"

namespace zqlib::data {

struct CursorList {
  Slot list, cursor;
};

// ZQ_SYSMEM looked up once for several slots of one step. The list is held,
// so a hook that replaces ZQ_SYSMEM cannot pull it away; a damaged one is
// reported, as mem() reports it, and its slots are read through mem().
class Memory {
 public:
  Memory() {
    if (const rt::Value& m = publicVar(pub::kSysMem); m.isList() && m.list().size() == kSlotCount)
      list_ = m.listPtr();
    else
      mem(Slot{1});
  }
  rt::Value& operator[](Slot s) const { return list_ ? list_->at(static_cast<size_t>(s.n)) : mem(s); }

 private:
  rt::ListPtr list_;
};

// The list in a slot, held so that it outlives whatever the caller runs
// next. A slot that holds no list is a damaged ZQ_SYSMEM: the bound error
// is raised and, when the hook lets it pass, the slot starts empty.
inline rt::ListPtr slotList(Slot s) {
  if (const rt::Value& v = mem(s); v.isList()) return v.listPtr();
  raiseDamaged(pub::kSysMem);
  rt::Value& v = mem(s);  // the hook may have replaced ZQ_SYSMEM
  if (!v.isList()) v = rt::makeList({});
  return v.listPtr();
}

inline int64_t cursorOf(const rt::Value& c) { return c.isNumber() ? c.asInt() : 0; }
inline int64_t cursorOf(Slot s) { return cursorOf(mem(s)); }
inline void setCursor(Slot s, int64_t c) { mem(s) = rt::Value::integer(c); }

// A new empty list in place of the old one, and no current element.
inline void emptyList(CursorList l) {
  mem(l.list) = rt::makeList({});
  setCursor(l.cursor, 0);
}

inline void goFirst(CursorList l) { setCursor(l.cursor, slotList(l.list)->empty() ? 0 : 1); }
inline void goLast(CursorList l) { setCursor(l.cursor, static_cast<int64_t>(slotList(l.list)->size())); }
// On the last element, on none of an empty list and past the end it stays;
// from 0 it goes to the first.
inline void goNext(CursorList l) {
  const int64_t c = cursorOf(l.cursor);
  if (c < static_cast<int64_t>(slotList(l.list)->size())) setCursor(l.cursor, c + 1);
}
inline void goPrevious(CursorList l) {
  const int64_t c = cursorOf(l.cursor);
  if (c > 1) setCursor(l.cursor, c - 1);
}

// The element under the cursor, if the cursor stands on one.
inline std::optional<rt::Value> current(CursorList l) {
  const Memory m;
  const rt::Value& list = m[l.list];
  if (!list.isList()) {
    slotList(l.list);  // reported, as every reader reports it
    return std::nullopt;
  }
  const int64_t c = cursorOf(m[l.cursor]);
  if (c < 1 || c > static_cast<int64_t>(list.list().size())) return std::nullopt;
  return list.list().at(static_cast<size_t>(c));
}

// The list's length, as a number.
inline rt::Value countOf(CursorList l) { return rt::Value::integer(static_cast<int64_t>(slotList(l.list)->size())); }

// The procedures over one list, by its list and cursor slots: the movers,
// the count, and the element under the cursor (the empty text for none).
template <int ListSlot, int CursorSlot>
struct Walk {
  static constexpr CursorList kList{Slot{ListSlot}, Slot{CursorSlot}};
  static rt::Value first(rt::Args&) {
    goFirst(kList);
    return {};
  }
  static rt::Value last(rt::Args&) {
    goLast(kList);
    return {};
  }
  static rt::Value next(rt::Args&) {
    goNext(kList);
    return {};
  }
  static rt::Value previous(rt::Args&) {
    goPrevious(kList);
    return {};
  }
  static rt::Value count(rt::Args&) { return countOf(kList); }
  static rt::Value name(rt::Args&) { return current(kList).value_or(rt::Value("")); }
};

}  // namespace zqlib::data
