#pragma once
// One registration per component drives loading, copying, event binding, animation of fields and the
// content check:
//
//   KAVEL_COMPONENT(ExecuteAfterDelay) {
//     FIELD(delay);
//     FIELD(callback);
//     OPERATION(Restart);
//   }
//
// Fields are public members with their defaults in the class. FIELD(x).Required() marks a reference that
// stage data must set. BASE(Entity) inherits the base's fields and operations. Records (KAVEL_RECORD) are
// nested structures with fields; enumerations are declared with KAVEL_ENUM so their names are known.
#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/thing.h"

namespace kavel {

class Component;
class Object;
class TypeInfo;

/// Maps the things of an original to those of its copy.
class RefRemap {
 public:
  virtual ~RefRemap() = default;
  /// The copy's counterpart of `id`, or `id` itself when it lies outside the copied tree.
  virtual ThingId Map(ThingId id) const = 0;
};

/// What field loading needs from whoever builds objects out of stage data. The data folder implements it.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Reports a fault as "file:line: message". Loading goes on so that all faults are found.
  virtual void Error(const Node& at, std::string message) = 0;
  /// Resolves a reference path (relative to the object being loaded, or "/..." from the file's root)
  /// once the whole tree is built, then calls `then` with the object, or reports the path and calls
  /// nothing.
  virtual void ResolveObject(const Node& at, std::string path, std::function<void(Object&)> then) = 0;
  /// Runs `fn` once every reference of the tree is resolved (event bindings need their targets).
  virtual void Later(std::function<void()> fn) = 0;
  /// Loads (or finds loaded) an asset of the given kind by its content key; null after reporting a fault.
  virtual std::shared_ptr<void> LoadAsset(const Node& at, std::type_index type, std::string_view key) = 0;
  /// The object whose fields are being loaded.
  virtual Object* Current() const = 0;
};

/// Everything that can be a field specialises FieldTraits<T> with Name(), Load() and, when it holds
/// references, kHasRefs = true and Remap(). Numeric fields also give Channels(), Get() and Set() so that
/// animators can drive them.
template <class T, class Enable = void>
struct FieldTraits;

struct FieldInfo {
  std::string name;
  std::string typeName;
  bool required = false;
  bool hasRefs = false;
  int channels = 0;  ///< animatable float channels (0: not animatable)
  // Each function takes a pointer to the declaring type's part of the instance.
  std::function<void(void*, const Node&, LoadContext&)> load;
  std::function<void(const void*, void*)> copy;
  std::function<void(void*, const RefRemap&)> remap;
  std::function<bool(const void*)> isSet;  ///< for Required(): whether a reference is filled in
  std::function<float(const void*, int)> getChannel;
  std::function<void(void*, int, float)> setChannel;
};

struct ParamInfo {
  std::type_index type = typeid(void);
  std::string typeName;
  /// Parses a fixed argument from stage data.
  std::function<bool(const Node&, std::any&, LoadContext&)> load;
  /// Points a fixed argument that is a reference into a copy (null when the type holds none).
  std::function<void(std::any&, const RefRemap&)> remap;
};

struct OperationInfo {
  std::string name;
  std::vector<ParamInfo> params;
  const TypeInfo* owner = nullptr;
  /// Calls the operation on a thing of the owning type with arguments of the parameter types.
  std::function<void(Thing&, std::span<std::any>)> invoke;
};

enum class TypeKind { Component, Record, Object, DataAsset };

/// A fault in loaded data that no single field shows on its own (two lists that must be of one length).
struct DataFault {
  std::string field;  ///< the field to point at; empty: the component as a whole
  std::string message;
};

class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  TypeKind kind = TypeKind::Component;
  std::vector<FieldInfo> fields;          ///< this type's own fields, in registration order
  std::vector<OperationInfo> operations;  ///< this type's own operations
  std::function<void*()> create;          ///< a new default instance (components: a Component*)
  std::function<void*(void*)> toSelf;     ///< from the Component* (or record pointer) to this type's part
  std::function<void*(void*)> fromThing;  ///< Thing* to Component*/Object*, for operation calls
  /// Adds the faults of a loaded instance's data (takes the instance as `create` makes it: for a
  /// component, its Thing*); null when the type checks nothing beyond its fields.
  std::function<void(const void*, std::vector<DataFault>&)> checkData;

  const TypeInfo* Base() const;
  bool IsA(const TypeInfo& other) const;
  /// Looks a field up here or in a base.
  const FieldInfo* FindField(std::string_view name) const;
  /// All operations of that name, here and in the bases (overloads included).
  std::vector<const OperationInfo*> FindOperations(std::string_view name) const;
  /// Calls fn(field, pointer to the declaring part) for every field, bases first.
  void ForEachField(void* instance, const std::function<void(const FieldInfo&, void*)>& fn) const;
  void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
  void ForEachOperation(const std::function<void(const OperationInfo&)>& fn) const;
  bool HasRefs() const;
  /// Copies every registered field (bases included) from one instance to another of this type.
  void CopyFields(const void* from, void* to) const;

  // Learned at run time: the hooks that this type leaves at their defaults, so that the frame loop
  // stops calling them.
  mutable unsigned defaultHooks = 0;
  std::type_index baseType = typeid(void);
  mutable const TypeInfo* base = nullptr;
  mutable int hasRefs = -1;
};

/// The registry of every type. Lookups finish registration (resolving bases) on first use.
const TypeInfo* FindType(std::string_view name);
const TypeInfo* FindType(std::type_index type);
std::vector<const TypeInfo*> AllTypes();
/// Close names for "did you mean" hints.
std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates);

/// Marks a nested structure of fields (a row of a list in stage data).
struct Record {};

namespace detail {
void AddType(std::unique_ptr<TypeInfo> type, std::function<void()> describe = {});
void EnsureDescribed();
/// The registered entry for a type, described or not (TypeOf's first lookup must not describe: describing
/// may ask TypeOf for the very type whose lookup is under way).
const TypeInfo* FindRegistered(std::type_index type);
std::string_view DemangledName(const std::type_info& t);
}  // namespace detail

/// The info for T, registered or not (unregistered components get an empty, nameless entry).
template <class T>
const TypeInfo& TypeOf();

template <class T>
class FieldBuilder {
 public:
  explicit FieldBuilder(FieldInfo& f) : f_(f) {}
  /// Stage data must set this reference; the check and the loader refuse it when it is missing.
  FieldBuilder& Required() {
    f_.required = true;
    return *this;
  }

 private:
  FieldInfo& f_;
};

template <class T>
class TypeBuilder {
 public:
  using Self = T;
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  FieldBuilder<T> Field(std::string name, F T::*member);

  template <class R, class... P>
  void Operation(std::string name, R (T::*method)(P...));
  template <class R, class... P>
  void Operation(std::string name, R (T::*method)(P...) const);
  /// An operation whose body is a free function taking the instance (for object operations and
  /// adapters): fn(T&, P...).
  template <class... P>
  void Operation(std::string name, void (*fn)(T&, P...));

  /// A const member that adds the faults of a loaded instance's data, for fields that hold only together.
  void CheckData(void (T::*method)(std::vector<DataFault>&) const);
  template <class B>
  void Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.baseType = typeid(B);
  }

  TypeInfo& info() { return info_; }

 private:
  template <class Fn, class... P>
  void AddOperation(std::string name, Fn call);
  TypeInfo& info_;
};

}  // namespace kavel

#define KAVEL_DETAIL_CAT2(a, b) a##b
#define KAVEL_DETAIL_CAT(a, b) KAVEL_DETAIL_CAT2(a, b)

/// Registers a component type. The braces that follow describe it with FIELD, OPERATION and BASE.
#define KAVEL_COMPONENT(T)                                                         \
  static void KAVEL_DETAIL_CAT(KavelDescribe_, T)(::kavel::TypeBuilder<T> & type); \
  [[maybe_unused]] static const bool KAVEL_DETAIL_CAT(kavel_registered_, T) =      \
      ::kavel::detail::RegisterType<T>(#T, ::kavel::TypeKind::Component,           \
                                       &KAVEL_DETAIL_CAT(KavelDescribe_, T));      \
  static void KAVEL_DETAIL_CAT(KavelDescribe_, T)([[maybe_unused]] ::kavel::TypeBuilder<T> & type)

/// Registers a record: a structure deriving from kavel::Record whose fields stage data fills in.
#define KAVEL_RECORD(T)                                                                                      \
  static void KAVEL_DETAIL_CAT(KavelDescribe_, T)(::kavel::TypeBuilder<T> & type);                           \
  [[maybe_unused]] static const bool KAVEL_DETAIL_CAT(kavel_registered_, T) =                                \
      ::kavel::detail::RegisterType<T>(#T, ::kavel::TypeKind::Record, &KAVEL_DETAIL_CAT(KavelDescribe_, T)); \
  static void KAVEL_DETAIL_CAT(KavelDescribe_, T)([[maybe_unused]] ::kavel::TypeBuilder<T> & type)

#define FIELD(f) type.Field(#f, &std::remove_reference_t<decltype(type)>::Self::f)
#define OPERATION(op) type.Operation(#op, &std::remove_reference_t<decltype(type)>::Self::op)
/// An overloaded operation: OPERATION_AS(LoadNext, void(bool)).
#define OPERATION_AS(op, signature)                                                                          \
  type.Operation(                                                                                            \
      #op, static_cast<::kavel::detail::MemberOf<std::remove_reference_t<decltype(type)>::Self, signature>>( \
               &std::remove_reference_t<decltype(type)>::Self::op))
#define BASE(B) type.template Base<B>()
/// Names the member that checks a loaded instance's fields against each other: CHECK_DATA(CheckPhrases).
#define CHECK_DATA(fn) type.CheckData(&std::remove_reference_t<decltype(type)>::Self::fn)

/// Declares an enumeration whose names stage data may use: KAVEL_ENUM(Facing, Left, Right).
#define KAVEL_ENUM(Name, ...)      \
  enum class Name { __VA_ARGS__ }; \
  [[maybe_unused]] inline constexpr std::string_view KavelEnumNames(Name*) { return #__VA_ARGS__; }
/// The same inside a class body.
#define KAVEL_NESTED_ENUM(Name, ...) \
  enum class Name { __VA_ARGS__ };   \
  friend constexpr std::string_view KavelEnumNames(Name*) { return #__VA_ARGS__; }

#include "engine/scene/type_impl.h"
