// The electron table ZQ_VARS, reached through an index that answers area
// questions at a cost that does not grow with the table.
//
// Positions count from 1 in table order. Every change the library makes to
// the table or to an electron record goes through the writers below, which
// keep the index up to date as they go. The index watches the table and
// every record it holds (rt::Watch): when anything else changed them (the
// application, a test, a replaced ZQ_VARS) it rebuilds at its next use, so
// every answer is what a scan of the table would give at that moment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rt/value.h"

namespace zqlib::data::electrons {

// The ids of an area as a look-up found them: whole numbers, or NIL for a
// level that was not found. Ids compare as numbers; NIL equals only NIL;
// anything else equals nothing.
struct AreaIds {
  rt::Value atom, shell, subshell;
};
bool sameId(const rt::Value& a, const rt::Value& b);

// The electrons of one area in table order: those of one server, or those
// of every server. Cheap to make; every question asks the index afresh.
class Area {
 public:
  static Area of(const rt::Value& server, const AreaIds& ids);
  static Area ofEveryServer(const AreaIds& ids);

  // How many electrons it holds.
  size_t count() const;
  // The position of its k-th electron (from 1), or 0 when it holds fewer.
  // Costs O(log n).
  size_t position(size_t k) const;
  // The positions of all its electrons. Costs O(k log n) for k electrons.
  std::vector<size_t> positions() const;

  // The index's key of the area; nothing to callers.
  struct Key {
    uint8_t tag[4];
    int64_t v[4];
    bool operator==(const Key&) const = default;
  };

 private:
  explicit Area(const Key& k) : key_(k) {}
  Key key_;
};

// Number of electrons in the table.
size_t count();
// The record at a position (1 to count()), read only: change it with set().
const rt::Value& at(size_t position);

// Appends a record (an ElectronRecord list) and returns its position.
size_t append(rt::Value record);
// Field `field` of the electron at `position` := v. Moving an electron to
// another area (fields 1 to 4) is O(electrons of the two areas).
void set(size_t position, int field, rt::Value v);
// Fields 2 to 4 of the electron at `position` := the ids: it moves to that
// area of its server. O(electrons of the two areas).
void setArea(size_t position, const AreaIds& ids);
// Removes the electron at `position`; later ones move up. The domain is not
// touched: removals that the domain must follow go through
// data::removeElectron() (domain.h).
void erase(size_t position);
// Removes the electrons at these positions (ascending, each once) in one
// pass over the table.
void eraseAll(const std::vector<size_t>& positions);

}  // namespace zqlib::data::electrons
