// Classes and objects of the active server, the with-object scope, and
// deleting classes and objects.
#include <optional>
#include <string>
#include <utility>

#include "rt/rt.h"
#include "zqlib/core/match.h"
#include "zqlib/names.h"
#include "zqlib/objects/lookup.h"

namespace zqlib::objects {
namespace {

// Table index of the active server's first record of View's table whose
// trimmed name begins with the trimmed `sought`, letter case counting: the
// look-up of creating, deleting and scoping. 0 when there is none or
// `sought` is no text.
template <class View>
size_t firstByPrefix(const rt::Value& sought) {
  if (!sought.isText()) return 0;
  const std::string_view want = rt::trimView(sought.text());
  const rt::Value& server = activeNumber();
  const rt::List& t = table(View::kTable);
  for (size_t i = 1; i <= t.size(); ++i) {
    const rt::List* r = checkRecord(t.at(i), View::kFields, View::kTable);
    if (!r) return 0;
    const rt::Value& name = field(*r, View::kName);
    if (sameNumber(field(*r, 1), server) && name.isText() && rt::trimView(name.text()).starts_with(want)) return i;
  }
  return 0;
}

rt::Value ZQ_NCLASS(rt::Args& args) {
  const rt::Value name = args[1];
  const rt::Value parent = args[2].isNil() ? rt::Value("") : args[2];
  std::optional<Server> s = activeServer();
  if (!s) return {};
  const int64_t id = s->next(kClassCounter);
  append(pub::kClasses, Class::make(activeNumber(), id, name, parent, args[3], args[4]));
  rt::call(name::kNObject, {name, name});  // the class object; its reference is not kept
  return {};
}

rt::Value ZQ_NOBJECT(rt::Args& args) {
  // The name goes into the INIT expression, so it must be a text (or NIL).
  rt::Value name = args[1];
  if (!name.isNil() && !name.isText()) name = args.text(1, "ZQ_NOBJECT");
  std::optional<Server> s = activeServer();
  if (!s) return {};
  const int64_t id = s->next(kObjectCounter);
  const rt::Value className = args[2];
  const size_t found = firstByPrefix<Class>(className);
  if (!found) rt::quit("Error : class not found");
  const rt::Value classId = Class(std::as_const(table(pub::kClasses)).at(found).listPtr()).id();
  if (name.isNil()) name = "OBJ_" + std::to_string(id);
  append(pub::kObjects, Object::make(activeNumber(), id, name, className, classId));
  // The name goes in front as passed; the two names decide between the
  // class object's CLASSINIT and an instance's INIT.
  const bool classObject = trimmedNameEquals(className, name.text());
  rt::call(name::kOop2, {rt::Value(name.text() + (classObject ? ".CLASSINIT()" : ".INIT()"))});
  return rt::makeList({rt::Value(kReferenceTag), rt::Value::integer(id)});
}

rt::Value ZQ_WITHOBJ(rt::Args& args) {
  std::optional<Server> s = activeServer();
  if (!s) return {};
  const rt::Value name = args[1];
  const size_t found = firstByPrefix<Object>(name);
  s->setField(kWithObjectName, name);
  const rt::List& objects = std::as_const(table(pub::kObjects));
  s->setField(kWithObjectId, found ? Object(objects.at(found).listPtr()).id() : rt::Value::integer(0));
  return {};
}

rt::Value ZQ_EWITHOBJECT(rt::Args&) {
  if (std::optional<Server> s = activeServer()) {
    s->setField(kWithObjectName, "");
    s->setField(kWithObjectId, rt::Value::integer(0));
  }
  return {};
}

template <class View>
void deleteFirst(const rt::Value& name) {
  if (const size_t found = firstByPrefix<View>(name)) table(View::kTable).erase(found);
}

rt::Value ZQ_DELCLASS(rt::Args& args) {
  deleteFirst<Class>(args[1]);
  return {};
}

rt::Value ZQ_DELOBJECT(rt::Args& args) {
  deleteFirst<Object>(args[1]);
  return {};
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_NCLASS", ZQ_NCLASS},           {"ZQ_NOBJECT", ZQ_NOBJECT},   {"ZQ_WITHOBJ", ZQ_WITHOBJ},
    {"ZQ_EWITHOBJECT", ZQ_EWITHOBJECT}, {"ZQ_DELCLASS", ZQ_DELCLASS}, {"ZQ_DELOBJECT", ZQ_DELOBJECT},
};

}  // namespace

extern const rt::ProcTable kClassProcs = kProcs;

}  // namespace zqlib::objects
