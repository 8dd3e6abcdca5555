#include "rt/error.h"

#include <cstdio>

#include "rt/internal.h"
#include "rt/procs.h"
#include "rt/text.h"

namespace rt {
namespace {

struct ErrorState {
  Value hook;
  bool netErr = false;
};

ErrorState& state() {
  static ErrorState s;
  return s;
}

}  // namespace

namespace detail {
void resetErrors() { state() = ErrorState{}; }
}  // namespace detail

ErrorObject makeError(int genCode, int subCode, std::string description, std::string operation,
                      std::string fileName) {
  ErrorObject e;
  e.genCode = Value::integer(genCode);
  e.subCode = Value::integer(subCode);
  e.description = std::move(description);
  e.operation = std::move(operation);
  e.fileName = std::move(fileName);
  return e;
}

std::string_view errorSubject(const ErrorObject& e) {
  for (const Value* v : {&e.fileName, &e.operation})
    if (v->isText() && !emptyLooking(v->text())) return v->text();
  return {};
}

Value errorBlock(Value hook) {
  Value before = std::move(state().hook);
  state().hook = std::move(hook);
  return before;
}

Value raise(ErrorObject e) {
  Value hook = state().hook;  // the hook may install another while it runs
  Value err(std::make_shared<ErrorObject>(std::move(e)));
  if (hook.isBlock()) return callBlock(hook, {err});
  const ErrorObject& o = *err.error();
  const std::string_view subject = errorSubject(o);
  std::fprintf(stderr, "Unhandled error %lld: %s%s%.*s\n",
               static_cast<long long>(o.genCode.isNumber() ? o.genCode.asInt() : 0),
               o.description.isText() ? o.description.text().c_str() : "", subject.empty() ? "" : ": ",
               static_cast<int>(subject.size()), subject.data());
  exitProcess(1);
}

bool netErr() { return state().netErr; }
void setNetErr(bool on) { state().netErr = on; }

}  // namespace rt
