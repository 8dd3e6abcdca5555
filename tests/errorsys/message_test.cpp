/*
 * Checks ERRORMESSAGE, which builds the one-line text of an error object. Each case sets the
 * object's fields, some with a value of the wrong type, and compares the whole text. The pieces
 * come in a fixed order: severity word, subsystem and sub-code, description, then the file name or
 * the operation.
 */
#include <gtest/gtest.h>

#include "errorsys/errorsys.h"
#include "rt/rt.h"

namespace {

using rt::Value;

// The fields are Values rather than texts and numbers, so a case can put a wrong type or no value
// in any of them.
struct Case {
  const char* what;
  Value severity, subsystem, subCode, description, fileName, operation;
  const char* expected;
};

TEST(ErrorMessage, PiecesInOrder) {
  const Value nil;
  const Case cases[] = {
      {"syntax error of an evaluated text", Value::integer(2), "BASE", Value::integer(1449), "Syntax error",
       "", "&", "Error BASE/1449  Syntax error: &"},
      {"severity 1 warns", Value::integer(1), "BASE", Value::integer(1), "Zero", "", "",
       "Warning BASE/1  Zero"},
      {"severity no number warns", nil, "DBF", Value::integer(7), "x", "", "", "Warning DBF/7  x"},
      {"decimal severity above 1", Value::decimal(1.5, 1, 10), "DBF", Value::integer(7), "x", "", "",
       "Error DBF/7  x"},
      {"subsystem no text", Value::integer(2), Value::integer(3), Value::integer(7), "x", "", "",
       "Error ?\?\?/7  x"},
      {"sub-code no number", Value::integer(2), "BASE", "1449", "x", "", "", "Error BASE/?\?\?  x"},
      {"negative sub-code", Value::integer(2), "BASE", Value::integer(-3), "x", "", "", "Error BASE/-3  x"},
      {"description no text adds nothing", Value::integer(2), "BASE", Value::integer(1), nil, "", "OP",
       "Error BASE/1: OP"},
      {"file name wins over operation", Value::integer(2), "DBF", Value::integer(1001), "Open error",
       "ZQ1.DBF", "USE", "Error DBF/1001  Open error: ZQ1.DBF"},
      {"empty-looking file name", Value::integer(2), "DBF", Value::integer(1001), "Open error", " \t\r\n",
       "USE", "Error DBF/1001  Open error: USE"},
      {"neither file nor operation", Value::integer(2), "BASE", Value::integer(1), "d", nil, "  ",
       "Error BASE/1  d"},
  };
  rt::resetForTests();
  errorsys::registerModule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case keeps fields from leaking into the next one.
    rt::ErrorObject e;
    e.severity = c.severity;
    e.subsystem = c.subsystem;
    e.subCode = c.subCode;
    e.description = c.description;
    e.fileName = c.fileName;
    e.operation = c.operation;
    e.osCode = Value::integer(5);  // never part of the one-line message
    // The procedure takes the error as a Value around a shared object, so the local one is copied
    // into it.
    const Value text = rt::call("ERRORMESSAGE", {Value(std::make_shared<rt::ErrorObject>(e))});
    ASSERT_TRUE(text.isText());
    EXPECT_EQ(text.text(), c.expected);
  }
}

}  // namespace
