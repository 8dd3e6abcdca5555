// Resistance bindings and the call by address.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbf/dbf.h"
#include "rt/rt.h"
#include "zqlib/core/records.h"

namespace zqlib {
namespace {

// While the firing loop polls the message queue, handlers run on the work
// area and record the application had before the poll.
void restoreWorkArea() {
  if (!mem(kPolling).isTrue()) return;
  const rt::Value alias = mem(kPollAlias);
  if (rt::isEmpty(alias) || !alias.isText()) return;
  const rt::Value record = mem(kPollRecord);
  // Moving the record of some other area would be worse than not moving.
  if (dbf::selectAlias(alias.text()) && record.isNumber()) dbf::goTo(record.asInt());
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

// ZQ_CALLR's look-up, which must stay flat with thousands of bindings:
// for each trimmed address (letter case aside) the table positions of the
// bindings that have it, in table order, and the first record that a scan
// would find damaged. It answers exactly what the scan from the first
// binding on answers. Application code may change the table in any way, so
// the index watches the table and every record in it and is rebuilt when any
// of them changed, or when the variable holds another table; only a binding
// appended by ZQ_NEWR to a table it knows is added in place.
class AddressIndex {
 public:
  // The index of `table`, rebuilt first when it is stale.
  void use(const rt::ListPtr& table) {
    if (!current(*table)) rebuild(table);
  }
  bool current(const rt::List& table) const { return table_.get() == &table && seen_ == watch_.count(); }

  // A binding just pushed at `position` of the table this index is current for.
  void appended(size_t position, const rt::Value& record) {
    add(position, record);
    seen_ = watch_.count();
  }

  // The active server's first binding for `address` (trimmed), or nullopt;
  // a damaged record before it is reported as the scan reports it.
  std::optional<Binding> find(std::string_view address) const {
    const rt::Value& server = activeNumber();
    if (auto it = positions_.find(address); it != positions_.end()) {
      for (size_t p : it->second) {
        if (p > firstDamaged_) break;
        const rt::Value& rec = table_->items()[p - 1];
        if (sameNumber(field(rec.list(), Binding::kServer), server)) return Binding(rec.listPtr());
      }
    }
    if (firstDamaged_ != kNone) raiseDamaged(Binding::kTable);
    return std::nullopt;
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;

  void rebuild(const rt::ListPtr& table) {
    table_ = table;  // held, so that no other table can take its place unseen
    positions_.clear();
    firstDamaged_ = kNone;
    watch_.add(*table);
    const std::vector<rt::Value>& records = table->items();
    for (size_t i = 0; i < records.size(); ++i) add(i + 1, records[i]);
    seen_ = watch_.count();
  }

  void add(size_t position, const rt::Value& record) {
    // A short record can grow into a valid one: it is watched too.
    if (record.isList()) watch_.add(record.list());
    if (!record.isList() || record.list().size() < Binding::kFields) {
      firstDamaged_ = std::min(firstDamaged_, position);
      return;
    }
    const rt::Value& address = field(record.list(), Binding::kAddress);
    if (!address.isText()) return;
    const std::string_view key = rt::trimView(address.text());
    auto it = positions_.find(key);
    if (it == positions_.end()) it = positions_.emplace(std::string(key), std::vector<size_t>()).first;
    it->second.push_back(position);
  }

  rt::Watch watch_;
  rt::ListPtr table_;
  uint64_t seen_ = 0;
  size_t firstDamaged_ = kNone;
  std::unordered_map<std::string, std::vector<size_t>, rt::CaseFreeHash, rt::CaseFreeEq> positions_;
};

AddressIndex& addressIndex() {
  static AddressIndex index;
  return index;
}

rt::Value ZQ_NEWR(rt::Args& args) {
  const rt::Value callText = args[1], address = args[2];
  const rt::Value record = Binding::make(activeNumber(), callText, address);
  rt::List& bindings = table(pub::kResistances);
  const bool indexed = addressIndex().current(bindings);
  bindings.push(record);
  if (indexed) addressIndex().appended(bindings.size(), record);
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
  table(pub::kResistances);  // a variable that holds no table is reported and replaced
  AddressIndex& index = addressIndex();
  index.use(publicVar(pub::kResistances).listPtr());
  std::optional<Binding> b = index.find(address);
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
