// The route of a messaging operation, chosen in one place for every client
// and server operation: directly among the servers of this process at level
// 1, through the shared queue at level 2, and through the relay server when
// level 3 is on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "rt/value.h"

namespace zqlib::messaging {

enum class Operation : uint8_t {
  // The client's, to the targets of slot 24.
  kConnect, kSend, kDisconnect,
  // What a server does on its own side, with no targets: answering a
  // connect request, polling the queue, telling whether a connection is
  // accepted, registering when it is created.
  kServer,
};

struct Route {
  enum Kind : uint8_t { kNowhere, kDirect, kQueue, kRelay };
  Kind kind;
  // kQueue of a client operation: the targets, slot 24 as the route found it.
  rt::ListPtr targets = nullptr;
  // kRelay: the relay link was up; otherwise the first target with an access
  // point has had it loaded into the system object (ZQ_SSAP).
  bool linkUp = false;
};

// At level 1 every operation is direct. At level 2 a client operation with
// no targets goes nowhere; it takes the relay while level 3 is on and the
// link is up or a target has an access point, and a disconnect takes it
// whenever the link is up, so that the link always goes down; otherwise the
// queue.
Route route(Operation operation);

// The target names of the current exchange, slot 24; none when it holds no
// list.
rt::ListPtr targetServers();

// Each target name in list order; a veto may append names while this runs,
// and they are visited too. An `fn` that answers a bool stops at the first
// true, and the answer tells whether one was.
template <class Fn>
bool forEachTarget(const rt::ListPtr& targets, Fn fn) {
  if (!targets) return false;
  for (size_t i = 1; i <= targets->size(); ++i) {
    const rt::Value target = std::as_const(*targets).at(i);
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&, const rt::Value&>>)
      fn(target);
    else if (fn(target))
      return true;
  }
  return false;
}

}  // namespace zqlib::messaging
