#pragma once
// Two one-shot helpers for event lists: ApplyForce pushes or twists a rigid body, CopyTransform puts its
// object where another is.
#include <glm/glm.hpp>

#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class ApplyForce : public Component {
 public:
  glm::vec2 force{0};          ///< newtons
  Ref<Rigidbody2D> rigidbody;  ///< found on this object at first use when not set

  /// Adds `force` to the body for the next physics step.
  void ApplyForceNow();
  /// Adds a torque (newton-metres, anticlockwise) to the body for the next physics step.
  void ApplyTorque(float torque);

 private:
  Rigidbody2D* Body();
};

class CopyTransform : public Component {
 public:
  /// Moves this object to the source's world position; nothing when there is no source.
  void CopyPosition(Ref<Object> source);
};

}  // namespace kavel
