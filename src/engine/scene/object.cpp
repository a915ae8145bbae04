/*
 * Runs the life of scene objects: creation, parenting, activation, destruction, copying and
 * messages. Parent and scene lists hold plain pointers, so AttachTo and DetachFromParent keep both
 * ends of a link in step. Activation goes through UpdateHierarchyFlag, which first flips the flags
 * of the affected subtree and then runs the component hooks. Hooks can change the tree while it is
 * being walked, so the activation and message walks hold Ref handles and test them before use.
 * Copying builds the whole clone, redirects its references, and only then attaches and activates
 * it.
 */
#include "engine/scene/object.h"

#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <unordered_map>

#include "engine/scene/app.h"
#include "engine/scene/event_list.h"
#include "engine/scene/log.h"
#include "engine/scene/routine_scheduler.h"

namespace kavel {

namespace detail {
/// Calls a lifecycle hook, logging what it throws with the component's path.
template <class Fn>
void Guarded(Component* c, const char* hook, Fn&& fn) {
  // Only exceptions derived from std::exception are caught; the hook's caller then carries on with
  // its next step.
  try {
    fn();
  } catch (const std::exception& e) {
    log::Error("{}: {} failed: {}", c->Path(), hook, e.what());
  }
}
}  // namespace detail

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() = default;

Object* Object::Create(std::string name, Object* parent) {
  auto* o = new Object(std::move(name));
  if (parent) {
    o->AttachTo(parent, parent->scene_);
  } else {
    o->AttachTo(nullptr, App::Current().ActiveScene());
  }
  // AttachTo only links the object; this call makes it active if its parent, or its loaded scene,
  // allows it.
  o->UpdateHierarchyFlag();
  return o;
}

Object* Object::CreateDetached(std::string name) {
  auto* o = new Object(std::move(name));
  // UpdateHierarchyFlag is not called, so activeInHierarchy_ keeps its initial false.
  o->AttachTo(nullptr, App::Current().templates_);
  return o;
}

std::string Object::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

int Object::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_ ? scene_->roots_ : std::vector<Object*>{};
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) return static_cast<int>(i);
  return -1;
}

void Object::SetSiblingIndex(int index) {
  App::HierarchyChanged();
  auto* list = parent_ ? &parent_->children_ : scene_ ? &scene_->roots_ : nullptr;
  if (!list) return;
  int current = SiblingIndex();
  if (current < 0) return;
  list->erase(list->begin() + current);
  // The index counts positions after the removal: moving A to 2 in A, B, C leaves B, C and then
  // gives B, C, A. Larger values end up last, negative ones first.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
}

Object* Object::Root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Takes one name at a time, so "../Door/Handle" goes to the parent, then its child Door, then
// Handle. Empty parts and "." stay put, an empty path gives this object, and a step above the root
// gives null. Among siblings of the same name the first one not being torn down wins, with no
// second try if the rest of the path fails there.
Object* Object::Find(std::string_view path) const {
  const Object* o = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      o = o->parent_;
      if (!o) return nullptr;
      continue;
    }
    const Object* next = nullptr;
    for (Object* child : o->children_) {
      if (child->name_ == part && !child->destroyedNow_) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    o = next;
  }
  return const_cast<Object*>(o);
}

bool Object::IsChildOf(const Object& ancestor) const {
  // The walk starts at the object itself, so an object counts as its own child; SetParent relies
  // on this test to keep cycles out.
  for (const Object* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

// ---- hierarchy ----

void Object::DetachFromParent() {
  App::HierarchyChanged();
  auto* list = parent_ ? &parent_->children_ : scene_ ? &scene_->roots_ : nullptr;
  if (list) std::erase(*list, this);
  parent_ = nullptr;
}

void Object::AttachTo(Object* parent, Scene* scene, int index) {
  App::HierarchyChanged();
  parent_ = parent;
  auto* list = parent ? &parent->children_ : scene ? &scene->roots_ : nullptr;
  if (list) {
    // An index outside 0 to size, such as the default -1, appends.
    if (index < 0 || index > static_cast<int>(list->size())) {
      list->push_back(this);
    } else {
      list->insert(list->begin() + index, this);
    }
  }
  // Descendants carry their own scene pointer, so a change of scene must reach the whole subtree.
  if (scene_ != scene) ForEachInTree([scene](Object& o) { o.scene_ = scene; });
  transform_.MarkDirty();
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) {
    log::Error("{} cannot be moved under its own descendant {}", Path(), parent->Path());
    return;
  }
  // Taken before detaching, while the old parent still defines the placement.
  glm::mat4 world = transform_.localToWorld();
  Scene* scene = parent ? parent->scene_ : scene_;
  DetachFromParent();
  AttachTo(parent, scene);
  if (worldPositionStays) {
    // Without rotation or scale, a parent at x = 10 and an object at world x = 12 give a local x
    // of 2. If the matrix cannot be decomposed, the local values stay as they were.
    glm::mat4 local = parent ? glm::inverse(parent->transform_.localToWorld()) * world : world;
    glm::vec3 scale, translation, skew;
    glm::vec4 perspective;
    glm::quat rotation;
    if (glm::decompose(local, scale, rotation, translation, skew, perspective)) {
      transform_.SetLocalPosition(translation);
      transform_.SetLocalRotation(rotation);
      transform_.SetLocalScale(scale);
    }
  }
  // Moving between two active parents leaves the flag equal, so no hooks run.
  UpdateHierarchyFlag();
}

// ---- activation ----

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateHierarchyFlag();
}

// Compares what the flag ought to be with what it is and does nothing when they agree. A root
// depends on its scene being loaded, another object on its parent. The flags of the subtree are
// set before the first hook runs, so hooks already see the new state on the collected objects.
void Object::UpdateHierarchyFlag() {
  bool should = activeSelf_ && !destroyedNow_ &&
                (parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr && scene_->loaded_);
  if (should == activeInHierarchy_) return;
  App::HierarchyChanged();
  std::vector<Ref<Object>> order;
  if (should) {
    CollectActivation(order);
    RunActivation(order);
  } else {
    Deactivating(order);
    RunDeactivation(order);
  }
}

// Parents enter the list before their children. A child switched off itself cuts off its branch,
// and one already active is left out, so it is not enabled a second time.
void Object::CollectActivation(std::vector<Ref<Object>>& order) {
  activeInHierarchy_ = true;
  order.emplace_back(this);
  for (Object* child : children_)
    if (child->activeSelf_ && !child->activeInHierarchy_ && !child->destroyedNow_)
      child->CollectActivation(order);
}

void Object::Deactivating(std::vector<Ref<Object>>& order) {
  activeInHierarchy_ = false;
  order.emplace_back(this);
  for (Object* child : children_)
    if (child->activeInHierarchy_) child->Deactivating(order);
}

void Object::RunActivation(const std::vector<Ref<Object>>& order) {
  for (const Ref<Object>& ref : order) {
    Object* o = ref.get();
    if (!o) continue;
    // Components are looked up by index: a callback may add more, which then wake here too.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      // A hook may have switched the object off again, so the flag is read before each component
      // and once more after Awake.
      if (!o->activeInHierarchy_) break;
      Component* c = o->components_[i];
      if (c->destroying_) continue;
      if (!c->awoken_) {
        // Set before the call, so a nested activation from inside Awake does not wake the
        // component twice.
        c->awoken_ = true;
        Ref<Component> alive(c);
        detail::Guarded(c, "Awake", [c] { c->Awake(); });
        // Awake may have deleted its own component; c must not be touched then.
        if (!alive) continue;
      }
      if (!o->activeInHierarchy_) break;
      if (c->enabled_ && !c->destroying_) c->DoEnable();
    }
  }
}

void Object::RunDeactivation(const std::vector<Ref<Object>>& order) {
  App& app = App::Current();
  for (const Ref<Object>& ref : order) {
    Object* o = ref.get();
    // A hook of an earlier object may have freed this one or switched it on again; in both cases
    // there is nothing left to disable.
    if (!o || o->activeInHierarchy_) continue;
    app.scheduler().StopObject(o->Id());
    for (size_t i = 0; i < o->components_.size(); ++i) {
      if (o->activeInHierarchy_) break;
      Component* c = o->components_[i];
      if (c->enabledState_) c->DoDisable();
    }
  }
}

// ---- components ----

Component* Object::Attach(Component* c, const TypeInfo& type) {
  App::HierarchyChanged();
  c->object_ = this;
  c->type_ = &type;
  components_.push_back(c);
  // On an inactive object the component is only stored; RunActivation wakes it once the object
  // becomes active.
  if (activeInHierarchy_) {
    Ref<Component> alive(c);
    c->awoken_ = true;
    detail::Guarded(c, "Awake", [c] { c->Awake(); });
    if (alive && activeInHierarchy_ && c->enabled_ && !c->destroying_) c->DoEnable();
  }
  return c;
}

Component* Object::AddComponent(const TypeInfo& type) {
  if (!type.create || type.kind != TypeKind::Component) {
    log::Error("{}: {} cannot be added (it is not a component that can be made)", Path(), type.name);
    return nullptr;
  }
  // The created pointer is read as a Thing first and then stepped down to Component, which the
  // kind check above makes valid.
  auto* c = static_cast<Component*>(static_cast<Thing*>(type.create()));
  return Attach(c, type);
}

void Object::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // destroyed_ records the request and prevents a second queueing, while destroying_ marks the
  // teardown itself. A queued component can therefore still go through DestroyImmediate.
  c->destroyed_ = true;
  App::HierarchyChanged();
  App::Current().QueueDestroy(c);
}

void Object::DestroyImmediate(Component* c) {
  if (!c || c->destroying_) return;
  c->destroyed_ = true;
  // Raised before the hooks, so a nested call from OnDestroy returns at once and GetComponent
  // passes the component over.
  c->destroying_ = true;
  App::HierarchyChanged();
  if (c->enabledState_) c->DoDisable();
  App::Current().scheduler().StopOwner(c->Id());
  if (c->awoken_) detail::Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
  std::erase(c->object_->components_, c);
  delete c;
}

// ---- destruction ----

void Object::Destroy(Object* o) {
  if (!o || o->destroyed_) return;
  App::HierarchyChanged();
  // The whole subtree is marked but only its top is queued, so a later Destroy on a descendant
  // returns early.
  o->ForEachInTree([](Object& d) { d.destroyed_ = true; });
  App::Current().QueueDestroy(o);
}

void Object::DestroyImmediate(Object* o) {
  if (!o || o->destroyedNow_) return;
  o->ForEachInTree([](Object& d) { d.destroyed_ = true; });
  o->DestroyNow();
}

// The order matters: the flags go up first so that hooks cannot reactivate the object, then come
// disabling, OnDestroy for components that woke, the children, unlinking, and last the frees. The
// object deletes itself, so no member may be used after this returns.
void Object::DestroyNow() {
  App::HierarchyChanged();
  destroyedNow_ = true;
  destroyed_ = true;
  if (activeInHierarchy_) {
    std::vector<Ref<Object>> order;
    Deactivating(order);
    RunDeactivation(order);
  }
  App& app = App::Current();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->destroying_) continue;
    c->destroying_ = true;
    app.scheduler().StopOwner(c->Id());
    if (c->awoken_) detail::Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
  }
  // Children are unhooked before they go, so that none searches this list for itself.
  while (!children_.empty()) {
    Object* child = children_.back();
    children_.pop_back();
    child->parent_ = nullptr;
    child->scene_ = nullptr;
    if (!child->destroyedNow_) child->DestroyNow();  // else: torn down further up the stack
  }
  DetachFromParent();
  scene_ = nullptr;
  for (Component* c : components_) delete c;
  components_.clear();
  delete this;
}

// ---- copying ----

namespace {
// Original to copy, as a sorted flat list: a hash map's node per entry cost more than the copying.
class CopyMap final : public RefRemap {
 public:
  void Add(ThingId from, ThingId to) { pairs.emplace_back(from, to); }
  void Seal() {
    std::sort(pairs.begin(), pairs.end(), [](auto& a, auto& b) { return Key(a.first) < Key(b.first); });
  }
  ThingId Map(ThingId id) const override {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), Key(id),
                               [](const auto& p, uint64_t k) { return Key(p.first) < k; });
    // An id outside the copied tree maps to itself, so references to other objects keep their
    // target.
    return it != pairs.end() && it->first == id ? it->second : id;
  }
  std::vector<std::pair<ThingId, ThingId>> pairs;

 private:
  // Puts the index above the generation in one sortable number: index 3, generation 2 gives 3 *
  // 2^32 + 2 = 12884901890.
  static uint64_t Key(ThingId id) { return (uint64_t(id.index) << 32) | id.generation; }
};
}  // namespace

struct Object::CopyState {
  CopyMap map;
  std::vector<Component*> withRefs;
};

// Builds the copy without a scene, hooks or activation, and records each original id with its new
// one. Components come out not yet awoken, whatever the state of their originals.
Object* Object::CloneTree(const Object& src, CopyState& state) {
  auto* o = new Object(src.name_);
  state.map.Add(src.Id(), o->Id());
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->transform_.SetLocalPosition(src.transform_.localPosition());
  o->transform_.SetLocalRotation(src.transform_.localRotation());
  o->transform_.SetLocalScale(src.transform_.localScale());
  o->components_.reserve(src.components_.size());
  for (Component* c : src.components_) {
    if (c->destroying_) continue;
    const TypeInfo& type = c->Type();
    if (!type.create) {
      log::Error("{}: a {} cannot be copied (its type is not registered)", c->Path(), type.name);
      continue;
    }
    auto* nc = static_cast<Component*>(static_cast<Thing*>(type.create()));
    type.CopyFields(static_cast<const Thing*>(c), static_cast<Thing*>(nc));
    state.map.Add(c->Id(), nc->Id());
    nc->object_ = o;
    nc->type_ = &type;
    nc->enabled_ = c->enabled_;
    o->components_.push_back(nc);
    if (type.HasRefs()) state.withRefs.push_back(nc);
  }
  o->children_.reserve(src.children_.size());
  for (Object* child : src.children_) {
    if (child->destroyedNow_) continue;
    Object* cc = CloneTree(*child, state);
    // Linked directly; Copy attaches only the top, and AttachTo passes the scene down from there.
    cc->parent_ = o;
    o->children_.push_back(cc);
  }
  return o;
}

Object* Object::Copy(const Object& original, Object* parent) {
  CopyState state;
  size_t things = 0;
  // Counts objects and components for the reserve: an object with 3 components and a child with 1
  // need (1 + 3) + (1 + 1) = 6 pairs.
  const_cast<Object&>(original).ForEachInTree([&](Object& o) { things += 1 + o.components_.size(); });
  state.map.pairs.reserve(things);
  Object* copy = CloneTree(original, state);
  copy->name_ = original.name_ + " (copy)";
  // Map searches by bisection, so the pairs must be sorted first. Remapping waits for the full
  // clone because a field may refer to something cloned later.
  state.map.Seal();
  for (Component* c : state.withRefs) {
    c->Type().ForEachField(static_cast<Thing*>(c), [&](const FieldInfo& f, void* self) {
      if (f.remap) f.remap(self, state.map);
    });
  }
  if (parent) {
    copy->AttachTo(parent, parent->scene_);
  } else {
    copy->AttachTo(nullptr, App::Current().ActiveScene());
  }
  // Comes last, so that Awake finds references already redirected and the parent in place.
  copy->UpdateHierarchyFlag();
  return copy;
}

// ---- messages ----

int Object::SendMessageValues(std::string_view operation, std::span<std::any> args) {
  // A snapshot: components added by an operation are not called, and those freed meanwhile test
  // null.
  std::vector<Ref<Component>> targets(components_.begin(), components_.end());
  int called = 0;
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c || c->destroying_) continue;
    for (const OperationInfo* op : c->Type().FindOperations(operation)) {
      if (op->params.size() != args.size()) continue;
      bool match = true;
      // Types must be identical: an int argument does not fit a float parameter. The first
      // overload that fits is the only one called on this component.
      for (size_t i = 0; i < args.size(); ++i) match = match && args[i].type() == op->params[i].type;
      if (!match) continue;
      try {
        op->invoke(*c, args);
      } catch (const std::exception& e) {
        log::Error("{}: {} failed: {}", c->Path(), operation, e.what());
      }
      // An operation that threw a logged exception still counts as called.
      ++called;
      break;
    }
  }
  return called;
}

int Object::SendMessageValuesUp(std::string_view operation, std::span<std::any> args, int dir) {
  // A positive dir climbs through the ancestors; other values go down through the children, held
  // as Refs because an operation may free them.
  if (dir > 0) {
    int called = 0;
    for (Object* o = this; o; o = o->parent_) called += o->SendMessageValues(operation, args);
    return called;
  }
  int called = SendMessageValues(operation, args);
  std::vector<Ref<Object>> kids(children_.begin(), children_.end());
  for (auto& k : kids)
    if (Object* o = k.get()) called += o->SendMessageValuesUp(operation, args, -1);
  return called;
}

// The object's own operations, for event lists: "/Door SetActive true".
namespace {
void DescribeObject(TypeBuilder<Object>& type) {
  type.Operation("SetActive", &Object::SetActive);
  type.Operation(
      "Destroy", +[](Object& o) { Object::Destroy(&o); });
}
// Registration is a side effect of initialising this constant.
[[maybe_unused]] const bool kObjectRegistered =
    detail::RegisterType<Object>("Object", TypeKind::Object, &DescribeObject);
}  // namespace

}  // namespace kavel
