// The language runtime's public header: values, procedures by name, the call
// stack, variables, errors, the evaluator, and the text, number, clock, file
// and console functions.
#pragma once

#include "rt/error.h"
#include "rt/eval.h"
#include "rt/io.h"
#include "rt/procs.h"
#include "rt/text.h"
#include "rt/value.h"
#include "rt/vars.h"

namespace rt {
// Registers the runtime's own procedures (STR, ALLTRIM, PROCNAME, ERRORBLOCK,
// ...) as the module "RT".
void registerBuiltins();
}  // namespace rt
