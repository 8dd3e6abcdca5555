// Object expressions: reading an attribute or calling a method (ZQ_OOP2),
// assigning an attribute (ZQ_OOP1), and whether a method runs. Every step
// looks the object, its class chain and its names up in the tables as they
// are now; the chains that chains.cpp keeps are watched for that.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/rt.h"
#include "zqlib/core/match.h"
#include "zqlib/names.h"
#include "zqlib/objects/chains.h"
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

// {"OBJECT..." text, anything}: what an assignment stores as a reference.
bool isReference(const rt::Value& v) {
  if (!v.isList() || v.list().size() != 2) return false;
  const rt::Value& tag = v.list().at(1);
  return tag.isText() && tag.text().starts_with(kReferenceTag);
}

// The object of that name: the active server's first whose name, trimmed
// and upper-cased, equals it.
std::optional<Object> findObject(const Tables& t, std::string_view name) {
  for (const rt::Value& rec : t.objects->items()) {
    const rt::List* r = checkRecord(rec, Object::kFields, Object::kTable);
    if (!r) return std::nullopt;
    if (sameNumber(field(*r, 1), t.server) && trimmedNameEquals(field(*r, Object::kName), name)) return Object(rec.listPtr());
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

// What the current object's class chain says about the part of one step:
// the attribute list and (in a read) the method list, level by level.
struct StepMembers {
  bool attribute = false;   // the part equals an attribute name
  bool prefixOf = false;    // the part begins with an attribute name
  rt::Value methodAddress;  // of the level that supplied the matching method; NIL for none
};

StepMembers membersFor(const Tables& t, const Object& o, std::string_view part, Op op, bool super) {
  StepMembers m;
  const std::string_view trimmed = rt::trimView(part);
  const std::string_view method = rt::trimView(part.substr(0, part.find('(')));
  bool passOver = super;  // MYSUPER takes the second match
  Gatherings gathered;
  const auto chain = resolvedChain(t, o.classId());
  // The whole attribute list first, then the method list: the loop counter
  // is left by the last gathering.
  for (const ResolvedLevel& level : *chain) {
    if (!level.attributes) continue;
    const rt::Value* last = nullptr;
    if (level.area)
      last = eachVariableName(t.server, *level.area, [&](const rt::Value& n) {
        if (!n.isText()) return;
        const std::string_view name = rt::trimView(n.text());
        m.attribute = m.attribute || rt::iequals(name, trimmed);
        if (op == Op::kAssign) m.prefixOf = m.prefixOf || beginsNoCase(trimmed, name);
      });
    gathered.attributes(last);
  }
  if (op == Op::kRead) {
    for (const ResolvedLevel& level : *chain) {
      if (!level.methods) continue;
      for (const rt::Value& n : level.methodNames) {
        if (!m.methodAddress.isNil() || !n.isText() || !rt::iequals(rt::trimView(n.text()), method)) continue;
        if (passOver)
          passOver = false;
        else
          m.methodAddress = level.methodAddress;
      }
      gathered.methods(level.methodNames.empty() ? nullptr : &level.methodNames.back());
    }
  }
  gathered.assign(t);
  return m;
}

// Where the walk over an expression's parts ended: the object of the last
// part and what its chain says about that part, or no object when the
// expression has one part.
struct Walk {
  std::string expression;
  std::vector<std::string_view> parts;  // into `expression`
  std::string current;                  // the name of the current object
  bool super = false;
  std::optional<Object> object;
  StepMembers members;
  std::optional<rt::Value> value;  // the attribute read, when the read ended with one

  std::string_view last() const { return parts.back(); }
};

void walk(Walk& w, const Server& s, Op op) {
  // With a scope open, ".SPEED" means the scope's object.
  if (const rt::Value& scope = s.field(kWithObjectName); !blank(scope) && w.expression.starts_with('.'))
    w.expression.insert(0, rt::trimView(scope.text()));
  w.parts = pieces(w.expression, '.');
  const size_t n = w.parts.size();
  const Tables t = Tables::now();
  bool lost = false;  // a middle attribute held nothing to follow
  for (size_t k = 2; k <= n; ++k) {
    if (k == 2) {
      w.current = w.parts[0];
      const std::string_view first = rt::trimView(w.current);
      const std::string& self = s.field(kThisObject).textOrEmpty();
      if (op == Op::kRead) {
        if (rt::iequals(first, "THIS") || rt::iequals(first, "THISOBJ")) w.current = self;
        if (sameTrimmedName(w.current, "MYSUPER")) {
          w.current = self;
          w.super = true;
        }
      } else if (beginsNoCase(first, "THIS")) {
        w.current = self;
      }
    }
    w.object = lost ? std::nullopt : findObject(t, w.current);
    if (!w.object) rt::quit(" ERROR : OBJECT NOT FOUND ");
    const std::string_view part = w.parts[k - 1];
    w.members = membersFor(t, *w.object, part, op, w.super);
    if (!w.members.attribute || (k == n && op == Op::kAssign)) continue;
    std::optional<AttributeValue> held =
        findValue(valuesOf(*w.object), [part](std::string_view name) { return sameTrimmedName(name, part); });
    if (!held) continue;
    const rt::Value& v = held->value();
    if (k == n) {
      w.value = v;
      return;
    }
    // A reference leads to the object created without a name of its own.
    if (v.isList() && v.list().size() == 2 && v.list().at(2).isNumber())
      w.current = "OBJ_" + rt::allTrim(rt::str(v.list().at(2).number()));
    else
      lost = true;
  }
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
  const std::string_view last = w.last();
  const std::string_view method = last.substr(0, last.find('('));
  rt::assign(kMethodName, rt::Value(method));
  if (w.members.methodAddress.isNil()) {
    const std::string upper = rt::upper(method);
    if (upper.starts_with("INIT") || upper.starts_with("CLASSINIT")) return {};
    rt::quit("Error : Method " + std::string(last) + " Not Found");
  }
  rt::Value callAddress("CIRCUITS\\" + w.members.methodAddress.text() + "\\" + std::string(last));
  rt::assign(kCallAddress, callAddress);
  const MethodScope scope(s, w.current);
  return rt::call(name::kCallR, {std::move(callAddress)});
}

rt::Value ZQ_OOP2(rt::Args& args) {
  Walk w;
  w.expression = args.text(1, "ZQ_OOP2");
  std::optional<Server> s = activeServer();
  if (!s) return {};
  walk(w, *s, Op::kRead);
  if (w.value) return *w.value;
  return callMethod(w, *s);
}

rt::Value ZQ_OOP1(rt::Args& args) {
  Walk w;
  w.expression = args.text(1, "ZQ_OOP1");
  const rt::Value value = args[2];
  std::optional<Server> s = activeServer();
  if (!s) return {};
  walk(w, *s, Op::kAssign);
  const std::string_view last = w.last();
  const bool found = w.object && w.members.prefixOf;
  assignVisible(kAttributeFound, found);
  if (!found) rt::quit("Error : Attribute " + std::string(last) + " Not Found");
  const rt::ListPtr values = valuesOf(*w.object);
  if (!values) return {};
  const rt::Value type = isReference(value) ? rt::Value(kReferenceTag) : rt::Value(std::string(1, value.typeLetter()));
  size_t position = 0;
  if (std::optional<AttributeValue> entry = findValue(
          values, [last](std::string_view name) { return beginsNoCase(rt::trimView(name), rt::trimView(last)); },
          &position)) {
    entry->assign(type, value);
  } else {
    values->push(AttributeValue::make(rt::Value(last), type, value));
    position = values->size();
  }
  // ZQ_OOP1 calls nothing more: a private of its own would end unseen.
  assignVisible(kValuePosition, rt::Value::integer(static_cast<int64_t>(position)));
  assignVisible(kValueList, rt::Value(values));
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
