// The electron domain: walking it, reading and setting the current electron,
// removing electrons through it, named lists, and the stack and queue.
#include "zqlib/data/domain.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "rt/rt.h"
#include "zqlib/data/cursors.h"
#include "zqlib/data/electrons.h"
#include "zqlib/data/match.h"
#include "zqlib/data/records.h"
#include "zqlib/names.h"

namespace zqlib::data {

namespace {

using DomainWalk = Walk<kDomain.n, kDomainCursor.n>;
constexpr CursorList kDomainList = DomainWalk::kList;

// Whether the domain holds strictly ascending whole numbers, as a load
// makes it and pushes keep it. Then the entries above a removed position
// are those behind it, and a pop touches one entry. The shape is trusted
// while its watch says the list has not changed since it was taken.
struct Shape {
  std::weak_ptr<rt::List> list;
  uint64_t stamp = 0;
  bool known = false;
  bool ascending = false;
};

Shape& shape() {
  static Shape s;
  return s;
}
rt::Watch& watch() {
  static rt::Watch w;
  return w;
}

bool shapeCurrent(const rt::ListPtr& d) {
  const Shape& s = shape();
  return s.known && watch().count() == s.stamp && s.list.lock() == d;
}

void takeShape(const rt::ListPtr& d, bool ascending) {
  Shape& s = shape();
  watch().add(*d);
  s.list = d;
  s.ascending = ascending;
  s.known = true;
  s.stamp = watch().count();
}

bool scanAscending(const rt::List& d) {
  for (size_t i = 1; i <= d.size(); ++i) {
    const rt::Value& e = d.at(i);
    if (!e.isInteger()) return false;
    if (i > 1 && d.at(i - 1).number().i >= e.number().i) return false;
  }
  return true;
}

bool ascending(const rt::ListPtr& d) {
  if (!shapeCurrent(d)) takeShape(d, scanAscending(std::as_const(*d)));
  return shape().ascending;
}

rt::ListPtr domain() { return slotList(kDomain); }

// Entries above `removed` go down by one; entries equal to it become 0, so
// that no entry comes to name another electron.
void followRemoval(const rt::ListPtr& d, int64_t removed) {
  auto follow = [removed](rt::Value& e) {
    if (!e.isNumber()) return;
    const rt::Number& n = e.number();
    if (n.asDouble() == static_cast<double>(removed))
      e = rt::Value::integer(0);
    else if (n.asDouble() > static_cast<double>(removed))
      e = n.isInt ? rt::Value::integer(n.i - 1) : rt::Value::decimal(n.d - 1, n.dec, n.width);
  };
  if (d->empty()) return;
  if (!ascending(d)) {
    std::vector<rt::Value>& entries = d->edit();
    std::for_each(entries.begin(), entries.end(), follow);
    return;
  }
  const std::vector<rt::Value>& sorted = std::as_const(*d).items();
  const auto from = std::lower_bound(sorted.begin(), sorted.end(), removed,
                                     [](const rt::Value& e, int64_t p) { return e.number().i < p; }) -
                    sorted.begin();
  if (from == static_cast<ptrdiff_t>(sorted.size())) return;  // nothing above it
  const bool named = sorted[static_cast<size_t>(from)].number().i == removed;
  std::vector<rt::Value>& entries = d->edit();
  std::for_each(entries.begin() + from, entries.end(), follow);
  if (named)
    shape().known = false;  // a 0 among the entries: looked at again when needed
  else
    takeShape(d, true);
}

// The position that an entry names, or 0 when it names no electron.
size_t electronOf(const rt::Value& entry) {
  if (!entry.isNumber()) return 0;
  const double p = entry.asDouble();
  if (p < 1 || p > static_cast<double>(electrons::count()) || p != static_cast<double>(entry.asInt())) return 0;
  return static_cast<size_t>(entry.asInt());
}

// The current entry's electron: its position, or 0 when there is none.
size_t currentElectron() {
  std::optional<rt::Value> e = current(kDomainList);
  return e ? electronOf(*e) : 0;
}

rt::Value currentField(int f) {
  const size_t p = currentElectron();
  if (!p) return "";
  const rt::List* r = checkRecord(electrons::at(p), Electron::kFields, Electron::kTable);
  return r ? field(*r, f) : rt::Value("");
}

// ZQ_EID: the current entry as it stands, 0 when there is none.
rt::Value currentEntry() { return current(kDomainList).value_or(rt::Value::integer(0)); }

rt::Value ZQ_EID(rt::Args&) { return currentEntry(); }
rt::Value ZQ_ENUM(rt::Args&) { return mem(kDomainCursor); }
rt::Value ZQ_ENAME(rt::Args&) { return currentField(Electron::kName); }
rt::Value ZQ_EVALUE(rt::Args&) { return currentField(Electron::kValue); }

rt::Value ZQ_SEVALUE(rt::Args& args) {
  if (const size_t p = currentElectron()) electrons::set(p, Electron::kValue, args[1]);
  return {};
}

// The current entry leaves the domain and its electron the table; the entry
// before it becomes current, or the new first one when it was the first.
rt::Value ZQ_DAE(rt::Args&) {
  const rt::ListPtr d = domain();
  const int64_t c = cursorOf(kDomainCursor);
  if (c < 1 || c > static_cast<int64_t>(d->size())) return {};
  const rt::Value entry = std::as_const(*d).at(static_cast<size_t>(c));
  const bool kept = shapeCurrent(d);
  d->erase(static_cast<size_t>(c));
  if (kept) takeShape(d, shape().ascending);  // removing an entry keeps the order
  if (const size_t p = electronOf(entry)) removeElectron(p);
  setCursor(kDomainCursor, c > 1 ? c - 1 : (d->empty() ? 0 : 1));
  return {};
}

// Every electron that the domain names, each once, in one pass.
rt::Value ZQ_DAAE(rt::Args&) {
  const rt::ListPtr d = domain();
  if (d->empty()) return {};
  std::vector<size_t> positions;
  positions.reserve(d->size());
  for (const rt::Value& e : std::as_const(*d))
    if (const size_t p = electronOf(e)) positions.push_back(p);
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  electrons::eraseAll(positions);
  installDomain(rt::makeList({}), 0, Order::kAscending);
  return {};
}

// The list that slot 6 names: the text is read as a variable name, or
// evaluated when it is an expression. Nothing when it names no list.
rt::ListPtr namedList() {
  const rt::Value spec = mem(kOpenElectronList);
  if (!spec.isText() || rt::emptyLooking(spec.text())) return nullptr;
  const std::string_view text = rt::trimView(spec.text());
  rt::Value v;
  if (isIdentifier(text)) {
    if (!rt::readName(text, v)) return nullptr;
  } else {
    v = rt::eval(text);
  }
  return v.isList() ? v.listPtr() : nullptr;
}

rt::Value ZQ_OEL(rt::Args& args) {
  mem(kOpenElectronList) = args[1];
  return {};
}

rt::Value ZQ_CEL(rt::Args&) {
  mem(kOpenElectronList) = rt::Value::integer(0);
  return {};
}

rt::Value ZQ_AETL(rt::Args&) {
  if (const rt::ListPtr l = namedList()) l->push(currentEntry());
  return {};
}

rt::Value ZQ_DEFL(rt::Args&) {
  const rt::ListPtr l = namedList();
  if (!l) return {};
  const rt::Value id = currentEntry();
  auto equal = [&id](const rt::Value& e) { return sameNumber(e, id); };
  const std::vector<rt::Value>& entries = std::as_const(*l).items();
  if (std::any_of(entries.begin(), entries.end(), equal)) std::erase_if(l->edit(), equal);
  return {};
}

rt::Value ZQ_SETDOMAIN(rt::Args& args) {
  if (!args[1].isList()) {
    rt::raise(rt::makeError(rt::kErrArg, 1001, "Argument error: list expected", "ZQ_SETDOMAIN"));
    return {};
  }
  installDomain(args[1], 0, Order::kUnknown);
  return {};
}

rt::Value ZQ_CLOSEDOMAIN(rt::Args&) {
  installDomain(rt::makeList({}), 0, Order::kAscending);
  return {};
}

rt::Value ZQ_PUSH(rt::Args& args) {
  rt::call(name::kCnEle, {"ANY_NAME", rt::Value::integer(kDataBlock)});
  rt::call(name::kSeValue, {args[1]});
  return {};
}

rt::Value ZQ_POP(rt::Args&) {
  rt::call(name::kGtLe);
  rt::Value v = rt::call(name::kEValue);
  rt::call(name::kDae);
  return v;
}

rt::Value ZQ_FRONT(rt::Args&) {
  rt::call(name::kGtFe);
  rt::Value v = rt::call(name::kEValue);
  rt::call(name::kDae);
  rt::call(name::kLoadSubshell);
  return v;
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_EID", ZQ_EID},       {"ZQ_ENUM", ZQ_ENUM},     {"ZQ_ENAME", ZQ_ENAME},
    {"ZQ_EVALUE", ZQ_EVALUE}, {"ZQ_SEVALUE", ZQ_SEVALUE}, {"ZQ_AEC", DomainWalk::count},
    {"ZQ_GTFE", DomainWalk::first}, {"ZQ_GTLE", DomainWalk::last}, {"ZQ_GTNE", DomainWalk::next},
    {"ZQ_GTPE", DomainWalk::previous}, {"ZQ_DAE", ZQ_DAE}, {"ZQ_DAAE", ZQ_DAAE},
    {"ZQ_OEL", ZQ_OEL},       {"ZQ_CEL", ZQ_CEL},       {"ZQ_AETL", ZQ_AETL},
    {"ZQ_DEFL", ZQ_DEFL},     {"ZQ_SETDOMAIN", ZQ_SETDOMAIN}, {"ZQ_CLOSEDOMAIN", ZQ_CLOSEDOMAIN},
    {"ZQ_PUSH", ZQ_PUSH},     {"ZQ_POP", ZQ_POP},       {"ZQ_FRONT", ZQ_FRONT},
};

}  // namespace

void installDomain(rt::Value list, int64_t cursor, Order order) {
  const rt::ListPtr d = list.listPtr();
  mem(kDomain) = std::move(list);
  setCursor(kDomainCursor, cursor);
  if (order == Order::kAscending)
    takeShape(d, true);
  else
    shape().known = false;
}

void appendToDomain(size_t position) {
  const Memory m;
  const rt::ListPtr d = m[kDomain].isList() ? m[kDomain].listPtr() : slotList(kDomain);
  const auto p = static_cast<int64_t>(position);
  const bool kept = shapeCurrent(d);
  const bool stillAscending =
      kept && shape().ascending && (d->empty() || (d->items().back().isInteger() && d->items().back().number().i < p));
  d->push(rt::Value::integer(p));
  if (kept) takeShape(d, stillAscending);
  m[kDomainCursor] = rt::Value::integer(static_cast<int64_t>(d->size()));
}

void removeElectron(size_t position) {
  followRemoval(domain(), static_cast<int64_t>(position));
  electrons::erase(position);
}

extern const rt::ProcTable kDomainProcs = kProcs;

}  // namespace zqlib::data
