/*
 * Tests the transport level, the caller's side, the targets and the relay state in that order, and
 * the first match decides the route.
 */
#include "zqlib/messaging/route.h"

#include <utility>

#include "rt/rt.h"
#include "zqlib/messaging/records.h"
#include "zqlib/names.h"

namespace zqlib::messaging {

namespace {

// The first target in list order with an access point, which ZQ_SSAP loads
// into the system object.
bool anyAccessPoint(const rt::ListPtr& targets) {
  return forEachTarget(targets, [](const rt::Value& target) { return rt::call(name::kSsap, {target}).isTrue(); });
}

}  // namespace

rt::ListPtr targetServers() {
  const rt::Value& t = mem(kTargetServers);
  return t.isList() ? t.listPtr() : nullptr;
}

Route route(Operation operation) {
  // ZQ_SVSL stores level 3 as 2 and sets slot 43, so level 3 passes this test too.
  if (!sameNumber(mem(kTransportLevel), rt::Value::integer(2))) return {Route::kDirect};
  if (operation == Operation::kServer) return {Route::kQueue};
  rt::ListPtr targets = targetServers();
  if (!targets || targets->empty()) return {Route::kNowhere};
  const bool level3 = mem(kLevel3).isTrue(), linkUp = mem(kRelayUp).isTrue();
  // Tested before the access points, because that search calls ZQ_SSAP and so changes the system
  // object.
  if (linkUp && (level3 || operation == Operation::kDisconnect)) return {Route::kRelay, nullptr, true};
  if (level3 && anyAccessPoint(targets)) return {Route::kRelay};
  return {Route::kQueue, std::move(targets)};
}

}  // namespace zqlib::messaging
