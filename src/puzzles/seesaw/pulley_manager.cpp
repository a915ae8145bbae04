#include "puzzles/seesaw/pulley_manager.h"

#include <numbers>

#include "engine/scene/app.h"
#include "engine/scene/checked.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

glm::vec3 PulleyManager::Point(int index) const {
  const glm::vec3& p = At(rope->positions, index);
  return rope->useWorldSpace ? p : rope->transform().TransformPoint(p);
}

void PulleyManager::SetPoint(int index, glm::vec3 world) {
  At(rope->positions, index) = rope->useWorldSpace ? world : rope->transform().InverseTransformPoint(world);
}

float PulleyManager::LengthFrom(int from) const {
  float length = 0;
  for (int i = from + 1; i < rope->positionCount(); ++i) length += glm::distance(Point(i - 1), Point(i));
  return length;
}

void PulleyManager::OnEnable() {
  CalculateRopeLength();
  if (counterWeight) lastCounterweightPosition = counterWeight->transform().position();
  direction = PulleyDirection::kStationary;
  if (!pulleys.empty() && rope) CalculatePulleyRadius();
}

void PulleyManager::CalculateRopeLength() {
  ropeLength = 0;
  if (!rope || rope->positionCount() < 2) return;
  // Every point counts: the rope left over is this less the rope from point 1 to the last, so a length
  // that stopped short of the end would leave the load hanging above its pulley.
  ropeLength = LengthFrom(0);
  log::Info("{} rope length is {}", Name(), ropeLength);
}

void PulleyManager::CalculatePulleyRadius() {
  if (!rope || rope->positionCount() < 2 || pulleys.empty() || !pulleys[0]) return;
  pulleyCircumference =
      2 * std::numbers::pi_v<float> * glm::distance(Point(1), pulleys[0]->transform().position());
}

void PulleyManager::UpdateCounterWeightPosition(glm::vec3 position) {
  SetPoint(movingRopeIndex, position);
  for (int i = 1; i <= counterWeightVertexSpread; ++i) {
    float d = kVertexStep * static_cast<float>(i);
    SetPoint(movingRopeIndex - i, {position.x - d, position.y + d, position.z});
    SetPoint(movingRopeIndex + i, {position.x + d, position.y + d, position.z});
  }
}

void PulleyManager::RotatePulleys(float ropeLeft) {
  // A pulley drawn on the rope's own point has no rim to turn by.
  if (!(pulleyCircumference > 0)) return;
  float degrees = ropeLeft / pulleyCircumference * 360.f;
  for (const Ref<Object>& pulley : pulleys)
    if (pulley) pulley->transform().RotateZ(degrees);
}

void PulleyManager::Update() {
  if (!counterWeight || !rope) return;
  const glm::vec3 p = counterWeight->transform().position();
  const float now = static_cast<float>(clock::Time());
  glm::vec3 step = p - lastCounterweightPosition;
  if (glm::dot(step, step) < 1e-10f) {
    if (direction != PulleyDirection::kStationary && now - lastMovedAt > kStopSeconds) {
      direction = PulleyDirection::kStationary;
      onStop();
    }
    return;
  }
  if (p.y > lastCounterweightPosition.y) {
    if (direction != PulleyDirection::kUp) onMoveUp();
    direction = PulleyDirection::kUp;
  } else {
    if (direction != PulleyDirection::kDown) onMoveDown();
    direction = PulleyDirection::kDown;
  }
  // The events may have taken the rope or the weight away.
  if (!counterWeight || !rope) return;
  lastCounterweightPosition = p;
  lastMovedAt = now;
  UpdateCounterWeightPosition(p);
  if (rope->positionCount() < 2) return;
  float ropeLeft = ropeLength - LengthFrom(1);
  log::Info("See Saw Puzzle rope length left is {}", ropeLeft);
  RotatePulleys(ropeLeft);
  if (primaryLoad) {
    // The load keeps its own depth; only its place in the picture follows the rope.
    glm::vec3 top = Point(1);
    primaryLoad->transform().SetPosition({top.x, top.y - ropeLeft, primaryLoad->transform().position().z});
    SetPoint(0, primaryLoad->transform().position());
  }
}

KAVEL_COMPONENT(PulleyManager) {
  FIELD(rope);
  FIELD(movingRopeIndex);
  FIELD(counterWeightVertexSpread);
  FIELD(counterWeight);
  FIELD(primaryLoad);
  FIELD(pulleys);
  FIELD(onMoveUp);
  FIELD(onMoveDown);
  FIELD(onStop);
  FIELD(ropeLength);
  FIELD(pulleyCircumference);
  FIELD(direction);
  FIELD(lastMovedAt);
  FIELD(lastCounterweightPosition);
  OPERATION(CalculateRopeLength);
  OPERATION(CalculatePulleyRadius);
  OPERATION(UpdateCounterWeightPosition);
  OPERATION(RotatePulleys);
}

}  // namespace kavel
