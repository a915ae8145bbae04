/*
 * Animator triggers drive the look, while the base class holds the lit state; a missing animator
 * costs only the animation.
 */
#include "minigames/rhythm/animator_rhythm_note.h"

#include "engine/scene/log.h"

namespace kavel {

void AnimatorRhythmNote::PreLightUp(float /*percentage*/, float /*duration*/) {
  if (Animator* a = animator.get()) {
    a->SetTrigger(kWarmUpTrigger);
  } else {
    log::Warning("{}: AnimatorRhythmNote has no animator to warm up", Path());
  }
  // Qualified on purpose: a plain LightUp() would reach the override below and fire its trigger
  // instead.
  GenericRhythmNote::LightUp();
}

void AnimatorRhythmNote::LightUp() {
  if (Animator* a = animator.get()) {
    a->SetTrigger(kLightUpTrigger);
  } else {
    log::Warning("{}: AnimatorRhythmNote has no animator to light up", Path());
  }
}

void AnimatorRhythmNote::LightUpComplete() { UnlightUp(); }

KAVEL_COMPONENT(AnimatorRhythmNote) {
  BASE(GenericRhythmNote);
  FIELD(animator);
  OPERATION(LightUpComplete);
}

}  // namespace kavel
