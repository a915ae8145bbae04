#pragma once
// Joints between bodies. A joint sits on an object with a Rigidbody2D and ties that body to another body,
// or to a fixed point of the world when it names none. It joins the world at the next step (or query)
// once both bodies are there, and leaves it when it is disabled, when its object is deactivated, or when
// either body leaves the world (it comes back by itself when they return).
#include <glm/glm.hpp>

#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

namespace detail {
struct JointRec;
struct TargetRec;
}  // namespace detail

/// A hinge: the two bodies turn freely about one shared point, within limits if asked.
///
/// The hinge is taken as it stands when it joins the world: the anchor is a point of this object, and
/// with `autoConfigureConnectedAnchor` the connected anchor is wherever that point lies on the other body
/// at that moment, so enabling a hinge never makes the bodies jump. The limits count from the angle
/// between the two bodies at that moment too.
class HingeJoint2D : public Component {
 public:
  /// Empty: hinged to a fixed point of the world. A hinge whose connected body has been destroyed stays
  /// out of the world (it does not fall back to the world's fixed point).
  Ref<Rigidbody2D> connectedBody;
  glm::vec2 anchor{0};  ///< the hinge point, in this object's space
  /// The hinge point on the connected body, in its object's space (in the world without one). Filled in
  /// when the hinge joins the world while `autoConfigureConnectedAnchor` holds.
  glm::vec2 connectedAnchor{0};
  bool autoConfigureConnectedAnchor = true;
  bool enableCollision = false;  ///< false: the two bodies pass through each other
  bool useLimits = false;
  float lowerAngle = 0;  ///< degrees, anticlockwise, from the angle when it joined the world; <= upper
  float upperAngle = 0;  ///< degrees

  /// Whether the hinge is in the world now (both bodies there).
  bool IsInWorld() const;
  /// The connected body's turn relative to this one since the hinge joined the world, degrees (0 when it
  /// is not in the world).
  float jointAngle() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  detail::JointRec* rec_ = nullptr;
};

/// Pulls one point of its body towards a target point of the world with a soft spring: what a finger
/// dragging a body needs. Unlike a force worked out by hand, the spring stays steady however stiff it is
/// and wherever on the body the point lies.
class TargetJoint2D : public Component {
 public:
  glm::vec2 anchor{0};     ///< the pulled point, in this object's space; read when it joins the world
  glm::vec2 target{0};     ///< world units; may change at any time
  float frequency = 5;     ///< Hz, how stiffly the point follows; above 0
  float dampingRatio = 1;  ///< 1: no overshoot; 0: springy
  float maxForce = 10000;  ///< newtons the pull may use at most

  bool IsInWorld() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  detail::TargetRec* rec_ = nullptr;
};

}  // namespace kavel
