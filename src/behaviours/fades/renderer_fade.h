#pragma once
// Fading a renderer: the one way every behaviour changes the alpha of a sprite, a sprite shape, a canvas
// image or a text. Anything with a `color` member (straight alpha, 0..1) can be faded; a change of alpha
// keeps its red, green and blue, even while another tween moves them.
#include <functional>

#include "engine/scene/thing.h"
#include "engine/tween/tween.h"

namespace kavel::fade {

template <class T>
float Alpha(const T* target) {
  return target ? target->color.w : 0.f;
}

template <class T>
void SetAlpha(T* target, float alpha) {
  if (target) target->color.w = alpha;
}

/// Tweens the alpha to `alpha` over `seconds` of game time (the default ease). The tween ends quietly,
/// with no completion, if the target goes first.
template <class T>
Tween FadeAlpha(T* target, float alpha, float seconds) {
  Ref<T> ref(target);
  return tween::Fade(
      target, [ref] { return ref ? ref->color : Color(0); },
      [ref](Color c) {
        if (ref) ref->color = c;
      },
      alpha, seconds);
}

}  // namespace kavel::fade
