// The procedure reference names every procedure that the started program
// registers, and no other.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "session.h"

namespace {

// The names in the first column of the reference's tables.
std::set<std::string> namesInReference() {
  std::ifstream in(ZQ_SOURCE_DIR "/docs/procedures.md");
  const std::regex name("`([^`]+)`");
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    const std::string first = line.substr(0, line.find(" |", 1));
    for (auto it = std::sregex_iterator(first.begin(), first.end(), name); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1].str());
  }
  return names;
}

TEST(Reference, NamesEveryRegisteredProcedureAndNoOther) {
  calctest::prepare();
  std::set<std::string> registered;
  for (const rt::Procedure* p : rt::procedures()) registered.insert(p->name);
  const std::set<std::string> documented = namesInReference();
  ASSERT_FALSE(registered.empty());
  for (const std::string& n : registered) EXPECT_TRUE(documented.count(n)) << n << " is registered but not in docs/procedures.md";
  for (const std::string& n : documented) EXPECT_TRUE(registered.count(n)) << n << " is in docs/procedures.md but not registered";
}

}  // namespace
