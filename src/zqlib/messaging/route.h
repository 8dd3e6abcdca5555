// The route of a messaging operation, chosen in one place for every client
// and server operation: directly among the servers of this process at level
// 1, through the shared queue at level 2, and through the relay server when
// level 3 is on.
#pragma once

#include <cstdint>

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

}  // namespace zqlib::messaging
