#pragma once
// Runs its sprite's colour once through a gradient, when stage data asks.
#include "engine/data/gradient.h"
#include "engine/scene/component.h"

namespace kavel {

class ColorTweener : public Component {
 public:
  Gradient gradient;

  /// Tweens the colour of the sprite renderer on its object through the gradient over `duration` seconds
  /// of game time, with the default ease. Nothing happens without a sprite renderer.
  void TweenSpriteRenderer(float duration);
};

}  // namespace kavel
