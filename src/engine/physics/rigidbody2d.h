#pragma once
// A body that physics moves. Colliders on its object and below it (down to the next Rigidbody2D) are its
// shape. Dynamic bodies fall, collide and write their place back to the transform after every step; the
// transform places kinematic and static bodies (and a dynamic one when code moves the transform, which
// teleports it). Units: world units, seconds, kilograms; angles in degrees, anticlockwise.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

namespace detail {
struct BodyRec;
}
class PhysicsWorld;

KAVEL_ENUM(BodyType, Dynamic, Kinematic, Static)

class Rigidbody2D : public Component {
 public:
  BodyType bodyType = BodyType::Dynamic;
  float mass = 1;                ///< kilograms, above 0 (dynamic bodies; shapes share it by area)
  float gravityScale = 1;        ///< times the world's gravity
  float linearDamping = 0;       ///< per second, 0 and up
  float angularDamping = 0.05f;  ///< per second, 0 and up
  bool simulated = true;         ///< false: out of the world with its colliders (no contacts, no queries)
  bool freezeRotation = false;

  /// World units per second. Before the body is in the world the value waits for it.
  glm::vec2 velocity() const;
  void SetVelocity(glm::vec2 velocity);
  /// Degrees per second, anticlockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// The body's place in the world (its object's, once synchronised).
  glm::vec2 position() const;
  float rotation() const;  ///< degrees

  /// Newtons at the centre of mass, for the next step only (call it every step for a steady push).
  void AddForce(glm::vec2 force);
  /// Newton-metres, for the next step only.
  void AddTorque(float torque);
  /// Newton-seconds at the centre of mass: changes the velocity at once.
  void AddImpulse(glm::vec2 impulse);
  /// Moves the body through the next step so that it ends there, pushing what is in its way (the way to
  /// move a kinematic body). The last call before the step wins.
  void MovePosition(glm::vec2 worldPosition);
  void MoveRotation(float degrees);

  void WakeUp();
  bool IsInWorld() const { return rec_ != nullptr; }
  void SetSimulated(bool on) { simulated = on; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  detail::BodyRec* rec_ = nullptr;
  glm::vec2 velocity_{0};  ///< held until the body exists
  float angularVelocity_ = 0;
};

}  // namespace kavel
