#pragma once
// Ground shadows of characters. ActorGroundShadow only switches its shadow sprite on and off, for animation
// and stage events; BirdGroundShadow also shrinks and pales the shadow as the bird's body hops up.
//
//   BirdGroundShadow:
//     shadowSpriteRenderer: Shadow
//     myAnimator: .
//     birdTransforms: [Figure/Robin Side, Figure/Robin 3Q Front, Figure/Robin Front]
#include <glm/glm.hpp>

#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class ActorGroundShadow : public Component {
 public:
  Ref<SpriteRenderer> shadowSpriteRenderer;  ///< the shadow sprite
  Ref<Animator> myAnimator;                  ///< the character's animator

  /// Switch the shadow sprite's renderer on or off (for animation and stage events).
  virtual void EnableShadow();
  virtual void DisableShadow();
};

/// The bird's height is read from its pose objects, one of which shows at a time: each pose rests at its own
/// local height and a hop lifts it by 0.15. While the bird walks, the active pose's lift (0 resting, 1 at
/// the top of a hop) scales the shadow down to 62 % and blends its colour from fullShadow to lightShadow.
class BirdGroundShadow : public ActorGroundShadow {
 public:
  /// How much of its size the shadow loses at the top of a hop (0..1).
  static constexpr float kShrinkAtTop = 0.38f;

  std::vector<Ref<Object>> birdTransforms;               ///< the pose objects; the last active one decides
  glm::vec3 mInitScale{0.55806f, 0.1325392f, 0.55806f};  ///< the shadow's local scale on the ground
  Color fullShadow{1, 1, 1, 0.3f};                       ///< the shadow's colour on the ground
  Color lightShadow{1, 1, 1, 0.07f};                     ///< at the top of a hop

  /// How high a pose of this name stands at local height `y`: 0 at rest, 1 at the top of a hop, clamped.
  static float HopFraction(std::string_view poseName, float y);

 protected:
  /// Late in the frame, so that the pose read is the one the animator has just written.
  void LateUpdate() override;
};

}  // namespace kavel
