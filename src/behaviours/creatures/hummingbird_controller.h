#pragma once
// Tilts the body, tail and head bones of a flying bird by its direction of flight: nose up when it climbs,
// tail streaming behind when it darts right, body at its resting tilt while it hovers.
//
// A bird flown by physics (a dynamic Rigidbody2D on its object) only moves in physics steps, 50 a second:
// at a higher frame rate some frames pass without a step, and the bird seems to stand still in them. Such
// frames tell nothing about its flight, so they leave its targets as they were (the bones still turn).
#include <glm/glm.hpp>

#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class HummingbirdController : public Component {
 public:
  Ref<Object> bodyBone, headBone, tailBone;  ///< the bones to turn; each may be missing
  float minAngle = -50;                      ///< degrees, the body's lowest tilt in flight
  float maxAngle = 50;                       ///< degrees, its highest
  float restingAngle = 11;                   ///< degrees, the body's tilt while hovering
  float restingTailAngle = 161;              ///< degrees; replaced on enabling by the tail bone's own angle
  float rotateSpeed = 1;                     ///< degrees a second that each bone may turn
  glm::vec3 lastPosition{0};                 ///< world units, the bird's position at the previous frame
  float targetAngle = 0, targetTailAngle = 0, targetHeadAngle = 0;  ///< degrees the bones turn towards

  /// The bone's world angle about z, in -180..180 (0 with no bone).
  static float WorldAngle(const Object& bone);
  /// Turns the bone towards `target` degrees by at most `maxStep` degrees, the short way round, and
  /// stops on the target. Any tilt out of the picture plane is dropped when it turns.
  static void TurnTowards(Object& bone, float target, float maxStep);

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  /// Sets the targets by the motion since the last look.
  void Aim();

  Ref<Rigidbody2D> body_;    ///< its own body, when physics flies it
  double lastStepTime_ = 0;  ///< the physics time at the last frame that looked at its motion
};

}  // namespace kavel
