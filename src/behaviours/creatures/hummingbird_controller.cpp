#include "behaviours/creatures/hummingbird_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app.h"

namespace kavel {

namespace {

constexpr float kStill = 0.000001f;  // squared world units: a bird that moved less than 0.001 hovers
constexpr float kTailBehind = 185;   // degrees from the body to the tail when it darts right
constexpr float kTailDroop = 10;     // degrees the tail drops below its resting angle otherwise

/// Brings an angle into [0, 360).
float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.f);
  return a < 0 ? a + 360 : a;
}

}  // namespace

float HummingbirdController::WorldAngle(const Object& bone) {
  glm::vec3 x = bone.transform().right();
  return glm::degrees(std::atan2(x.y, x.x));
}

void HummingbirdController::TurnTowards(Object& bone, float target, float maxStep) {
  float c = WorldAngle(bone);
  // How far anticlockwise the target lies, 0..360; below 180 it is nearer that way round. The step is cut
  // at the target measured the same way round, so that a target written past the -180/180 seam is
  // reached by turning through the seam, not by a jump to its number.
  float ahead = Wrap360(target - c);
  float step = std::max(0.f, maxStep);
  float next = ahead < 180 ? c + std::min(step, ahead) : c - std::min(step, 360 - ahead);
  if (next == c) return;
  bone.transform().SetRotation(glm::angleAxis(glm::radians(next), glm::vec3(0, 0, 1)));
}

void HummingbirdController::OnEnable() {
  lastPosition = transform().position();
  body_ = GetComponent<Rigidbody2D>();
  lastStepTime_ = App::Current().clock().fixedTime;
  targetAngle = restingAngle;
  if (Object* tail = tailBone.get()) restingTailAngle = Wrap360(WorldAngle(*tail));
  if (Object* headObject = headBone.get()) targetHeadAngle = WorldAngle(*headObject);
}

// After the frame's updates and animations, so that it sees where the bird went this frame.
void HummingbirdController::LateUpdate() {
  float step = rotateSpeed * clock::DeltaTime();
  const double stepTime = App::Current().clock().fixedTime;
  Rigidbody2D* rb = body_.get();
  const bool flownByPhysics = rb && rb->bodyType == BodyType::Dynamic && rb->simulated;
  if (!flownByPhysics || stepTime != lastStepTime_) {
    lastStepTime_ = stepTime;
    Aim();
  }
  if (Object* b = bodyBone.get()) TurnTowards(*b, targetAngle, step);
  if (Object* t = tailBone.get()) TurnTowards(*t, targetTailAngle, step);
  if (Object* h = headBone.get()) TurnTowards(*h, targetHeadAngle, step);
}

void HummingbirdController::Aim() {
  glm::vec3 now = transform().position();
  glm::vec3 d = now - lastPosition;
  if (glm::dot(d, d) > kStill && (d.x != 0 || d.y != 0)) {
    float a = glm::degrees(std::atan2(d.y, d.x));
    targetAngle = std::clamp(a, minAngle, maxAngle);
    targetTailAngle = d.x > 0 ? targetAngle + kTailBehind : restingTailAngle - kTailDroop;
    while (targetTailAngle > 180) targetTailAngle -= 360;
  } else {
    targetAngle = restingAngle;
    targetTailAngle = restingTailAngle;
  }
  lastPosition = now;
}

KAVEL_COMPONENT(HummingbirdController) {
  FIELD(bodyBone);
  FIELD(headBone);
  FIELD(tailBone);
  FIELD(minAngle);
  FIELD(maxAngle);
  FIELD(restingAngle);
  FIELD(restingTailAngle);
  FIELD(rotateSpeed);
  FIELD(lastPosition);
  FIELD(targetAngle);
  FIELD(targetTailAngle);
  FIELD(targetHeadAngle);
}

}  // namespace kavel
