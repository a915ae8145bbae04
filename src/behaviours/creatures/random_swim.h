#pragma once
// A creature with a two-dimensional body that drifts to random points of a box with occasional pushes,
// like a fish: it waits, picks a point, gives itself a push towards it whenever it has nearly stopped, and
// rests again once it is there or drifts past. Its body should have linear drag and no gravity.
#include <glm/glm.hpp>

#include <limits>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component.h"

namespace kavel {

class RandomSwim : public Component {
 public:
  KAVEL_NESTED_ENUM(EnumRandomWalkState, Idle, Moving)

  glm::vec3 flippedScale{-1, 1, 1};  ///< the local scale while it rests or swims left
  EnumRandomWalkState state = EnumRandomWalkState::Idle;
  glm::vec3 targetPosition{0};           ///< world units
  Ref<Rigidbody2D> controllerRigidBody;  ///< the body on its object, found when it starts
  /// Squared world units to the target at the last step; the largest float when a swim begins.
  float previousDistance = std::numeric_limits<float>::max();
  float walkProbability = 0.05f;  ///< chance per physics step of a push, or of a new destination
  Ref<BoxCollider2D> box;         ///< the swim area; without one it never picks a destination itself
  bool flipHorizontally = false;

  /// Swims to that point (world units), from a standstill.
  void SetDestination(glm::vec3 target);

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  /// A uniform point inside the box's world bounds.
  glm::vec3 RandomPointInBox(const BoxCollider2D& area) const;
};

}  // namespace kavel
