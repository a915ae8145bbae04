/*
 * Ties a rib's tint to whether it can be tapped. PreLightUp and LightUp both hand every sprite to
 * Flash, which tints it and on completion calls BackToWhite for the return. The highlight status
 * set along the way reaches the object's layer through ReflectHighlightStatus.
 */
#include "minigames/ribs/rythm_game_note.h"

#include <algorithm>

#include "engine/physics/layers.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
const Color kWhite{1, 1, 1, 1};
const Color kLit{0, 0, 1, 1};

Tween TintTo(SpriteRenderer& renderer, Color colour, float seconds) {
  Ref<SpriteRenderer> r(&renderer);
  return tween::Colour(
      &renderer, [r] { return r ? r->color : kWhite; },
      [r](Color c) {
        if (r) r->color = c;
      },
      colour, seconds);
}
}  // namespace

void RythmGameNote::OnEnable() { object().SetLayer(layer::kIgnoreRaycast); }

void RythmGameNote::ReflectHighlightStatus(bool value) {
  object().SetLayer(value ? layer::kDefault : layer::kIgnoreRaycast);
}

std::vector<SpriteRenderer*> RythmGameNote::Renderers() const {
  return object().GetComponentsInChildren<SpriteRenderer>();
}

void RythmGameNote::PreLightUp(float percentage, float duration) {
  std::vector<SpriteRenderer*> renderers = Renderers();
  if (renderers.empty()) return;
  const float p = std::clamp(percentage, 0.f, 1.f);
  // Only red is lowered: a percentage of 0.25 gives (0.75, 1, 1), 1 gives full cyan, and 0 stays
  // white.
  for (SpriteRenderer* r : renderers) Flash(*r, Color(1 - p, 1, 1, 1), duration, false);
  // Warmed, it is no longer lit: it goes out without being counted missed.
  SetIsHighlighted(false);
}

void RythmGameNote::LightUp() {
  std::vector<SpriteRenderer*> renderers = Renderers();
  // Without a sprite the rib is not lit at all, since the first sprite's return to white is what
  // calls UnlightUp.
  if (renderers.empty()) return;
  // Only the first sprite carries putOut, so a rib with several sprites goes out once, not once
  // per sprite.
  for (size_t i = 0; i < renderers.size(); ++i) Flash(*renderers[i], kLit, kLightUpSeconds, i == 0);
  GenericRhythmNote::LightUp();
}

void RythmGameNote::Flash(SpriteRenderer& renderer, Color colour, float seconds, bool putOut) {
  // Pausing what runs on the renderer also keeps an earlier light-up from putting the rib out.
  tween::Pause(renderer);
  Ref<SpriteRenderer> r(&renderer);
  TintTo(renderer, colour, seconds).OnComplete(this, [this, r, putOut] { BackToWhite(r, putOut); });
}

void RythmGameNote::BackToWhite(Ref<SpriteRenderer> renderer, bool putOut) {
  SpriteRenderer* r = renderer.get();
  if (!r) return;
  Tween back = TintTo(*r, kWhite, kBackToWhiteSeconds);
  if (putOut) back.OnComplete(this, [this] { UnlightUp(); });
}

KAVEL_COMPONENT(RythmGameNote) { BASE(GenericRhythmNote); }

}  // namespace kavel
