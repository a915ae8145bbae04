#pragma once
// A note whose look an animator plays: its warm-up (trigger "WarmUp") already lights it, so it can be
// tapped from then on; the light-up (trigger "LightUp") only plays, and its clip ends with an event that
// calls LightUpComplete, which puts the note out.
//
//   AnimatorRhythmNote: {animator: .}
//   Animator:
//     controller:
//       parameters: [{name: WarmUp, type: Trigger}, {name: LightUp, type: Trigger}]
//       clips: [..., {name: Ring, length: 1.2, events: [{time: 1.2, operation: LightUpComplete}]}]
#include "engine/animation/animator.h"
#include "minigames/rhythm/generic_rhythm_note.h"

namespace kavel {

class AnimatorRhythmNote : public GenericRhythmNote {
 public:
  static constexpr const char* kWarmUpTrigger = "WarmUp";
  static constexpr const char* kLightUpTrigger = "LightUp";

  Ref<Animator> animator;  ///< the note's animator

  void PreLightUp(float percentage, float duration) override;
  void LightUp() override;
  /// Called by the animation event at the end of the light-up: puts the note out.
  void LightUpComplete();
};

}  // namespace kavel
