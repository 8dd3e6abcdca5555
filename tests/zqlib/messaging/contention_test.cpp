// Senders appending as fast as they can and receivers polling without a
// pause, each in a process of its own on one folder, so that their locks
// meet all the time; also on a disk whose every sync takes 3 ms longer.
// Every send is delivered once and in order, every accept and deletion is
// done (python3-dbf reads the rows after), and no lock is given up.
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "faults.h"
#include "msg_support.h"

namespace zqtest {
namespace {

struct Round {
  const char* name;
  int senders;
  std::vector<bool> tightLoops;  // one receiver each: polls in a loop of its own, or in its firing loop
  int sends;                     // by each sender
  int fsyncDelayMs;
};

class ContentionTest : public ::testing::TestWithParam<Round> {
 protected:
  void SetUp() override { makeSharedTables(dir_.str()); }
  void TearDown() override { faults::injected = faults::Injected{}; }
  TempDir dir_;
};

// A sanity limit far above what a round takes, so that a lost row fails
// the test instead of hanging it.
constexpr int kLimitMs = 120000;

Lines split(const std::string& s, char by) {
  Lines parts;
  std::istringstream in(s);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

TEST_P(ContentionTest, EverySendDeliveredOnceInOrderAndNoLockGivenUp) {
  const Round& r = GetParam();
  faults::injected.fsyncDelay = std::chrono::milliseconds(r.fsyncDelayMs);  // the processes forked below have it
  const size_t receivers = r.tightLoops.size();
  auto receiverName = [](size_t i) { return std::string("Recv") + static_cast<char>('A' + i); };
  auto targetOf = [&](int sender) { return receiverName(static_cast<size_t>(sender) % receivers); };

  // Receivers first: a server's first poll passes the rows already there.
  std::vector<std::unique_ptr<ServerProcess>> recv, send;
  for (size_t i = 0; i < receivers; ++i) {
    const int connections = static_cast<int>((r.senders - i + receivers - 1) / receivers);
    recv.push_back(std::make_unique<ServerProcess>(
        ServerSetup{receiverName(i), dir_.str(), {}, true, false, connections, r.tightLoops[i]}));
  }
  for (int s = 0; s < r.senders; ++s)
    send.push_back(std::make_unique<ServerProcess>(
        ServerSetup{"Sender" + std::to_string(s), dir_.str(), {targetOf(s)}}));

  Lines told;  // what any process told besides its answers (lock failures, errors), after its name
  auto note = [&](const std::string& who, const Lines& lines) {
    for (const std::string& line : lines) told.push_back(who + ": " + line);
  };
  auto all = [&](const std::string& command) {
    for (auto& s : send) s->process().send(command);
    for (int s = 0; s < r.senders; ++s) {
      std::string last;
      const Lines lines = linesUntil(send[static_cast<size_t>(s)]->process(), "ok", last, kLimitMs);
      note("Sender" + std::to_string(s) + " " + command, lines);
      EXPECT_EQ(last, "ok") << command;
    }
  };
  all("connect");
  all("sends " + std::to_string(r.sends));
  all("disconnect");
  std::map<std::string, Lines> delivered;  // by sender, in the order of delivery
  for (size_t i = 0; i < receivers; ++i) {
    std::string last;
    note(receiverName(i), linesUntil(recv[i]->process(), "blocks ", last, kLimitMs));
    if (last.empty()) {  // ended here, not left waiting at the end of the test
      for (auto& p : recv) p->process().kill();
      for (auto& p : send) p->process().kill();
      FAIL() << receiverName(i) << " did not see every connection come and go";
    }
    for (const std::string& block : split(last.substr(7), ',')) {
      const Lines words = split(block, ' ');
      ASSERT_EQ(words.size(), 2u) << block;
      EXPECT_EQ(targetOf(std::stoi(words[0].substr(6))), receiverName(i)) << block;
      delivered[words[0]].push_back(words[1]);
    }
    EXPECT_EQ(recv[i]->process().wait(), 0);
  }
  for (auto& s : send) EXPECT_EQ(s->quit(), 0);
  EXPECT_EQ(told, Lines{}) << "no lock given up, no error";

  Lines inOrder;
  for (int i = 0; i < r.sends; ++i) inOrder.push_back(std::to_string(i));
  for (int s = 0; s < r.senders; ++s) EXPECT_EQ(delivered["Sender" + std::to_string(s)], inOrder) << "Sender" << s;
  EXPECT_EQ(delivered.size(), static_cast<size_t>(r.senders));

  // Each sender's connect row, accepted, its data rows and its disconnect
  // notice, every one of them deleted by its receiver.
  std::map<std::string, Lines> rows;
  for (const std::string& row : queueRows(dir_.str())) {
    const Lines f = split(row, '|');
    ASSERT_GE(f.size(), 3u) << row;
    EXPECT_EQ(f[0], "*") << row;
    rows[f[2]].push_back(f[1] + (f[1] == "1" ? "|" + f.back() : ""));
  }
  Lines kinds{"1|TRUE"};
  kinds.insert(kinds.end(), static_cast<size_t>(r.sends), "3");
  kinds.push_back("4");
  for (int s = 0; s < r.senders; ++s) EXPECT_EQ(rows["Sender" + std::to_string(s)], kinds) << "Sender" << s;
  EXPECT_EQ(zqtest::rows(dir_ / "ZQ1.DBF").size(), receivers + static_cast<size_t>(r.senders));
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, ContentionTest,
    ::testing::Values(Round{"OneSenderATightPoller", 1, {true}, 3000, 0},
                      Round{"OneSenderAFiringLoop", 1, {false}, 3000, 0},
                      Round{"EightSendersTwoReceivers", 8, {true, false}, 400, 0},
                      Round{"OneSenderATightPollerSlowSyncs", 1, {true}, 2000, 3},
                      Round{"OneSenderAFiringLoopSlowSyncs", 1, {false}, 2000, 3},
                      Round{"EightSendersTwoReceiversSlowSyncs", 8, {true, false}, 250, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zqtest
