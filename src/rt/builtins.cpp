// The runtime's own procedures, callable by name from evaluated texts.
#include "rt/rt.h"

namespace rt {
namespace {

Value STR(Args& a) {
  if (!a[1].isNumber()) return raise(makeError(kErrArg, 1099, "Argument error", "STR"));
  return Value(str(a[1].number()));
}
Value VAL(Args& a) { return Value(val(a.text(1, "VAL"))); }
Value ALLTRIM(Args& a) { return Value(allTrim(a.text(1, "ALLTRIM"))); }
Value RTRIM(Args& a) { return Value(rTrim(a.text(1, "RTRIM"))); }
Value LTRIM(Args& a) { return Value(lTrim(a.text(1, "LTRIM"))); }
Value UPPER(Args& a) { return Value(upper(a.text(1, "UPPER"))); }
Value LEFT(Args& a) { return Value(left(a.text(1, "LEFT"), a.integer(2, "LEFT"))); }
Value RIGHT(Args& a) { return Value(right(a.text(1, "RIGHT"), a.integer(2, "RIGHT"))); }
Value SUBSTR(Args& a) {
  int64_t count = a[3].isNumber() ? a[3].asInt() : -1;
  return Value(substr(a.text(1, "SUBSTR"), a.integer(2, "SUBSTR"), count));
}
Value LEN(Args& a) {
  if (a[1].isList()) return Value::integer(static_cast<int64_t>(a[1].list().size()));
  return Value::integer(static_cast<int64_t>(a.text(1, "LEN").size()));
}
Value EMPTY(Args& a) { return Value(isEmpty(a[1])); }
Value VALTYPE(Args& a) { return Value(std::string(1, a[1].typeLetter())); }

// Level 0 of the caller is the frame below this procedure's own. A level
// that no frame has reads as one beyond the outermost.
int callerLevel(const Args& a) {
  const int64_t level = a.intOr0(1);
  return level >= -1 && level < depth() ? static_cast<int>(level) + 1 : -1;
}
Value PROCNAME(Args& a) { return Value(procName(callerLevel(a))); }
Value PROCLINE(Args& a) { return Value::integer(procLine(callerLevel(a))); }

Value ERRORBLOCK(Args& a) {
  if (a.count() == 0) {
    Value before = errorBlock(Value());
    errorBlock(before);
    return before;
  }
  return errorBlock(a[1]);
}
Value NETERR(Args& a) {
  bool before = netErr();
  if (a[1].isLogical()) setNetErr(a[1].logical());
  return Value(before);
}
Value EVAL(Args& a) {
  if (!a[1].isBlock()) return raise(makeError(kErrArg, 1004, "Argument error", "EVAL"));
  BlockPtr b = a[1].blockPtr();
  std::vector<Value> rest;
  for (int i = 2; i <= a.count(); ++i) rest.push_back(a[i]);
  Args inner{std::span<Value>(rest)};
  return callBlock(*b, inner);
}

Value DATE(Args&) { return Value(today()); }
Value DTOC(Args& a) {
  if (!a[1].isDate()) return raise(makeError(kErrArg, 1118, "Argument error", "DTOC"));
  return Value(dtoc(a[1].date()));
}
Value TIME(Args&) { return Value(timeOfDay()); }
Value SECONDS(Args&) { return Value(Number::decimal(secondsSinceMidnight(), 2, 10)); }

Value FILE(Args& a) { return Value(fileExists(a.text(1, "FILE"))); }
Value FCREATE(Args& a) { return Value::integer(fcreate(a.text(1, "FCREATE"))); }
Value FOPEN(Args& a) { return Value::integer(fopen(a.text(1, "FOPEN"), static_cast<int>(a.intOr0(2)))); }
Value FSEEK(Args& a) {
  return Value::integer(fseek(static_cast<int>(a.intOr0(1)), a.intOr0(2), static_cast<int>(a.intOr0(3))));
}
Value FWRITE(Args& a) { return Value::integer(fwrite(static_cast<int>(a.intOr0(1)), a.text(2, "FWRITE"))); }
Value FCLOSE(Args& a) { return Value(fclose(static_cast<int>(a.intOr0(1)))); }
Value FERROR(Args&) { return Value::integer(ferror()); }
Value MEMOREAD(Args& a) { return Value(readFile(a.text(1, "MEMOREAD"))); }
Value QOUT(Args& a) {
  std::string line;
  for (int i = 1; i <= a.count(); ++i) {
    if (i > 1) line += ' ';
    const Value& v = a[i];
    line += v.isText() ? v.text() : v.isNumber() ? str(v.number()) : v.isLogical() ? (v.logical() ? ".T." : ".F.") : "NIL";
  }
  consoleLine(line);
  return Value();
}

constexpr ProcDef kProcs[] = {
      {"STR", STR}, {"VAL", VAL}, {"ALLTRIM", ALLTRIM}, {"RTRIM", RTRIM}, {"TRIM", RTRIM},
      {"LTRIM", LTRIM}, {"UPPER", UPPER}, {"LEFT", LEFT}, {"RIGHT", RIGHT}, {"SUBSTR", SUBSTR},
      {"LEN", LEN}, {"EMPTY", EMPTY}, {"VALTYPE", VALTYPE}, {"PROCNAME", PROCNAME},
      {"PROCLINE", PROCLINE}, {"ERRORBLOCK", ERRORBLOCK}, {"NETERR", NETERR}, {"EVAL", EVAL},
      {"DATE", DATE}, {"DTOC", DTOC}, {"TIME", TIME}, {"SECONDS", SECONDS}, {"FILE", FILE},
      {"FCREATE", FCREATE}, {"FOPEN", FOPEN}, {"FSEEK", FSEEK}, {"FWRITE", FWRITE},
      {"FCLOSE", FCLOSE}, {"FERROR", FERROR}, {"MEMOREAD", MEMOREAD}, {"QOUT", QOUT},
};

}  // namespace

void registerBuiltins() { registerModule("RT", {ProcTable(kProcs)}); }

}  // namespace rt
