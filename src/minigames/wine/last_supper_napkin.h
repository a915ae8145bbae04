#pragma once
// A napkin on the supper table that the player turns through fixed angles to steer the wine. It lies on
// the napkin layer with a 2D collider; once a turn has ended, the puzzle re-routes the wine round it.
#include <vector>

#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace kavel {

class WineFlowPuzzle;

class LastSupperNapkin : public Component {
 public:
  /// Seconds a turn takes; the wine is re-routed when it ends.
  static constexpr float kTurnSeconds = 0.5f;

  std::vector<float> angles;       ///< degrees about z: the angles the napkin may lie at
  int currentAngleIndex = 0;       ///< the entry of `angles` it lies at (or turns to)
  Ref<WineFlowPuzzle> winePuzzle;  ///< run time: the first puzzle in the scene, inactive ones included

  /// To the next angle, from the last back to the first.
  void RotateRight();
  /// To the previous angle, from the first round to the last.
  void RotateLeft();

 protected:
  void OnEnable() override;

 private:
  /// Turns to the current angle over kTurnSeconds, then hands the napkin to the puzzle.
  void TurnToCurrentAngle();
  void TurnEnded();
};

}  // namespace kavel
