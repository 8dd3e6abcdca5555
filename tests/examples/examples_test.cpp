// The examples as a user runs them: each its own process, its output read
// line by line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A program with its standard output on a pipe; killed if still running at
// the end of the test.
class Program {
 public:
  explicit Program(std::vector<std::string> argv) {
    int out[2];
    if (::pipe(out) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      // execv wants a null-terminated array of pointers; they point into `argv`, which stays alive
      // in the child until the program is replaced.
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // With the parent's copy of the write end closed, reading here reaches the end once the
    // program exits; otherwise it would wait forever.
    out_ = ::fdopen(out[0], "r");
  }
  ~Program() {
    // wait() clears `pid_`, so a program already collected isn't signalled again.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    std::fclose(out_);
  }
  // The next line without its line break; "" at the end of the output.
  std::string line() {
    // A line of more than 511 characters would come back in pieces.
    char buf[512];
    if (!std::fgets(buf, sizeof buf, out_)) return "";
    std::string l(buf);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    return l;
  }
  // Stops at an empty line as well as at the end, since line() returns "" for both.
  Lines rest() {
    Lines lines;
    for (std::string l = line(); !l.empty(); l = line()) lines.push_back(l);
    return lines;
  }
  // A program ended by a signal gives 128 plus its number, so 137 for SIGKILL.
  int wait() {
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

TEST(Examples, RecordsFillsAVirtualDataFileAndSearchesIt) {
  Program records({RECORDS_EXE});
  // Read to the end before waiting: a program blocked on a full pipe would never exit.
  EXPECT_EQ(records.rest(), (Lines{"4 records in PEOPLE", "AGE > 30:", "  record 2: Bea, 41", "  record 4: Dan, 35",
                                   "NAME = \"A\" .OR. NAME = \"C\":", "  record 1: Ada, 28", "  record 3: Cyd, 19"}));
  EXPECT_EQ(records.wait(), 0);
}

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A modifiable array, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/zq-exchange-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const std::string make = std::string(ZQ_TABLES_COMMAND) + " " + folder_ + " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_F(ExchangeTest, TwoServersInTwoProcessesExchangeDataThroughTheFolder) {
  Program receiver({EXCHANGE_EXE, "receiver", folder_});
  // Holds the sender back until the receiver has announced itself, so the connect request finds a
  // partner.
  ASSERT_EQ(receiver.line(), "Receiver: ready");
  Program sender({EXCHANGE_EXE, "sender", folder_, "hello", "two words"});
  EXPECT_EQ(sender.rest(), (Lines{"Sender: connect request to Receiver", "Sender: sent \"hello\"",
                                  "Sender: sent \"two words\"", "Sender: got \"HELLO\"", "Sender: got \"TWO WORDS\"",
                                  "Sender: disconnected"}));
  EXPECT_EQ(sender.wait(), 0);
  // The receiver's lines wait in its pipe while the sender's are read.
  EXPECT_EQ(receiver.rest(), (Lines{"Receiver: connect request from Sender", "Receiver: got \"hello\"",
                                    "Receiver: got \"two words\"", "Receiver: veto DONE"}));
  EXPECT_EQ(receiver.wait(), 0);
}

}  // namespace
