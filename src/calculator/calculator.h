// The calculator: the application module "MAIN" and the process start.
#pragma once

#include <span>
#include <string>

#include "rt/rt.h"

namespace calculator {

// Registers the module "MAIN" with INIT procedure "INIT_MAIN$".
void registerModule();

// The process start up to the start procedure: the modules (this one
// first), the decimals setting, the error handler and the INIT procedures,
// which receive `args`.
void prepareProcess(std::span<rt::Value> args);
// Calls the start procedure with `args`; a quit ends the process with exit
// code 0.
void runStartProcedure(std::span<rt::Value> args);

inline constexpr const char* kWindowAddress = "Circuits\\Main\\Main\\Main";

}  // namespace calculator
