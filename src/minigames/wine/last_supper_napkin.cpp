/*
 * Steps a napkin through its list of angles and has the wine re-routed only after the turn has
 * finished. Both rotations change currentAngleIndex and then share one tween, whose completion
 * passes the napkin to the puzzle looked up on enabling. Without a puzzle the napkin still turns,
 * but no wine is re-routed.
 */
#include "minigames/wine/last_supper_napkin.h"

#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "minigames/wine/wine_flow_puzzle.h"

namespace kavel {

void LastSupperNapkin::OnEnable() {
  // The turn's end is what re-routes the wine; the napkin itself lies at its angle from the start.
  TurnToCurrentAngle();
  if (currentAngleIndex >= 0 && currentAngleIndex < static_cast<int>(angles.size()))
    transform().SetLocalEulerAngles({0, 0, angles[size_t(currentAngleIndex)]});
  winePuzzle = App::Current().FindObjectOfType<WineFlowPuzzle>(true);
  log::Info("Napkin {} wine flow puzzle is {}", Name(),
            winePuzzle ? winePuzzle->Name() : std::string("None"));
}

void LastSupperNapkin::TurnToCurrentAngle() {
  if (currentAngleIndex < 0 || currentAngleIndex >= static_cast<int>(angles.size())) return;
  tween::RotateLocal(object(), {0, 0, angles[size_t(currentAngleIndex)]}, kTurnSeconds)
      .SetOwner(this)
      .OnComplete(this, [this] { TurnEnded(); });
}

void LastSupperNapkin::TurnEnded() {
  if (winePuzzle) winePuzzle->RefreshNapkin(&object());
}

void LastSupperNapkin::RotateRight() {
  if (angles.empty()) return;
  currentAngleIndex = (currentAngleIndex + 1) % static_cast<int>(angles.size());
  TurnToCurrentAngle();
}

void LastSupperNapkin::RotateLeft() {
  if (angles.empty()) return;
  // With four angles, index 0 goes to 3 and index 3 to 2; a negative index also lands on the last
  // entry.
  currentAngleIndex = currentAngleIndex <= 0 ? static_cast<int>(angles.size()) - 1 : currentAngleIndex - 1;
  TurnToCurrentAngle();
}

KAVEL_COMPONENT(LastSupperNapkin) {
  FIELD(angles);
  FIELD(currentAngleIndex);
  FIELD(winePuzzle);
  OPERATION(RotateRight);
  OPERATION(RotateLeft);
}

}  // namespace kavel
