// What the object emulation owns: its tables, its fields of ServerRecord,
// classes, objects and the attribute values that objects hold.
#pragma once

#include <string_view>

#include "zqlib/core/records.h"

namespace zqlib::pub {
inline constexpr std::string_view kClasses = "ZQ_CLASSES";
inline constexpr std::string_view kObjects = "ZQ_OBJECTS";
}  // namespace zqlib::pub

namespace zqlib::objects {

// ServerRecord fields 33 to 38: the class and object counters, the
// with-object scope, and the method that runs with its THIS.
enum ServerField : int {
  kClassCounter = 33, kObjectCounter, kWithObjectName, kWithObjectId, kMethodRuns, kThisObject,
};

// ClassRecord, one element of ZQ_CLASSES. The addresses are kept as passed:
// NIL or an empty text adds nothing at the class's level of a chain.
class Class : public RecordView {
 public:
  static constexpr size_t kFields = 6;
  static constexpr std::string_view kTable = pub::kClasses;
  enum : int { kId = 2, kName = 3, kParent = 4, kAttributeAddress = 5, kMethodAddress = 6 };
  explicit Class(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name, const rt::Value& parent,
                        const rt::Value& attributes, const rt::Value& methods) {
    return rt::makeList({server, rt::Value::integer(id), name, parent, attributes, methods});
  }
  const rt::Value& id() const { return get(kId); }
  const rt::Value& name() const { return get(kName); }
  const rt::Value& parent() const { return get(kParent); }
  const rt::Value& attributeAddress() const { return get(kAttributeAddress); }
  const rt::Value& methodAddress() const { return get(kMethodAddress); }
};

// ObjectRecord, one element of ZQ_OBJECTS. Field 6 is the object's list of
// AttributeValue records.
class Object : public RecordView {
 public:
  static constexpr size_t kFields = 6;
  static constexpr std::string_view kTable = pub::kObjects;
  enum : int { kId = 2, kName = 3, kClassName = 4, kClassId = 5, kValues = 6 };
  explicit Object(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& server, int64_t id, const rt::Value& name, const rt::Value& className,
                        const rt::Value& classId) {
    return rt::makeList({server, rt::Value::integer(id), name, className, classId, rt::makeList({})});
  }
  const rt::Value& id() const { return get(kId); }
  const rt::Value& name() const { return get(kName); }
  const rt::Value& classId() const { return get(kClassId); }
  const rt::Value& values() const { return get(kValues); }
};

// AttributeValue, one element of an object's field 6: {name as first
// assigned, type code, 50, value}.
class AttributeValue : public RecordView {
 public:
  static constexpr size_t kFields = 4;
  static constexpr std::string_view kTable = pub::kObjects;
  enum : int { kName = 1, kType = 2, kMark = 3, kValue = 4 };
  // Written on every assignment; nothing reads it.
  static constexpr int64_t kMarkValue = 50;
  explicit AttributeValue(rt::ListPtr rec) : RecordView(std::move(rec)) {}
  static rt::Value make(const rt::Value& name, const rt::Value& type, const rt::Value& value) {
    return rt::makeList({name, type, rt::Value::integer(kMarkValue), value});
  }
  const rt::Value& value() const { return get(kValue); }
  void assign(const rt::Value& type, const rt::Value& value) const {
    put(kType, type);
    put(kMark, rt::Value::integer(kMarkValue));
    put(kValue, value);
  }
};

// The object reference that ZQ_NOBJECT returns: {"OBJECT", object id}.
inline constexpr std::string_view kReferenceTag = "OBJECT";

}  // namespace zqlib::objects
