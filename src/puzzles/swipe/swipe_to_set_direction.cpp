/*
 * Splits one finger gesture into direction steps while it moves and possibly a tap when it lifts.
 * A touch down opens the gesture and sets its starting point and time; moves and lifts without an
 * open gesture are ignored.
 */
#include "puzzles/swipe/swipe_to_set_direction.h"

#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

void SwipeToSetDirection::OnFinger(const Finger& finger) {
  if (finger.up) {
    OnTouchUp(finger.screenPosition, finger.GetWorldPosition(0));
  } else if (finger.down) {
    OnTouchDown(finger.screenPosition);
  } else {
    OnTouchUpdate(finger.screenPosition);
  }
}

void SwipeToSetDirection::OnTouchDown(glm::vec2 start) {
  // Two starts are kept: startPoint moves on with each step, while originalStartPoint stays put
  // for the tap test.
  startPoint = originalStartPoint = start;
  startTime = static_cast<float>(clock::Time());
  isValid = true;
}

void SwipeToSetDirection::OnTouchUpdate(glm::vec2 point) {
  if (!isValid) return;
  glm::vec2 d = point - startPoint;
  if (glm::length(d) < minMagnitude) return;
  // The larger axis wins and a tie goes sideways: a movement of (30, 30) fires onRight.
  if (std::abs(d.x) >= std::abs(d.y)) {
    if (d.x > 0) {
      log::Info("SwipeToSetDirection turn right");
      onRight();
    } else {
      log::Info("SwipeToSetDirection turn left");
      onLeft();
    }
  } else if (d.y > 0) {
    log::Info("SwipeToSetDirection turn up");
    onUp();
  } else {
    log::Info("SwipeToSetDirection turn down");
    onDown();
  }
  // At most one step fires per call: with minMagnitude 10, a jump of 25 pixels gives one step, and
  // the next is measured from 25, not from 10.
  startPoint = point;
}

void SwipeToSetDirection::OnTouchUp(glm::vec2 end, glm::vec3 worldPoint) {
  if (!isValid) return;
  isValid = false;
  const int frame = static_cast<int>(clock::FrameCount());
  const bool near = glm::length(end - originalStartPoint) < minMagnitude;
  const bool quick = static_cast<float>(clock::Time()) - startTime < kTapSeconds;
  // The frame check allows one tap per frame, and the frame is noted before the event runs.
  if (near && quick && !onTapWorld.Empty() && lastTapFrame != frame) {
    lastTapFrame = frame;
    onTapWorld(worldPoint);
  }
}

KAVEL_COMPONENT(SwipeToSetDirection) {
  FIELD(onUp);
  FIELD(onDown);
  FIELD(onLeft);
  FIELD(onRight);
  FIELD(onTapWorld);
  FIELD(minMagnitude);
  FIELD(startPoint);
  FIELD(originalStartPoint);
  FIELD(startTime);
  FIELD(isValid);
  FIELD(lastTapFrame);
  OPERATION(OnFinger);
  OPERATION(OnTouchDown);
  OPERATION(OnTouchUpdate);
  OPERATION(OnTouchUp);
}

}  // namespace kavel
