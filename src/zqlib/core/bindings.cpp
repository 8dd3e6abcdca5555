#include <optional>
#include <string>
#include <string_view>

#include "dbf/dbf.h"
#include "rt/rt.h"
#include "zqlib/core/state.h"
#include "zqlib/procs.h"

namespace zqlib::proc {

namespace {

// While the firing loop polls the message queue, handlers run on the work
// area and record the application had before the poll.
void restoreWorkArea() {
  if (!mem(Slot::Polling).isTrue()) return;
  const rt::Value alias = mem(Slot::PollAlias);
  if (rt::isEmpty(alias) || !alias.isText()) return;
  const rt::Value record = mem(Slot::PollRecord);
  // Moving the record of some other area would be worse than not moving.
  if (dbf::selectAlias(alias.text()) && record.isNumber()) dbf::goTo(record.asInt());
}

constexpr unsigned char upperAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Addresses share their "Circuits\circuit\branch\" heads, so comparing from
// the end finds a difference sooner.
inline bool sameAddress(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = a.size(); i-- > 0;)
    if (upperAscii(static_cast<unsigned char>(a[i])) != upperAscii(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The active server's first binding whose address matches. This loop runs
// over every binding on each call, so it reads the fields by position once
// their count is known.
template <class Match>
std::optional<Binding> findBinding(Match matches) {
  const rt::Value& server = activeNumber();
  for (rt::Value& rec : table(pub::kResistances).items) {
    if (!rec.isList()) continue;
    const std::vector<rt::Value>& f = rec.list().items;
    if (f.size() < 3 || !sameNumber(f[0], server) || !f[2].isText()) continue;
    if (matches(f[2].text())) return Binding(rec.list());
  }
  return std::nullopt;
}

}  // namespace

rt::Value ZQ_NEWR(rt::Args& args) {
  const rt::Value callText = args[1], address = args[2];
  append(pub::kResistances, Binding::make(activeNumber(), callText, address));
  report(" Creating New RESISTANCE...", {{" FUNCTION NAME                : ", callText},
                                          {" RESISTANCE ADDRESS           : ", address}});
  return {};
}

rt::Value ZQ_GRFUNC(rt::Args& args) {
  restoreWorkArea();
  const std::string address = args.text(1, "ZQ_GRFUNC");
  std::optional<Binding> b = findBinding([&](std::string_view bound) { return rt::iequals(bound, address); });
  return b ? b->callText() : rt::Value();
}

rt::Value ZQ_CALLR(rt::Args& args) {
  restoreWorkArea();
  std::string converted;
  const std::string_view given =
      args[1].isText() ? std::string_view(args[1].text()) : (converted = args.text(1, "ZQ_CALLR"));
  const size_t paren = given.find('(');
  const std::string_view address = rt::trimView(given.substr(0, paren));
  const std::string_view argList = paren == std::string_view::npos ? std::string_view() : given.substr(paren);
  std::optional<Binding> b =
      findBinding([&](std::string_view bound) { return sameAddress(rt::trimView(bound), address); });
  if (!b) return {};
  std::string callText = b->callText().textOrEmpty();
  if (!argList.empty()) {
    callText.resize(callText.size() >= 2 ? callText.size() - 2 : 0);
    callText += rt::allTrim(argList);
  }
  return rt::evalCached(callText);
}

}  // namespace zqlib::proc
