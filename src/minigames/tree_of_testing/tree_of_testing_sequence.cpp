/*
 * Advances a normalised animation time and plays the clip at that point, moving the left camera
 * anchor to match. Update swings progress about the threshold while hovering and otherwise steps
 * it by speed, which a pick overrides until timeFactorUntil. Both picks end the hover through
 * StopHovering, which raises the lasting speed. Past 1 the animator runs on by itself, onFail
 * fires and the component disables itself.
 */
#include "minigames/tree_of_testing/tree_of_testing_sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

void TreeOfTestingSequence::Start() {
  if (!leftCameraAnchor || !rightCameraAnchor) return;
  fullCameraDistance = rightCameraAnchor->transform().position() - leftCameraAnchor->transform().position();
  finalCameraDistance = fullCameraDistance * finalAnchorFactor;
}

void TreeOfTestingSequence::OnEnable() {
  isHovering = false;
  progress = 0;
  timeFactor = 1;
  hoverStartTime = 0;
  animator = GetComponent<Animator>();
  if (Animator* a = animator.get()) {
    // At speed 0 the animator does not advance by itself; Update sets its time through Play.
    a->speed = 0;
  } else {
    log::Warning("{}: TreeOfTestingSequence has no Animator to scrub", Path());
  }
  hasFailed = false;
  hasDoneNoTap = false;
  originalSpeed = speed;
  speedIncreasePerRound = speed * 0.5f;
}

void TreeOfTestingSequence::Update() {
  const float now = static_cast<float>(clock::Time());
  float c = 0;
  if (isHovering) {
    // The sine starts at 0, so with the defaults progress sets out from 0.25 and swings between
    // 0.15 and 0.35, while the camera stays framed for the steady threshold.
    progress = hoverThreshold + hoverMagnitude * std::sin(now - hoverStartTime);
    c = hoverThreshold;
    if (now - hoverStartTime > noTapThreshold && !hasDoneNoTap) {
      hasDoneNoTap = true;
      log::Info("{}: nobody picked a word for {} s", Path(), noTapThreshold);
      onNoTap();
    }
  } else {
    c = progress;
    float factor = speed;
    // After a truth at 10 s, timeFactor drives progress back until 12 s, its negative sign then
    // holds progress still until 13 s, and speed takes over.
    if (now < timeFactorUntil) {
      factor = timeFactor;
    } else if (timeFactor < 0 && now < timeFactorUntil + kPauseAfterRewind) {
      factor = 0;
    }
    progress = std::max(progress + factor * clock::DeltaTime() * kProgressPerSpeed, 0.f);
    // Zero means no hover yet: StopHovering stores the pick's time here, so a rewind below a
    // quarter does not start a second hover.
    if (hoverStartTime == 0 && progress >= kHoverStartProgress) {
      isHovering = true;
      hoverStartTime = now;
    }
  }
  PlaceLeftAnchor(c);
  if (progress <= 1) {
    if (Animator* a = animator.get()) a->Play(animationClipName, -1, progress);
    return;
  }
  progress = 1;
  if (hasFailed) return;
  if (Animator* a = animator.get()) a->speed = 1;
  PlaceLeftAnchor(kHoverStartProgress);
  log::Info("{}: the temptation reached its end", Path());
  onFail();
  hasFailed = true;
  SetEnabled(false);
}

void TreeOfTestingSequence::PlaceLeftAnchor(float c) {
  if (!leftCameraAnchor || !rightCameraAnchor) return;
  const glm::vec3 distance =
      fullCameraDistance + (finalCameraDistance - fullCameraDistance) * std::clamp(c, 0.f, 1.f);
  leftCameraAnchor->transform().SetPosition(rightCameraAnchor->transform().position() - distance);
}

void TreeOfTestingSequence::StopHovering() {
  isHovering = false;
  hoverStartTime = static_cast<float>(clock::Time());
  speed += speedIncreasePerRound;
}

void TreeOfTestingSequence::ChooseTruth() {
  timeFactorUntil = static_cast<float>(clock::Time()) + kTruthRewindSeconds;
  // Uses the speed taken on enabling, so earlier picks do not lengthen the rewind: at 1 it takes
  // back 0.1 over 2 s.
  timeFactor = -originalSpeed;
  StopHovering();
}

void TreeOfTestingSequence::ChooseLie() {
  timeFactorUntil = static_cast<float>(clock::Time()) + kLieRushSeconds;
  // The speed before this pick's increase.
  timeFactor = speed * penaltyForLies;
  StopHovering();
}

KAVEL_COMPONENT(TreeOfTestingSequence) {
  FIELD(speed);
  FIELD(animationClipName);
  FIELD(penaltyForLies);
  FIELD(hoverThreshold);
  FIELD(hoverMagnitude);
  FIELD(leftCameraAnchor);
  FIELD(rightCameraAnchor);
  FIELD(finalAnchorFactor);
  FIELD(noTapThreshold);
  FIELD(onNoTap);
  FIELD(onFail);
  FIELD(fullCameraDistance);
  FIELD(finalCameraDistance);
  FIELD(progress);
  FIELD(animator);
  FIELD(hasFailed);
  FIELD(timeFactorUntil);
  FIELD(timeFactor);
  FIELD(hoverStartTime);
  FIELD(isHovering);
  FIELD(speedIncreasePerRound);
  FIELD(originalSpeed);
  FIELD(hasDoneNoTap);
  OPERATION(ChooseTruth);
  OPERATION(ChooseLie);
}

}  // namespace kavel
