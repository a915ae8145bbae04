/*
 * Answers where an exit leads and carries out its use. The geometry methods derive from
 * enterPosition, as does the trigger box made on enabling. UseExit records the exit's name through
 * StageController before it fires onExit, so the name is stored by the time a bound event changes
 * the stage.
 */
#include "core/stage/exit_point.h"

#include "core/actors/avatar_input_controller.h"
#include "core/stage/stage_controller.h"
#include "engine/physics/colliders.h"
#include "engine/scene/log.h"

namespace kavel {

std::string ExitPoint::CacheName() const { return targetExitName.empty() ? Name() : targetExitName; }

glm::vec3 ExitPoint::positionToWalkTo() const { return transform().position() + enterPosition; }

glm::vec3 ExitPoint::exitDirection() const {
  float length = glm::length(enterPosition);
  // Only an exact zero faces left: {0, 0, 0} returns {-1, 0, 0}, while {1e-6, 0, 0} is shorter
  // than kNoDirection and returns the zero vector.
  if (glm::dot(enterPosition, enterPosition) <= 0) return {-1, 0, 0};
  return length > kNoDirection ? enterPosition / length : glm::vec3(0);
}

std::optional<SplineConnection> ExitPoint::splineConnection() const {
  auto* node = object().GetComponent<SplineNode>();
  if (!node || node->connections.empty()) return std::nullopt;
  return node->connections.front();
}

void ExitPoint::UseExit() {
  StageController::SetLastTriggerValue(CacheName());
  if (onExit.Empty()) {
    log::Info(">>> No onExit event set for {} <<<", Name());
    return;
  }
  onExit();
}

void ExitPoint::ClearPreviousLocFlag() { AvatarInputController::ClearEnteringFromPreviousLocation(); }

void ExitPoint::OnEnable() {
  if (OnEnabled)
    OnEnabled(this);
  else
    log::Info(">>> No OnEnabled event set for {} <<<", Name());
  // A box already present is kept, and offset stays as it is. Otherwise {3, 4, 0} sets offset to
  // {-3, -4, 0} and makes a 5 by 5 trigger.
  if (object().GetComponent<BoxCollider2D>()) return;
  offset = -enterPosition;
  auto* box = object().AddComponent<BoxCollider2D>();
  float side = glm::length(enterPosition);
  box->isTrigger = true;
  box->size = {side, side};
}

KAVEL_COMPONENT(ExitPoint) {
  BASE(Entity);
  FIELD(enterPosition);
  FIELD(onExit);
  FIELD(targetExitName);
  FIELD(prefabAssetReference);
  FIELD(EntranceCamera);
  FIELD(triggerWhenEntryViaThis);
  OPERATION(UseExit);
  OPERATION(ClearPreviousLocFlag);
  OPERATION(PreloadTriggered);
}

}  // namespace kavel
