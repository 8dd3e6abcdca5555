// Shared by the error-reporting tests: a temporary folder per test and the
// normalisation of the clock in log texts.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "rt/rt.h"

namespace errorsys_test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "errsys-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Date and time of log lines replaced by "mm/dd/yy" and "hh:mm:ss", so that a
// log compares with a fixture.
inline std::string withoutClock(const std::string& log) {
  static const std::regex clock(R"((Date: ?)\d\d/\d\d/\d\d(  Time: )\d\d:\d\d:\d\d)");
  return std::regex_replace(log, clock, "$1mm/dd/yy$2hh:mm:ss");
}

// A process as the program starts it, with the headless kit: the test's own
// module "MAIN" first, then the kit, ERRORSYS, the tables and the runtime's
// builtins; ERRORSYS installed; the log and the stop boxes go to the paths.
void startProcess(std::initializer_list<rt::ProcDef> mainProcs, const std::string& logPath,
                  const std::string& boxLogPath);
// The boxes shown so far, as the headless kit logs them: title, text, each
// followed by "\n".
std::string boxes(const std::string& boxLogPath);

inline std::string fixture(std::string_view name) {
  return rt::readFile(std::string(ZQ_ERRORSYS_FIXTURES) + "/" + std::string(name));
}

}  // namespace errorsys_test
