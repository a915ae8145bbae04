#include "behaviours/animator/sync_animators.h"

#include "engine/scene/object.h"

namespace kavel {

void SyncAnimators::OnEnable() {
  sourceAnimator = object().GetComponent<Animator>();
  highWatermark = 0;
}

// After the animators have stepped: the target then shows, in this very frame, where the source is now,
// instead of a frame behind and one step of its own ahead.
void SyncAnimators::LateUpdate() {
  Animator* source = sourceAnimator.get();
  Animator* target = targetAnimator.get();
  if (!source || !target) return;
  float t = source->NormalizedTime(0);
  if (t > highWatermark) {
    highWatermark = t;
  } else if (t < highWatermark && stayAtHighWatermark) {
    t = highWatermark;
  }
  target->Play(animationName, -1, t);
  target->Sample();
}

KAVEL_COMPONENT(SyncAnimators) {
  FIELD(sourceAnimator);
  FIELD(targetAnimator);
  FIELD(animationName);
  FIELD(stayAtHighWatermark);
  FIELD(highWatermark);
}

}  // namespace kavel
