/*
 * Runs the fall as a chain of completion callbacks: the straight move ends in PerformRoll, whose
 * hop ends in Rolled. TimeFor turns each distance into a duration, so the speed along the straight
 * line is the same for short and long ways.
 */
#include "behaviours/motion/rolling_fruit.h"

#include "engine/scene/log.h"
#include "engine/tween/tween.h"

namespace kavel {

float RollingFruit::TimeFor(const glm::vec3& a, const glm::vec3& b) const {
  // A speed of 0 or less would never arrive (and divide by zero): the fruit is there at once.
  if (!(speedMultiplier > 0)) {
    // The test above is negated so that a NaN speed lands here too.
    log::Warning("RollingFruit on {} has speedMultiplier {}: the fruit moves at once", Name(),
                 speedMultiplier);
    return 0;
  }
  // A distance of 6 at a speed of 2 takes 3 s.
  return glm::length(b - a) / speedMultiplier;
}

void RollingFruit::OnEnable() {
  Object* f = fruit.get();
  if (!f) return;
  glm::vec3 to = transform().position();
  tween::Move(*f, to, TimeFor(f->transform().position(), to)).SetEase(Ease::Linear).OnComplete(this, [this] {
    PerformRoll();
  });
}

void RollingFruit::PerformRoll() {
  if (StateMachine* m = stateMachine.get()) m->TriggerByLabel("Fell");
  Object* f = fruit.get();
  if (!f) return;
  if (Object* to = targetRollPosition.get()) {
    glm::vec3 end = to->transform().position();
    tween::Jump(*f, end, jumpPower, 1, TimeFor(f->transform().position(), end))
        .SetEase(Ease::Linear)
        .OnComplete(this, [this] { Rolled(); });
  } else {
    // Without a roll target the landing is the end, so "Rolled" is not sent.
    onComplete();
  }
}

void RollingFruit::Rolled() {
  if (StateMachine* m = stateMachine.get()) m->TriggerByLabel("Rolled");
  onComplete();
}

KAVEL_COMPONENT(RollingFruit) {
  FIELD(fruit);
  FIELD(targetRollPosition);
  FIELD(onComplete);
  FIELD(speedMultiplier);
  FIELD(jumpPower);
  FIELD(stateMachine);
  OPERATION(PerformRoll);
}

}  // namespace kavel
