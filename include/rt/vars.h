// Named variables: publics, and privates of a frame seen by what it calls.
#pragma once

#include <functional>
#include <string_view>

#include "rt/value.h"

namespace rt {

// Creates a public variable holding false; one that exists is left, with its
// value, unchanged. Returns the variable.
Value& declarePublic(std::string_view name);
// The public variable of that name, or nullptr.
Value* findPublic(std::string_view name);
// Creates a private variable of the running frame (hiding any outer one).
Value& declarePrivate(std::string_view name, Value v = {});

// Sets the variable of that name visible now (innermost private, else
// public); with none, creates a private of the running frame. Never a field.
void assign(std::string_view name, Value v);
// The visible variable (innermost private, else public), or nullptr.
Value* findVariable(std::string_view name);
// Reads a name as an expression does: a field of the current table first,
// then the visible variable. False when nothing has that name.
bool readName(std::string_view name, Value& out);

// The table layer fills this in: it answers a field of the current table.
// Names that a compiled text reads are kept where they were found, so the
// layer calls fieldsChanged() whenever the fields it answers for may be
// others: a table opened, closed or selected.
using FieldReader = bool (*)(std::string_view name, Value& out);
void setFieldReader(FieldReader reader);
void fieldsChanged();

}  // namespace rt
