/*
 * Switches a character's shadow sprite on and off and, for the bird, sizes and tints it from the
 * active pose's hop. LateUpdate turns that pose's local height into a fraction with HopFraction
 * and applies it to scale and colour alike.
 */
#include "core/actors/ground_shadow.h"

#include <algorithm>

namespace kavel {

namespace {
/// The local heights of a pose resting and at the top of its hop, by the pose object's name.
struct HopRange {
  float low, high;
};
HopRange RangeOf(std::string_view poseName) {
  if (poseName == "Robin Side") return {0.f, 0.15f};
  if (poseName == "Robin 3Q Front") return {-0.197f, -0.047f};
  // Every other pose name gets this range, so a pose with a different rest height needs its own
  // line above.
  return {-0.2f, -0.05f};
}
}  // namespace

void ActorGroundShadow::EnableShadow() {
  if (SpriteRenderer* r = shadowSpriteRenderer.get()) r->SetEnabled(true);
}

void ActorGroundShadow::DisableShadow() {
  if (SpriteRenderer* r = shadowSpriteRenderer.get()) r->SetEnabled(false);
}

float BirdGroundShadow::HopFraction(std::string_view poseName, float y) {
  HopRange r = RangeOf(poseName);
  // "Robin 3Q Front" at y = -0.122 gives (-0.122 + 0.197) / 0.15 = 0.5.
  return std::clamp((y - r.low) / (r.high - r.low), 0.f, 1.f);
}

void BirdGroundShadow::LateUpdate() {
  SpriteRenderer* shadow = shadowSpriteRenderer.get();
  if (!shadow) return;
  // Stays 0 when the bird is not walking or no pose is active, which gives the full shadow.
  float h = 0;
  Animator* animator = myAnimator.get();
  if (animator && animator->GetBool("IsWalking")) {
    for (const Ref<Object>& pose : birdTransforms)
      if (const Object* p = pose.get(); p && p->ActiveSelf())
        h = HopFraction(p->Name(), p->transform().localPosition().y);
  }
  h = std::clamp(h, 0.f, 1.f);
  // Computed from mInitScale, not the current scale, so the shrinking does not build up over
  // frames: h = 0.5 gives a factor of 0.81.
  shadow->transform().SetLocalScale((1 - kShrinkAtTop * h) * mInitScale);
  shadow->color = fullShadow + (lightShadow - fullShadow) * h;
}

KAVEL_COMPONENT(ActorGroundShadow) {
  FIELD(shadowSpriteRenderer);
  FIELD(myAnimator);
  OPERATION(EnableShadow);
  OPERATION(DisableShadow);
}

KAVEL_COMPONENT(BirdGroundShadow) {
  BASE(ActorGroundShadow);
  FIELD(birdTransforms);
  FIELD(mInitScale);
  FIELD(fullShadow);
  FIELD(lightShadow);
}

}  // namespace kavel
