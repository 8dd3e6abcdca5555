// Files that independent DBF software writes and reads, and files that are
// no tables at all.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "dbf/dbf.h"
#include "rt/text.h"
#include "support.h"

namespace dbftest {
namespace {

using rt::Value;

class FormatTest : public DbfTest {};

TEST_F(FormatTest, ReadsEveryFieldKindOfATableMadeElsewhere) {
  std::string p = path("made.dbf");
  // The deletion uses python-dbf's index, which starts at 0, so t[1] is the row that goTo(2)
  // reaches below. The None values leave the logical and date fields of the third row unset.
  python(R"(import dbf, sys, datetime
t = dbf.Table(sys.argv[1], 'name C(8); qty N(7,2); cnt N(4,0); ok L; born D', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('abc', 12.5, 7, True, datetime.date(2020, 2, 29)))
t.append(('second', -3.25, -12, False, datetime.date(1969, 12, 31)))
t.append(('', 0, 0, None, None))
dbf.delete(t[1])
t.close()
)",
         {p});
  ASSERT_TRUE(dbf::useArea(p, true));
  EXPECT_EQ(dbf::recCount(), 3);

  EXPECT_EQ(dbf::fieldGet("NAME").text(), "abc     ");
  // Field names match whatever their case: the table declares qty and cnt, and the lookups here
  // use "qty", "Cnt" and "OK".
  Value qty = dbf::fieldGet("qty");
  ASSERT_TRUE(qty.isNumber());
  // The declared decimals choose the kind of number: N(7,2) comes back as a non-integer carrying
  // dec 2, while N(4,0) below is an integer.
  EXPECT_FALSE(qty.number().isInt);
  EXPECT_DOUBLE_EQ(qty.asDouble(), 12.5);
  EXPECT_EQ(qty.number().dec, 2);
  Value cnt = dbf::fieldGet("Cnt");
  ASSERT_TRUE(cnt.isInteger());
  EXPECT_EQ(cnt.asInt(), 7);
  EXPECT_TRUE(dbf::fieldGet("OK").isTrue());
  ASSERT_TRUE(dbf::fieldGet("BORN").isDate());
  EXPECT_EQ(dbf::fieldGet("BORN").date().days, 18321);  // 2020-02-29
  EXPECT_FALSE(dbf::isDeleted());

  ASSERT_TRUE(dbf::goTo(2));
  EXPECT_TRUE(dbf::isDeleted());  // a deleted row keeps its place and is read
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "second  ");
  EXPECT_DOUBLE_EQ(dbf::fieldGet("QTY").asDouble(), -3.25);
  EXPECT_EQ(dbf::fieldGet("CNT").asInt(), -12);
  EXPECT_FALSE(dbf::fieldGet("OK").isTrue());
  // Days count from 1970-01-01 as day 0, so 1969-12-31 is -1. A date before that day must stay a
  // real date and not be taken for a blank one.
  EXPECT_EQ(dbf::fieldGet("BORN").date().days, -1);

  ASSERT_TRUE(dbf::goTo(3));
  EXPECT_FALSE(dbf::isDeleted());
  EXPECT_EQ(dbf::fieldGet("NAME").text(), std::string(8, ' '));
  EXPECT_TRUE(dbf::fieldGet("BORN").date().isBlank());
  // An unknown field name gives nil and raises nothing, which the empty error list on the next
  // line confirms.
  EXPECT_TRUE(dbf::fieldGet("NOSUCH").isNil());
  EXPECT_TRUE(errors_.empty());
}

// Today as a header stores it: years since 1900, month, day.
std::string yymmdd() {
  // tm_year already counts from 1900 but tm_mon starts at 0, hence the + 1 on the month alone. 29
  // February 2020 becomes the bytes 120, 2, 29.
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {static_cast<char>(t.tm_year), static_cast<char>(t.tm_mon + 1), static_cast<char>(t.tm_mday)};
}

TEST_F(FormatTest, RowsAppendedAndDeletedHereReadBackElsewhere) {
  std::string p = makeTable("q.dbf", "name C(6); code C(3)");
  // The day is read before the first write and again when the stamp is compared, so a run that
  // passes midnight accepts either date.
  std::string dayBefore = yymmdd();
  ASSERT_TRUE(dbf::useArea(p, true));
  // One name is shorter than the six-character field and two are longer, which exercises both
  // padding and cutting.
  const char* names[] = {"ab", "exactly", "toolongvalue"};
  for (const char* n : names) {
    ASSERT_TRUE(dbf::fileLock());
    ASSERT_TRUE(dbf::appendBlank());
    EXPECT_TRUE(dbf::fieldPut("NAME", Value(n)));
    // After appendBlank the new row is the current one, so recNo() gives the codes 1, 2 and 3 in
    // turn.
    EXPECT_TRUE(dbf::fieldPut("code", Value(std::to_string(dbf::recNo()))));
    dbf::commitAll();
    dbf::unlock();
  }
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "toolon");  // cut at the width
  ASSERT_TRUE(dbf::goTo(2));
  // Changing a row that exists takes only that row's lock, whereas each append above ran under the
  // file lock.
  ASSERT_TRUE(dbf::recordLock(2));
  EXPECT_TRUE(dbf::deleteRecord());
  dbf::unlock();
  dbf::closeArea();

  // Header of 32 + 2 * 32 + 1 bytes, rows of 1 + 6 + 3, then the end mark.
  std::string bytes = readBytes(p);
  // That makes 97 + 30 + 1 = 128 bytes. A second end mark left behind by one of the three appends
  // would show up here as extra length.
  ASSERT_EQ(bytes.size(), 97u + 3 * 10 + 1);
  EXPECT_EQ(bytes.back(), '\x1a');
  // The count is stored low byte first. The explicit length 4 is needed because the literal
  // contains zero bytes and would otherwise end after \x03.
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x03\0\0\0", 4)) << "row count";
  std::string stamp = bytes.substr(1, 3);
  EXPECT_TRUE(stamp == dayBefore || stamp == yymmdd()) << "date of the last change";
  // A row starts with its deletion flag, a space for a live row, followed by the fields without
  // separators: "ab" padded to six, then "1" padded to three.
  EXPECT_EQ(bytes.substr(97, 10), " ab    1  ");
  // The second row starts at 97 + 10 = 107. Deleting it changed the flag to '*' and left the field
  // text in place.
  EXPECT_EQ(bytes.substr(107, 10), "*exactl2  ");

  // The script prints the three rows before it appends its own, so the expected output has three
  // lines while the table ends up with four rows.
  std::string out = python(R"(import dbf, sys
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_WRITE)
for r in t:
    print(repr(r.name), repr(r.code), dbf.is_deleted(r))
t.append(('py', 'x'))
t.close()
)",
                           {p});
  EXPECT_EQ(out,
            "'ab    ' '1  ' False\n"
            "'exactl' '2  ' True\n"
            "'toolon' '3  ' False\n");

  // The other program's append lands behind ours.
  ASSERT_TRUE(dbf::useArea(p, true));
  EXPECT_EQ(dbf::recCount(), 4);
  ASSERT_TRUE(dbf::goTo(4));
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "py    ");
  ASSERT_TRUE(dbf::goTo(1));
  EXPECT_EQ(dbf::fieldGet("NAME").text(), "ab    ");
}

TEST_F(FormatTest, WritesOnlyTextIntoCharacterFields) {
  std::string p = path("k.dbf");
  python("import dbf, sys\n"
         "t = dbf.Table(sys.argv[1], 'name C(4); qty N(3,0)', dbf_type='db3')\n"
         "t.open(dbf.READ_WRITE)\nt.append(('a', 5))\nt.close()\n",
         {p});
  // This snapshot is compared after closeArea, so it covers the refused calls and also the close,
  // which must not touch the header when nothing was changed.
  std::string before = readBytes(p);
  ASSERT_TRUE(dbf::useArea(p, true));
  // Each of these three calls breaks one condition: text for a numeric field, a number for a
  // character field, and a field that does not exist.
  EXPECT_FALSE(dbf::fieldPut("QTY", Value("9")));
  EXPECT_FALSE(dbf::fieldPut("NAME", Value::integer(9)));
  EXPECT_FALSE(dbf::fieldPut("NOSUCH", Value("x")));
  dbf::goTo(2);  // the end position has no row to write
  EXPECT_FALSE(dbf::fieldPut("NAME", Value("x")));
  EXPECT_FALSE(dbf::deleteRecord());
  dbf::closeArea();
  EXPECT_EQ(readBytes(p), before);
}

// Damages a good table; every result must be refused on opening.
struct Damage {
  const char* name;
  // Receives the bytes of the good table by value and returns the damaged ones, so a case can edit
  // its copy freely.
  std::function<std::string(std::string)> apply;
};

// The position is not checked, so it must lie inside the string. The header numbers are stored low
// byte first: writing 98 at offset 8 turns the header length 97 into 98, and 0xFF at offset 9
// makes it 0xFF61, or 65377. Offset 4 is the low byte of the row count, offset 10 that of the
// record size.
std::string setByte(std::string s, size_t at, unsigned char v) {
  s[at] = static_cast<char>(v);
  return s;
}

class NotATableTest : public DbfTest, public ::testing::WithParamInterface<Damage> {};

// Each case starts from the same intact two-row table of 97 + 2 * 8 + 1 = 114 bytes and changes
// one thing, so a refusal can be traced to that change.
TEST_P(NotATableTest, IsRefusedAsDamagedAndLeftAlone) {
  std::string good = path("good.dbf");
  python("import dbf, sys\n"
         "t = dbf.Table(sys.argv[1], 'name C(5); code C(2)', dbf_type='db3')\n"
         "t.open(dbf.READ_WRITE)\nt.append(('a', 'b'))\nt.append(('c', 'd'))\nt.close()\n",
         {good});
  std::string p = path("bad.dbf");
  std::string bytes = GetParam().apply(readBytes(good));
  writeBytes(p, bytes);

  EXPECT_FALSE(dbf::useArea(p, true));
  ASSERT_EQ(errors_.size(), 1u);
  const rt::ErrorObject& e = errors_[0];
  EXPECT_EQ(e.genCode.asInt(), 21);
  EXPECT_EQ(e.subCode.asInt(), dbf::kSubDamaged);
  EXPECT_EQ(e.description.text(), "Table damaged");
  // No failing system call lies behind this refusal, so the system code stays 0 and the subcode
  // carries the cause.
  EXPECT_EQ(e.osCode.asInt(), 0);
  EXPECT_TRUE(e.canDefault.isTrue());
  EXPECT_EQ(e.subsystem.text(), "DBF");
  EXPECT_EQ(e.fileName.text(), p);
  EXPECT_TRUE(rt::netErr());
  // The refused open must not leave a half-opened table in the current area.
  EXPECT_EQ(dbf::alias(), "");
  // Refusing must not repair either: the damaged bytes stay exactly as they were written.
  EXPECT_EQ(readBytes(p), bytes);
}

// Header of the good table: 32 + 2 * 32 + 1 bytes; rows of 8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, NotATableTest,
    ::testing::Values(
        Damage{"Empty", [](std::string) { return std::string(); }},
        Damage{"Text", [](std::string) { return std::string("name,code\na,b\nc,d\n"); }},
        Damage{"HeaderCut", [](std::string s) { return s.substr(0, 20); }},
        Damage{"DescriptorsCut", [](std::string s) { return s.substr(0, 70); }},
        Damage{"RowsCut", [](std::string s) { return s.substr(0, 97 + 8 + 3); }},
        Damage{"UnknownVersion", [](std::string s) { return setByte(s, 0, 0x02); }},
        Damage{"NoTerminator", [](std::string s) { return setByte(s, 96, 'X'); }},
        // Rows would be read one byte late, and appended there.
        Damage{"HeaderLengthPastTerminator", [](std::string s) { return setByte(s, 8, 98); }},
        Damage{"HeaderLengthBeforeTerminator", [](std::string s) { return setByte(s, 8, 96); }},
        Damage{"RecordSizeWrong", [](std::string s) { return setByte(s, 10, 9); }},
        Damage{"HeaderBeyondFile", [](std::string s) { return setByte(s, 9, 0xFF); }},
        Damage{"CountBeyondRows", [](std::string s) { return setByte(s, 4, 7); }},
        Damage{"UnknownFieldType", [](std::string s) { return setByte(s, 32 + 11, 'Q'); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormatTest, EveryCutShortOfTheRowsIsRefused) {
  std::string good = path("good.dbf");
  python("import dbf, sys\n"
         "t = dbf.Table(sys.argv[1], 'name C(5); qty N(4,1)', dbf_type='db3')\n"
         "t.open(dbf.READ_WRITE)\nt.append(('a', 1.5))\nt.append(('c', 2))\nt.close()\n",
         {good});
  std::string full = readBytes(good);
  // The expectation in the loop counts on the last byte being the end mark, so this is checked
  // first.
  ASSERT_EQ(full.back(), '\x1a');
  std::string p = path("cut.dbf");
  // The header takes 97 bytes and the two rows 10 each, so the full file has 118 bytes. Lengths 0
  // to 117 are tried, and 117 is the one that still holds both rows whole.
  for (size_t len = 0; len < full.size(); ++len) {
    writeBytes(p, full.substr(0, len));
    // The hook keeps adding to this list, so it is emptied in each round to let the count below
    // speak for one open.
    errors_.clear();
    bool opened = dbf::useArea(p, true);
    // Only the end mark may be missing.
    EXPECT_EQ(opened, len == full.size() - 1) << len;
    EXPECT_EQ(errors_.size(), opened ? 0u : 1u) << len;
    if (opened) {
      EXPECT_EQ(dbf::recCount(), 2);
      ASSERT_TRUE(dbf::goTo(2));
      // Reading the last field of the last row shows that nothing but the end mark was lost.
      EXPECT_DOUBLE_EQ(dbf::fieldGet("QTY").asDouble(), 2.0);
    }
    dbf::closeArea();
    // Neither the open nor the close may add the missing end mark to a table that was only read.
    EXPECT_EQ(readBytes(p), full.substr(0, len)) << len;
  }
}

// Each cause of a refusal tells itself apart; a pipe named as a table is
// refused at once, not waited on.
struct RefusalCase {
  const char* name;
  std::function<std::string(const std::string& dir)> prepare;  // the path to open
  // Several causes share the system code 0, so the subcode is what separates them.
  int subCode, osCode;
  const char* description;
};

class OpenRefusalTest : public DbfTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OpenRefusalTest, NamesItsCause) {
  const RefusalCase& c = GetParam();
  // This table stays open under the alias q, taken from its file name. The AliasInUse case needs
  // that, and it also copies this file, so the open must come before prepare runs.
  ASSERT_TRUE(dbf::useArea(makeTable("q.dbf", "name C(4)"), true));
  // The cases append file names directly to this folder path, so it has to end with a slash.
  const std::string p = c.prepare(path(""));
  EXPECT_FALSE(dbf::useArea(p, true));
  ASSERT_EQ(errors_.size(), 1u);
  const rt::ErrorObject& e = errors_[0];
  EXPECT_EQ(e.genCode.asInt(), 21);
  EXPECT_EQ(e.subCode.asInt(), c.subCode);
  EXPECT_EQ(e.osCode.asInt(), c.osCode);
  EXPECT_EQ(e.description.text(), c.description);
  EXPECT_EQ(e.fileName.text(), p);
  EXPECT_TRUE(e.canDefault.isTrue());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, OpenRefusalTest,
    ::testing::Values(
        RefusalCase{"Missing", [](const std::string& d) { return d + "none.dbf"; }, dbf::kSubOpen, ENOENT,
                    "Open error"},
        RefusalCase{"AliasInUse",
                    [](const std::string& d) {
                      // A copy of a good table, moved to a folder where it can bear the same base
                      // name. It is a different file and opens shared, so the alias is the only
                      // thing that can clash.
                      writeBytes(d + "other", readBytes(d + "q.dbf"));
                      std::filesystem::create_directory(d + "sub");
                      std::filesystem::rename(d + "other", d + "sub/q.dbf");
                      return d + "sub/q.dbf";
                    },
                    dbf::kSubAliasInUse, 0, "Alias already in use"},
        RefusalCase{"Folder",
                    [](const std::string& d) {
                      std::filesystem::create_directory(d + "f.dbf");
                      return d + "f.dbf";
                    },
                    dbf::kSubNotAFile, 0, "Not a regular file"},
        RefusalCase{"Pipe",
                    [](const std::string& d) {
                      // Nobody opens the other end of this pipe, so an open that waited for a
                      // partner would hang the test.
                      EXPECT_EQ(mkfifo((d + "p.dbf").c_str(), 0600), 0);
                      return d + "p.dbf";
                    },
                    dbf::kSubNotAFile, 0, "Not a regular file"},
        RefusalCase{"Damaged",
                    [](const std::string& d) {
                      // These 11 bytes are fewer than the 32 that precede the field descriptors,
                      // so the file cannot even hold a full header.
                      writeBytes(d + "d.dbf", "not a table");
                      return d + "d.dbf";
                    },
                    dbf::kSubDamaged, 0, "Table damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the Missing case above, no other table is open here, so the refusal does not depend on an
// area already in use.
TEST_F(FormatTest, MissingFileGivesTheSystemCode) {
  EXPECT_FALSE(dbf::useArea(path("none.dbf"), true));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].genCode.asInt(), 21);
  EXPECT_EQ(errors_[0].osCode.asInt(), ENOENT);
}

}  // namespace
}  // namespace dbftest
