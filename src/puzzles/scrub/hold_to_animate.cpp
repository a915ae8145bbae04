#include "puzzles/scrub/hold_to_animate.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

float HoldToAnimate::Step() const {
  // A hold of no duration is over in its first frame, rather than moving by a division by zero.
  return holdDuration > 0 ? clock::DeltaTime() / holdDuration : INFINITY;
}

void HoldToAnimate::Show() {
  if (Animator* a = animator.get()) a->Play(animationClipName, -1, time);
}

void HoldToAnimate::UpdateHold() {
  // The progress stays within 0..1 even while a finger holds on after the end.
  time = std::min(time + Step(), 1.f);
  if (time >= 1 && !isComplete) {
    isComplete = true;
    log::Info("{} held to its end", Name());
    onComplete();
  }
  Show();
}

void HoldToAnimate::Update() {
  if (isHolding || isComplete || !(time > 0)) return;
  time = std::max(time - Step(), 0.f);
  Show();
}

KAVEL_COMPONENT(HoldToAnimate) {
  FIELD(holdDuration);
  FIELD(animator);
  FIELD(animationClipName);
  FIELD(onComplete);
  FIELD(time);
  FIELD(isHolding);
  FIELD(isComplete);
  OPERATION(StartHold);
  OPERATION(UpdateHold);
  OPERATION(ReleaseHold);
}

}  // namespace kavel
