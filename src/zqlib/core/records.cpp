/*
 * Builds the core's records as plain lists and finds them again through the active server. ZQ_AS
 * gives a server number, serverAt() turns it into a view, and that server's counters give both the
 * ids for new records and the key by which latestRecord() finds the newest one. Views share the
 * list held in the table, so a write through a view changes the stored record. A raised counter
 * and its record must therefore go in together, or the latest record can't be found.
 */
#include "zqlib/core/records.h"

#include <utility>
#include <vector>

#include "zqlib/core/subsystems.h"

namespace zqlib {

// The null result lets checkRecord() raise the error and fail in one return statement.
const rt::List* damagedRecord(std::string_view table) {
  raiseDamaged(table);
  return nullptr;
}

namespace {
const rt::Value kZero = rt::Value::integer(0);
}

rt::Value Server::make(const rt::Value& name, const rt::Value& type, const rt::Value& eigenvalue) {
  std::vector<rt::Value> f(kFields, kZero);
  // Turns a field number counted from 1 into a vector index: field 38 goes to index 37. A number
  // outside 1 to 38 makes at() throw.
  auto set = [&f](int field, rt::Value v) { f.at(static_cast<size_t>(field) - 1) = std::move(v); };
  set(1, name);
  set(2, type);
  set(3, eigenvalue);
  // Fields 4 to 15, the counters, start at 0; the subsystems give theirs.
  for (const Subsystem* s : subsystems())
    for (const Start& start : s->fields) set(start.n, firstValue(start.value));
  return rt::makeList(std::move(f));
}

// A counter overwritten with something that is no number reads as 0, so next() would then give id
// 1.
int64_t Server::counter(int field) const {
  const rt::Value& v = counterValue(field);
  return v.isNumber() ? v.asInt() : 0;
}

int64_t Server::next(int field) const {
  // A counter at the top of the range stays there, as its sum does in the
  // runtime's doubles.
  const int64_t id = rt::heldSum(counter(field), 1);
  put(field, rt::Value::integer(id));
  return id;
}

// Number 0, the first value of ZQ_AS, fails the range test and so means that no server is active.
// A damaged record also gives an empty result, after its error is raised.
std::optional<Server> serverAt(const rt::Value& number) {
  if (!number.isNumber()) return std::nullopt;
  const rt::List& servers = table(pub::kServers);
  const int64_t i = number.asInt();
  if (i < 1 || i > static_cast<int64_t>(servers.size())) return std::nullopt;
  return viewOf<Server>(servers.at(static_cast<size_t>(i)));
}

std::optional<Server> activeServer() { return serverAt(activeNumber()); }

rt::Value activeField(int n) {
  std::optional<Server> s = activeServer();
  return s ? s->field(n) : rt::Value();
}

void setActiveField(int n, rt::Value v) {
  if (std::optional<Server> s = activeServer()) s->setField(n, std::move(v));
}

rt::Value Binding::make(const rt::Value& server, const rt::Value& callText, const rt::Value& address) {
  return rt::makeList({server, callText, address});
}

rt::Value Circuit::make(const rt::Value& server, int64_t id, const rt::Value& name) {
  return rt::makeList({server, rt::Value::integer(id), name, "", "OFF"});
}

rt::Value Branch::make(const rt::Value& server, int64_t circuitId, int64_t id, const rt::Value& name) {
  return rt::makeList(
      {server, rt::Value::integer(circuitId), rt::Value::integer(id), name, kZero, "OFF"});
}

rt::Value BranchResistance::make(const rt::Value& server, int64_t circuitId, int64_t branchId,
                                 int64_t id, const rt::Value& name) {
  return rt::makeList({server, rt::Value::integer(circuitId), rt::Value::integer(branchId),
                       rt::Value::integer(id), name});
}

// Walks the table from its end; an empty table skips the loop. The pointer leads into the table,
// so the caller should take the record's list before anything changes the table.
const rt::Value* latestRecord(std::string_view tableName, size_t fields, int idField, int counterField) {
  std::optional<Server> server = activeServer();
  if (!server) return nullptr;
  const rt::Value id = rt::Value::integer(server->counter(counterField));
  const rt::Value owner = activeNumber();
  const rt::List& t = table(tableName);
  // Ids are unique per server and kind; the latest one is usually near the end.
  for (size_t i = t.size(); i >= 1; --i) {
    const rt::Value& rec = t.at(i);
    const rt::List* r = checkRecord(rec, fields, tableName);
    if (!r) return nullptr;  // reported; the hook may have changed the table
    // The id alone is not enough, since each server counts its own: servers 1 and 2 can both have
    // a circuit 1.
    if (sameNumber(field(*r, 1), owner) && sameNumber(field(*r, idField), id)) return &rec;
  }
  return nullptr;
}

}  // namespace zqlib
