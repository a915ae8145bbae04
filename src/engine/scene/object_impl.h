/*
 * Holds the typed side of objects and components. Lookups walk the component and child lists and
 * pick by dynamic_cast, while the message templates pack their arguments into std::any values for
 * the untyped senders. The Component versions forward to the owning object, so they need object_
 * to be set, which Attach does before Awake.
 */
#pragma once
// Template parts of object.h and component.h.
#include <any>

namespace kavel {

template <class T>
T* Object::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(Attach(new T(), TypeOf<T>()));
}

// Returns the first match in the order of adding; a base class T also finds derived components.
template <class T>
T* Object::GetComponent() const {
  for (Component* c : components_) {
    if (c->destroying_) continue;
    if (T* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (!c->destroying_)
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}

template <class Fn>
void Object::ForEachInTree(Fn&& fn) {
  fn(*this);
  // The size is read again on each step, so children appended by fn are visited too.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(fn);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  // An inactive object ends the search for its whole branch, even if includeInactive is false only
  // by default.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Object* child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  // The lambda receives itself as an argument so that it can recurse; results come parents first.
  auto walk = [&](auto& self, const Object& o) -> void {
    if (!includeInactive && !o.activeInHierarchy_) return;
    for (T* t : o.GetComponents<T>()) out.push_back(t);
    for (Object* child : o.children_) self(self, *child);
  };
  walk(walk, *this);
  return out;
}

template <class T>
T* Object::GetComponentInParent(bool includeInactive) const {
  for (const Object* o = this; o; o = o->parent_) {
    // Unlike the downward search, an inactive object is only skipped here and the climb goes on.
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class... A>
int Object::SendMessage(std::string_view operation, A... args) {
  // The extra empty value keeps the array from having zero length when there are no arguments. The
  // span leaves it out: one argument makes an array of 2 and a span of 1.
  std::any values[] = {std::any(std::move(args))..., std::any()};
  return SendMessageValues(operation, std::span<std::any>(values, sizeof...(A)));
}
template <class... A>
int Object::SendMessageUpwards(std::string_view operation, A... args) {
  std::any values[] = {std::any(std::move(args))..., std::any()};
  return SendMessageValuesUp(operation, std::span<std::any>(values, sizeof...(A)), 1);
}
template <class... A>
int Object::BroadcastMessage(std::string_view operation, A... args) {
  std::any values[] = {std::any(std::move(args))..., std::any()};
  return SendMessageValuesUp(operation, std::span<std::any>(values, sizeof...(A)), -1);
}

inline Transform& Component::transform() const { return object_->transform(); }

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  // Uses the default false, so components on inactive objects are not found.
  return object_->GetComponentInParent<T>();
}

}  // namespace kavel
