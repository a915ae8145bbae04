/*
 * Turns finger events into world points for listeners that need no Finger. Each handler asks
 * Wanted whether the finger counts, then projects its screen position onto the plane z = worldZ
 * and fires the matching event.
 */
#include "engine/touch/finger_points.h"

#include "engine/touch/touch_input.h"

namespace kavel {

void FingerPoints::OnEnable() {
  TouchInput::OnFingerDown().AddListener(this, &FingerPoints::FingerDown);
  TouchInput::OnFingerUpdate().AddListener(this, &FingerPoints::FingerUpdate);
  TouchInput::OnFingerUp().AddListener(this, &FingerPoints::FingerUp);
  TouchInput::OnFingerTap().AddListener(this, &FingerPoints::FingerTap);
}

void FingerPoints::OnDisable() {
  TouchInput::OnFingerDown().RemoveListeners(this);
  TouchInput::OnFingerUpdate().RemoveListeners(this);
  TouchInput::OnFingerUp().RemoveListeners(this);
  TouchInput::OnFingerTap().RemoveListeners(this);
}

void FingerPoints::FingerDown(const Finger& f) {
  if (Wanted(f)) onDown(f.GetWorldPosition(worldZ));
}
void FingerPoints::FingerUpdate(const Finger& f) {
  // The point comes without a finger index, so with two fingers down the listeners get both
  // fingers' points and cannot tell them apart.
  if (Wanted(f)) onUpdate(f.GetWorldPosition(worldZ));
}
void FingerPoints::FingerUp(const Finger& f) {
  if (Wanted(f)) onUp(f.GetWorldPosition(worldZ));
}
void FingerPoints::FingerTap(const Finger& f) {
  if (Wanted(f)) onTap(f.GetWorldPosition(worldZ));
}

KAVEL_COMPONENT(FingerPoints) {
  FIELD(ignoreStartedOverGui);
  FIELD(worldZ);
  FIELD(onDown);
  FIELD(onUpdate);
  FIELD(onUp);
  FIELD(onTap);
}

}  // namespace kavel
