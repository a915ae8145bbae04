/*
 * Judges a finger's path against limits of time, rise and width, and fires onCut at most once per
 * touch down. isValid carries the slash from one call to the next: a cut, a broken limit or a lift
 * clears it, and later moves do nothing until a new start.
 */
#include "puzzles/swipe/swish_to_cut.h"

#include <cmath>
#include <string>

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {
std::string Text(glm::vec3 p) { return fmt::format("({}, {}, {})", p.x, p.y, p.z); }
}  // namespace

void SwishToCut::OnTouchDown(const Finger& finger) {
  OnTouchDown(finger.GetLastWorldPosition(0));
  // Set after the call, because the overload for a point resets finger_ to -1.
  finger_ = finger.index;
}

void SwishToCut::OnTouchDown(glm::vec3 start) {
  finger_ = -1;
  start.z = 0;
  log::Info("Swish to cut started {}", Text(start));
  startPoint = start;
  isValid = true;
  firstMovedAt = 0;
}

void SwishToCut::OnTouchMoved(glm::vec3 point) {
  if (!isValid) return;
  point.z = 0;
  const glm::vec3 d = point - startPoint;
  const float now = static_cast<float>(clock::Time());
  // The clock starts at the first real movement, so resting the finger beforehand costs no time.
  if (firstMovedAt != 0) {
    if (now - firstMovedAt > kMaxSlashSeconds) {
      log::Info("Aborting swish to cut! Too slow");
      isValid = false;
      return;
    }
  } else if (glm::dot(d, d) > kFirstMoveSquared) {
    // The limit is squared, so movement counts from about 0.032 units.
    log::Info("Swish to cut started timing {}", Text(point));
    firstMovedAt = now;
  }
  // Tested before the width: a move that reaches (2.5, 1) from the start is given up, not cut.
  if (std::abs(d.y) > kMaxRise) {
    log::Info("Aborting swish to cut! Too far away vertically");
    isValid = false;
  } else if (std::abs(d.x) > kCutDistance) {
    log::Info("Swish to Cut!");
    // Cleared before the event, so a slash that onCut's listeners start stays valid.
    isValid = false;
    onCut();
  }
}

void SwishToCut::OnTouchMoved(const Finger& finger) {
  if (Heard(finger)) OnTouchMoved(finger.GetLastWorldPosition(0));
}

void SwishToCut::OnTouchUp(const Finger& finger) {
  if (Heard(finger)) OnTouchUp();
}

void SwishToCut::OnTouchUp() {
  if (!isValid) return;
  log::Info("Aborting swish to cut! Finger up");
  isValid = false;
}

KAVEL_COMPONENT(SwishToCut) {
  FIELD(onCut);
  FIELD(startPoint);
  FIELD(isValid);
  FIELD(firstMovedAt);
  OPERATION_AS(OnTouchDown, void(const Finger&));
  OPERATION_AS(OnTouchDown, void(glm::vec3));
  OPERATION_AS(OnTouchMoved, void(glm::vec3));
  OPERATION_AS(OnTouchMoved, void(const Finger&));
  OPERATION_AS(OnTouchUp, void());
  OPERATION_AS(OnTouchUp, void(const Finger&));
}

}  // namespace kavel
