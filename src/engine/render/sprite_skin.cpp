/*
 * Lets a bone carry a sprite by storing the object's matrix relative to the bone and multiplying
 * it by the bone's current matrix at each draw. Enabling the skin registers it with the
 * SpriteRenderer, which then asks it for its matrix; disabling it undoes that.
 */
#include "engine/render/sprite_skin.h"

#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/log.h"

namespace kavel {

namespace {
// Below this the bone has been scaled to nothing and has no inverse to bind with.
constexpr float kSingular = 1e-12f;
}  // namespace

bool SpriteSkin::Bind(bool warn) const {
  Object* bone = rootBone.get();
  if (!bone) {
    bound_ = false;
    if (warn) log::Warning("{}: there is no root bone to carry the sprite", Path());
    return false;
  }
  const glm::mat4& b = bone->transform().localToWorld();
  if (std::abs(glm::determinant(glm::mat3(b))) < kSingular) {
    // Drawing may retry the bind every frame, so its warning appears once; an explicit Rebind
    // warns each time.
    if (warn || !warned_)
      log::Warning("{}: the bone {} is scaled to nothing; the sprite stays unbound", Path(), bone->Name());
    warned_ = true;
    return false;
  }
  // The bone's matrix times this product equals the object's own matrix now, so binding does not
  // move the sprite.
  bind_ = glm::inverse(b) * transform().localToWorld();
  bound_ = true;
  return true;
}

void SpriteSkin::Rebind() { Bind(true); }

glm::mat4 SpriteSkin::SkinMatrix() const {
  Object* bone = rootBone.get();
  if (!bone || (!bound_ && !Bind(false))) return transform().localToWorld();
  return bone->transform().localToWorld() * bind_;
}

void SpriteSkin::OnEnable() {
  if (!bound_) Bind(false);  // stage data requires the bone; code may give it later
  auto* sprite = GetComponent<SpriteRenderer>();
  if (!sprite) {
    log::Warning("{}: there is no SpriteRenderer on {} for the bone to carry", Path(), Name());
    return;
  }
  sprite->skin_ = this;
}

void SpriteSkin::OnDisable() {
  auto* sprite = GetComponent<SpriteRenderer>();
  // The id check leaves the renderer alone when another skin has taken it over.
  if (sprite && sprite->skin_.Id() == Id()) sprite->skin_.Reset();
}

KAVEL_COMPONENT(SpriteSkin) {
  FIELD(rootBone).Required();
  OPERATION(Rebind);
}

}  // namespace kavel
