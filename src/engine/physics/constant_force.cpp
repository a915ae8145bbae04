/*
 * Adds the set force and torque to the object's own Rigidbody2D at each FixedUpdate, skipping
 * whichever is zero.
 */
#include "engine/physics/constant_force.h"

#include "engine/physics/rigidbody2d.h"

namespace kavel {

void ConstantForce2D::FixedUpdate() {
  auto* body = GetComponent<Rigidbody2D>();
  if (!body) return;
  if (force != glm::vec2(0)) body->AddForce(force);
  if (torque != 0) body->AddTorque(torque);
}

KAVEL_COMPONENT(ConstantForce2D) {
  FIELD(force);
  FIELD(torque);
}

}  // namespace kavel
