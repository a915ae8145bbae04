/*
 * Measures how far one or two fingers turn from frame to frame, and can turn a target along with
 * them. Down collects finger indices; Update drops the lifted ones, has Read work out the present
 * angle and hands the change since last_ to the virtual Turned. When the number of fingers changes
 * or an angle cannot be read, the next reading only sets a new starting angle, so no jump is told.
 * DragRotateAroundPivot overrides Turned to move its target first and then calls the base, so
 * onTwist listeners find it already turned.
 */
#include "engine/touch/rotate_gestures.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/object.h"
#include "engine/touch/gesture_finger.h"
#include "engine/touch/screen.h"
#include "engine/touch/touch_input.h"

namespace kavel {

// ---- TwistGesture ----

void TwistGesture::OnEnable() {
  fingers_.clear();
  TouchInput::OnFingerDown().AddListener(this, &TwistGesture::Down);
}

void TwistGesture::OnDisable() {
  TouchInput::OnFingerDown().RemoveListeners(this);
  // Disabling in mid-twist still tells onTwistEnd, but nothing is told when no finger was held.
  if (!fingers_.empty()) End();
}

glm::vec3 TwistGesture::PivotPosition() const {
  Object* p = pivot.get();
  return (p ? p->transform() : transform()).position();
}

void TwistGesture::Down(const Finger& f) {
  if (fingers_.size() >= 2) return;
  if (fingers_.empty()) {
    if (!gesture::Takes(f, object(), requireHit, ignoreStartedOverGui)) return;
    fingers_.push_back(f.index);
    // Zero means that last_ holds no usable angle, so the first reading tells no turn.
    readWith_ = 0;
    total_ = 0;
    onTwistStart();
    return;
  }
  // The second finger need not hit the object, but one that started on the interface is still
  // refused when the flag is set.
  if (twoFingers && !(ignoreStartedOverGui && f.startedOverGui)) fingers_.push_back(f.index);
}

void TwistGesture::End() {
  fingers_.clear();
  // total_ is left alone, so Angle() still gives the finished turn in onTwistEnd and until the
  // next twist starts.
  readWith_ = 0;
  onTwistEnd();
}

bool TwistGesture::Read(float& angle) const {
  const Finger* a = TouchInput::FindFinger(fingers_[0]);
  const Finger* b = fingers_.size() > 1 ? TouchInput::FindFinger(fingers_[1]) : nullptr;
  if (a && b && twoFingers) {
    // From the first finger to the second, in the fixed order of fingers_; swapping them would
    // turn the angle by 180 degrees.
    glm::vec2 d = b->screenPosition - a->screenPosition;
    // With two fingers the least radius applies to the distance between them, as the angle is
    // erratic when they nearly touch.
    if (glm::length(d) < gesture::ScreenHeights(minRadius)) return false;
    angle = gesture::AngleOf(d);
    return true;
  }
  const Finger* one = a ? a : b;
  if (!one || !oneFinger) return false;
  // Around the pivot in its own plane: through any camera, the turn on the screen.
  glm::vec3 centre = PivotPosition();
  glm::vec2 d = glm::vec2(one->GetWorldPosition(centre.z) - centre);
  // The least radius in world units at this depth: a finger's reach of the screen's height fraction.
  glm::vec3 up =
      screen::ToWorld(one->screenPosition + glm::vec2(0, gesture::ScreenHeights(minRadius)), centre.z);
  float reach = glm::distance(up, one->GetWorldPosition(centre.z));
  if (glm::length(d) < reach) return false;
  angle = gesture::AngleOf(d);
  return true;
}

void TwistGesture::Update() {
  if (fingers_.empty()) return;
  // When one of two fingers lifts, the other moves to or stays at index 0 and carries the twist on
  // alone.
  std::erase_if(fingers_, [](int i) { return TouchInput::FindFinger(i) == nullptr; });
  if (fingers_.empty()) {
    End();
    return;
  }
  int with = static_cast<int>(fingers_.size());
  float angle = 0;
  if (!Read(angle)) {
    readWith_ = 0;  // read afresh once the fingers can be read again
    return;
  }
  // The angle between two fingers and the angle of one finger about the pivot are unrelated, so
  // their difference must not count as a turn.
  if (readWith_ != with) {
    readWith_ = with;
    last_ = angle;
    return;
  }
  // The short way matters where atan2 wraps: from 175 to -175 is a turn of 10, not -350.
  float d = gesture::DeltaAngle(last_, angle);
  last_ = angle;
  if (d == 0) return;
  total_ += d;
  // Told last, so listeners that ask for Angle() get a total that includes this change.
  Turned(d);
}

void TwistGesture::Turned(float degrees) { onTwist(degrees); }

KAVEL_COMPONENT(TwistGesture) {
  FIELD(pivot);
  FIELD(requireHit);
  FIELD(ignoreStartedOverGui);
  FIELD(oneFinger);
  FIELD(twoFingers);
  FIELD(minRadius);
  FIELD(onTwistStart);
  FIELD(onTwist);
  FIELD(onTwistEnd);
}

// ---- DragRotateAroundPivot ----

void DragRotateAroundPivot::Turned(float degrees) {
  Object* t = target ? target.get() : &object();
  Transform& tr = t->transform();
  glm::vec3 centre = PivotPosition();
  glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
  glm::vec3 at = tr.position();
  // The offset from the pivot is turned and added back: at 90 degrees a target 1 unit to the right
  // ends 1 unit above. A target on the pivot has no offset to turn.
  if (glm::distance(at, centre) > 0) tr.SetPosition(centre + turn * (at - centre));
  // With the turn on the left, it is applied about the world's z axis, however the target itself
  // is tilted.
  tr.SetRotation(turn * tr.rotation());
  TwistGesture::Turned(degrees);
  onRotate(degrees);
}

KAVEL_COMPONENT(DragRotateAroundPivot) {
  BASE(TwistGesture);
  FIELD(target);
  FIELD(onRotate);
}

}  // namespace kavel
