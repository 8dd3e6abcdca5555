// The electron table's index: every answer is what a scan of ZQ_VARS gives
// at that moment, whether the library or the application changed it.
#include <random>
#include <string>
#include <vector>

#include "data_support.h"
#include "zqlib/data/electrons.h"
#include "zqlib/data/records.h"

namespace zqtest {
namespace {

using zqlib::data::Electron;
namespace el = zqlib::data::electrons;

// The scan the index stands for: ids compare as numbers, NIL only with NIL;
// servers as numbers.
bool sameIdByScan(const rt::Value& a, const rt::Value& b) {
  // NIL is settled first because it equals NIL here but no number, so an area with a NIL id holds
  // just the records whose field is NIL too.
  if (a.isNil() || b.isNil()) return a.isNil() && b.isNil();
  // 1 and 1.0 are the same id. A text such as "1" equals nothing, not even another "1".
  return a.isNumber() && b.isNumber() && a.asDouble() == b.asDouble();
}

// A null server means every server. Positions count from 1 and come out in ascending order, the
// order in which the index must answer as well.
std::vector<size_t> scan(const rt::Value* server, const el::AreaIds& ids) {
  std::vector<size_t> found;
  const rt::List& t = tableOf("ZQ_VARS");
  for (size_t p = 1; p <= t.size(); ++p) {
    const rt::Value& rec = t.items()[p - 1];
    // Anything that is not a list of at least eight fields belongs to no area; the check also
    // keeps the reads of f[0] to f[3] in range.
    if (!rec.isList() || rec.list().size() < 8) continue;
    const std::vector<rt::Value>& f = rec.list().items();
    if (server && !(f[0].isNumber() && server->isNumber() && f[0].asDouble() == server->asDouble())) continue;
    if (sameIdByScan(f[1], ids.atom) && sameIdByScan(f[2], ids.shell) && sameIdByScan(f[3], ids.subshell))
      found.push_back(p);
  }
  return found;
}

class ElectronsTest : public DataTest {
 protected:
  // Every area of servers 1 and 2 and of every server, over ids 1, 2 and NIL.
  void expectAsScanned(const std::string& step) {
    // Three ids in three places give 27 areas, each asked for server 1, server 2 and every server:
    // 81 queries after each step.
    const std::vector<rt::Value> ids = {num(1), num(2), rt::Value()};
    const std::vector<rt::Value> servers = {num(1), num(2)};
    for (const rt::Value& a : ids)
      for (const rt::Value& s : ids)
        for (const rt::Value& ss : ids) {
          const el::AreaIds area{a, s, ss};
          std::vector<std::pair<const rt::Value*, el::Area>> queries = {{nullptr, el::Area::ofEveryServer(area)}};
          for (const rt::Value& server : servers) queries.emplace_back(&server, el::Area::of(server, area));
          for (const auto& [server, q] : queries) {
            const std::vector<size_t> expected = scan(server, area);
            const std::string what = step + " server " + (server ? describe(*server) : "any") + " area " +
                                     describe(a) + " " + describe(s) + " " + describe(ss);
            // A failed ASSERT leaves only this function, so the caller has to test HasFatalFailure
            // itself.
            ASSERT_EQ(q.positions(), expected) << what;
            ASSERT_EQ(q.count(), expected.size()) << what;
            for (size_t k = 1; k <= expected.size(); ++k) ASSERT_EQ(q.position(k), expected[k - 1]) << what;
            // Positions start at 1, which leaves 0 free to mean that there is no such entry.
            ASSERT_EQ(q.position(expected.size() + 1), 0u) << what;
          }
        }
  }
};

TEST_F(ElectronsTest, AnswersAsAScanWhoeverChangesTheTable) {
  // The seed is fixed so that a failing step number can be reached again.
  std::mt19937 rng(20270101);
  // Gives 0 to n - 1. It needs n of at least 1, since n - 1 would wrap round for 0.
  auto pick = [&rng](size_t n) { return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
  // 1.0 must fall in the area of 1, while 1.5 and the text "1" must fall in none of the areas
  // asked for.
  const std::vector<rt::Value> idValues = {num(1), num(2), rt::Value(), rt::Value::decimal(1.0, 1, 10),
                                           rt::Value::decimal(1.5, 1, 10), "1"};
  auto id = [&] { return idValues[pick(idValues.size())]; };
  // About one record in five gets the text "1" as its server. It matches no numbered server but
  // still counts in a query over every server.
  auto server = [&] { return pick(5) == 0 ? rt::Value("1") : num(1 + static_cast<int64_t>(pick(2))); };
  int64_t nextId = 0;
  auto record = [&] { return Electron::make(server(), id(), id(), id(), ++nextId, num(1), "E", num(0)); };
  // Reads the variable anew on each call, because one of the steps below puts another list in its
  // place.
  auto vars = [] { return var("ZQ_VARS").listPtr(); };

  for (int step = 0; step < 3000; ++step) {
    const size_t n = el::count();
    std::string what;
    // Below five records only the three adding steps are drawn, so pick(n) is never called with an
    // empty table.
    switch (pick(n < 5 ? 3 : 12)) {
      case 0:
      case 1:
        what = "append";
        el::append(record());
        break;
      case 2:
        what = "application push";
        vars()->push(record());
        break;
      case 3:
        what = "set area field";
        // Fields 1 to 4 are the server and the three area ids, so the record may move to another
        // area or server.
        el::set(1 + pick(n), 1 + static_cast<int>(pick(4)), pick(2) ? id() : server());
        break;
      case 4:
        what = "set value";
        // The value is no part of the area, so the answers must stay as they were.
        el::set(1 + pick(n), Electron::kValue, num(static_cast<int64_t>(step)));
        break;
      case 5:
        what = "erase";
        el::erase(1 + pick(n));
        break;
      case 6: {
        what = "erase several";
        // Collected in ascending order, and possibly empty.
        std::vector<size_t> gone;
        for (size_t p = 1; p <= n; ++p)
          if (pick(4) == 0) gone.push_back(p);
        el::eraseAll(gone);
        break;
      }
      case 7:
        what = "application field write";
        // Writes into the record's own list, leaving the table's list untouched, so watching the
        // table alone would miss this change.
        std::as_const(*vars()).at(1 + pick(n)).listPtr()->set(2 + pick(3), id());
        break;
      case 8:
        what = "application erase";
        vars()->erase(1 + pick(n));
        break;
      case 9:
        what = "application alias";  // one record at two positions
        // A later field write through either position then changes the area of both.
        vars()->push(std::as_const(*vars()).at(1 + pick(n)));
        break;
      case 10:
        what = "application replaces the table";
        // The contents are equal but the list is a new one, so answers must not stay tied to the
        // old list.
        var("ZQ_VARS") = rt::makeList(std::as_const(*vars()).items());
        break;
      case 11:
        what = "application replaces a record";
        vars()->set(1 + pick(n), record());
        break;
    }
    expectAsScanned(std::to_string(step) + " " + what);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ElectronsTest, TheLibrarySeesWhatTheApplicationDid) {
  defineLevel3Data();
  select("DATA", "K", "P");
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(domain(), (Fields{"N1"}));

  // The id is 99 but the record stands seventh, behind the six defined above. The domain below
  // shows N7: it holds positions, not ids.
  tableOf("ZQ_VARS").push(Electron::make(num(1), num(1), num(1), num(2), 99, num(1), "ADDED", "a"));
  const rt::ListPtr moved = std::as_const(tableOf("ZQ_VARS")).at(2).listPtr();  // Socket_Address
  moved->set(Electron::kShellId, num(1));
  moved->set(Electron::kSubshellId, num(2));
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(domain(), (Fields{"N1", "N2", "N7"}));
  EXPECT_EQ(describe(var("ADDED")), "Ca");

  // Positions 2 and 7 become 1 and 6.
  tableOf("ZQ_VARS").erase(1);  // MYCON goes: the others move up
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(domain(), (Fields{"N1", "N6"}));

  call("ZQ_ON");  // a new table altogether
  call("ZQ_NEWSERVER", {"Server1", "Slave", "000"});
  // Selected before the atom exists, so the first load finds nothing. The second load, after the
  // data is defined, finds MYCON without a new selection.
  select("DATA", "K", "P");
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(domain(), Fields{});
  defineLevel3Data();
  call("ZQ_LOADSUBSHELL");
  EXPECT_EQ(domain(), (Fields{"N1"}));
}

TEST_F(ElectronsTest, ARecordThatIsNoElectronIsReportedAndBelongsToNoArea) {
  defineLevel3Data();
  tableOf("ZQ_VARS").push("junk");
  tableOf("ZQ_VARS").push(rt::makeList({num(1), num(1), num(1), num(2)}));  // too short
  select("DATA", "K", "P");
  call("ZQ_LOADSUBSHELL");
  // The two bad records lead to one reported error, and the load still finds MYCON.
  EXPECT_EQ(errors_, (std::vector<std::string>{"2 Bound error: array access "}));
  EXPECT_EQ(domain(), (Fields{"N1"}));
  call("ZQ_CNELE", {"NEW", num(2)});  // still appends, behind them
  // Six electrons and two bad records fill positions 1 to 8, so NEW stands at 9.
  EXPECT_EQ(domain(), (Fields{"N1", "N9"}));
}

}  // namespace
}  // namespace zqtest
