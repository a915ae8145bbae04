/*
 * Blends from currentSprite to targetSprite by giving the renderer's material a second texture and
 * tweening its blend factor from currentValue to 1. IncrementTargetSprite and SetTargetSprite
 * choose the index; Transition prepares the material and starts the tween. When the tween
 * completes, the target becomes the current sprite and the blend returns to 0, ready for the next
 * call. In the meantime preventNextCycle holds back IncrementTargetSprite, but not
 * SetTargetSprite.
 */
#include "behaviours/materials/cycle_sprites.h"

#include "engine/scene/checked.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {
constexpr const char* kSecondary = "_SecondaryTex";
constexpr const char* kLerp = "_Lerp";
// Scale in x and y, offset in z and w, as SecondaryPlace returns them.
constexpr const char* kSecondaryPlace = "_SecondaryTex_ST";

/// The sprite's rectangle in its texture, as texture coordinates: min corner, size.
glm::vec4 UvRect(const Sprite& s) {
  if (!s.texture || s.texture->width() <= 0 || s.texture->height() <= 0) return {0, 0, 1, 1};
  glm::vec2 size(s.texture->width(), s.texture->height());
  // An empty rectangle counts as the whole texture, which also keeps SecondaryPlace from dividing
  // by a zero size.
  if (s.rect.z <= 0 || s.rect.w <= 0) return {0, 0, 1, 1};
  // A rectangle 64 pixels wide at x 128 in a texture 256 wide gives min 0.5 and size 0.25.
  return {s.rect.x / size.x, s.rect.y / size.y, s.rect.z / size.x, s.rect.w / size.y};
}

/// Takes texture coordinates in the first sprite's rectangle to the same place in the second's, so that
/// sprites packed anywhere in their sheets blend point for point.
glm::vec4 SecondaryPlace(const Sprite* from, const Sprite* to) {
  if (!from || !to) return {1, 1, 0, 0};
  glm::vec4 a = UvRect(*from), b = UvRect(*to);
  glm::vec2 scale(b.z / a.z, b.w / a.w);
  // Along x, going from min 0.5, size 0.25 to min 0, size 0.5 gives scale 2 and offset -1: 0.5
  // maps to 0 and 0.75 to 0.5.
  glm::vec2 offset = glm::vec2(b.x, b.y) - glm::vec2(a.x, a.y) * scale;
  return {scale, offset};
}
}  // namespace

void CycleSprites::Start() { spriteRenderer = GetComponent<SpriteRenderer>(); }

void CycleSprites::IncrementTargetSprite() {
  // The empty check also guards the modulo below against a zero size. A refused call is dropped,
  // not queued.
  if (preventNextCycle || sprites.empty()) return;
  targetSprite = (targetSprite + 1) % static_cast<int>(sprites.size());
  Transition();
}

void CycleSprites::SetTargetSprite(int index) {
  targetSprite = index;
  Transition();
}

void CycleSprites::Transition() {
  if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
  SpriteRenderer* r = spriteRenderer.get();
  if (!r) {
    log::Warning("{}: CycleSprites has no sprite renderer to show its sprites", Path());
    return;
  }
  const std::shared_ptr<Sprite>& from = At(sprites, currentSprite);
  const std::shared_ptr<Sprite>& to = At(sprites, targetSprite);
  r->sprite = from;
  Material* m = r->material();
  m->SetTexture(kSecondary, to ? to->texture : nullptr);
  m->SetVector(kSecondaryPlace, SecondaryPlace(from.get(), to.get()));
  // One tween at a time: a second one would keep writing its own blend over this one's.
  tween_.Kill();
  Ref<CycleSprites> self(this);
  preventNextCycle = true;
  tween_ = tween::To(
               this, [self] { return self ? self->currentValue : 0.f; },
               [self](float v) {
                 if (!self) return;
                 self->currentValue = v;
                 if (SpriteRenderer* sr = self->spriteRenderer.get()) sr->material()->SetFloat(kLerp, v);
               },
               1.f, transitionTime)
               .OnComplete(this, [self] {
                 self->preventNextCycle = false;
                 self->currentSprite = self->targetSprite;
                 self->currentValue = 0;
                 if (SpriteRenderer* sr = self->spriteRenderer.get()) {
                   // Goes together with the blend's return to 0: the secondary placement was
                   // worked out for the old sprite's rectangle and may not fit this one.
                   sr->sprite = At(self->sprites, self->targetSprite);
                   sr->material()->SetFloat(kLerp, 0);
                 }
               });
}

KAVEL_COMPONENT(CycleSprites) {
  FIELD(sprites);
  FIELD(targetSprite);
  FIELD(transitionTime);
  FIELD(spriteRenderer);
  FIELD(currentSprite);
  FIELD(currentValue);
  FIELD(preventNextCycle);
  OPERATION(IncrementTargetSprite);
  OPERATION(SetTargetSprite);
}

}  // namespace kavel
