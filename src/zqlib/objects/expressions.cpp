// Object expressions: reading an attribute or calling a method (ZQ_OOP2),
// assigning an attribute (ZQ_OOP1), and whether a method runs. Nothing is
// kept between evaluations: every step looks the object, its class chain
// and its names up in the tables as they are now.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/rt.h"
#include "zqlib/names.h"
#include "zqlib/objects/lookup.h"

namespace zqlib::objects {
namespace {

// Working variables, assigned by name.
constexpr std::string_view kMethodName = "MYMETHOD2";
constexpr std::string_view kCallAddress = "RESADDRESS";
constexpr std::string_view kAttributeFound = "MFOUND";
constexpr std::string_view kValuePosition = "MYAPOS";
constexpr std::string_view kValueList = "MYMA2";

enum class Op { kRead, kAssign };

bool beginsNoCase(std::string_view stored, std::string_view sought) {
  stored = rt::trimView(stored);
  sought = rt::trimView(sought);
  return stored.size() >= sought.size() && rt::iequals(stored.substr(0, sought.size()), sought);
}

// {"OBJECT..." text, anything}: what an assignment stores as a reference.
bool isReference(const rt::Value& v) {
  if (!v.isList() || v.list().size() != 2) return false;
  const rt::Value& tag = v.list().at(1);
  return tag.isText() && tag.text().starts_with(kReferenceTag);
}

// The object of that name: the active server's first whose name, trimmed
// and upper-cased, equals it.
std::optional<Object> findObject(std::string_view name) {
  const rt::Value& server = activeNumber();
  for (const rt::Value& rec : table(pub::kObjects)) {
    const rt::List* r = checkRecord(rec, Object::kFields, Object::kTable);
    if (!r) return std::nullopt;
    if (sameNumber(field(*r, 1), server) && nameIs(field(*r, Object::kName), name)) return Object(rec.listPtr());
  }
  return std::nullopt;
}

// An object's attribute values; a field 6 that is no list is a damaged
// record, reported, and holds none.
rt::ListPtr valuesOf(const Object& o) {
  if (o.values().isList()) return o.values().listPtr();
  raiseDamaged(Object::kTable);
  return nullptr;
}

// The first value entry whose name passes `matches`, with its position.
template <class Matches>
std::optional<AttributeValue> findValue(const rt::ListPtr& values, Matches matches, size_t* position = nullptr) {
  if (!values) return std::nullopt;
  for (size_t i = 1; i <= values->size(); ++i) {
    const rt::Value& rec = std::as_const(*values).at(i);
    const rt::List* r = checkRecord(rec, AttributeValue::kFields, AttributeValue::kTable);
    if (!r) return std::nullopt;
    if (const rt::Value& name = field(*r, AttributeValue::kName); name.isText() && matches(name.text())) {
      if (position) *position = i;
      return AttributeValue(rec.listPtr());
    }
  }
  return std::nullopt;
}

// The names an object's class chain declares: attribute names, and method
// names each with the method address of the level that supplied it. The
// lists are the ones ZQ_HOOP2 and ZQ_HOOP3 returned, held as they are.
struct Members {
  std::vector<rt::Value> attributes;
  struct Methods {
    rt::Value names, address;
  };
  std::vector<Methods> methods;

  bool hasAttribute(std::string_view part) const {
    for (const rt::Value& names : attributes)
      for (const rt::Value& n : names.list()) {
        if (nameIs(n, part)) return true;
      }
    return false;
  }
};

// The class chain of an object: its class, then each parent found by name,
// as passes over the classes in table order. A class that comes round again
// ends the chain; an object whose class is gone has none.
std::vector<Class> classChain(const Object& o) {
  const rt::Value server = activeNumber();
  const rt::ListPtr classes = publicVar(pub::kClasses).isList() ? publicVar(pub::kClasses).listPtr() : nullptr;
  std::vector<Class> chain;
  if (!classes) {
    table(pub::kClasses);  // reports the damaged table
    return chain;
  }
  auto owned = [&](const rt::Value& rec) -> const rt::List* {
    const rt::List* r = checkRecord(rec, Class::kFields, Class::kTable);
    return r && sameNumber(field(*r, 1), server) ? r : nullptr;
  };
  for (const rt::Value& rec : classes->items()) {
    if (const rt::List* r = owned(rec); r && sameNumber(field(*r, Class::kId), o.classId())) {
      chain.emplace_back(rec.listPtr());
      break;
    }
  }
  if (chain.empty()) return chain;
  rt::Value sought = chain.back().parent();
  auto seen = [&chain](const rt::Value& rec) {
    for (const Class& c : chain)
      if (c.list() == rec.listPtr()) return true;
    return false;
  };
  while (!blank(sought)) {
    bool added = false;
    for (const rt::Value& rec : classes->items()) {
      const rt::List* r = owned(rec);
      if (!r || !nameIs(field(*r, Class::kName), sought.textOrEmpty())) continue;
      if (seen(rec)) return chain;
      chain.emplace_back(rec.listPtr());
      sought = chain.back().parent();
      added = true;
    }
    if (!added) {
      rt::consoleLine(" Error Mother Class not found ! ");
      rt::quit(" Mother Class Name :- " + sought.textOrEmpty());
    }
  }
  return chain;
}

Members membersOf(const Object& o, Op op) {
  Members m;
  for (const Class& c : classChain(o)) {
    if (!blank(c.attributeAddress())) {
      rt::Value names = rt::call(name::kHoop2, {c.attributeAddress()});
      if (names.isList()) m.attributes.push_back(std::move(names));
    }
    if (op == Op::kRead && !blank(c.methodAddress())) {
      rt::Value names = rt::call(name::kHoop3, {c.methodAddress()});
      if (names.isList()) m.methods.push_back({std::move(names), c.methodAddress()});
    }
  }
  return m;
}

const std::string& textOf(const rt::Value& v) { return v.textOrEmpty(); }

// Where the walk over an expression's parts ended: the object of the last
// part with its members, or none when the expression has one part.
struct Walk {
  rt::Value parts;  // the list of texts
  size_t n = 0;
  std::string current;  // the name of the current object
  bool super = false;
  std::optional<Object> object;
  Members members;
  std::optional<rt::Value> value;  // the attribute read, when the read ended with one

  const std::string& part(size_t k) const { return textOf(parts.list().at(k)); }
  const std::string& last() const { return n ? part(n) : textOf(rt::Value()); }
};

Walk walk(std::string expression, const Server& s, Op op) {
  // With a scope open, ".SPEED" means the scope's object.
  if (const rt::Value& scope = s.field(kWithObjectName); !blank(scope) && expression.starts_with('.'))
    expression.insert(0, rt::trimView(scope.text()));
  Walk w;
  w.parts = rt::call(name::kHoop1, {rt::Value(std::move(expression))});
  w.n = w.parts.isList() ? w.parts.list().size() : 0;
  bool lost = false;  // a middle attribute held no reference to follow
  for (size_t k = 2; k <= w.n; ++k) {
    if (k == 2) {
      w.current = w.part(1);
      const std::string_view first = rt::trimView(w.current);
      const std::string& self = textOf(s.field(kThisObject));
      if (op == Op::kRead) {
        if (rt::iequals(first, "THIS") || rt::iequals(first, "THISOBJ")) w.current = self;
        if (sameName(w.current, "MYSUPER")) {
          w.current = self;
          w.super = true;
        }
      } else if (beginsNoCase(first, "THIS")) {
        w.current = self;
      }
    }
    w.object = lost ? std::nullopt : findObject(w.current);
    if (!w.object) rt::quit(" ERROR : OBJECT NOT FOUND ");
    w.members = membersOf(*w.object, op);
    const std::string& part = w.part(k);
    if (!w.members.hasAttribute(part)) continue;
    if (k == w.n && op == Op::kAssign) break;
    std::optional<AttributeValue> held =
        findValue(valuesOf(*w.object), [&part](std::string_view name) { return sameName(name, part); });
    if (!held) continue;
    if (k == w.n) {
      w.value = held->value();
      break;
    }
    // A reference leads to the object created without a name of its own.
    const rt::Value& v = held->value();
    if (v.isList() && v.list().size() == 2 && v.list().at(2).isNumber())
      w.current = "OBJ_" + rt::allTrim(rt::str(v.list().at(2).number()));
    else
      lost = true;
  }
  return w;
}

// Fields 37 and 38 of one server record for the length of a method call.
class MethodScope {
 public:
  MethodScope(const Server& s, const std::string& self)
      : s_(s), runs_(s.field(kMethodRuns)), self_(s.field(kThisObject)) {
    s_.setField(kMethodRuns, true);
    s_.setField(kThisObject, self);
  }
  ~MethodScope() {
    // The record may have been cut short meanwhile; then it is left so.
    if (s_.list()->size() < Server::kFields) return;
    s_.setField(kMethodRuns, std::move(runs_));
    s_.setField(kThisObject, std::move(self_));
  }
  MethodScope(const MethodScope&) = delete;
  MethodScope& operator=(const MethodScope&) = delete;

 private:
  Server s_;
  rt::Value runs_, self_;
};

rt::Value callMethod(const Walk& w, const Server& s) {
  const std::string& last = w.last();
  const std::string_view method = std::string_view(last).substr(0, last.find('('));
  rt::assign(kMethodName, rt::Value(method));
  const rt::Value* address = nullptr;
  bool passOver = w.super;
  for (const Members::Methods& level : w.members.methods) {
    for (const rt::Value& n : level.names.list()) {
      if (!nameIs(n, method)) continue;
      if (passOver) {
        passOver = false;
        continue;
      }
      address = &level.address;
      break;
    }
    if (address) break;
  }
  if (!address) {
    const std::string upper = rt::upper(method);
    if (upper.starts_with("INIT") || upper.starts_with("CLASSINIT")) return {};
    rt::quit("Error : Method " + last + " Not Found");
  }
  rt::Value callAddress("CIRCUITS\\" + address->text() + "\\" + last);
  rt::assign(kCallAddress, callAddress);
  const MethodScope scope(s, w.current);
  return rt::call(name::kCallR, {std::move(callAddress)});
}

std::string expressionArg(rt::Args& args, std::string_view proc) {
  return args[1].isText() ? args[1].text() : args.text(1, proc);
}

rt::Value ZQ_OOP2(rt::Args& args) {
  std::string expression = expressionArg(args, "ZQ_OOP2");
  std::optional<Server> s = activeServer();
  if (!s) return {};
  const Walk w = walk(std::move(expression), *s, Op::kRead);
  if (w.value) return *w.value;
  return callMethod(w, *s);
}

rt::Value ZQ_OOP1(rt::Args& args) {
  std::string expression = expressionArg(args, "ZQ_OOP1");
  const rt::Value value = args[2];
  std::optional<Server> s = activeServer();
  if (!s) return {};
  const Walk w = walk(std::move(expression), *s, Op::kAssign);
  const std::string& last = w.last();
  bool found = false;
  for (const rt::Value& names : w.members.attributes)
    for (const rt::Value& n : names.list())
      found = found || (n.isText() && beginsNoCase(last, n.text()));
  rt::assign(kAttributeFound, found);
  if (!found) rt::quit("Error : Attribute " + last + " Not Found");
  const rt::ListPtr values = valuesOf(*w.object);
  if (!values) return {};
  const rt::Value type = isReference(value) ? rt::Value(kReferenceTag) : rt::Value(std::string(1, value.typeLetter()));
  size_t position = 0;
  if (std::optional<AttributeValue> entry =
          findValue(values, [&last](std::string_view name) { return beginsNoCase(name, last); }, &position)) {
    entry->assign(type, value);
  } else {
    values->push(AttributeValue::make(last, type, value));
    position = values->size();
  }
  rt::assign(kValuePosition, rt::Value::integer(static_cast<int64_t>(position)));
  rt::assign(kValueList, rt::Value(values));
  return {};
}

rt::Value ZQ_CASMETHOD(rt::Args&) {
  std::optional<Server> s = activeServer();
  return s ? s->field(kMethodRuns) : rt::Value(false);
}

constexpr rt::ProcDef kProcs[] = {
    {"ZQ_OOP2", ZQ_OOP2},
    {"ZQ_OOP1", ZQ_OOP1},
    {"ZQ_CASMETHOD", ZQ_CASMETHOD},
};

}  // namespace

extern const rt::ProcTable kExpressionProcs = kProcs;

}  // namespace zqlib::objects
