#pragma once
// Scene objects: a name, a tag, a layer, a transform, components and children. Objects live in a scene,
// or outside all scenes as templates (stored objects that are only ever copied).
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/thing.h"
#include "engine/scene/transform.h"
#include "engine/scene/type.h"

namespace kavel {

class Scene;

class Object final : public Thing {
 public:
  /// A new active object at the root of the active scene, or under `parent`.
  static Object* Create(std::string name, Object* parent = nullptr);
  /// A new object outside every scene: a template, never active in the hierarchy.
  static Object* CreateDetached(std::string name);
  /// Copies the object and its descendants with every registered field. References into the original
  /// point into the copy. The copy's name is the original's and " (copy)". It goes under `parent`, or to
  /// the root of the active scene, and is activated when it and its new parent are active.
  static Object* Copy(const Object& original, Object* parent = nullptr);
  /// Destroys at the end of the frame. The object counts as destroyed at once for event lists.
  static void Destroy(Object* object);
  /// Destroys now: disables, tells the components that woke, then frees. Refs to it test false after.
  static void DestroyImmediate(Object* object);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::string Path() const override;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Activating wakes (once) and enables the components before it returns, parents first.
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* Parent() const { return parent_; }
  const std::vector<Object*>& Children() const { return children_; }
  /// Moves the object under `parent` (null: the root of its scene). With `worldPositionStays` its world
  /// placement is kept. Activation follows the new parent.
  void SetParent(Object* parent, bool worldPositionStays = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  Object* Root();
  Scene* GetScene() const { return scene_; }
  /// Finds a descendant by a path of names separated by "/".
  Object* Find(std::string_view path) const;
  bool IsChildOf(const Object& ancestor) const;

  // Components, in the order they were added.
  const std::vector<Component*>& Components() const { return components_; }
  template <class T>
  T* AddComponent();
  /// Adds a component of a registered type. On an active object it wakes and is enabled at once.
  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  /// Destroys a component at the end of the frame.
  static void Destroy(Component* component);
  static void DestroyImmediate(Component* component);

  /// Calls the operation of that name on every component of this object that has one (disabled ones
  /// included). Returns how many were called.
  template <class... A>
  int SendMessage(std::string_view operation, A... args);
  /// The same on this object and then each ancestor.
  template <class... A>
  int SendMessageUpwards(std::string_view operation, A... args);
  /// The same on this object and all its descendants.
  template <class... A>
  int BroadcastMessage(std::string_view operation, A... args);
  int SendMessageValues(std::string_view operation, std::span<std::any> args);

  /// Walks this object and its descendants depth-first, parents first.
  template <class Fn>
  void ForEachInTree(Fn&& fn);

  ~Object() override;

 private:
  friend class Scene;
  friend class App;
  friend class Component;
  explicit Object(std::string name);

  Component* Attach(Component* c, const TypeInfo& type);
  void Deactivating(std::vector<Ref<Object>>& order);
  void CollectActivation(std::vector<Ref<Object>>& order);
  static void RunActivation(const std::vector<Ref<Object>>& order);
  static void RunDeactivation(const std::vector<Ref<Object>>& order);
  void UpdateHierarchyFlag();
  void DetachFromParent();
  void AttachTo(Object* parent, Scene* scene, int index = -1);
  void DestroyNow();
  struct CopyState;
  static Object* CloneTree(const Object& src, CopyState& state);
  int SendMessageValuesUp(std::string_view operation, std::span<std::any> args, int dir);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool destroyedNow_ = false;
  Transform transform_{*this};
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<Object*> children_;
  std::vector<Component*> components_;
};

/// A reference field in stage data is a path to an object; a component reference takes that object's
/// first component of the type.
template <class T>
struct FieldTraits<Ref<T>> {
  static std::string Name() {
    if constexpr (std::is_same_v<T, Object>) {
      return "Object";
    } else {
      return "Ref<" + TypeOf<T>().name + ">";
    }
  }
  static void Load(const Node& n, Ref<T>& ref, LoadContext& ctx) {
    ref.Reset();
    if (n.IsNull() || (n.IsScalar() && (n.Text().empty() || n.Text() == "~"))) return;
    if (!n.IsScalar()) {
      ctx.Error(n, "expected a path to an object");
      return;
    }
    Ref<T>* target = &ref;
    LoadContext* c = &ctx;
    Node at = n;
    ctx.ResolveObject(n, n.Text(), [target, c, at](Object& o) {
      if constexpr (std::is_same_v<T, Object>) {
        *target = &o;
      } else {
        T* found = o.GetComponent<T>();
        if (!found) {
          c->Error(at, "object \"" + o.Name() + "\" has no " + Name().substr(4, Name().size() - 5));
          return;
        }
        *target = found;
      }
    });
  }
  static constexpr bool kHasRefs = true;
  static void Remap(Ref<T>& ref, const RefRemap& m) { ref = Ref<T>::FromId(m.Map(ref.Id())); }
  static bool IsSet(const Ref<T>& ref) { return static_cast<bool>(ref); }
};

}  // namespace kavel

#include "engine/scene/object_impl.h"
