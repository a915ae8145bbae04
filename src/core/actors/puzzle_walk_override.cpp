/*
 * Sends the avatar to a puzzle's spectating spot when the puzzle is tapped, and holds the action
 * that unlocks tap-walking again. A tap marks the puzzle as current in state shared by all
 * puzzles, then walks the caller's avatar there. KeepDisabled stores the release action, which
 * ClearDisablePcInteraction runs after a delay.
 */
#include "core/actors/puzzle_walk_override.h"

#include "core/actors/avatar_input_controller.h"
#include "engine/scene/log.h"

namespace kavel {

bool PuzzleWalkOverride::KeepDisabled(std::function<void()> release) {
  // On false, `release` is not stored.
  if (!DisablePCInteraction) return false;
  cbClearPreventPCInteract = std::move(release);
  return true;
}

void PuzzleWalkOverride::DoPuzzleTappedThing(AvatarInputController& caller) {
  // A second tap on the current puzzle does nothing, so it does not restart the walk.
  if (currentPuzzle->get() == this || AvatarInputController::IsPrevented()) return;
  Object* avatar = caller.character.get();
  if (avatar && glm::distance(avatar->transform().position(), transform().position()) < walkRadius) return;
  *PuzzleOverRideActivated = true;
  *OverRideWalkTarget = transform().position() + preferredSpectatePosition;
  *currentPuzzle = Ref<PuzzleWalkOverride>(this);
  // The destination is kept once found, so later taps skip the search. If none is found, no walk
  // starts.
  if (!myWalkDestination) {
    WalkDestination found;
    if (AvatarInputController::FindTargetFor3DPosition(*OverRideWalkTarget, found)) myWalkDestination = found;
  }
  if (!myWalkDestination) return;
  caller.WalkTo(*myWalkDestination, false, 1, true);
}

void PuzzleWalkOverride::ClearDisablePcInteraction(float delay) { StartRoutine(Release(delay)); }

Routine PuzzleWalkOverride::Release(float delay) {
  co_await Seconds(delay);
  if (cbClearPreventPCInteract) cbClearPreventPCInteract();
}

KAVEL_COMPONENT(BasePuzzleBehaviour) {}

KAVEL_COMPONENT(PuzzleWalkOverride) {
  BASE(BasePuzzleBehaviour);
  FIELD(DisablePCInteraction);
  FIELD(preferredSpectatePosition);
  FIELD(walkRadius);
  OPERATION(ClearDisablePcInteraction);
}

}  // namespace kavel
