#include "puzzles/scrub/time_spinner.h"

#include <algorithm>
#include <cmath>

#include "core/actors/avatar_input_controller.h"
#include "engine/animation/animator.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
constexpr float kDegreesPerTurn = 360;
/// The most a twist may count for each second since the one before: one turn a second.
constexpr float kMaxDegreesPerSecond = 360;
/// Seconds a constant-speed dial keeps running after the last clockwise turn.
constexpr float kSwitchOffSeconds = 1.2f;
}  // namespace

// ---- the dial ----

void TimeSpinner::OnEnable() {
  AvatarInputController::IncrementPreventCounter();
  isPreventingWalking = true;
  isCompleted = false;
  rotationAngle = 0;
  if (Animator* a = animator.get()) a->SetFloat(kSpeedMultiplier, 0);
  SetTime(0);
}

void TimeSpinner::OnDisable() { ReleaseWalking(); }

void TimeSpinner::ReleaseWalking() {
  if (!isPreventingWalking) return;
  isPreventingWalking = false;
  AvatarInputController::DecrementPreventCounter();
}

void TimeSpinner::SetTime(float normalizedTime) {
  if (Animator* a = animator.get()) a->Play(animationClipName, -1, normalizedTime);
}

void TimeSpinner::RotateByAngle(float angle) {
  if (!(angle < 0)) return;  // counter-clockwise (and NaN) turns do not wind the dial
  const float now = static_cast<float>(clock::Time());
  const float allowed = std::max(0.f, now - lastUpdatedAt) * kMaxDegreesPerSecond;
  lastUpdatedAt = now;
  rotationAngle += std::min(-angle, allowed);
  // A dial that asks for no turns at all is done at its first turn (rather than dividing by zero).
  const float needed = static_cast<float>(rotationsRequired) * kDegreesPerTurn;
  const float progress = needed > 0 ? std::min(rotationAngle / needed, 1.f) : 1.f;
  SetTime(progress);
  if (progress >= 1 && !isCompleted) Complete();
}

void TimeSpinner::Complete() {
  isCompleted = true;
  log::Info("{} turned to its end after {} degrees", Name(), rotationAngle);
  onComplete();
  ReleaseWalking();
}

// ---- the constant-speed dial ----

void TimeSpinnerConstantSpeed::RotateByAngle(float angle) {
  if (isCompleted) return;
  if (!(angle < 0)) {
    log::Info("Disabling objects because spinner is >= 0.0f");
    ActivateObjects(false);
    return;
  }
  ActivateObjects(true);
  DisableSoon(kSwitchOffSeconds);
}

void TimeSpinnerConstantSpeed::ActivateObjects(bool active) {
  Animator* a = animator.get();
  isAnimating = active && a;
  for (const Ref<Object>& r : objectsToActivate) {
    Object* o = r.get();
    if (!o || o->ActiveSelf() == active) continue;
    log::Info("Activating obj {}", o->Name());
    o->SetActive(active);
  }
  if (a) a->SetFloat(kSpeedMultiplier, active ? 1.f : 0.f);
}

void TimeSpinnerConstantSpeed::DisableSoon(float seconds) {
  switchOff_.Stop();
  switchOff_ = StartRoutine(SwitchOffAfter(seconds));
}

Routine TimeSpinnerConstantSpeed::SwitchOffAfter(float seconds) {
  co_await Seconds(seconds);
  ActivateObjects(false);
}

void TimeSpinnerConstantSpeed::Update() {
  if (!isAnimating || isCompleted) return;
  Animator* a = animator.get();
  if (!a) return;
  // The state's own time is the timeline here: it is done once it has played to its end on any layer.
  for (int layer = 0; layer < a->LayerCount(); ++layer) {
    if (a->IsInState(animationClipName, layer) && a->NormalizedTime(layer) >= 1) {
      Complete();
      return;
    }
  }
}

KAVEL_COMPONENT(TimeSpinner) {
  FIELD(rotationsRequired);
  FIELD(animator);
  FIELD(animationClipName);
  FIELD(onComplete);
  FIELD(rotationAngle);
  FIELD(lastUpdatedAt);
  FIELD(isCompleted);
  FIELD(isPreventingWalking);
  OPERATION(RotateByAngle);
  OPERATION(SetTime);
}

KAVEL_COMPONENT(TimeSpinnerConstantSpeed) {
  BASE(TimeSpinner);
  FIELD(objectsToActivate);
  FIELD(isAnimating);
  OPERATION(RotateByAngle);
  OPERATION(ActivateObjects);
  OPERATION(DisableSoon);
}

}  // namespace kavel
