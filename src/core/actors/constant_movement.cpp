/*
 * Moves things in straight lines without a route. Each frame a mover steps towards its target and,
 * once a step would carry it past, lands exactly on it, runs its listeners and then stays,
 * disables itself or is destroyed. A finger's point is handed on as a straight move of an actor.
 */
#include "core/actors/constant_movement.h"

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {
constexpr float kNoDirection = 1e-5f;  ///< world units: closer than this there is no way to go
}

void ConstantMovementTowardsTarget::Update() {
  Object* to = target.get();
  if (!to) return;
  const float step = clock::DeltaTime() * speed;
  const glm::vec3 at = transform().position();
  const glm::vec3 goal = to->transform().position();
  const glm::vec3 way = goal - at;
  // Squares are compared, so no root is needed: a step of 0.1 at distance 0.05 gives 0.01 > 0.0025
  // and lands.
  if (step * step > glm::dot(way, way)) {
    transform().SetPosition(goal);
    // A listener may destroy this component, so the handle is checked before any member is used
    // again.
    Ref<ConstantMovementTowardsTarget> self(this);
    onComplete();
    if (!self) return;
    switch (completionBehaviour) {
      case CompletionBehaviour::kDestroyOnComplete:
        Object::Destroy(this);
        break;
      case CompletionBehaviour::kDisableOnComplete:
        SetEnabled(false);
        break;
      case CompletionBehaviour::kStayActive:
        break;
    }
    return;
  }
  const float length = glm::length(way);
  if (length >= kNoDirection) transform().SetPosition(at + way / length * step);
}

void MoveTowardsFinger::MoveTowardsPoint(glm::vec3 point) {
  log::Info("Finger MoveTo ({}, {}, {})", point.x, point.y, point.z);
  if (Actor* a = actor.get()) a->MoveTowards(point, {}, a->walkSpeed);
}

KAVEL_COMPONENT(ConstantMovementTowardsTarget) {
  FIELD(speed);
  FIELD(target);
  FIELD(onComplete);
  FIELD(completionBehaviour);
}

KAVEL_COMPONENT(MoveTowardsFinger) {
  FIELD(actor);
  OPERATION(MoveTowardsPoint);
}

}  // namespace kavel
