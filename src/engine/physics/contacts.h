#pragma once
// What a contact tells the components of the two objects. A component hears contacts by deriving from
// ContactListener2D as well as from Component. Contacts are delivered after the physics step (never while
// the solver runs), to every component of the collider's object and of its body's object, disabled ones
// included; objects may be destroyed, activated or deactivated from inside these calls.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace kavel {

class Collider2D;
class Rigidbody2D;

struct ContactPoint2D {
  glm::vec2 point{0};    ///< world units
  glm::vec2 normal{0};   ///< unit; points away from the other collider (the way this side is pushed)
  float separation = 0;  ///< world units; below 0 when the shapes overlap
};

/// One side's view of a collision. Handed by reference for the length of the call: copy what you keep.
struct Collision2D {
  Ref<Collider2D> collider;              ///< the other collider; on an exit it may test false (destroyed)
  Ref<Object> object;                    ///< the other collider's object
  Ref<Rigidbody2D> rigidbody;            ///< the other collider's body, when it has a Rigidbody2D
  Ref<Collider2D> ownCollider;           ///< this side's collider
  std::vector<ContactPoint2D> contacts;  ///< up to two; empty on an exit
  /// The other side's velocity minus this side's at the first contact point, world units per second
  /// (taken before the step resolved the impact; zero on an exit).
  glm::vec2 relativeVelocity{0};
};

/// Collisions are between two solid colliders; triggers are contacts where either side is a trigger.
/// At least one of the two must be on a dynamic body.
class ContactListener2D {
 public:
  virtual ~ContactListener2D() = default;
  virtual void OnCollisionEnter2D(const Collision2D& collision) {}
  /// Every step after the one in which the collision began, while the two still touch.
  virtual void OnCollisionStay2D(const Collision2D& collision) {}
  virtual void OnCollisionExit2D(const Collision2D& collision) {}
  virtual void OnTriggerEnter2D(Collider2D& other) {}
  /// `other` is null when it was destroyed (that is what ended the overlap).
  virtual void OnTriggerExit2D(Collider2D* other) {}
};

/// A collision can be passed on by an event list, but never written in stage data.
template <>
struct FieldTraits<Collision2D> {
  static std::string Name() { return "Collision2D"; }
  static void Load(const Node& n, Collision2D&, LoadContext& ctx) {
    ctx.Error(n, "a Collision2D comes from a contact and cannot be written in stage data");
  }
};

}  // namespace kavel
