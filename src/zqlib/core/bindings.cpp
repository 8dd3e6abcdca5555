// Resistance bindings and the call by address.
#include <optional>
#include <string>
#include <string_view>

#include "dbf/dbf.h"
#include "rt/rt.h"
#include "zqlib/core/records.h"
#include "zqlib/firing/records.h"

namespace zqlib {
namespace {

// While the firing loop polls the message queue, handlers run on the work
// area and record the application had before the poll.
void restoreWorkArea() {
  if (!mem(firing::kPolling).isTrue()) return;
  const rt::Value alias = mem(firing::kPollAlias);
  if (rt::isEmpty(alias) || !alias.isText()) return;
  const rt::Value record = mem(firing::kPollRecord);
  // Moving the record of some other area would be worse than not moving.
  if (dbf::selectAlias(alias.text()) && record.isNumber()) dbf::goTo(record.asInt());
}

// Addresses share their "Circuits\circuit\branch\" heads, so comparing from
// the end finds a difference sooner.
inline bool sameAddress(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = a.size(); i-- > 0;)
    if (rt::upperAscii(a[i]) != rt::upperAscii(b[i])) return false;
  return true;
}

// The active server's first binding whose address matches.
template <class Match>
std::optional<Binding> findBinding(Match matches) {
  const rt::Value& server = activeNumber();
  for (const rt::Value& rec : table(pub::kResistances)) {
    const rt::List* b = checkRecord(rec, Binding::kFields, Binding::kTable);
    if (!b) return std::nullopt;
    const rt::Value& address = field(*b, Binding::kAddress);
    if (!sameNumber(field(*b, Binding::kServer), server) || !address.isText()) continue;
    if (matches(address.text())) return Binding(rec.listPtr());
  }
  return std::nullopt;
}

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
  rt::setLine(__LINE__);  // where an error report finds the call by address
  return rt::evalCached(callText);
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NEWR", ZQ_NEWR},
    {"ZQ_GRFUNC", ZQ_GRFUNC},
    {"ZQ_CALLR", ZQ_CALLR},
};

}  // namespace

extern const rt::ProcTable kBindingProcs = kProcs;

}  // namespace zqlib
