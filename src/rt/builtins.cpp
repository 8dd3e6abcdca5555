// The runtime's own procedures, callable by name from evaluated texts.
#include "rt/rt.h"

namespace rt {
namespace {



Value pStr(Args& a) {
  if (!a[1].isNumber()) return raise(makeError(kErrArg, 1099, "Argument error", "STR"));
  return Value(str(a[1].number()));
}
Value pVal(Args& a) { return Value(val(a.text(1, "VAL"))); }
Value pAllTrim(Args& a) { return Value(allTrim(a.text(1, "ALLTRIM"))); }
Value pRTrim(Args& a) { return Value(rTrim(a.text(1, "RTRIM"))); }
Value pLTrim(Args& a) { return Value(lTrim(a.text(1, "LTRIM"))); }
Value pUpper(Args& a) { return Value(upper(a.text(1, "UPPER"))); }
Value pLeft(Args& a) { return Value(left(a.text(1, "LEFT"), a.integer(2, "LEFT"))); }
Value pRight(Args& a) { return Value(right(a.text(1, "RIGHT"), a.integer(2, "RIGHT"))); }
Value pSubstr(Args& a) {
  int64_t count = a[3].isNumber() ? a[3].asInt() : -1;
  return Value(substr(a.text(1, "SUBSTR"), a.integer(2, "SUBSTR"), count));
}
Value pLen(Args& a) {
  if (a[1].isList()) return Value::integer(static_cast<int64_t>(a[1].list().size()));
  return Value::integer(static_cast<int64_t>(a.text(1, "LEN").size()));
}
Value pEmpty(Args& a) { return Value(isEmpty(a[1])); }
Value pValType(Args& a) { return Value(std::string(1, a[1].typeLetter())); }

// Level 0 of the caller is the frame below this procedure's own.
Value pProcName(Args& a) { return Value(procName(static_cast<int>(a.intOr0(1)) + 1)); }
Value pProcLine(Args& a) { return Value::integer(procLine(static_cast<int>(a.intOr0(1)) + 1)); }

Value pErrorBlock(Args& a) {
  if (a.count() == 0) {
    Value before = errorBlock(Value());
    errorBlock(before);
    return before;
  }
  return errorBlock(a[1]);
}
Value pNetErr(Args& a) {
  bool before = netErr();
  if (a[1].isLogical()) setNetErr(a[1].logical());
  return Value(before);
}
Value pEval(Args& a) {
  if (!a[1].isBlock()) return raise(makeError(kErrArg, 1004, "Argument error", "EVAL"));
  BlockPtr b = a[1].blockPtr();
  std::vector<Value> rest;
  for (int i = 2; i <= a.count(); ++i) rest.push_back(a[i]);
  Args inner{std::span<Value>(rest)};
  return callBlock(*b, inner);
}

Value pDate(Args&) { return Value(today()); }
Value pDtoc(Args& a) {
  if (!a[1].isDate()) return raise(makeError(kErrArg, 1118, "Argument error", "DTOC"));
  return Value(dtoc(a[1].date()));
}
Value pTime(Args&) { return Value(timeOfDay()); }
Value pSeconds(Args&) { return Value(Number::decimal(secondsSinceMidnight(), 2, 10)); }

Value pFile(Args& a) { return Value(fileExists(a.text(1, "FILE"))); }
Value pFCreate(Args& a) { return Value::integer(fcreate(a.text(1, "FCREATE"))); }
Value pFOpen(Args& a) { return Value::integer(fopen(a.text(1, "FOPEN"), static_cast<int>(a.intOr0(2)))); }
Value pFSeek(Args& a) {
  return Value::integer(fseek(static_cast<int>(a.intOr0(1)), a.intOr0(2), static_cast<int>(a.intOr0(3))));
}
Value pFWrite(Args& a) { return Value::integer(fwrite(static_cast<int>(a.intOr0(1)), a.text(2, "FWRITE"))); }
Value pFClose(Args& a) { return Value(fclose(static_cast<int>(a.intOr0(1)))); }
Value pFError(Args&) { return Value::integer(ferror()); }
Value pMemoRead(Args& a) { return Value(readFile(a.text(1, "MEMOREAD"))); }
Value pQOut(Args& a) {
  std::string line;
  for (int i = 1; i <= a.count(); ++i) {
    if (i > 1) line += ' ';
    const Value& v = a[i];
    line += v.isText() ? v.text() : v.isNumber() ? str(v.number()) : v.isLogical() ? (v.logical() ? ".T." : ".F.") : "NIL";
  }
  consoleLine(line);
  return Value();
}

}  // namespace

void registerBuiltins() {
  registerModule("RT", {
      {"STR", pStr}, {"VAL", pVal}, {"ALLTRIM", pAllTrim}, {"RTRIM", pRTrim}, {"TRIM", pRTrim},
      {"LTRIM", pLTrim}, {"UPPER", pUpper}, {"LEFT", pLeft}, {"RIGHT", pRight}, {"SUBSTR", pSubstr},
      {"LEN", pLen}, {"EMPTY", pEmpty}, {"VALTYPE", pValType}, {"PROCNAME", pProcName},
      {"PROCLINE", pProcLine}, {"ERRORBLOCK", pErrorBlock}, {"NETERR", pNetErr}, {"EVAL", pEval},
      {"DATE", pDate}, {"DTOC", pDtoc}, {"TIME", pTime}, {"SECONDS", pSeconds}, {"FILE", pFile},
      {"FCREATE", pFCreate}, {"FOPEN", pFOpen}, {"FSEEK", pFSeek}, {"FWRITE", pFWrite},
      {"FCLOSE", pFClose}, {"FERROR", pFError}, {"MEMOREAD", pMemoRead}, {"QOUT", pQOut},
  });
}

}  // namespace rt
