// Level 3: the system part that ZQ_SVSL("3") builds, the access points, the
// methods of VSL3, and the rows that reach the relay server "TCPIP", read by
// a test peer that plays it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "msg_support.h"

namespace zqtest {
namespace {

// The relay server's side: a process of its own that reads the rows of
// "ZQ2.DBF" addressed to TCPIP (ZQ_R4 for a connect request, ZQ_R2 for the
// others) after those it read before, each "op|r1|r2|r3|r4|r5" with the
// trailing blanks cut; it writes nothing.
class RelayPeer {
 public:
  explicit RelayPeer(const std::string& folder)
      : process_([folder](Process& self) {
          rt::resetForTests();
          dbf::registerModule();
          int64_t read = 0;
          for (std::string word = self.receive(-1); word == "read"; word = self.receive(-1)) {
            if (!dbf::useArea(folder + "/ZQ2.DBF", true)) return 1;
            for (const int64_t count = dbf::recCount(); read < count;) {
              dbf::goTo(++read);
              auto f = [](const char* name) { return rt::rTrim(dbf::fieldGet(name).textOrEmpty()); };
              const std::string target = rt::allTrim(dbf::fieldGet(f("OP_CODE") == "1" ? "ZQ_R4" : "ZQ_R2").textOrEmpty());
              if (target == "TCPIP")
                self.send(f("OP_CODE") + "|" + f("ZQ_R1") + "|" + f("ZQ_R2") + "|" + f("ZQ_R3") + "|" + f("ZQ_R4") +
                          "|" + f("ZQ_R5"));
            }
            dbf::closeArea();
            self.send("end");
          }
          return 0;
        }) {}
  // The rows that reached it since the last call.
  Lines newRows() {
    process_.send("read");
    Lines rows;
    for (std::string line = process_.receive(); line != "end" && !line.empty(); line = process_.receive())
      rows.push_back(line);
    return rows;
  }

 private:
  Process process_;
};

class Level3Test : public MessagingTest {
 protected:
  void SetUp() override {
    MessagingTest::SetUp();
    makeSharedTables(dir_.str());
    kept_ = std::filesystem::current_path();
    std::filesystem::current_path(cwd_.str());  // where "VETOPATH.TXT" is read
    vetoPath(dir_.str() + "\r\n");
  }
  void TearDown() override {
    std::filesystem::current_path(kept_);
    MessagingTest::TearDown();
  }
  void vetoPath(const std::string& content) const { std::ofstream(cwd_ / "VETOPATH.TXT", std::ios::binary) << content; }
  // A server at level 3 with the system part.
  static void level3Server(const char* name) {
    call("ZQ_NEWSERVER", {name, "Slave", "000"});
    call("ZQ_SVSL", {"3"});
  }
  static Lines describedFields(const rt::Value& record) {
    Lines f;
    for (const rt::Value& v : record.list().items()) f.push_back(describe(v));
    return f;
  }
  TempDir dir_, cwd_;
  std::filesystem::path kept_;
};

const std::string kConn1 = "         1";

TEST_F(Level3Test, SwitchingOnBuildsTheSystemPart) {
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  EXPECT_TRUE(call("ZQ_SVSL", {"3"}).isNil());
  EXPECT_EQ(describe(slot(28)) + describe(slot(43)) + describe(slot(44)), "N2LTLF");
  EXPECT_EQ(describe(slot(29)), std::string("C") + dir_.str());
  EXPECT_EQ(describe(var("ZQ_FLAG")) + describe(var("ZQ_FLAG2")) + describe(var("ZQ_FLAG3")), "N4N3N4");
  EXPECT_EQ(describe(field(1, 32)), "CCIRCUITS\\SYS_C1\\B1\\STARTUP");

  ASSERT_EQ(tableOf("ZQ_CLASSES").size(), 1u);
  EXPECT_EQ(describedFields(tableOf("ZQ_CLASSES").at(1)), (Lines{"N1", "N1", "CVSL3", "C", "CDATA:L:S", "CSYS_C1\\B1"}));
  ASSERT_EQ(tableOf("ZQ_OBJECTS").size(), 1u);
  const Lines object = describedFields(tableOf("ZQ_OBJECTS").at(1));
  EXPECT_EQ(Lines(object.begin(), object.begin() + 5), (Lines{"N1", "N1", "CVSL3", "CVSL3", "N1"}));
  EXPECT_EQ(describe(call("ZQ_OOP2", {"VSL3.FEEDBACK"})) + describe(call("ZQ_OOP2", {"VSL3.MULTISEND"})), "LFLF");

  // Branch B1 of SYS_C1: the eight methods in order; B2: MAIN. Both switched off.
  Lines resistances;
  for (const rt::Value& r : std::as_const(tableOf("ZQ_RES"))) resistances.push_back(describe(r.list().at(3)) + r.list().at(5).text());
  EXPECT_EQ(resistances, (Lines{"N1CONNECT", "N1SENDDATA", "N1DATAARRIVAL", "N1CLOSE", "N1STARTUP", "N1SENDVETO",
                                "N1NEW_CONNECTION", "N1LISTEN", "N2MAIN"}));
  EXPECT_EQ(describedFields(tableOf("ZQ_CIRCUITS").at(1)), (Lines{"N1", "N1", "CSYS_C1", "C", "COFF"}));
  Lines bindings;
  for (const rt::Value& b : std::as_const(tableOf("ZQ_RESISTANCES"))) bindings.push_back(b.list().at(2).text() + " " + b.list().at(3).text());
  EXPECT_EQ(bindings, (Lines{"muzSLC1() Circuits\\SYS_C1\\B1\\CONNECT", "muzSLC2() Circuits\\SYS_C1\\B1\\SENDDATA",
                             "muzSLC3() Circuits\\SYS_C1\\B1\\DATAARRIVAL", "muzSLC4() Circuits\\SYS_C1\\B1\\CLOSE",
                             "muzSLC5() Circuits\\SYS_C1\\B1\\STARTUP", "muzSLC7() Circuits\\SYS_C1\\B1\\SENDVETO",
                             "muzSLC8() Circuits\\SYS_C1\\B1\\NEW_CONNECTION", "muzSLC9() Circuits\\SYS_C1\\B2\\MAIN",
                             "muzSLC10() Circuits\\SYS_C1\\B1\\LISTEN"}));

  EXPECT_EQ(describedFields(tableOf("ZQ_VETOS").at(1)),
            (Lines{"N1", "N1", "CDATA_ARRIVAL", "CGENERAL", "CSYS_C1", "CB1", "CDATAARRIVAL"}));
  EXPECT_EQ(describedFields(tableOf("ZQ_CHANNELS").at(1)), (Lines{"N1", "N1", "CMY_INPUT_CHANNEL", "CInput", "CDATA", "CK", "CS"}));
  EXPECT_EQ(describedFields(tableOf("ZQ_CHANNELS").at(2)), (Lines{"N1", "N2", "CMY_OUTPUT_CHANNEL", "COutput", "CDATA", "CK", "CD"}));
  EXPECT_EQ(describedFields(tableOf("ZQ_CONNECTIONS").at(1)),
            (Lines{"N1", "N1", "CMYCON", "N1", "CMY_INPUT_CHANNEL", "CMY_OUTPUT_CHANNEL", "N0", "N0", "CDATA", "CK", "CP",
                   "CMYCON", "A1"}));
  EXPECT_EQ(describe(tableOf("ZQ_CONNECTIONS").at(1).list().at(13).list().at(1)), "CTCPIP");
  EXPECT_EQ(tableOf("ZQ_VARS").size(), 6u);  // MYCON and the five attributes
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(console_.out, "");
}

TEST_F(Level3Test, TheFolderIsTheWholeOfVetoPathBare) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/srv/share\r\n", "/srv/share"}, {"  \t/srv/share \n\x1A", "/srv/share"}, {"/srv/a b\n\n", "/srv/a b"},
      {"\x1A", ""}, {"", ""}};
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  for (const auto& [content, path] : cases) {
    vetoPath(content);
    call("ZQ_SVSL", {"1"});
    call("MUZSLC5");
    EXPECT_EQ(describe(slot(29)), "C" + path) << content;
    EXPECT_EQ(describe(slot(28)), "N2");
  }
  std::filesystem::remove(cwd_ / "VETOPATH.TXT");
  call("MUZSLC5");
  EXPECT_EQ(describe(slot(29)), "C");
}

// A pipe, a device or a folder named "VETOPATH.TXT" reads as a missing
// file, at once: no wait for a writer, no read without end.
TEST_F(Level3Test, AVetoPathThatIsNoRegularFileReadsAsMissing) {
  const std::filesystem::path file = cwd_ / "VETOPATH.TXT";
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  level3Server("Server1");
  EXPECT_EQ(describe(slot(29)), "C");
  const std::vector<std::function<void()>> others = {
      [&] { std::filesystem::create_symlink("/dev/zero", file); },
      [&] { std::filesystem::create_directory(file); },
  };
  for (const auto& make : others) {
    call("ZQ_SVSP", {"elsewhere"});
    std::filesystem::remove(file);
    make();
    call("MUZSLC5");
    EXPECT_EQ(describe(slot(29)), "C");
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Level3Test, AccessPoints) {
  level3Server("Server1");
  EXPECT_EQ(describe(call("ZQ_SSAP", {"Target"})), "LF");  // none yet
  call("ZQ_DSAP", {" target ", "10.0.0.7", "5000"});
  call("ZQ_DSAP", {"Target", "10.0.0.8", "5001"});
  EXPECT_EQ(tableOf("ZQ_SAP").size(), 2u);
  EXPECT_EQ(describe(call("ZQ_SSAP", {"TARGET  "})), "LT");
  EXPECT_EQ(describe(call("ZQ_OOP2", {"VSL3.SOCKET_ADDRESS"})) + describe(call("ZQ_OOP2", {"VSL3.SOCKET_PORT"})),
            "C10.0.0.7C5000");
  EXPECT_EQ(describe(call("ZQ_SSAP", {"Targ"})), "LF");  // exact after trimming
  EXPECT_EQ(describe(call("ZQ_OOP2", {"VSL3.SOCKET_ADDRESS"})), "C10.0.0.7");
}

// A connect, a send, a veto call and a disconnect to a server with an
// access point: the exact rows that reach the relay, and nothing for the
// target itself.
TEST_F(Level3Test, TheRelayRouteOfAClient) {
  RelayPeer relay(dir_.str());
  level3Server("Client");
  call("ZQ_DSAP", {"Target", "10.0.0.7", "5000"});
  defineConnection("C1", {"Target"});
  ASSERT_TRUE(select("C1").isTrue());
  call("ZQ_CCONNECT");
  EXPECT_EQ(describe(slot(43)) + describe(slot(44)), "LTLT");
  EXPECT_EQ(describe(tableOf("ZQ_CONNECTIONS").at(slot(23).asInt()).list().at(3)), "CMYCON");
  EXPECT_EQ(relay.newRows(), (Lines{"1|Client|Slave|000|TCPIP|FALSE", "3|Client|TCPIP|10.0.0.7|" + kConn1 + "|FALSE",
                                    "3|Client|TCPIP|5000|" + kConn1 + "|FALSE", "2|Client|TCPIP|CONNECT|" + kConn1 + "|FALSE"}));
  call("ZQ_CSD", {"hello"});
  EXPECT_EQ(relay.newRows(), (Lines{"3|Client|TCPIP|hello|" + kConn1 + "|FALSE", "2|Client|TCPIP|SENDDATA|" + kConn1 + "|FALSE"}));
  call("ZQ_CSV", {"V"});
  EXPECT_EQ(relay.newRows(), (Lines{"3|Client|TCPIP|V|" + kConn1 + "|FALSE", "2|Client|TCPIP|SENDVETO|" + kConn1 + "|FALSE"}));
  call("ZQ_CDISCONNECT");
  EXPECT_EQ(relay.newRows(), (Lines{"2|Client|TCPIP|CLOSE|" + kConn1 + "|FALSE", "4|Client|TCPIP||" + kConn1 + "|"}));
  EXPECT_EQ(describe(slot(43)) + describe(slot(44)), "LTLF");
  EXPECT_EQ(queueRows(dir_.str()).size(), 10u);  // every row is the relay's
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Level3Test, AConnectWhileTheLinkIsUpSendsTheAddressFoundLast) {
  RelayPeer relay(dir_.str());
  level3Server("Client");
  call("ZQ_DSAP", {"Target", "10.0.0.7", "5000"});
  call("ZQ_DSAP", {"Other", "10.0.0.8", "5001"});
  defineConnection("C1", {"Target"});
  defineConnection("C2", {"Other"});
  select("C1");
  call("ZQ_CCONNECT");
  relay.newRows();
  select("C2");
  call("ZQ_CCONNECT");  // the link is up: no new look-up, and the nested connect is queued
  EXPECT_EQ(relay.newRows(), (Lines{"1|Client|Slave|000|TCPIP|FALSE", "3|Client|TCPIP|10.0.0.7|         5|FALSE",
                                    "3|Client|TCPIP|5000|         5|FALSE", "2|Client|TCPIP|CONNECT|         5|FALSE"}));
}

TEST_F(Level3Test, TargetsWithoutAccessPointTakeTheQueue) {
  RelayPeer relay(dir_.str());
  level3Server("Client");
  defineConnection("C1", {"Target"});
  select("C1");
  call("ZQ_CCONNECT");
  call("ZQ_CSD", {"x"});
  call("ZQ_CDISCONNECT");
  EXPECT_TRUE(relay.newRows().empty());
  EXPECT_EQ(queueRows(dir_.str()), (Lines{" |1|Client|Slave|000|Target|FALSE", " |3|Client|Target|x|" + kConn1 + "|FALSE",
                                          " |4|Client|Target||" + kConn1 + "|"}));
  EXPECT_EQ(describe(slot(44)), "LF");
}

TEST_F(Level3Test, StartBind) {
  RelayPeer relay(dir_.str());
  level3Server("Listener");
  call("ZQ_STARTBIND");  // no access point of its own: nothing
  EXPECT_EQ(describe(slot(44)), "LF");
  EXPECT_TRUE(relay.newRows().empty());
  call("ZQ_DSAP", {"Listener", "10.0.0.9", "6000"});
  call("ZQ_OOP1", {"VSL3.MULTISEND", true});
  EXPECT_TRUE(call("ZQ_STARTBIND").isNil());
  EXPECT_EQ(describe(slot(44)), "LT");
  EXPECT_EQ(relay.newRows(), (Lines{"1|Listener|Slave|000|TCPIP|FALSE", "3|Listener|TCPIP|10.0.0.9|" + kConn1 + "|FALSE",
                                    "3|Listener|TCPIP|6000|" + kConn1 + "|FALSE", "2|Listener|TCPIP|BIND|" + kConn1 + "|FALSE",
                                    "2|Listener|TCPIP|MULTISENDON|" + kConn1 + "|FALSE",
                                    "2|Listener|TCPIP|FEEDBACKOFF|" + kConn1 + "|FALSE"}));
  EXPECT_TRUE(call("ZQ_ENDBIND").isNil());
}

// Called at their addresses from the top level, not as methods, CONNECT,
// SENDDATA and SENDVETO do nothing; CLOSE and LISTEN do their work.
TEST_F(Level3Test, MethodsCalledOutsideAnObject) {
  RelayPeer relay(dir_.str());
  level3Server("Client");
  call("ZQ_DSAP", {"Client", "10.0.0.7", "5000"});
  call("ZQ_SSAP", {"Client"});
  for (const char* m : {"CONNECT", "SENDDATA", "SENDVETO", "DATAARRIVAL"})
    call("ZQ_CALLR", {rt::Value(std::string("Circuits\\SYS_C1\\B1\\") + m)});
  EXPECT_TRUE(relay.newRows().empty());
  call("ZQ_CALLR", {"Circuits\\SYS_C1\\B1\\LISTEN"});
  EXPECT_EQ(relay.newRows().size(), 6u);
  call("ZQ_CALLR", {"Circuits\\SYS_C1\\B1\\CLOSE"});
  EXPECT_EQ(relay.newRows(), (Lines{"2|Client|TCPIP|CLOSE|" + kConn1 + "|FALSE", "4|Client|TCPIP||" + kConn1 + "|"}));
}

// NEW_CONNECTION accepts a connect request delivered to the server.
TEST_F(Level3Test, NewConnectionAcceptsAConnectRequest) {
  level3Server("Server1");
  call("ZQ_RECVETO", {"DATA_ARRIVAL"});
  field(1, 28) = num(0);
  call("ZQ_CALLR", {"Circuits\\SYS_C1\\B1\\NEW_CONNECTION"});  // no request: nothing
  EXPECT_EQ(console_.out, "");
  field(1, 25) = num(1);
  call("ZQ_CALLR", {"Circuits\\SYS_C1\\B1\\NEW_CONNECTION"});
  EXPECT_EQ(console_.out, "\nTHERE ARE CONNECTION");
}

TEST_F(Level3Test, TheStartResistanceReadsVetoPathAgain) {
  level3Server("Server1");
  TempDir other;
  makeSharedTables(other.str());
  vetoPath(other.str() + "\n");
  call("ZQ_SVSL", {"1"});
  field(1, 16) = true;  // shut down: the loop calls its start resistance, polls once and returns
  call("ZQ_FIREON");
  EXPECT_EQ(describe(slot(28)) + describe(slot(29)), "N2C" + other.str());
  EXPECT_TRUE(errors_.empty());
}

// A second switch builds a second copy of the whole system part; the
// look-ups take the first match, so the first object serves.
TEST_F(Level3Test, ASecondSwitchBuildsASecondCopy) {
  level3Server("Server1");
  call("ZQ_SVSL", {"3"});
  for (const char* t : {"ZQ_CLASSES", "ZQ_OBJECTS", "ZQ_CIRCUITS", "ZQ_VETOS", "ZQ_CONNECTIONS"})
    EXPECT_EQ(tableOf(t).size(), 2u) << t;
  EXPECT_EQ(tableOf("ZQ_RESISTANCES").size(), 18u);
  call("ZQ_DSAP", {"Target", "10.0.0.7", "5000"});
  call("ZQ_SSAP", {"Target"});
  EXPECT_EQ(describe(tableOf("ZQ_OBJECTS").at(1).list().at(6)), "A4");  // FEEDBACK, MULTISEND and the point
  EXPECT_EQ(describe(tableOf("ZQ_OBJECTS").at(2).list().at(6)), "A0");
}

// The system object lives in the server that switched level 3 on; a relay
// route taken for another server finds no VSL3, and the program quits.
TEST_F(Level3Test, ARelayRouteOfAnotherServerFindsNoObject) {
  level3Server("Server1");
  call("ZQ_NEWSERVER", {"Server2", "Slave", "000"});
  call("ZQ_DSAP", {"Target", "10.0.0.7", "5000"});
  defineConnection("C2", {"Target"});
  select("C2");
  TempDir out;
  EXPECT_EXIT(
      {
        try {
          call("ZQ_CCONNECT");
        } catch (const rt::QuitSignal&) {
          std::ofstream(out / "console") << console_.out;
          rt::exitProcess(0);
        }
        rt::exitProcess(5);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(rt::readFile(out / "console"), "\n ERROR : OBJECT NOT FOUND ");
}

}  // namespace
}  // namespace zqtest
