/*
 * Decides whether a finger belongs to an object, and supplies the distance and angle helpers the
 * gesture components share.
 */
#include "engine/touch/gesture_finger.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/touch/screen.h"

namespace kavel::gesture {

bool IsOver(glm::vec2 screenPoint, const Object& object) {
  for (const screen::Hit& h : screen::PickAll(screenPoint)) {
    Object* o = h.object.get();
    if (o && (o == &object || o->IsChildOf(object))) return true;
    if (h.canvas) return false;  // the interface hides the world under it
  }
  return false;
}

bool Takes(const Finger& finger, const Object& object, bool requireHit, bool ignoreStartedOverGui) {
  // The interface flag plays no part here: IsOver settles it, since a canvas element other than
  // the object ends its search.
  if (requireHit) return IsOver(finger.screenPosition, object);
  return !(ignoreStartedOverGui && finger.startedOverGui);
}

float ScreenHeights(float fraction) {
  // At least 1 pixel high, because SwipeGesture divides by ScreenHeights(1).
  return fraction * static_cast<float>(std::max(1, platform::ScreenSize().y));
}

float AngleOf(glm::vec2 v) { return std::atan2(v.y, v.x) * 57.2957795f; }

float DeltaAngle(float from, float to) {
  // fmod leaves d between -360 and 360, so one correction is enough: 350 to 10 gives -340, then
  // 20.
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

}  // namespace kavel::gesture
