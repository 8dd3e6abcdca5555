// The domain: slot 4, a list of electron positions, and its cursor, slot 5.
#pragma once

#include <cstddef>

#include "rt/value.h"

namespace zqlib::data {

// Puts `list` in place as the domain with the cursor at `cursor`. A list
// that the caller knows to hold ascending whole numbers (a load, a new
// empty list) says so, which lets a removal touch only the entries behind
// the removed one.
enum class Order { kAscending, kUnknown };
void installDomain(rt::Value list, int64_t cursor, Order order);

// Appends a position to the domain, whatever list it is, and makes it current.
void appendToDomain(size_t position);

// Removes the electron at `position` from the table, and the domain follows:
// its entries above the position go down by one, so each keeps naming its
// electron, and entries naming the removed electron become 0.
void removeElectron(size_t position);

}  // namespace zqlib::data
