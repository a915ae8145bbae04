/*
 * A progress tween samples the gradient at each step and writes the colour to the sprite.
 */
#include "behaviours/light/color_tweener.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

void ColorTweener::TweenSpriteRenderer(float duration) {
  SpriteRenderer* sprite = GetComponent<SpriteRenderer>();
  if (!sprite) return;
  Ref<SpriteRenderer> target(sprite);
  Ref<ColorTweener> self(this);
  tween::Progress(
      sprite,
      [target, self](float t) {
        // The gradient is read through the component at each step, so edits during the run show;
        // once either one is gone, nothing is written.
        if (target && self) target->color = self->gradient.Evaluate(t);
      },
      duration)
      .SetOwner(this);
}

KAVEL_COMPONENT(ColorTweener) {
  FIELD(gradient);
  OPERATION(TweenSpriteRenderer);
}

}  // namespace kavel
