// What the level-1 client and the poller share when they deliver a request
// to a server: finding the server, its vetos and its channels, calling a
// veto, and putting a data value into its input channel.
#pragma once

#include <optional>
#include <string_view>

#include "zqlib/messaging/records.h"

namespace zqlib::messaging {

// The first server whose name, trimmed and upper-cased, equals `name`
// trimmed and upper-cased (a level-1 connect); its number, or NIL.
rt::Value serverNamed(const rt::Value& name);
// The first server whose upper-cased name begins with the upper-cased
// `name`, neither trimmed (level-1 sends, and the peer of ZQ_ACCCON); its
// number, or NIL.
rt::Value serverNameBeginning(const rt::Value& name);

// ZQ_AS names another server for the length of a scope.
class AsActive {
 public:
  explicit AsActive(const rt::Value& server);
  ~AsActive();
  AsActive(const AsActive&) = delete;
  AsActive& operator=(const AsActive&) = delete;

 private:
  rt::Value kept_;
};

// The last veto of `server` in table order whose upper-cased name begins
// with the upper-cased `name` (an empty name takes its last veto); none
// when `name` holds no text.
std::optional<Veto> lastVetoBeginning(const rt::Value& server, const rt::Value& name);
// Whether `veto` is the server's and its name, trimmed and upper-cased,
// equals `name` trimmed and upper-cased: a receive veto of the poller.
bool isReceiveVeto(const rt::Value& veto, const rt::Value& server, const rt::Value& name);

// The first channel of `server` in table order whose upper-cased name
// begins with the upper-cased `name`, neither trimmed.
std::optional<Channel> firstChannelBeginning(const rt::Value& server, std::string_view name);

// Calls the veto's target through ZQ_CALLR for the active server; a veto
// without a complete target is not called.
void callVeto(const Veto& veto);

// A data block holding `value` in the server's input channel: the first
// channel of the server whose upper-cased name begins with its input
// channel name (field 21), its area's ids by first prefix matches among the
// records of every server. Without such a channel the value is dropped.
void putIntoInputChannel(const rt::Value& server, const rt::Value& value);

// The server's field 30 := the number, which joins its field 29.
void holdConnection(const Server& server, int64_t number);

// ZQ_CONACC: at level 2 always true; otherwise the active server's field 22.
bool connectionAccepted();

}  // namespace zqlib::messaging
