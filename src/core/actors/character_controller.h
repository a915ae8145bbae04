#pragma once
// Character facing: the motion of a character's object becomes the animator parameters
// "SpeedX", "SpeedY" (one of eight 45-degree sectors, each -1, 0 or 1) and "IsWalking".
#include <glm/glm.hpp>

#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// When the facing update runs.
KAVEL_ENUM(OnUpdateType, EveryFrame, LateInFrame, EveryPhysicsStep)

class CharacterController2D : public Component {
 public:
  Ref<Animator> animator;  ///< with none, every facing operation does nothing
  OnUpdateType onUpdateType = OnUpdateType::LateInFrame;
  bool rotateToDirection = false;  ///< also turn the object so that its up axis points along its motion
  glm::vec3 lastPosition{0};       ///< world position at the previous facing update

  void FaceTowardsTransform(Ref<Object> target);
  void FaceTowardsTransformSoon(Ref<Object> target);
  void TurnTowardsTransform(Ref<Object> target);
  void Disable();
  void SwitchToLateUpdateMode() { onUpdateType = OnUpdateType::LateInFrame; }
  /// The sector of an angle in degrees, as (SpeedX, SpeedY).
  static glm::vec2 AngleToDirection(float degrees);
  /// Brings an angle into 0..360 (exactly 360 stays 360).
  static float LimitAngleWithinRange(float degrees);

 protected:
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void SetFacing(glm::vec2 direction);
  glm::vec2 SectorTowards(const Object& target) const;

 private:
  void FacingUpdate();
  Routine FaceSoon(Ref<Object> target);
  Routine Turn(glm::vec2 target);
  RoutineHandle turn_;
};

/// A head that only faces a target.
class CharacterHeadController : public CharacterController2D {
 public:
  /// Sets SpeedX and SpeedY only: neither stops a turn nor resets the last position.
  void FaceTowardsTransform(Ref<Object> target);
};

/// Keeps a character facing a target every frame.
class WatchTarget : public Component {
 public:
  Ref<Object> target;
  Ref<CharacterController2D> characterController;

 protected:
  void Update() override;
};

}  // namespace kavel
