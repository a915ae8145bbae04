#pragma once
// Walk animation of puppet walkers and spline-scrubbed scene animations.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

#include "engine/animation/animator.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// A puppet walker: running speed, mirror flip by horizontal motion, scale set by the walk spline, an
/// optional physics tail and a falling flag.
class WalkAnimations : public Component {
 public:
  Ref<Animator> animator;  ///< gets "RunningSpeed" and "Falling"
  Ref<Object> puppet;      ///< the visual body whose local position, scale and rotation this reads and sets
  glm::vec3 flippedScale{-1, 1, 1};       ///< scale multiplier of the mirrored body
  glm::quat flippedRotation{0, 0, 0, 1};  ///< (w, x, y, z): half a turn about z, for the mirrored tail
  float scaleFactor = 1;                  ///< overall size
  Ref<Object> tailAnchor;                 ///< where the tail hangs
  Ref<Rigidbody2D> tailRigidbody;         ///< the tail, moved by physics to the anchor
  float minFlipSpeed = 0.000001f;         ///< local units per frame of horizontal motion to flip
  bool flippedByDefault = false;
  bool rotateToDirection = false;  ///< rotate the puppet along its motion
  glm::vec3 lastPosition{0};       ///< puppet local position at the previous frame
  glm::vec3 velocity{0};           ///< puppet local position change during the last frame
  bool isFlipped = false;
  bool isFalling = false;

  float ScaleFactor() const { return scaleFactor; }
  void SetScaleFactor(float factor);
  void SetFlipped(bool flipped);
  void SetFalling(bool falling);
  void ConfigureWithFlippedFlag(bool flipped);

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
};

/// Scrubs a scene animation forward as a walker progresses along the walk spline that carries this.
class AnimateByWalking : public Component {
 public:
  Ref<Animator> animator;
  std::string animationName;
  float zeroOffset = 0;  ///< spline fraction where the animation starts
  float oneOffset = 1;   ///< spline fraction where it ends
  float maxPercent = 0;  ///< the highest fraction applied so far

  void SetPercent(float percent);

 protected:
  void Start() override { maxPercent = 0; }
};

}  // namespace kavel
