#pragma once
// Straight movers without routes: a prop that glides towards a target at a constant speed, and an actor
// that goes where the finger points.
#include <glm/glm.hpp>

#include "core/actors/entity.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"

namespace kavel {

class ConstantMovementTowardsTarget : public Component {
 public:
  /// What the mover does once it has reached its target.
  KAVEL_NESTED_ENUM(CompletionBehaviour, kStayActive, kDisableOnComplete, kDestroyOnComplete)

  float speed = 1;     ///< world units per second
  Ref<Object> target;  ///< with none, nothing moves
  EventList<> onComplete;
  /// kStayActive keeps running: resting on a still target it completes again every frame.
  CompletionBehaviour completionBehaviour = CompletionBehaviour::kStayActive;

 protected:
  void Update() override;
};

class MoveTowardsFinger : public Component {
 public:
  Ref<Actor> actor;

  /// A straight move of the actor to `point` (world) at its walk speed.
  void MoveTowardsPoint(glm::vec3 point);
};

}  // namespace kavel
