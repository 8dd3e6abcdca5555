// The installed run-time error handler: division by zero answered with 0,
// the two quiet shared-table failures, and the fatal report.
#include "errorsys/common.h"
#include "errorsys/errorsys.h"
#include "errorsys/module.h"
#include "dbf/names.h"
#include "errorsys/names.h"
#include "kit/kit.h"
#include "kit/names.h"

namespace errorsys {
namespace {

bool showDetails = true;
// Set while a fatal error is being reported; an error raised by the report
// itself would otherwise re-enter it without end.
bool reporting = false;

rt::ErrorPtr errorArg(const rt::Args& a, int pos) { return a[pos].isObject() ? a[pos].error() : nullptr; }

[[noreturn]] void fatal(const rt::ErrorPtr& e) {
  if (reporting) rt::exitProcess(0);
  reporting = true;
  const int log = htmlErrorLog();  // first: a log that cannot be made shows its box before all else
  std::string message = errorMessage(*e);
  if (e->osCode.isNumber() && !numIs(e->osCode, 0))
    message += " (DOS Error " + numText(e->osCode.number()) + ")";
  htmlLineText(log, "<p class=\"updated\">Date: " + rt::dtoc(rt::today()) + "  Time: " + rt::timeOfDay());
  htmlLineText(log, htmlEscaped(message) + "</p>");
  const std::string details = "Error Details:" + std::string(kCrLf);
  std::string report = message + std::string(kCrLf) + std::string(kCrLf) + details;
  htmlLineText(log, details);
  // Level 0 is DEFERROR and level 1 the hook: the walk starts at the raising code.
  for (int level = 2; !rt::procName(level).empty(); ++level) {
    const std::string text = esMap(rt::procName(level), rt::Number::integer(rt::procLine(level)));
    report += text;
    htmlLineText(log, htmlEscaped(text));
  }
  htmlLine(log);
  htmlEnd(log);
  showError(rt::Value(report), e);
}

}  // namespace

std::string errorMessage(const rt::ErrorObject& e) {
  std::string m = e.severity.isNumber() && e.severity.asDouble() > 1 ? "Error" : "Warning";
  m += ' ';
  m += e.subsystem.isText() ? e.subsystem.text() : "???";
  m += '/';
  m += e.subCode.isNumber() ? numText(e.subCode.number()) : "???";
  if (e.description.isText()) m += "  " + e.description.text();
  if (const std::string_view subject = rt::errorSubject(e); !subject.empty()) {
    m += ": ";
    m += subject;
  }
  return m;
}

void showError(const rt::Value& report, const rt::ErrorPtr& e) {
  kit::releaseHotKeysAndFonts();
  rt::callIfRegistered(dbf::name::kDbCloseAll);
  const rt::Value shown = showDetails || !e ? report : rt::Value(errorMessage(*e));
  rt::callIfRegistered(kit::name::kMsgStop, {shown, "Runtime Error", rt::Value(), false});
  rt::callIfRegistered(kit::name::kExitProcess, {rt::Value::integer(0)});
  rt::exitProcess(0);
}

namespace {

rt::Value ERRORSYS(rt::Args&) {
  rt::errorBlock(rt::Value::block("{BLOCK}", [](rt::Args& a) { return rt::call(name::kDefError, {a[1]}); }));
  rt::call(kit::name::kInit);
  return {};
}

rt::Value DEFERROR(rt::Args& a) {
  const rt::ErrorPtr e = errorArg(a, 1);
  if (!e) return {};
  if (numIs(e->genCode, rt::kErrZeroDiv)) return rt::Value::integer(0);
  const bool quietOpen = numIs(e->genCode, rt::kErrOpen) && numIs(e->osCode, rt::kOsSharingViolation);
  if ((quietOpen || numIs(e->genCode, rt::kErrAppendLock)) && e->canDefault.isTrue()) {
    rt::setNetErr(true);
    return false;
  }
  fatal(e);
}

rt::Value ERRORMESSAGE(rt::Args& a) {
  const rt::ErrorPtr e = errorArg(a, 1);
  return e ? rt::Value(errorMessage(*e)) : rt::Value();
}

rt::Value SHOWERROR(rt::Args& a) { showError(a[1], errorArg(a, 2)); }

rt::Value LSHOWDETAILERROR(rt::Args& a) {
  const bool before = showDetails;
  if (a[1].isLogical()) showDetails = a[1].logical();
  return before;
}

constexpr rt::ProcDef kProcs[] = {
    {"ERRORSYS", ERRORSYS},
    {"DEFERROR", DEFERROR},
    {"ERRORMESSAGE", ERRORMESSAGE},
    {"SHOWERROR", SHOWERROR},
    {"_LSHOWDETAILERROR", LSHOWDETAILERROR},
};

}  // namespace

extern const rt::ProcTable kHandlerProcs = kProcs;

void resetHandler() {
  showDetails = true;
  reporting = false;
}

}  // namespace errorsys
