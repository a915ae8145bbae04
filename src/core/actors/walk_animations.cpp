/*
 * Turns a puppet's motion into animation: the change of its local position between frames sets the
 * running parameter and, if asked, its rotation, and the fixed step uses the same change to choose
 * the facing before it moves the tail. Facing and size meet in ConfigureWithFlippedFlag, which
 * writes the puppet's scale outright, so repeated calls don't add up. AnimateByWalking works apart
 * from this and plays an animation at the point that matches a walk percent, forward only.
 */
#include "core/actors/walk_animations.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/log.h"

namespace kavel {

namespace {
// A puppet that moves less than this (squared local units per frame) stands.
constexpr float kMovingSquared = 1e-9f;
constexpr float kDegrees = 180.f / 3.14159265358979f;
}  // namespace

void WalkAnimations::Start() {
  if (Object* p = puppet.get()) {
    // Without this the first Update would take the puppet's whole offset from the origin for one
    // frame's motion.
    lastPosition = p->transform().localPosition();
  } else {
    log::Warning("WalkAnimation requires a non-null Puppet: {}", Name());
  }
  ConfigureWithFlippedFlag(flippedByDefault);
}

void WalkAnimations::Update() {
  Object* p = puppet.get();
  if (!p) return;
  Transform& t = p->transform();
  velocity = t.localPosition() - lastPosition;
  Animator* a = animator.get();
  const bool animate = a && a->object().ActiveInHierarchy();
  if (glm::dot(velocity, velocity) > kMovingSquared) {
    if (animate && a->GetFloat("RunningSpeed") < 1) a->SetFloat("RunningSpeed", 1);
    // Taking off a quarter turn points local +y along the motion: a step of (0, 1) gives 90 - 90 =
    // 0 degrees, a step of (1, 0) gives -90.
    if (rotateToDirection)
      t.SetLocalRotation(
          glm::angleAxis(std::atan2(velocity.y, velocity.x) - 3.14159265f / 2, glm::vec3(0, 0, 1)));
  } else {
    if (animate && a->GetFloat("RunningSpeed") > 0) a->SetFloat("RunningSpeed", 0);
    if (rotateToDirection) t.SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
  lastPosition = t.localPosition();
}

void WalkAnimations::FixedUpdate() {
  // Motion between -minFlipSpeed and minFlipSpeed keeps the present facing, so a puppet that stops
  // doesn't turn.
  if (velocity.x > minFlipSpeed && isFlipped) {
    ConfigureWithFlippedFlag(false);
  } else if (velocity.x < -minFlipSpeed && !isFlipped) {
    ConfigureWithFlippedFlag(true);
  }
  Rigidbody2D* tail = tailRigidbody.get();
  Object* anchor = tailAnchor.get();
  if (tail && anchor) {
    tail->MovePosition(glm::vec2(anchor->transform().position()));
    glm::quat r = anchor->transform().rotation();
    if (isFlipped) r = r * flippedRotation;
    tail->MoveRotation(glm::eulerAngles(r).z * kDegrees);
  }
}

void WalkAnimations::SetScaleFactor(float factor) {
  scaleFactor = factor;
  ConfigureWithFlippedFlag(isFlipped);
}

void WalkAnimations::SetFlipped(bool flipped) {
  // Clears the last step so that FixedUpdate can't undo the requested facing before Update
  // measures new motion.
  velocity = glm::vec3(0);
  ConfigureWithFlippedFlag(flipped);
}

void WalkAnimations::SetFalling(bool falling) {
  log::Info("Setting falling on {} / {} to {}", Name(), "Falling", falling);
  isFalling = falling;
  if (Animator* a = animator.get()) a->SetBool("Falling", falling);
}

void WalkAnimations::ConfigureWithFlippedFlag(bool flipped) {
  isFlipped = flipped;
  if (Object* p = puppet.get())
    p->transform().SetLocalScale(scaleFactor * (flipped ? flippedScale : glm::vec3(1)));
}

void AnimateByWalking::SetPercent(float percent) {
  Animator* a = animator.get();
  if (!a) return;
  const float value = std::clamp(percent, zeroOffset, oneOffset);
  if (value <= maxPercent) return;
  // With offsets 0.2 and 0.7, percent 0.45 plays from 0.25 / 0.5 = 0.5; a later 0.3 has already
  // returned above, as maxPercent is then 0.45.
  const float span = oneOffset - zeroOffset;
  a->Play(animationName, -1, span > 0 ? (value - zeroOffset) / span : 1.f);
  maxPercent = value;
}

KAVEL_COMPONENT(WalkAnimations) {
  FIELD(animator);
  FIELD(puppet);
  FIELD(flippedScale);
  FIELD(flippedRotation);
  FIELD(scaleFactor);
  FIELD(tailAnchor);
  FIELD(tailRigidbody);
  FIELD(minFlipSpeed);
  FIELD(flippedByDefault);
  FIELD(rotateToDirection);
  OPERATION(SetFlipped);
  OPERATION(SetFalling);
  OPERATION(SetScaleFactor);
  OPERATION(ConfigureWithFlippedFlag);
}

KAVEL_COMPONENT(AnimateByWalking) {
  FIELD(animator);
  FIELD(animationName);
  FIELD(zeroOffset);
  FIELD(oneOffset);
  OPERATION(SetPercent);
}

}  // namespace kavel
