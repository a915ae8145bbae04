/*
 * Enabling collects the renderers and notes when the fade-in starts and ends; Update then derives
 * one alpha from the clock and writes it to all of them. FadeOut works differently, giving each
 * sprite its own tween and disabling the component so that Update no longer interferes.
 */
#include "behaviours/fades/sprite_fader.h"

#include <algorithm>

#include "behaviours/fades/renderer_fade.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

void SpriteFader::Gather() {
  spriteRenderers.clear();
  spriteShapeRenderers.clear();
  for (SpriteRenderer* r : object().GetComponentsInChildren<SpriteRenderer>(true))
    spriteRenderers.emplace_back(r);
  for (SpriteShapeRenderer* s : object().GetComponentsInChildren<SpriteShapeRenderer>(true))
    spriteShapeRenderers.emplace_back(s);
  gathered_ = true;
}

void SpriteFader::Apply(float alpha) {
  // Renderers that have gone are passed as null, which SetAlpha skips.
  for (const Ref<SpriteRenderer>& r : spriteRenderers) fade::SetAlpha(r.get(), alpha);
  for (const Ref<SpriteShapeRenderer>& s : spriteShapeRenderers) fade::SetAlpha(s.get(), alpha);
}

void SpriteFader::OnEnable() {
  Gather();
  fadeInSince = clock::Time();
  fadeInUntil = fadeInSince + fadeInDuration;
  // A duration of 0 must not start a fade-in, as Update divides by the length of the span.
  fadingIn_ = fadeInDuration > 0;
  // Writes the first alpha at once, so the sprites do not show at their old alpha until the next
  // Update.
  if (fadingIn_) Update();
}

void SpriteFader::Update() {
  if (!fadingIn_) return;
  const double now = clock::Time();
  if (now < fadeInUntil) {
    // For a 2 s fade-in, 0.5 s after the start gives alpha 0.25.
    Apply(static_cast<float>(std::clamp((now - fadeInSince) / (fadeInUntil - fadeInSince), 0.0, 1.0)));
    return;
  }
  // The frame that passes the end writes the end itself: a long last frame must not leave the sprites
  // stuck part-way, at whatever the frame before reached.
  Apply(1);
  fadingIn_ = false;
}

void SpriteFader::FadeOut(float duration) {
  // Needed when FadeOut comes before the first enabling; otherwise the list from the last enabling
  // is used.
  if (!gathered_) Gather();
  for (const Ref<SpriteRenderer>& ref : spriteRenderers) {
    SpriteRenderer* r = ref.get();
    if (!r) continue;
    // The object is held by handle, since it may be destroyed before its fade ends.
    Ref<Object> holder(&r->object());
    fade::FadeAlpha(r, 0, duration).OnComplete(nullptr, [holder] {
      if (holder) holder->SetActive(false);
    });
  }
  fadingIn_ = false;
  SetEnabled(false);
}

KAVEL_COMPONENT(SpriteFader) {
  FIELD(fadeInDuration);
  FIELD(fadeInSince);
  FIELD(fadeInUntil);
  FIELD(spriteRenderers);
  FIELD(spriteShapeRenderers);
  OPERATION(FadeOut);
}

}  // namespace kavel
