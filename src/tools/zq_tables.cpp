// zq-tables FOLDER: creates the server registry "ZQ1.DBF" and the message
// queue "ZQ2.DBF" in a shared folder, readable and writable by their owner
// and group only. Tables that exist are never touched.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "dbf/dbf.h"
#include "zqlib/messaging/records.h"

namespace {

using zqlib::messaging::kQueueFile;
using zqlib::messaging::kQueueLayout;
using zqlib::messaging::kRegistryFile;
using zqlib::messaging::kRegistryLayout;

constexpr unsigned kMode = 0660;

struct SharedTable {
  std::string_view file;
  std::span<const dbf::CharField> layout;
};
constexpr SharedTable kTables[] = {{kRegistryFile, kRegistryLayout}, {kQueueFile, kQueueLayout}};

std::string layoutText(std::span<const dbf::CharField> layout) {
  std::string s;
  for (const dbf::CharField& f : layout) {
    if (!s.empty()) s += ", ";
    s += std::string(f.name) + " C(" + std::to_string(f.width) + ")";
  }
  return s;
}

constexpr const char* kUsage =
    "usage: zq-tables FOLDER\n"
    "Creates ZQ1.DBF and ZQ2.DBF in FOLDER, readable and writable by owner and group only.\n";

}  // namespace

int main(int argc, char** argv) {
  // A folder of that name is still reached as ./-h.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::fprintf(stderr, "zq-tables: %s is not a folder\n", argv[1]);
    return 1;
  }
  for (const SharedTable& t : kTables) {
    const std::filesystem::path p = folder / t.file;
    if (std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found) {
      std::fprintf(stderr, "zq-tables: %s exists; nothing created\n", p.c_str());
      return 1;
    }
  }
  for (const SharedTable& t : kTables) {
    const std::filesystem::path p = folder / t.file;
    if (const int err = dbf::createTable(p.string(), t.layout, kMode)) {
      std::fprintf(stderr, "zq-tables: cannot create %s: %s\n", p.c_str(), std::strerror(err));
      return 1;
    }
    std::printf("created %s: %s\n", p.c_str(), layoutText(t.layout).c_str());
  }
  std::printf("both readable and writable by owner and group only (mode 0660)\n");
  return 0;
}
