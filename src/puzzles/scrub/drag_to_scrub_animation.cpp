#include "puzzles/scrub/drag_to_scrub_animation.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/touch/screen.h"
#include "engine/touch/select_by_finger.h"

namespace kavel {

void DragToScrubAnimation::Start() {
  Animator* a = animator.get();
  if (!a) return;
  hasStarted = false;
  a->speed = 0;
}

void DragToScrubAnimation::OnDisable() {
  isCompleted = false;
  dist = 0;
}

void DragToScrubAnimation::Measure() {
  const glm::vec3 here = transform().position();
  glm::vec2 screen = targetScreenPoint * glm::vec2(platform::ScreenSize());
  targetPoint = screen::ToWorld(screen, here.z);
  targetPoint.z = here.z;
  const glm::vec3 control = controlObject->transform().position();

  // On each axis the dragged object has arrived once it stands at the target or beyond it, seen from here.
  glm::vec3 clamped = targetPoint;
  int arrived = 0;
  for (int axis = 0; axis < 2; ++axis) {
    const float o = here[axis], t = targetPoint[axis], c = control[axis];
    const bool passed = (o >= t && c <= t) || (o <= t && c >= t);
    clamped[axis] = passed ? t : c;
    if (passed) ++arrived;
  }
  const float way = glm::length(targetPoint - here);
  // A target that stands on this object leaves nothing to drag: the way is already covered.
  dist = way > 0 ? std::min(glm::length(clamped - here) / way, 1.f) : 1.f;
  if (arrived == 2 && dist < 1) log::Error("Coding error: was assuming drag would be complete!");
  if (dist >= 1 && !isCompleted) {
    isCompleted = true;
    log::Info("{} dragged to its end", Name());
    onComplete();
  }
}

void DragToScrubAnimation::Update() {
  Animator* a = animator.get();
  if (!controlObject || !a) return;
  const Selectable* required = requiredSelectable.get();
  if (!required || required->IsSelected() || isCompleted) {
    Measure();
  } else {
    dist -= clock::DeltaTime();
    if (dist < 0) {
      dist = 0;
      a->Play(animationClipName, -1, 0);
      return;
    }
  }
  if (dist > 0 && !hasStarted) {
    hasStarted = true;
    onStart();
  }
  // The completion may have destroyed what the drag plays.
  if (Animator* still = animator.get()) still->Play(animationClipName, -1, dist);
}

KAVEL_COMPONENT(DragToScrubAnimation) {
  FIELD(animator);
  FIELD(animationClipName);
  FIELD(requiredSelectable);
  FIELD(controlObject);
  FIELD(targetScreenPoint);
  FIELD(onStart);
  FIELD(onComplete);
  FIELD(targetPoint);
  FIELD(dist);
  FIELD(hasStarted);
  FIELD(isCompleted);
}

}  // namespace kavel
