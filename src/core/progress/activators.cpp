/*
 * Switches stage objects and components on and off in answer to trigger, spline and visibility
 * callbacks. An entering callback passes `MayEnter`, then runs `SwitchOn`, the events and `Fired`,
 * in that order; a leaving one goes to the shared `Exit`. Switching and events can run stage
 * content that destroys the activator, so the target lists are copied and a `Ref` to itself is
 * tested between steps. The flags are kept in `StatusMonitor`, so one activator firing can open or
 * close the gate of another.
 */
#include "core/progress/activators.h"

#include "core/progress/status_monitor.h"
#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

void FieldTraits<ComponentRef>::Load(const Node& n, ComponentRef& v, LoadContext& ctx) {
  // Cleared first, so that a null, empty, "~" or refused value leaves no earlier target behind.
  v.component.Reset();
  if (n.IsNull() || (n.IsScalar() && (n.Text().empty() || n.Text() == "~"))) return;
  if (!n.IsScalar()) {
    ctx.Error(n, "expected \"Path:Type\", a path to an object and the type of one of its components");
    return;
  }
  std::string path = n.Text();
  const TypeInfo* type = nullptr;
  // The last colon divides path from type, so the path may hold colons itself.
  // "Door:SpriteRenderer" gives "Door" and the type; ":Narration" gives the path ".".
  if (size_t colon = path.rfind(':'); colon != std::string::npos) {
    std::string name = path.substr(colon + 1);
    path = colon == 0 ? "." : path.substr(0, colon);
    type = FindType(name);
    if (!type || type->kind != TypeKind::Component) {
      std::vector<std::string> names;
      for (const TypeInfo* t : AllTypes())
        if (t->kind == TypeKind::Component) names.push_back(t->name);
      std::string hint = ClosestName(name, names);
      ctx.Error(n, fmt::format("no component type \"{}\"{}", name,
                               hint.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", hint)));
      return;
    }
  }
  // The callback keeps the addresses of `v` and of the context, so both must stay where they are
  // until it has run. The node is copied.
  ComponentRef* target = &v;
  LoadContext* c = &ctx;
  Node at = n;
  ctx.ResolveObject(n, path, [target, c, at, type](Object& o) {
    for (Component* component : o.Components()) {
      // The first component that fits is taken. `IsA` also accepts derived types, so naming a base
      // such as `Activator` can find an `ObjectActivator`.
      if (type && !component->Type().IsA(*type)) continue;
      target->component = component;
      return;
    }
    c->Error(at, fmt::format("object \"{}\" has no {}", o.Name(), type ? type->name : "component"));
  });
}

bool Activator::MayEnter() const {
  if (oneShot && hasFired) return false;
  return StatusMonitor::FlagsSatisfied(ifFlag, ifNotFlag);
}

void Activator::SwitchOn() {
  // Copied: activating runs the objects' components, which may change these lists or destroy this.
  std::vector<Ref<Object>> targets = objects;
  std::vector<ComponentRef> behaviours = components;
  for (const Ref<Object>& ref : targets) {
    Object* o = ref.get();
    if (!o) continue;
    o->SetActive(true);
    // Activating may already have destroyed the object, hence the second test before it is moved.
    if (dontDestroyOnLoad && !o->IsDestroyed()) App::Current().MoveToPersistent(o);
  }
  for (const ComponentRef& ref : behaviours)
    if (Component* c = ref.component.get()) c->SetEnabled(true);
}

// Comes last on entering, so handlers of `onEnter` still see `setFlag` as it was before.
void Activator::Fired() {
  hasFired = true;
  if (!setFlag.empty()) StatusMonitor::Instance().Set(setFlag, true);
}

void Activator::Exit() {
  // Leaves `hasFired` as it is: a one-shot activator stays spent after its exit.
  Ref<Activator> self(this);
  if (deactivateOnExit) {
    std::vector<Ref<Object>> targets = objects;
    std::vector<ComponentRef> behaviours = components;
    for (const Ref<Object>& ref : targets)
      if (Object* o = ref.get()) o->SetActive(false);
    for (const ComponentRef& ref : behaviours)
      if (Component* c = ref.component.get()) c->SetEnabled(false);
  }
  if (self) onExit();
}

bool ObjectActivator::TagMatches(const Object* walker) const {
  // With no tag set even a null walker matches; with a tag set null never does. So an exit whose
  // collider is already gone counts only for an untagged activator.
  return activatorTag.empty() || (walker && walker->CompareTag(activatorTag));
}

void ObjectActivator::Enter(Ref<Object> walker) {
  Ref<ObjectActivator> self(this);
  SwitchOn();
  // If a step destroys the activator, the rest is dropped: after an `onEnter` that does so,
  // `onEnterWithObject` is not invoked and no flag is written.
  if (!self) return;
  onEnter();
  if (!self) return;
  onEnterWithObject(walker);
  if (!self) return;
  Fired();
}

void ObjectActivator::OnTriggerEnter2D(Collider2D& other) {
  log::Warning("Trigger entered on {}", Name());
  if (!TagMatches(&other.object()) || !MayEnter()) {
    log::Warning("- Conditions not met {}", Name());
    return;
  }
  Enter(Ref<Object>(&other.object()));
}

void ObjectActivator::OnTriggerExit2D(Collider2D* other) {
  if (TagMatches(other ? &other->object() : nullptr)) Exit();
}

void ObjectActivator::OnActorEnteredSpline(Ref<Object> walker) {
  if (TagMatches(walker.get()) && MayEnter()) Enter(walker);
}

void ObjectActivator::OnActorExitedSpline(Ref<Object> walker) {
  if (TagMatches(walker.get())) Exit();
}

void CameraActivator::OnEnable() {
  auto* sprite = GetComponent<SpriteRenderer>();
  // A sprite already on screen does not become visible again on enabling, so the entry is made
  // here by hand.
  if (sprite && sprite->isVisible()) OnBecameVisible();
}

void CameraActivator::OnBecameVisible() {
  // Every camera this engine has is a game camera: there are no editor or preview views to leave out.
  // A component on an inactive object counts as disabled: its object going away hides its sprite.
  if (!IsActiveAndEnabled() || !MayEnter()) return;
  log::Info("Camera activator triggered on {}", Name());
  Ref<CameraActivator> self(this);
  SwitchOn();
  if (!self) return;
  onEnter();
  if (!self) return;
  Fired();
}

void CameraActivator::OnBecameInvisible() {
  // Once disabled, the activator ignores its sprite leaving view, and what it had switched on
  // stays on.
  if (!IsActiveAndEnabled()) return;
  log::Info("Camera activator untriggered on {}", Name());
  Exit();
}

KAVEL_COMPONENT(Activator) {
  FIELD(deactivateOnExit);
  FIELD(onEnter);
  FIELD(onExit);
  FIELD(oneShot);
  FIELD(dontDestroyOnLoad);
  FIELD(objects);
  FIELD(components);
  FIELD(ifFlag);
  FIELD(ifNotFlag);
  FIELD(setFlag);
}

KAVEL_COMPONENT(ObjectActivator) {
  BASE(Activator);
  FIELD(activatorTag);
  FIELD(onEnterWithObject);
  OPERATION(OnActorEnteredSpline);
  OPERATION(OnActorExitedSpline);
}

KAVEL_COMPONENT(CameraActivator) { BASE(Activator); }

}  // namespace kavel
