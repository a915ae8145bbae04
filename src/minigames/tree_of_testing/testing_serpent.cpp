/*
 * Tweens targets a fixed step along the straight line to the destination, measured from where they
 * stand at the call.
 */
#include "minigames/tree_of_testing/testing_serpent.h"

#include <glm/geometric.hpp>

#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

void TestingSerpent::DrawCloser() {
  Object* to = destination.get();
  if (!to) return;
  const glm::vec3 there = to->transform().position();
  for (const Ref<Object>& ref : targets) {
    Object* target = ref.get();
    if (!target) continue;
    const glm::vec3 from = target->transform().position();
    const glm::vec3 way = there - from;
    // Coinciding points have no direction to normalise.
    if (glm::dot(way, way) == 0) continue;
    // With a target at x 0 and the destination at x 4, the direction is (1, 0, 0) and the tween
    // ends at x 0.25.
    tween::Move(*target, from + glm::normalize(way) * kStep, kStepSeconds).SetOwner(this);
  }
}

KAVEL_COMPONENT(TestingSerpent) {
  FIELD(targets);
  FIELD(destination);
  OPERATION(DrawCloser);
}

}  // namespace kavel
