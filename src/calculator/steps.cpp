// INIT_MAIN$: the runtime's state and the step map of the window resistance,
// whose rows lines.h lays out.
#include "calculator/calculator.h"
#include "calculator/lines.h"
#include "zqlib/names.h"

namespace calculator {

namespace {

rt::Value INIT_MAIN(rt::Args&) {
  setLine(Line::On);
  rt::call(zqlib::name::kOn);
  setLine(Line::StepResource);
  rt::call(zqlib::name::kEsARes, {kWindowAddress, rt::Value::integer(kStepOffset)});
  setLine(Line::StepGoal);
  rt::call(zqlib::name::kEsAGoal, {kWindowAddress, "Main"});
  int line = sourceLine(Line::RegisterSteps);
  for (const StepRow& row : stepRows()) {
    rt::setLine(line++);
    rt::call(zqlib::name::kEsAStep,
             {kWindowAddress, row.text, rt::Value::integer(row.first), rt::Value::integer(row.last)});
  }
  setLine(Line::InitEnd);
  return rt::Value();
}

constexpr rt::ProcDef kProcs[] = {{"INIT_MAIN$", INIT_MAIN}};

}  // namespace

extern const rt::ProcTable kStepProcs = kProcs;

}  // namespace calculator
