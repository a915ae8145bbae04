/*
 * Follows one finger per component and turns its stay or its stroke into events. In both gestures
 * Down claims a finger through gesture::Takes, and finger_ shuts out others until it is reset. A
 * hold is then advanced by Update, first through the delay and then with holding_ set, and End
 * closes either phase. A swipe is judged in Moved, on the finger's own events, and lets its finger
 * go once it is told, too slow or lifted.
 */
#include "engine/touch/hold_swipe.h"

#include <cmath>
#include <limits>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/gesture_finger.h"
#include "engine/touch/touch_input.h"

namespace kavel {

// ---- HoldGesture ----

void HoldGesture::OnEnable() {
  finger_.reset();
  holding_ = false;
  TouchInput::OnFingerDown().AddListener(this, &HoldGesture::Down);
}

void HoldGesture::OnDisable() {
  // Disabling in mid-hold still tells onHoldEnd, through End.
  TouchInput::OnFingerDown().RemoveListeners(this);
  End();
}

void HoldGesture::Down(const Finger& f) {
  if (finger_ || !gesture::Takes(f, object(), requireHit, ignoreStartedOverGui)) return;
  finger_ = f.index;
  waited_ = 0;
  held_ = 0;
  completed_ = false;
}

void HoldGesture::End() {
  finger_.reset();
  // A finger that lifts or strays during the delay ends silently, so onHoldEnd is told only for a
  // hold that had begun.
  if (!holding_) return;
  // Cleared before the event, so a handler that leads back into End does not tell it twice.
  holding_ = false;
  onHoldEnd();
}

void HoldGesture::Update() {
  if (!finger_) return;
  const Finger* f = TouchInput::FindFinger(*finger_);
  if (!f || f->ScreenDistanceFromStart() > gesture::ScreenHeights(slop)) {
    End();
    return;
  }
  float dt = clock::DeltaTime();
  waited_ += dt;
  if (!holding_) {
    if (waited_ < delay) return;
    holding_ = true;
    // With a delay of 0.15, a wait of 0.14 and a frame of 0.02 start the hold at 0.01 seconds.
    held_ = waited_ - delay;  // the part of this frame after the delay ran out
    onHoldStart();
  } else {
    held_ += dt;
  }
  Ref<HoldGesture> alive(this);
  onHold();
  // An onHold handler may have destroyed this component or ended the hold, and then completion
  // must not be told.
  if (!alive || !holding_) return;
  if (holdTime > 0 && !completed_ && held_ >= holdTime) {
    completed_ = true;
    onHoldComplete();
  }
}

KAVEL_COMPONENT(HoldGesture) {
  FIELD(requireHit);
  FIELD(ignoreStartedOverGui);
  FIELD(delay);
  FIELD(slop);
  FIELD(holdTime);
  FIELD(onHoldStart);
  FIELD(onHold);
  FIELD(onHoldEnd);
  FIELD(onHoldComplete);
}

// ---- SwipeGesture ----

void SwipeGesture::OnEnable() {
  finger_.reset();
  TouchInput::OnFingerDown().AddListener(this, &SwipeGesture::Down);
  TouchInput::OnFingerUpdate().AddListener(this, &SwipeGesture::Moved);
  // The lift is judged like any other move, so a stroke that first qualifies in its last frame
  // still counts.
  TouchInput::OnFingerUp().AddListener(this, &SwipeGesture::Moved);
}

void SwipeGesture::OnDisable() {
  TouchInput::OnFingerDown().RemoveListeners(this);
  TouchInput::OnFingerUpdate().RemoveListeners(this);
  TouchInput::OnFingerUp().RemoveListeners(this);
  finger_.reset();
}

void SwipeGesture::Down(const Finger& f) {
  if (finger_ || !gesture::Takes(f, object(), requireHit, ignoreStartedOverGui)) return;
  finger_ = f.index;
}

void SwipeGesture::Moved(const Finger& f) {
  if (!finger_ || *finger_ != f.index) return;
  // A lifted finger is let go whatever the outcome, but the checks below still judge its stroke.
  if (f.up) finger_.reset();
  const float height = gesture::ScreenHeights(1);
  glm::vec2 d = f.screenPosition - f.startScreenPosition;
  float distance = glm::length(d) / height;  // screen heights
  if (f.age > maxTime) {
    finger_.reset();  // too slow: this finger makes no swipe any more
    return;
  }
  if (distance < minDistance) return;
  // A finger's age is whole frames: the first frame after its down has an age of one frame, not 0.
  float speed = f.age > 0 ? distance / f.age : std::numeric_limits<float>::infinity();
  // The finger is kept, as a later spurt can raise the average. With the defaults, 0.1 heights in
  // 0.25 seconds is 0.4 and too slow, while 0.2 in 0.3 seconds is about 0.67 and qualifies.
  if (speed < minSpeed) return;
  // Released before any event is told, so the rest of the same stroke cannot swipe again.
  finger_.reset();
  glm::vec2 dir = d / glm::length(d);
  log::Info("{} swiped {}, {} at {} screen heights a second", Path(), dir.x, dir.y, speed);
  onSwipe(dir);
  if (std::abs(d.x) >= std::abs(d.y)) {
    (d.x > 0 ? onSwipeRight : onSwipeLeft)();
  } else {
    (d.y > 0 ? onSwipeUp : onSwipeDown)();
  }
}

KAVEL_COMPONENT(SwipeGesture) {
  FIELD(requireHit);
  FIELD(ignoreStartedOverGui);
  FIELD(minDistance);
  FIELD(maxTime);
  FIELD(minSpeed);
  FIELD(onSwipe);
  FIELD(onSwipeUp);
  FIELD(onSwipeDown);
  FIELD(onSwipeLeft);
  FIELD(onSwipeRight);
}

}  // namespace kavel
