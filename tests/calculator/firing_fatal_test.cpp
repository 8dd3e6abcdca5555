// A fatal error raised in a resistance that the firing loop calls, in the
// program as it starts: the log's call stack maps each level from the
// resistance through ZQ_CALLR and ZQ_FIREON to STARTSERVER, with its line.
#include <gtest/gtest.h>

#include <regex>

#include "calculator/lines.h"
#include "kit/kit.h"
#include "session.h"

namespace {

const char* const kMain = "Circuits\\Main\\Main\\Main";

rt::Value failingResistance(rt::Args&) {
  calculator::setLine(calculator::Line::Activate);
  rt::raise(rt::makeError(rt::kErrBound, 1132, "Bound error", "array access"));
  return {};
}

rt::Value num(int64_t n) { return rt::Value::integer(n); }

// The step map of the program, and a goal for each of the two library
// procedures, which an application can map like its own.
void mapEngine() {
  for (const char* proc : {"ZQ_CALLR", "ZQ_FIREON"}) {
    const std::string address = std::string("Engine\\") + proc;
    rt::call("ZQ_NEWR", {std::string(proc) + "()", address});
    rt::call("ZQ_ESARES", {address, num(0)});
    rt::call("ZQ_ESAGOAL", {address, "Engine"});
    rt::call("ZQ_ESASTEP", {address, proc, num(1), num(100000)});
  }
}

// In the child: the program's start, server 1 firing its circuit "Main"
// through STARTSERVER in the direction given.
void fireToTheEnd(const std::string& log, int64_t direction) {
  calctest::prepare();
  rt::call("_SETERRORLOGFILE", {log});
  kit::headless::setBoxLogPath(log + ".boxes");
  rt::registerProcedure("FAILRES", failingResistance);
  rt::call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  rt::assign("ZQ_FLAG", num(4));
  rt::assign("ZQ_FLAG2", num(3));
  rt::assign("ZQ_FLAG3", num(2));
  rt::call("ZQ_NEWCIRCUIT", {"Main"});
  rt::call("ZQ_MSWITCH", {"ON"});
  rt::call("ZQ_NEWBRANCH", {"Main"});
  rt::call("ZQ_BSWITCH", {"ON"});
  rt::call("ZQ_NRESIS", {"Main"});
  rt::call("ZQ_NEWR", {"FAILRES()", kMain});
  mapEngine();
  rt::call(direction == 1 ? "ZQ_SDDOWN" : "ZQ_SDUP");
  rt::call("STARTSERVER");
  rt::exitProcess(3);  // the loop returned
}

// The line of each mapped level of the log entry, from the raising code out.
struct Level {
  std::string proc;
  int line;
};

std::vector<Level> mappedLevels(const std::string& log) {
  std::vector<Level> levels;
  const std::regex mapped(R"(Called From: .* \( (\w+)\(\) , (\d+) \) )");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), mapped); it != std::sregex_iterator(); ++it)
    levels.push_back({(*it)[1].str(), std::stoi((*it)[2].str())});
  return levels;
}

TEST(FiringFatal, TheLogNamesTheLevelsFromTheResistanceToTheLoop) {
  std::vector<std::vector<Level>> runs;
  for (int64_t direction : {1, 2}) {
    const std::string log = calctest::tempDir() + "/ErrorLog.htm";
    EXPECT_EXIT(fireToTheEnd(log, direction), testing::ExitedWithCode(0), "");
    const std::string entry = rt::readFile(log);
    EXPECT_NE(entry.find("Error BASE/1132  Bound error: array access</p>"), std::string::npos) << entry;
    EXPECT_NE(entry.find(calctest::activationLevel("FAILRES") + "\r\n<BR>\r\n"), std::string::npos) << entry;
    // STARTSERVER, at its first line, maps to nothing: one empty level, the last.
    EXPECT_NE(entry.find("( ZQ_FIREON() , "), std::string::npos);
    EXPECT_EQ(entry.substr(entry.rfind(" ) \r\n<BR>\r\n") + 11), "<BR>\r\n<HR>\r\n</BODY></HTML>");
    runs.push_back(mappedLevels(entry));
    ASSERT_EQ(runs.back().size(), 3u) << entry;
    EXPECT_EQ(runs.back()[0].proc, "FAILRES");
    EXPECT_EQ(runs.back()[1].proc, "ZQ_CALLR");
    EXPECT_EQ(runs.back()[2].proc, "ZQ_FIREON");
    EXPECT_GT(runs.back()[1].line, 0);
    EXPECT_GT(runs.back()[2].line, 0);
  }
  // The loop's line tells the forward pass from the backward one.
  EXPECT_EQ(runs[0][1].line, runs[1][1].line);
  EXPECT_NE(runs[0][2].line, runs[1][2].line);
}

}  // namespace
