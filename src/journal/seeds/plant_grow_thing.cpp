/*
 * Grows a plant by moving its animation along under the player's finger. The base class goes
 * forward or back by kStep at a time, Oak2 repeats the forward step on a timer after one touch,
 * and Oak3 sets the progress from how far the finger has pulled towards a target. They share the
 * Animator that OnEnable finds, and report a grown plant through onComplete.
 */
#include "journal/seeds/plant_grow_thing.h"

#include <glm/gtx/vector_angle.hpp>

#include <algorithm>
#include <cmath>

#include "behaviours/prompts/pull_prompt.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/sound.h"
#include "journal/seeds/seed_planting.h"

namespace kavel {

namespace {
constexpr const char* kSpeedParameter = "speedmultiplier";
/// Seconds of each slide of the pull prompt.
constexpr float kPromptTime = 2;

void EndPullPrompt() {
  if (PromptManager* prompts = PromptManager::Instance()) prompts->EndPullPrompt();
}
}  // namespace

void PlantGrowThing::OnEnable() {
  plantAnimator = GetComponent<Animator>();
  EndPullPrompt();
}

void PlantGrowThing::PlayOnce(const std::string& path) {
  if (!path.empty()) Sound::Get().PlayOneShot(path);
}

void PlantGrowThing::TriggerFromJournalButton() {
  SeedPlanting* planting = SeedPlanting::Instance();
  if (!planting) {
    log::Warning("{}: chosen from the journal where nothing is planted", Path());
    return;
  }
  planting->seedToPlant = &object();
  planting->SeedChosen();
}

void PlantGrowThing::Nurture(const Finger&) { Step(); }

void PlantGrowThing::Step() {
  Animator* animator = plantAnimator.get();
  if (!animator) return;
  float t = animator->NormalizedTime(0);
  cursor = t;
  // The step that reaches 1 only moves the animation; the next one finds it there, stops the
  // animator and runs onComplete.
  if (t < 1) {
    cursor = t + kStep;
    animator->JumpToNormalizedTime(cursor);
    PlayOnce(GrowSoundPath);
  } else {
    animator->SetEnabled(false);
    onComplete.Invoke();
  }
}

// Winds the animation back one step; the object itself is not destroyed.
void PlantGrowThing::Destroy(const Finger&) {
  Animator* animator = plantAnimator.get();
  if (!animator) return;
  float t = animator->NormalizedTime(0);
  cursor = t;
  if (t > 0) animator->JumpToNormalizedTime(t - kStep);
  PlayOnce(ShrinkSoundPath);
}

// ---- Oak2 ----

void Oak2::Nurture(const Finger&) {
  if (isGrowing) return;
  // Set before the routine starts, so that further touches cannot start a second one and double
  // the pace.
  isGrowing = true;
  StartRoutine(Grow());
}

Routine Oak2::Grow() {
  EndPullPrompt();
  for (;;) {
    Step();
    co_await Seconds(interval);
  }
}

// ---- Oak3 ----

void Oak3::OnEnable() {
  // The base call comes first: it finds the animator used below, and it ends the pull prompt,
  // which would undo the one started here.
  PlantGrowThing::OnEnable();
  completed = false;
  SetDragOriginToTarget(transform().position(), DragReleaseTarget);
  if (Animator* animator = plantAnimator.get()) animator->Play(animationClipName, -1, 0);
}

// The target is an offset from the origin, not a point in the world; Nurture compares it directly
// with the finger's own offset.
void Oak3::SetDragOriginToTarget(glm::vec3 origin, glm::vec3 offset) {
  DragReleaseOrigin = origin;
  DragReleaseTarget = offset;
  GrabPromptBack();
}

void Oak3::GrabPromptBack() {
  if (PromptManager* prompts = PromptManager::Instance())
    prompts->PullPrompt(DragReleaseOrigin, DragReleaseTarget, kPromptTime);
}

void Oak3::Nurture(const Finger& finger) {
  glm::vec3 p = finger.GetWorldPosition(DragReleaseOrigin.z);
  glm::vec2 d = glm::vec2(p - DragReleaseOrigin);
  glm::vec2 want = glm::vec2(DragReleaseTarget);
  float angle = 0;
  // A finger still on the origin has no direction. Skipping the division leaves the angle at 0, so
  // it counts as on course with no progress.
  if (glm::length(d) * glm::length(want) >= 1e-15f) {
    float c = glm::dot(d, want) / (glm::length(d) * glm::length(want));
    // Rounding can carry the cosine just past 1, where acos gives NaN.
    angle = glm::degrees(std::acos(std::clamp(c, -1.f, 1.f)));
  }
  Animator* animator = plantAnimator.get();
  if (angle < ANGLEMARGINFORERROR) {
    if (animator) animator->SetFloat(kSpeedParameter, 0);
    float length = glm::length(DragReleaseTarget);
    // With a target of (0, 4, 0), a finger 3 units straight above the origin gives 3 / 4 = 0.75.
    float m = length > 0 ? glm::distance(DragReleaseOrigin, p) / length : 0;
    float progress = m;
    // Drawn back from 0.75 to 0.5, the plant stays at 0.75 unless manual die-back is allowed.
    if (!allowManualDieBack) progress = lastMag = std::max(lastMag, m);
    if (animator) animator->Play(animationClipName, -1, progress);
    if (progress >= 1) {
      EndPullPrompt();
      if (!completed) {
        completed = true;
        onComplete.Invoke();
      }
    }
  } else if (animator && animator->GetFloat(kSpeedParameter) == 0) {
    // Off course, a plant held at speed 0 is set running at dieBackSpeed; the test for 0 keeps
    // this from being repeated on later calls.
    animator->SetFloat(kSpeedParameter, dieBackSpeed);
  }
}

// ---- registration ----

KAVEL_COMPONENT(PlantGrowThing) {
  FIELD(plantAnimator);
  FIELD(cursor);
  FIELD(GrowSoundPath);
  FIELD(ShrinkSoundPath);
  FIELD(onComplete);
  OPERATION(TriggerFromJournalButton);
  OPERATION(Nurture);
  OPERATION(Destroy);
}

KAVEL_COMPONENT(Oak1) { BASE(PlantGrowThing); }

KAVEL_COMPONENT(Oak2) {
  BASE(PlantGrowThing);
  FIELD(interval);
  FIELD(isGrowing);
}

KAVEL_COMPONENT(Oak3) {
  BASE(PlantGrowThing);
  FIELD(DragReleaseOrigin);
  FIELD(DragReleaseTarget);
  FIELD(dieBackSpeed);
  FIELD(animationClipName);
  FIELD(allowManualDieBack);
  FIELD(lastMag);
  FIELD(completed);
  OPERATION(GrabPromptBack);
}

}  // namespace kavel
