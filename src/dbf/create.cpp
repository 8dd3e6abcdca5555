// Creating a table: the header alone, written before anyone can open it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "dbf/dbf.h"
#include "rt/text.h"

namespace dbf {

namespace {

// Low byte first, whatever the machine's own order: 97 is stored as 97, 0. Bits above the
// sixteenth are dropped.
void put16(std::string& h, size_t at, uint32_t v) {
  h[at] = static_cast<char>(v & 0xFF);
  h[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}

// write() may take only part of the bytes, so the loop goes on with the rest and repeats an
// interrupted call.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

int createTable(std::string_view path, std::span<const CharField> fields, unsigned mode) {
  // Starts at 1 for the deletion mark that precedes the fields in each record.
  uint32_t recordSize = 1;
  for (const CharField& f : fields) {
    // Ten characters at most leave a zero byte before the type at offset 11.
    if (f.name.empty() || f.name.size() > 10 || f.width < 1 || f.width > 254) return EINVAL;
    recordSize += f.width;
  }
  if (fields.empty()) return EINVAL;
  // Two fields give 32 + 64 + 1 = 97 bytes.
  const uint32_t headerSize = 32 + 32 * static_cast<uint32_t>(fields.size()) + 1;
  std::string h(headerSize, '\0');
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  h[0] = 0x03;
  h[1] = static_cast<char>(tm.tm_year);
  h[2] = static_cast<char>(tm.tm_mon + 1);
  h[3] = static_cast<char>(tm.tm_mday);
  put16(h, 8, headerSize);
  put16(h, 10, recordSize);
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t d = 32 + 32 * i;
    const std::string name = rt::upper(fields[i].name);
    h.replace(d, name.size(), name);
    h[d + 11] = 'C';
    h[d + 16] = static_cast<char>(fields[i].width);
  }
  h[headerSize - 1] = '\r';
  h += '\x1A';

  const std::string file(path);
  // O_EXCL refuses an existing file, and that return comes before the unlink below, so only a file
  // created here is removed.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (fd < 0) return errno;
  // The process's umask must not narrow what the caller asked for.
  int err = 0;
  // A write of zero bytes may leave errno at 0, hence EIO.
  if (::fchmod(fd, mode & 07777) != 0 || !writeAll(fd, h) || ::fsync(fd) != 0) err = errno ? errno : EIO;
  if (::close(fd) != 0 && !err) err = errno;
  if (err) ::unlink(file.c_str());
  return err;
}

}  // namespace dbf
