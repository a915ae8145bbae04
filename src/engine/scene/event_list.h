#pragma once
// An event list is an ordered list of calls. Stage data binds them as one line each:
//
//   onTap: ["/Greeting SetActive true", "/Panel:Narration AdvanceNarration", "Door Open"]
//
// A call names a target (a path; "Path:Type" picks a component; "@Type" is the one live component of that
// type, wherever it is, found at each call), an operation and fixed arguments. With no
// arguments given, an operation that takes the list's own arguments receives them (passed on). Code adds
// listeners that end with their owner. Calls reach inactive objects and disabled components, and skip
// destroyed ones; the list may change while it runs.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace kavel {

struct BoundCall {
  ThingId target;
  const TypeInfo* instanceOf = nullptr;  ///< for "@Type": the type whose live instance is called
  const OperationInfo* operation = nullptr;
  std::vector<std::any> fixed;
  bool passOn = false;
  std::string text;  ///< the call as written, for messages
};

namespace detail {
/// Runs one bound call, catching and logging what it throws with the target's path.
void InvokeBound(const BoundCall& call, std::span<std::any> passed);
/// Parses one call of stage data; `argTypes` are the list's argument types.
void LoadBoundCall(const Node& n, BoundCall& call, const std::vector<std::type_index>& argTypes,
                   const std::vector<std::string>& argNames, LoadContext& ctx);
/// Logs an exception thrown by a callback, naming where it happened.
void LogCallbackError(const std::string& where, const std::exception& e);
bool ThingAlive(ThingId id);
}  // namespace detail

template <class... Args>
class EventList {
 public:
  /// Adds a listener that ends with `owner` (it is skipped and dropped once the owner is gone).
  void AddListener(const Thing* owner, std::function<void(Args...)> fn) {
    listeners_.push_back({owner ? owner->Id() : ThingId{}, owner != nullptr, std::move(fn)});
  }
  /// Adds a member function of a component as a listener; it ends with the component.
  template <class T>
  void AddListener(T* owner, void (T::*method)(Args...)) {
    Ref<T> ref(owner);
    AddListener(owner, [ref, method](Args... a) {
      if (T* t = ref.get()) (t->*method)(a...);
    });
  }
  void RemoveListeners(const Thing* owner) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.owned && l.owner == owner->Id(); });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  /// Adds a bound call (as stage data would).
  void AddCall(BoundCall call) { calls_.push_back(std::move(call)); }
  void Clear() {
    calls_.clear();
    listeners_.clear();
  }
  bool Empty() const { return calls_.empty() && listeners_.empty(); }
  size_t CallCount() const { return calls_.size(); }
  const std::vector<BoundCall>& Calls() const { return calls_; }
  std::vector<BoundCall>& Calls() { return calls_; }

  void Invoke(Args... args) const {
    // Snapshots: a call may change this list, or destroy the thing that holds it.
    std::vector<BoundCall> calls = calls_;
    std::vector<Listener> listeners = listeners_;
    if (!calls.empty()) {
      std::any passed[] = {std::any(args)..., std::any()};
      for (const BoundCall& c : calls) detail::InvokeBound(c, std::span<std::any>(passed, sizeof...(Args)));
    }
    for (const Listener& l : listeners) {
      if (l.owned && !detail::ThingAlive(l.owner)) continue;
      try {
        l.fn(args...);
      } catch (const std::exception& e) {
        detail::LogCallbackError("event listener", e);
      }
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  // Copies keep the bound calls; code listeners stay with the original.
  EventList() = default;
  EventList(const EventList& o) : calls_(o.calls_) {}
  EventList& operator=(const EventList& o) {
    calls_ = o.calls_;
    listeners_.clear();
    return *this;
  }
  EventList(EventList&&) = default;
  EventList& operator=(EventList&&) = default;

 private:
  struct Listener {
    ThingId owner;
    bool owned;
    std::function<void(Args...)> fn;
  };
  std::vector<BoundCall> calls_;
  std::vector<Listener> listeners_;
};

template <class... Args>
struct FieldTraits<EventList<Args...>> {
  static std::string Name() {
    std::string s = "EventList<";
    bool first = true;
    ((s += (first ? "" : ", ") + FieldTraits<std::remove_cvref_t<Args>>::Name(), first = false), ...);
    return s + ">";
  }
  static void Load(const Node& n, EventList<Args...>& list, LoadContext& ctx) {
    list.Calls().clear();
    if (n.IsNull()) return;
    std::vector<std::type_index> types = {typeid(std::remove_cvref_t<Args>)...};
    std::vector<std::string> names = {FieldTraits<std::remove_cvref_t<Args>>::Name()...};
    if (n.IsScalar() || n.IsMap()) {
      list.Calls().resize(1);
      detail::LoadBoundCall(n, list.Calls()[0], types, names, ctx);
      return;
    }
    list.Calls().resize(n.Items().size());
    for (size_t i = 0; i < n.Items().size(); ++i)
      detail::LoadBoundCall(n.Items()[i], list.Calls()[i], types, names, ctx);
  }
  static constexpr bool kHasRefs = true;
  static void Remap(EventList<Args...>& list, const RefRemap& m) {
    for (BoundCall& c : list.Calls()) {
      c.target = m.Map(c.target);
      if (!c.operation) continue;
      for (size_t i = 0; i < c.fixed.size() && i < c.operation->params.size(); ++i)
        if (c.operation->params[i].remap) c.operation->params[i].remap(c.fixed[i], m);
    }
  }
};

}  // namespace kavel
