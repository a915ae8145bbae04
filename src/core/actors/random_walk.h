#pragma once
// An actor that wanders inside a box (sheep in a pen): it goes to a random point of the box, rests, and
// goes on, for as long as this component stays enabled.
#include <glm/glm.hpp>

#include <cstdint>

#include "core/actors/entity.h"
#include "engine/physics/colliders.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class RandomWalk : public Component {
 public:
  /// MoveToPosition: straight at the actor's walk speed. WalkToPosition: over the walk splines.
  /// RigidBodyForce: one small push of the actor's 2D body towards the point, and 2 s to drift.
  KAVEL_NESTED_ENUM(WalkMethod, MoveToPosition, WalkToPosition, RigidBodyForce)

  Ref<BoxCollider2D> box;  ///< the area to wander in: its world bounds (its rotation widens them)
  float delay = 1;         ///< seconds of rest between walks
  Ref<Actor> actor;
  WalkMethod method = WalkMethod::MoveToPosition;

  /// The smallest and largest corner of the box's world bounds; z is the box object's.
  static void WorldBounds(const BoxCollider2D& box, glm::vec3& min, glm::vec3& max);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PickDestination();
  void WalkFinished(uint64_t walk);
  Routine DriftThenFinish(uint64_t walk);
  Routine RestThenWalk();

  RoutineHandle waiting_;
  /// Counts walks: only the latest walk's end leads on, so that enabling again while a walk is under
  /// way never starts a second round.
  uint64_t walks_ = 0;
};

}  // namespace kavel
