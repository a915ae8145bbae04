#pragma once
// Fading a canvas group, as the planting book's panels and cards do.
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

namespace kavel::planting {

/// Tweens the group's alpha to `to` over `seconds` of game time; the tween ends quietly with the group.
inline Tween FadeGroup(ui::CanvasGroup* group, float to, float seconds) {
  Ref<ui::CanvasGroup> ref(group);
  return tween::To(
      group, [ref] { return ref ? ref->alpha : 0.f; },
      [ref](float a) {
        if (ref) ref->alpha = a;
      },
      to, seconds);
}

}  // namespace kavel::planting
