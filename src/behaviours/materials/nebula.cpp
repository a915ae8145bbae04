/*
 * Seeds and colours the renderer's material on enabling; Spin then starts three tweens of equal
 * duration, for rotation, "_Scale" and "_Seed". The turn needs no sprite renderer, the other two
 * do.
 */
#include "behaviours/materials/nebula.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
constexpr float kMaxSeed = 1000;
constexpr float kZoomedOut = 0.25f;  ///< a "_Scale" below this zooms in on the next Spin, else out
}  // namespace

void Nebula::OnEnable() {
  SpriteRenderer* r = GetComponent<SpriteRenderer>();
  if (!r) return;
  Material* m = r->material();
  m->SetFloat("_Seed", random().Range(0.f, kMaxSeed));
  m->SetColor("_Color", color);
  m->SetColor("_Highlight", highlight);
}

void Nebula::Spin() {
  const float angle = random().Range(-spin, spin);
  tween::RotateLocal(object(), {0, 0, angle}, duration).SetRelative();
  SpriteRenderer* r = GetComponent<SpriteRenderer>();
  if (!r) return;
  // Called for its effect: it gives the renderer its own material, which sharedMaterial then holds
  // for the tweens to keep alive.
  r->material();
  std::shared_ptr<Material> m = r->sharedMaterial;
  // The present value picks the direction: 0.1 goes up to 1, 0.6 goes down to 0.
  const float scale = m->GetFloat("_Scale");
  tween::To(
      r, [m] { return m->GetFloat("_Scale"); }, [m](float v) { m->SetFloat("_Scale", v); },
      scale < kZoomedOut ? 1.f : 0.f, duration);
  // Relative, so a seed of 400 with an offset of 1 ends at 401.
  tween::To(
      r, [m] { return m->GetFloat("_Seed"); }, [m](float v) { m->SetFloat("_Seed", v); }, seedOffset,
      duration)
      .SetRelative();
}

KAVEL_COMPONENT(Nebula) {
  FIELD(spin);
  FIELD(duration);
  FIELD(seedOffset);
  FIELD(color);
  FIELD(highlight);
  OPERATION(Spin);
}

}  // namespace kavel
