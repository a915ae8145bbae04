/*
 * Keeps an animator facing the way its object moves, in eight directions, and marks it as walking
 * or standing. Movement is measured as the change of position since lastPosition, so whatever
 * moves the object need not report it here. The same direction table serves requests to face or
 * turn towards a target. A gradual turn runs as the routine in turn_, which movement or a new
 * request stops.
 */
#include "core/actors/character_controller.h"

#include <cmath>

#include "engine/scene/log.h"

namespace kavel {

namespace {
// An object that moves this little (world units per update) or less counts as standing.
constexpr float kMovingDistance = 0.001f;
constexpr float kStepDegrees = 45;
constexpr double kTurnStepSeconds = 0.125;
constexpr float kDegrees = 180.f / 3.14159265358979f;

// The sectors' lower bounds, inclusive, and their directions.
struct Sector {
  float from;
  glm::vec2 direction;
};
// The bounds rise, so AngleToDirection can keep the last one not above the angle: 100 gives {0,
// 1}. Angles below 25 match none and keep its default {1, 0}, which joins them to the sector from
// 340.
constexpr Sector kSectors[] = {{25, {1, 1}},    {70, {0, 1}},   {115, {-1, 1}}, {160, {-1, 0}},
                               {205, {-1, -1}}, {250, {0, -1}}, {295, {1, -1}}, {340, {1, 0}}};

bool Crossed(float d, float d2, float value) {
  return (d < value && d2 >= value) || (d > value && d2 <= value);
}
}  // namespace

// The result lies in 0 to 360 with both ends possible: -90 becomes 270, but 360 stays 360.
float CharacterController2D::LimitAngleWithinRange(float degrees) {
  while (degrees > 360) degrees -= 360;
  while (degrees < 0) degrees += 360;
  return degrees;
}

glm::vec2 CharacterController2D::AngleToDirection(float degrees) {
  const float a = LimitAngleWithinRange(degrees);
  glm::vec2 direction{1, 0};
  for (const Sector& s : kSectors)
    if (a >= s.from) direction = s.direction;
  return direction;
}

// Measuring starts afresh here, so a move made before enabling is not taken for a step.
void CharacterController2D::OnEnable() { lastPosition = transform().position(); }

// One hook per mode does the work; if two ran, the second could find no movement left and clear
// IsWalking.
void CharacterController2D::Update() {
  if (onUpdateType == OnUpdateType::EveryFrame) FacingUpdate();
}
void CharacterController2D::LateUpdate() {
  if (onUpdateType == OnUpdateType::LateInFrame) FacingUpdate();
}
void CharacterController2D::FixedUpdate() {
  if (onUpdateType == OnUpdateType::EveryPhysicsStep) FacingUpdate();
}

void CharacterController2D::SetFacing(glm::vec2 direction) {
  if (Animator* a = animator.get()) {
    a->SetFloat("SpeedX", direction.x);
    a->SetFloat("SpeedY", direction.y);
  }
}

void CharacterController2D::FacingUpdate() {
  const glm::vec3 at = transform().position();
  glm::vec2 delta = glm::vec2(at) - glm::vec2(lastPosition);
  if (glm::dot(delta, delta) > kMovingDistance * kMovingDistance) {
    const float length = glm::length(delta);
    delta = length > 0.00001f ? delta / length : glm::vec2(0);
    const float degrees = std::atan2(delta.y, delta.x) * kDegrees;
    if (Animator* a = animator.get()) {
      StopRoutine(turn_);
      SetFacing(AngleToDirection(degrees));
      a->SetBool("IsWalking", true);
    }
    // Heading 90, straight up, becomes rotation 0, so the picture has to point up when unrotated.
    if (rotateToDirection && delta != glm::vec2(0)) transform().SetEulerAngles({0, 0, degrees - 90});
  } else if (Animator* a = animator.get()) {
    a->SetBool("IsWalking", false);
  }
  // Recorded on standing updates too, so slow drift never adds up: 0.0008 per update counts as
  // standing however long it lasts.
  lastPosition = at;
}

glm::vec2 CharacterController2D::SectorTowards(const Object& target) const {
  const glm::vec3 d = target.transform().position() - transform().position();
  return AngleToDirection(std::atan2(d.y, d.x) * kDegrees);
}

void CharacterController2D::FaceTowardsTransform(Ref<Object> target) {
  if (!animator || !target) return;
  StopRoutine(turn_);
  SetFacing(SectorTowards(*target));
  // Drops the movement made so far, or the next FacingUpdate could turn the object back to its
  // walking direction.
  lastPosition = transform().position();
}

void CharacterController2D::FaceTowardsTransformSoon(Ref<Object> target) { StartRoutine(FaceSoon(target)); }

Routine CharacterController2D::FaceSoon(Ref<Object> target) {
  co_await NextFrame();
  FaceTowardsTransform(target);
}

void CharacterController2D::TurnTowardsTransform(Ref<Object> target) {
  if (!animator || !target) return;
  StopRoutine(turn_);
  turn_ = StartRoutine(Turn(SectorTowards(*target)));
}

Routine CharacterController2D::Turn(glm::vec2 target) {
  Animator* a = animator.get();
  if (!a) co_return;
  const glm::vec2 now{a->GetFloat("SpeedX"), a->GetFloat("SpeedY")};
  if (now == target) co_return;
  if (now == glm::vec2(0)) {
    SetFacing(target);
    co_return;
  }
  const float targetAngle = LimitAngleWithinRange(std::atan2(target.y, target.x) * kDegrees);
  float currentAngle = LimitAngleWithinRange(std::atan2(now.y, now.x) * kDegrees);
  // Picks the shorter way round: from 0 to 90 the difference is 90, giving +45; from 0 to 315 it
  // is 315, giving -45.
  const float step = LimitAngleWithinRange(targetAngle - currentAngle) < 180 ? kStepDegrees : -kStepDegrees;
  log::Info("Target angle {} vs current angle {} turning {}", targetAngle, currentAngle, step);
  for (;;) {
    const float d = targetAngle - currentAngle;
    if (d == -360 || d == 0 || d == 360) co_return;
    currentAngle += step;
    SetFacing(AngleToDirection(currentAngle));
    const float d2 = targetAngle - currentAngle;
    log::Info("Diff {} vs new diff {}", d, d2);
    // Ends on reaching or passing the target, whole circles included: from 315 to 0 in steps of
    // +45, currentAngle becomes 360 and not 0, so the difference goes from -315 to -360.
    if (Crossed(d, d2, 0) || Crossed(d, d2, 360) || Crossed(d, d2, -360)) co_return;
    co_await Seconds(kTurnStepSeconds);
  }
}

void CharacterController2D::Disable() {
  if (Animator* a = animator.get()) {
    a->SetBool("IsWalking", false);
    SetFacing({1, 0});
  }
  SetEnabled(false);
}

// Leaves lastPosition and turn_ alone, so movement made before the call still counts in the next
// FacingUpdate.
void CharacterHeadController::FaceTowardsTransform(Ref<Object> target) {
  if (!animator || !target) return;
  SetFacing(SectorTowards(*target));
}

void WatchTarget::Update() {
  if (CharacterController2D* c = characterController.get()) c->FaceTowardsTransform(target);
}

KAVEL_COMPONENT(CharacterController2D) {
  FIELD(animator);
  FIELD(onUpdateType);
  FIELD(rotateToDirection);
  OPERATION(FaceTowardsTransform);
  OPERATION(FaceTowardsTransformSoon);
  OPERATION(TurnTowardsTransform);
  OPERATION(Disable);
  OPERATION(SwitchToLateUpdateMode);
}

KAVEL_COMPONENT(CharacterHeadController) {
  BASE(CharacterController2D);
  OPERATION(FaceTowardsTransform);
}

KAVEL_COMPONENT(WatchTarget) {
  FIELD(target);
  FIELD(characterController);
}

}  // namespace kavel
