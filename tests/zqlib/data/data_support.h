// Shared by the data model's tests: a runtime with one server, the level-3
// data of the system circuit, and readers of tables and the domain.
#pragma once

#include <string>
#include <vector>

#include "support.h"

namespace zqtest {

using Fields = std::vector<std::string>;
using Rows = std::vector<Fields>;

// A record's fields, or a list's elements, described ("N1", "CDATA", "U", ...).
Fields fieldsOf(const rt::Value& list);
Rows rowsOf(std::string_view table);

class DataTest : public ZqTest {
 protected:
  void SetUp() override;
  // The atom "DATA" as the level-3 set-up defines it, under (1, 1, 1):
  // shell K with subshells S, P (MYCON), D, F; shell L with subshell S
  // (Socket_Address, Socket_Port, DATASTR, Feedback, MultiSend).
  static void defineLevel3Data();
  static void select(const rt::Value& atom, const rt::Value& shell, const rt::Value& subshell);
  // The domain's entries and its cursor.
  static Fields domain();
  static std::string cursor();
  // An electron of the active server in the latest subshell.
  static void newVar(const char* name, int64_t kind, rt::Value value);
};

}  // namespace zqtest
