// The error object, the one installed hook, and the network-error flag.
#pragma once

#include <string>
#include <string_view>

#include "rt/value.h"

namespace rt {

// General codes the runtime raises.
enum GenCode : int {
  kErrArg = 1,          // argument error
  kErrBound = 2,        // bound error
  kErrNesting = 10,     // "Calls nested too deeply"
  kErrZeroDiv = 5,      // "Zero divisor"
  kErrSyntax = 7,       // "Syntax error"
  kErrMemory = 11,      // "Memory low"
  kErrNoFunc = 12,      // "Undefined function"
  kErrNoVar = 14,       // "Variable does not exist"
  kErrOpen = 21,        // "Open error"
  kErrCreate = 20,      // "Create error"
  kErrRead = 24,        // "Read error"
  kErrWrite = 25,       // "Write error"
  kErrCorruption = 32,  // "Corruption detected"
  kErrAppendLock = 40,  // "Append lock failed"
  kErrInternal = 9999,  // a C++ exception that left a procedure
};

// The operating-system code of an open refused because another holder's
// sharing mode excludes it.
inline constexpr int kOsSharingViolation = 32;

// What the handler reads. Fields are values because a handler tests their
// kind ("SUBSYSTEM when it is a text").
struct ErrorObject {
  Value genCode = Value::integer(0);
  Value subCode = Value::integer(0);
  Value osCode = Value::integer(0);
  Value severity = Value::integer(2);
  Value canDefault = false;
  Value subsystem = "BASE";
  Value description = "";
  Value fileName = "";
  Value operation = "";
};

ErrorObject makeError(int genCode, int subCode, std::string description,
                      std::string operation = {}, std::string fileName = {});

// What an error is about, as its messages name it: the file name when it
// has one, else the operation; "" when it gives neither.
std::string_view errorSubject(const ErrorObject& e);

// ERRORBLOCK: installs `hook` (a block taking the error object) and returns
// the hook that was installed before (NIL for none).
Value errorBlock(Value hook);
// Hands the error to the hook and returns its answer to the raising
// operation. Without a hook its line goes to stderr, naming what
// errorSubject() gives ("Unhandled error 21: Open error: /srv/ZQ2.DBF"), and
// the process ends with exit code 1.
Value raise(ErrorObject e);

// NETERR
bool netErr();
void setNetErr(bool on);

}  // namespace rt
