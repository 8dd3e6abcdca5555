// Every procedure that the sources call by a literal name is registered once
// the program's modules have started as main() starts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <map>
#include <sstream>

#include "session.h"

namespace {

std::string contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where a name is called from: the name constants in each layer's names.h,
// literal first arguments of the calls by name, function-call texts, and the
// handler column of the calculator's button table. Each name with its first
// file.
std::map<std::string, std::string> namesCalledByName() {
  const std::regex constant(R"re(inline constexpr std::string_view k\w+ = "([A-Za-z_][A-Za-z0-9_$]*)")re");
  const std::regex patterns[] = {
      std::regex(R"re((?:rt::call|rt::callIfRegistered|rt::evalCached|rt::eval)\(\s*"([A-Za-z_][A-Za-z0-9_$]*)")re"),
      std::regex(R"re("([A-Za-z_][A-Za-z0-9_]*)\([^"]*\)")re"),
      std::regex(R"re(action\("([A-Z_][A-Z0-9_]*)")re"),
      std::regex(R"re(\{"\w+", "[^"]*", \d+, \d+, \d+, "([A-Z_][A-Z0-9_]*)")re"),
  };
  std::map<std::string, std::string> names;
  for (const char* folder : {ZQ_SOURCE_DIR "/src", ZQ_SOURCE_DIR "/include"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = contents(entry.path());
      const std::string file = entry.path().lexically_relative(ZQ_SOURCE_DIR).string();
      auto collect = [&](const std::regex& re) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
          names.emplace(rt::upper((*it)[1].str()), file);
      };
      if (entry.path().filename() == "names.h") collect(constant);
      for (const std::regex& re : patterns) collect(re);
    }
  }
  return names;
}

TEST(Names, EveryNameCalledByNameIsRegistered) {
  calctest::prepare();
  const std::map<std::string, std::string> names = namesCalledByName();
  EXPECT_GT(names.size(), 50u) << "the patterns no longer find the calls";
  for (const auto& [name, file] : names) {
    EXPECT_NE(rt::findProcedure(name), nullptr) << name << " (called from " << file << ") is not registered";
  }
}

}  // namespace
