#pragma once
// A sprite carried by a bone. The SpriteRenderer on the skin's object is drawn where a bone of a skeleton
// holds it: it keeps the place it had on the bone when the skin bound, and from then on follows every
// move, turn and scale of the bone (an animator posing the skeleton, a punch on the bone), while the
// object itself, and any collider on it, stays where stage data put it.
//
//   - name: Rib 3
//     SpriteRenderer: {sprite: art/ribs/rib}
//     CapsuleCollider2D: {size: [0.3, 1.2]}
//     SpriteSkin: {rootBone: /Adam/Skeleton/Spine/Rib 3}
//
// The skin binds when it is first enabled, so let it bind with the figure at rest; Rebind binds again to
// the pose of that moment. Code that gives an enabled skin its bone (or another bone) calls Rebind; one
// that forgets finds it bound when it is next drawn, to the pose of that frame. A sprite whose bone is
// gone is drawn at its object again.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class SpriteSkin : public Component {
 public:
  Ref<Object> rootBone;  ///< the bone that carries the sprite

  /// The sprite's place on the bone becomes what it is now.
  void Rebind();
  bool IsBound() const { return bound_; }
  /// What the sprite's corners are placed by: the bone's world matrix times the bind, or the object's own
  /// world matrix when there is no bone to carry it. Binds first when it has a bone but no bind yet.
  glm::mat4 SkinMatrix() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Bind(bool warn) const;

  mutable glm::mat4 bind_{1};  ///< the sprite's object in the bone's space, as it stood when bound
  mutable bool bound_ = false;
  mutable bool warned_ = false;  ///< that the bone cannot be bound to, once
};

}  // namespace kavel
