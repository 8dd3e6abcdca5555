// Error reporting: the step-map look-up, the installed error handler, the
// HTML error log and the Win32 wrapper unit, registered as module "ERRORSYS".
#pragma once

#include <string>
#include <string_view>

#include "rt/rt.h"

namespace errorsys {

// Registers ERRORSYS, DEFERROR, SHOWERROR, the log routines, ZQ_ESMAP and the
// wrappers; the show-details flag starts true.
void registerModule();

// ZQ_ESMAP: the step-map text of one call level, "" when it maps nothing.
std::string esMap(std::string_view procName, const rt::Number& line);
// ERRORMESSAGE: the one-line message of an error.
std::string errorMessage(const rt::ErrorObject& e);

// The HTML log routines; a handle below 0 writes nothing. The entry that
// htmlErrorLog() opens is written in one piece by htmlEnd().
int htmlErrorLog();
int htmlIni(std::string_view path, std::string_view title);
void htmlLineText(int handle, std::string_view text);
void htmlLine(int handle);
void htmlEnd(int handle);
void setErrorLogFile(std::string_view path);
// A text from outside (a message, a path, a procedure name) as it goes into
// the log: "<", ">" and "&" as entities, so that it adds no markup.
std::string htmlEscaped(std::string_view text);

}  // namespace errorsys
