#pragma once
// Things are what a Ref can point at: scene objects and components. Every thing has a slot in one table;
// a Ref holds the slot and its generation, so it tests false once its target is gone.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace kavel {

struct ThingId {
  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0 is never a live generation
  explicit operator bool() const { return generation != 0; }
  bool operator==(const ThingId&) const = default;
};

struct ThingIdHash {
  size_t operator()(ThingId id) const { return (size_t(id.index) << 32) ^ id.generation; }
};

/// Thrown when a dead Ref is used. The engine catches it at the callback and logs it with the path.
class DeadReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Thing {
 public:
  Thing();
  Thing(const Thing&) = delete;
  Thing& operator=(const Thing&) = delete;
  virtual ~Thing();

  ThingId Id() const { return id_; }
  /// A readable path for log lines: "Stage/Robin" for an object, "Stage/Robin:Actor" for a component.
  virtual std::string Path() const = 0;

 private:
  ThingId id_;
};

namespace detail {
struct ThingSlot {
  Thing* thing = nullptr;
  uint32_t generation = 1;
};
extern std::vector<ThingSlot> g_thingSlots;
inline Thing* LookupThing(ThingId id) {
  if (id.index >= g_thingSlots.size()) return nullptr;
  const ThingSlot& s = g_thingSlots[id.index];
  return s.generation == id.generation ? s.thing : nullptr;
}
[[noreturn]] void ThrowDead(const char* type);
}  // namespace detail

/// Finds a live thing by id, or null.
inline Thing* FindThing(ThingId id) { return detail::LookupThing(id); }

/// A generation-counted handle to an object or a component (or an interface that a component implements).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Set(p); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) { Set(o.get()); }
  /// Refers to a thing by id; it yields null if the thing is not a T.
  static Ref FromId(ThingId id) {
    Ref r;
    r.id_ = id;
    return r;
  }

  T* get() const {
    Thing* t = detail::LookupThing(id_);
    if (!t) return nullptr;
    if constexpr (std::is_base_of_v<Thing, T>) {
      return static_cast<T*>(t);
    } else {
      return dynamic_cast<T*>(t);
    }
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) detail::ThrowDead(typeid(T).name());
    return p;
  }
  T& operator*() const { return *operator->(); }
  ThingId Id() const { return id_; }
  void Reset() { id_ = {}; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  void Set(T* p) {
    if (!p) {
      id_ = {};
    } else if constexpr (std::is_base_of_v<Thing, T>) {
      id_ = static_cast<const Thing*>(p)->Id();
    } else {
      const Thing* t = dynamic_cast<const Thing*>(p);
      id_ = t ? t->Id() : ThingId{};
    }
  }
  ThingId id_;
};

}  // namespace kavel
