// Area look-ups: three names resolved level by level into ids.
#pragma once

#include <cstdint>

#include "zqlib/data/electrons.h"

namespace zqlib::data {

// How a level's stored name is tested against the given one, case-free.
enum class NameTest : uint8_t {
  kPrefix,         // the stored name begins with the given one
  kTrimmedPrefix,  // the same, both trimmed first
  kTrimmedEqual,   // both trimmed, equal
};
struct AreaTests {
  NameTest atom, shell, subshell;
};
inline constexpr AreaTests kPrefixArea{NameTest::kPrefix, NameTest::kPrefix, NameTest::kPrefix};

// The first atom whose name passes, then the first shell of that atom, then
// the first subshell of both; records of `server`, or of every server when
// it is null. A level not found, or whose given name holds no text, is NIL,
// and then no deeper level is found.
electrons::AreaIds lookUpArea(const rt::Value* server, const rt::Value& atom, const rt::Value& shell,
                              const rt::Value& subshell, AreaTests tests = kPrefixArea);

// The selected area (slots 1 to 3) among the records of `server`, or of
// every server when it is null.
electrons::AreaIds selectedArea(const rt::Value* server);

}  // namespace zqlib::data
