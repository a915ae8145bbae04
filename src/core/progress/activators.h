#pragma once
// Activators switch scene content on when something arrives and off again when it leaves, gated by flags:
//
//   ObjectActivator   a walker tagged `activatorTag` enters its trigger area, or a walker enters the walk
//                     spline on its object
//   CameraActivator   its sprite becomes visible to a camera (off again when no camera sees it)
//
// Entering activates `objects`, enables `components`, invokes the events, marks the activator fired and
// sets `setFlag`. It is refused when `oneShot` is set and it has fired, or when the flags disagree
// (StatusMonitor::FlagsSatisfied of `ifFlag` and `ifNotFlag`). Exiting tests neither: it runs at every
// matching exit, deactivating `objects` and disabling `components` when `deactivateOnExit` is set, then
// invoking `onExit`.
#include <string>
#include <vector>

#include "engine/physics/contacts.h"
#include "engine/render/visibility.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"

namespace kavel {

/// A component named in stage data as "Path:Type" (for instance "Door:SpriteRenderer"; ":Narration" is one
/// on the object being loaded); a path alone takes the object's first component.
struct ComponentRef {
  Ref<Component> component;
};

template <>
struct FieldTraits<ComponentRef> {
  static std::string Name() { return "ComponentRef"; }
  static void Load(const Node& n, ComponentRef& v, LoadContext& ctx);
  static constexpr bool kHasRefs = true;
  static void Remap(ComponentRef& v, const RefRemap& m) {
    v.component = Ref<Component>::FromId(m.Map(v.component.Id()));
  }
  static bool IsSet(const ComponentRef& v) { return static_cast<bool>(v.component); }
};

/// What both activators share: their targets, their gates and the enter and exit steps.
class Activator : public Component {
 public:
  bool deactivateOnExit = false;  ///< exiting deactivates `objects` and disables `components`
  EventList<> onEnter;
  EventList<> onExit;
  bool oneShot = false;              ///< enters only once in the component's life
  bool dontDestroyOnLoad = false;    ///< `objects` move to the scene root on entering and outlive the stage
  std::vector<Ref<Object>> objects;  ///< activated on entering
  std::vector<ComponentRef> components;  ///< enabled on entering
  std::string ifFlag;                    ///< empty: not tested
  std::string ifNotFlag;                 ///< empty: not tested
  std::string setFlag;                   ///< written true on entering; empty: none

  /// Run time: it has entered. Lives with the component; a new copy starts with it cleared.
  bool hasFired = false;

 protected:
  Activator() = default;
  /// The one-shot and flag gates.
  bool MayEnter() const;
  /// Activates `objects` and enables `components`.
  void SwitchOn();
  /// Marks it fired and sets `setFlag`.
  void Fired();
  /// The whole exit.
  void Exit();
};

/// Enters when a tagged walker enters its trigger area, or when a walker enters the walk spline on its
/// object (the walk sends "OnActorEnteredSpline" and "OnActorExitedSpline" to the spline's object).
class ObjectActivator : public Activator, public ContactListener2D {
 public:
  std::string activatorTag;                  ///< the walker's tag; empty: any walker
  EventList<Ref<Object>> onEnterWithObject;  ///< after `onEnter`, with the walker

  void OnActorEnteredSpline(Ref<Object> walker);
  void OnActorExitedSpline(Ref<Object> walker);

 private:
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  bool TagMatches(const Object* walker) const;
  void Enter(Ref<Object> walker);
};

/// Enters when its object's renderer becomes visible to a camera (at once when it is enabled while its
/// sprite is already on screen) and exits when no camera sees it any more. A disabled one does neither.
class CameraActivator : public Activator, public VisibilityListener {
 private:
  void OnEnable() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;
};

}  // namespace kavel
