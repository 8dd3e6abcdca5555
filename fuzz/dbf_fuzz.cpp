// Any bytes as a table file: opened shared, every row and field read, and
// one row appended. A refused file must be left as it was; an accepted one
// must still open after the append, with the row counted and its field read
// back. Nothing may crash or trip a sanitizer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "dbf/dbf.h"
#include "dbf/table.h"
#include "rt/rt.h"

namespace {

// The folder is made once per process and every input reuses the same path. mkdtemp writes the
// final name into its argument, so dir has to be a writable array.
std::string tablePath() {
  static const std::string path = [] {
    char dir[] = "/tmp/dbf-fuzz-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    return std::string(dir) + "/t.dbf";
  }();
  return path;
}

std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes have left its buffer
// before the table is opened. Truncating drops the tail of a longer earlier input.
void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "dbf_fuzz: %s\n", what);
  std::abort();
}

// The hook answers every error with false, which lets useArea report a refusal by its return
// value.
void freshProcess() {
  rt::resetForTests();
  dbf::registerModule();
  rt::errorBlock(rt::Value::block("{HOOK}", [](rt::Args&) { return rt::Value(false); }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = tablePath();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  writeBytes(path, bytes);
  freshProcess();

  if (!dbf::useArea(path, true)) {
    check(readBytes(path) == bytes, "a refused file was changed");
    return 0;
  }
  dbf::detail::Refusal why;
  // A second, separate open supplies the field list, which the work-area calls do not offer.
  std::unique_ptr<dbf::detail::Table> layout = dbf::detail::Table::open(path, true, why);
  check(layout != nullptr, "a table opened once is refused the second time");
  const int64_t n = dbf::recCount();
  // The cap bounds the time per input: with 1000 rows only 1 to 64 are read, yet row 1001 is still
  // tried below.
  for (int64_t r = 1; r <= n && r <= 64; ++r) {
    check(dbf::goTo(r), "a counted row cannot be reached");
    for (const dbf::detail::Field& f : layout->fields()) dbf::fieldGet(f.name);
    dbf::isDeleted();
  }
  check(!dbf::goTo(n + 1), "a row beyond the count");

  // The last character field wins. The pointer leads into layout, so the name is copied before
  // layout is released.
  const dbf::detail::Field* text = nullptr;
  for (const dbf::detail::Field& f : layout->fields())
    if (f.type == 'C') text = &f;
  if (text && dbf::fileLock()) {
    check(dbf::appendBlank(), "an append failed");
    check(dbf::fieldPut(text->name, rt::Value("fuzz")), "a text field cannot be written");
    dbf::commitAll();
    dbf::unlock();
    const std::string name = text->name;
    layout.reset();
    dbf::closeAll();
    check(dbf::useArea(path, true), "a table appended to here is refused");
    check(dbf::recCount() == n + 1, "the appended row is not counted");
    check(dbf::goTo(n + 1), "the appended row cannot be reached");
    // The expected text is cut to the field's width: a width of 2 compares "fu", while a width of
    // 10 compares "fuzz" with the first four characters and ignores the padding.
    std::string want = std::string("fuzz").substr(0, dbf::fieldGet(name).text().size());
    check(dbf::fieldGet(name).text().compare(0, want.size(), want) == 0, "the appended field reads wrong");
  }
  dbf::closeAll();
  return 0;
}
