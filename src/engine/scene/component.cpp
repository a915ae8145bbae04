/*
 * Turns the enabled flag and the object's active state into Awake, OnEnable and OnDisable calls,
 * and keeps the App's update lists in step. SetEnabled records the wish, and DoEnable and
 * DoDisable carry it out, with enabledState_ keeping either from running twice in a row. What
 * these hooks throw is logged and goes no further. Routines are handed to the App's scheduler,
 * with this component as owner.
 */
#include "engine/scene/component.h"

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/scene/routine_scheduler.h"

namespace kavel {

Component::~Component() = default;

const std::string& Component::Name() const { return object_->Name(); }

std::string Component::Path() const {
  return (object_ ? object_->Path() : std::string("(detached)")) + ":" + (type_ ? type_->name : "Component");
}

bool Component::IsActiveAndEnabled() const { return enabledState_ && !destroying_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  App::HierarchyChanged();
  // On an inactive object only the flag changes; no hook runs here.
  if (!object_ || !object_->ActiveInHierarchy() || destroying_) return;
  if (enabled) {
    if (!awoken_) {
      awoken_ = true;
      try {
        Awake();
      } catch (const std::exception& e) {
        log::Error("{}: Awake failed: {}", Path(), e.what());
      }
      // Awake may have disabled or destroyed this component or deactivated its object, so all
      // three are checked again before OnEnable.
      if (!enabled_ || destroying_ || !object_->ActiveInHierarchy()) return;
    }
    DoEnable();
  } else {
    DoDisable();
  }
}

void Component::DoEnable() {
  if (enabledState_) return;
  // Set before OnEnable runs, so that a component that disables itself in there still gets its
  // OnDisable.
  enabledState_ = true;
  App& app = App::Current();
  app.Register(this);
  if (!started_ && !startQueued_) app.QueueStart(this);
  try {
    OnEnable();
  } catch (const std::exception& e) {
    log::Error("{}: OnEnable failed: {}", Path(), e.what());
  }
}

void Component::DoDisable() {
  if (!enabledState_) return;
  enabledState_ = false;
  App::Current().Unregister(this);
  try {
    OnDisable();
  } catch (const std::exception& e) {
    log::Error("{}: OnDisable failed: {}", Path(), e.what());
  }
}

// Reaching a base body sets that hook's bit on the type, which its components share, so one call
// marks them all.
void Component::Update() { type_->defaultHooks |= kHookUpdate; }
void Component::LateUpdate() { type_->defaultHooks |= kHookLateUpdate; }
void Component::FixedUpdate() { type_->defaultHooks |= kHookFixedUpdate; }

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!object_ || !object_->ActiveInHierarchy() || destroying_) {
    log::Warning("{}: a routine cannot start while the object is inactive", Path());
    return {};
  }
  return App::Current().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  App::Current().scheduler().Stop(handle);
  handle = {};
}

void Component::StopAllRoutines() { App::Current().scheduler().StopOwner(Id()); }

}  // namespace kavel
