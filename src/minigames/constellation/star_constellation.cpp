/*
 * Keeps the turn order of the children and runs the two punch routines. lastStarIndex is the state
 * they turn on: SelectStar compares each tap with it, DeselectAllStars puts it back to -1, and
 * StarAt makes a star of an index, or null. The sparkle routine starts on enabling and winds down
 * once Complete has set isComplete.
 */
#include "minigames/constellation/star_constellation.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "minigames/constellation/constellation_star.h"

namespace kavel {
namespace {

// The wait before a wave: pulseFrequency give or take this many seconds, evenly.
constexpr float kWaveSpread = 1;

}  // namespace

void StarConstellation::OnEnable() {
  lastStarIndex = -1;
  isComplete = false;
  sparkle_.Stop();
  sparkle_ = StartRoutine(Sparkle());
}

void StarConstellation::OnDisable() { sparkle_.Stop(); }

ConstellationStar* StarConstellation::StarAt(int index) const {
  const std::vector<Object*>& children = object().Children();
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  Object* child = children[static_cast<size_t>(index)];
  return child->IsDestroyed() ? nullptr : child->GetComponent<ConstellationStar>();
}

Routine StarConstellation::Sparkle() {
  // Evenly spread about pulseFrequency: at 5 the wait is 5 - 1 plus 0 to 2, so 4 to 6 seconds.
  co_await Seconds(pulseFrequency - kWaveSpread + random().Range(0.f, 2 * kWaveSpread));
  // isComplete is looked at between waves, so a wave under way when the last star is reached still
  // runs to its end.
  while (IsActiveAndEnabled() && !isComplete) {
    // By index, read afresh after every wait: children may come and go while the wave runs.
    for (int i = 0; i < static_cast<int>(object().Children().size()); ++i) {
      if (ConstellationStar* star = StarAt(i)) star->Pulse(pulseMagnitude, pulseDuration);
      co_await Seconds(pulseDelay);
    }
    co_await Seconds(pulseFrequency - kWaveSpread + random().Range(0.f, 2 * kWaveSpread));
  }
}

void StarConstellation::SelectStar(Ref<Object> star) {
  Object* tapped = star.get();
  if (!tapped || tapped->Parent() != &object()) return;
  const int k = tapped->SiblingIndex();
  const int count = static_cast<int>(object().Children().size());
  // With lastStarIndex at 1, child 2 is right, child 1 again is ignored, and child 0 or 3 starts
  // the figure over.
  if (k == lastStarIndex + 1) {
    // The star before is looked up before lastStarIndex moves on; for child 0 that is StarAt(-1),
    // which is null.
    if (auto* selected = tapped->GetComponent<ConstellationStar>()) selected->Select(StarAt(lastStarIndex));
    lastStarIndex = k;
    log::Info("Constellation {} reached star {} of {}", Name(), k + 1, count);
    if (k >= count - 1) StartRoutine(Complete());
  } else if (k != lastStarIndex) {
    log::Info("Constellation {}: star {} is out of turn, starting over", Name(), k + 1);
    // The wrong star may be one of those selected: it is punched first, and the shrink that
    // follows waits for the shake.
    if (auto* wrong = tapped->GetComponent<ConstellationStar>()) wrong->PunchScale();
    DeselectAllStars();
  }
}

void StarConstellation::DeselectAllStars() {
  // Children may have gone since they were selected: only those still there are shrunk back.
  const int last = std::min(lastStarIndex, static_cast<int>(object().Children().size()) - 1);
  for (int i = 0; i <= last; ++i)
    if (ConstellationStar* star = StarAt(i)) star->Deselect();
  lastStarIndex = -1;
}

Routine StarConstellation::Complete() {
  isComplete = true;
  log::Info("Constellation {} is complete", Name());
  for (int i = 0; i < static_cast<int>(object().Children().size()); ++i) {
    if (ConstellationStar* star = StarAt(i)) star->PunchScale();
    co_await Seconds(pulseDelay);
  }
}

KAVEL_COMPONENT(StarConstellation) {
  FIELD(pulseFrequency);
  FIELD(pulseDelay);
  FIELD(pulseDuration);
  FIELD(pulseMagnitude);
  FIELD(lastStarIndex);
  FIELD(isComplete);
  OPERATION(SelectStar);
  OPERATION(DeselectAllStars);
}

}  // namespace kavel
