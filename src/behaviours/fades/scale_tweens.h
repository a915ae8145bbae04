#pragma once
// Grow and shrink tweens of an object's local scale.
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace kavel {

/// Grows its object from nothing to the scale it has, over 3 s, whenever it is enabled.
class ScaleFromZero : public Component {
 public:
  /// Shrinks the object to nothing over 3 / speedMultiplier seconds.
  void ReverseScale(float speedMultiplier);

 protected:
  void OnEnable() override;

 private:
  Tween tween_;
};

/// Tweens or sets a uniform local scale.
class ScaleTweener : public Component {
 public:
  float duration = 2;  ///< seconds of TweenScale

  /// Tweens the scale to (scale, scale, scale) over `duration`; a tween still running stops there.
  void TweenScale(float scale);
  void SetLocalScale(float scale);

 private:
  Tween tween_;
};

}  // namespace kavel
