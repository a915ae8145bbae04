#pragma once
// A plank on a fulcrum that tips as bricks are loaded onto it. Each brick turns it a step further from
// the angle it stood at toward its full tilt of -finalRotation; stage events add the bricks, push it
// down at once or send it back to what its bricks give.
//
//   SeeSawController: {bricksRequired: 3, finalRotation: 20}
//   DropReceiver: {onDrop: ["Bricks:ActivateOnDrop ActivateGameObject"]}   # whose onAttach adds a brick
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace kavel {

class SeeSawController : public Component {
 public:
  int bricksRequired = 3;    ///< bricks for the full tilt (1 or more)
  int bricksLoaded = 0;      ///< bricks on the plank; kept across enablings
  float finalRotation = 45;  ///< degrees: the full tilt turns the plank to a local z angle of -finalRotation
  float rotateSpeed = 20;    ///< degrees per second
  /// The plank's local z angle when it was last enabled, in degrees, -180 (left out) to 180. Read in
  /// that range so that a plank a little below level (-10) tips on down toward the full tilt; read as
  /// 350 it would swing most of the way round the other way.
  float initialRotation = 0;

  /// One more brick (none past bricksRequired): the plank turns to the angle of its bricks.
  void AddBrick();
  /// Turns the plank to the full tilt, whatever its bricks.
  void PushDownFully();
  /// Turns the plank back to the angle its bricks give.
  void ReturnToHome();
  /// The angle, in degrees, that the loaded bricks give.
  float GetTargetRotation() const;
  /// The unit vector along the plank at its full tilt.
  glm::vec3 GetVectorAlongPlank() const;

 protected:
  void OnEnable() override;

 private:
  /// Stops the running turn and starts one to `degrees` at rotateSpeed, the short way round.
  void TurnTo(float degrees);
  Tween turn_;
};

}  // namespace kavel
