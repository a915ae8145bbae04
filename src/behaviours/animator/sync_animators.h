#pragma once
// One animation's progress copied onto another's: a target that plays a state at the source's normalised
// time, optionally never going back.
#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/component.h"

namespace kavel {

/// Every frame, plays animationName on targetAnimator (all layers) at the normalised time of the current
/// state of the animator on its own object (layer 0). With stayAtHighWatermark the target never moves
/// back when the source rewinds.
class SyncAnimators : public Component {
 public:
  Ref<Animator> sourceAnimator;  ///< taken from its own object on every enabling
  Ref<Animator> targetAnimator;
  std::string animationName;  ///< the state the target plays
  bool stayAtHighWatermark = false;
  float highWatermark = 0;  ///< the furthest normalised time seen since enabling (1 = one play)

 protected:
  void OnEnable() override;
  void LateUpdate() override;
};

}  // namespace kavel
