/*
 * Passes activation changes on to event lists and other objects, and keeps an object's scene
 * membership or local placement. The work hangs on the enabling and disabling hooks, except that
 * ActiveObjectCounter polls each frame until its list is complete and ObjectEnabler waits to be
 * called. The registrations at the end expose the methods that can be called by name as
 * operations.
 */
#include "behaviours/relays/activation_relays.h"

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

void ActiveObjectCounter::Update() {
  if (hasCompleted) return;
  for (const Ref<Object>& r : objects) {
    // An object that is not set or was destroyed is not active: the counter waits, it does not throw.
    Object* o = r.get();
    if (!o || !o->ActiveSelf()) return;
  }
  // Set before the call: a callback that switches this off and on clears the flag through
  // OnEnable, and setting it afterwards would undo that.
  hasCompleted = true;
  onComplete();
}

void DisabledCallback::OnDisable() {
  log::Info("Triggered onDisabled for {}", Name());
  onDisabled();
}

void MirrorActivatedState::ActivateTarget() {
  Object* t = target.get();
  if (!t) return;
  log::Info("Mirror activate {}", t->Name());
  t->SetActive(true);
}

void MirrorActivatedState::DeactivateTarget() {
  Object* t = target.get();
  if (!t) return;
  log::Info("Mirror deactivate {}", t->Name());
  t->SetActive(false);
}

void ObjectEnabler::EnableObject() {
  Object* t = target.get();
  if (!t) {
    log::Warning("ObjectEnabler on {} has no target to enable", object().Path());
    return;
  }
  t->SetActive(true);
}

void DoNotDestroy::OnEnable() { App::Current().MoveToPersistent(&object()); }

// Each enabling replaces the record, so an object moved while this was disabled goes back to the
// later placement, not to the first one.
void TransformTracker::OnEnable() {
  const Transform& t = transform();
  recordedPosition = t.localPosition();
  recordedRotation = t.localRotation();
  recordedScale = t.localScale();
}

// Each restore puts back one part and leaves the other two alone. The record is kept, so a restore
// can be repeated.
void TransformTracker::RestorePosition() { transform().SetLocalPosition(recordedPosition); }
void TransformTracker::RestoreRotation() { transform().SetLocalRotation(recordedRotation); }
void TransformTracker::RestoreScale() { transform().SetLocalScale(recordedScale); }

KAVEL_COMPONENT(ActiveObjectCounter) {
  FIELD(objects);
  FIELD(onComplete);
  FIELD(hasCompleted);
}

KAVEL_COMPONENT(DisabledCallback) { FIELD(onDisabled); }

KAVEL_COMPONENT(MirrorActivatedState) {
  FIELD(target);
  OPERATION(ActivateTarget);
  OPERATION(DeactivateTarget);
}

KAVEL_COMPONENT(ObjectEnabler) {
  FIELD(target).Required();
  OPERATION(EnableObject);
}

KAVEL_COMPONENT(DoNotDestroy) {}

KAVEL_COMPONENT(TransformTracker) {
  FIELD(recordedPosition);
  FIELD(recordedRotation);
  FIELD(recordedScale);
  OPERATION(RestorePosition);
  OPERATION(RestoreRotation);
  OPERATION(RestoreScale);
}

}  // namespace kavel
