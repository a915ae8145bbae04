/*
 * Turns a brick count into a plank angle and tweens the plank there. The count gives a share of
 * the way from the angle read at enabling to -finalRotation, and each turn replaces the one still
 * running.
 */
#include "puzzles/seesaw/see_saw_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"

namespace kavel {

namespace {
/// An angle in degrees brought into (-180, 180].
float Signed(float degrees) {
  // fmod keeps the sign of its input, so both ends need folding: 350 becomes -10, and -180 becomes
  // 180.
  float a = std::fmod(degrees, 360.f);
  if (a > 180.f) a -= 360.f;
  if (a <= -180.f) a += 360.f;
  return a;
}
}  // namespace

void SeeSawController::OnEnable() { initialRotation = Signed(transform().localEulerAngles().z); }

float SeeSawController::GetTargetRotation() const {
  // No bricks needed means the plank is as loaded as it gets.
  float share =
      bricksRequired > 0 ? static_cast<float>(bricksLoaded) / static_cast<float>(bricksRequired) : 1.f;
  share = std::clamp(share, 0.f, 1.f);
  // From -10 with finalRotation 20, one brick of three gives -10 + (-20 + 10) / 3, about -13.3.
  return initialRotation + (-finalRotation - initialRotation) * share;
}

glm::vec3 SeeSawController::GetVectorAlongPlank() const {
  float a = glm::radians(-finalRotation);
  return {std::cos(a), std::sin(a), 0};
}

void SeeSawController::AddBrick() {
  if (bricksLoaded >= bricksRequired) return;
  ++bricksLoaded;
  TurnTo(GetTargetRotation());
}

// Leaves bricksLoaded alone, so ReturnToHome can still find the angle to go back to.
void SeeSawController::PushDownFully() { TurnTo(-finalRotation); }

void SeeSawController::ReturnToHome() { TurnTo(GetTargetRotation()); }

void SeeSawController::TurnTo(float degrees) {
  // Killed first, so that two tweens never pull the same rotation.
  turn_.Kill();
  turn_ = tween::RotateLocal(object(), {0, 0, degrees}, rotateSpeed).SetSpeedBased().SetOwner(this);
}

KAVEL_COMPONENT(SeeSawController) {
  FIELD(bricksRequired);
  FIELD(bricksLoaded);
  FIELD(finalRotation);
  FIELD(rotateSpeed);
  FIELD(initialRotation);
  OPERATION(AddBrick);
  OPERATION(PushDownFully);
  OPERATION(ReturnToHome);
  OPERATION(GetTargetRotation);
  OPERATION(GetVectorAlongPlank);
}

}  // namespace kavel
