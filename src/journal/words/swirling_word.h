#pragma once
// A word that orbits its parent along a half circle, fading in and out at the ends of the arc. Pulled,
// it spirals in to the parent while its angle settles at the top; wriggling, it swings out a little and
// shrinks.
#include "engine/scene/routine.h"
#include "journal/words/word_suggestion.h"

namespace kavel {

class SwirlingWord : public WordSuggestion {
 public:
  float angle = 0;           ///< degrees along the arc, 0..180; 0 on enabling
  bool isSelecting = false;  ///< pulled to the centre

  static constexpr float FADE_ANGLE = 30;  ///< degrees at each end of the arc over which it fades
  static constexpr float MAX_ANGLE = 180;  ///< degrees: the end of its life
  /// Degrees per second at speed 1 (90 x 0.25: the half circle in 8 s).
  static constexpr float kDegreesPerSecond = 90 * 0.25f;
  /// World units per second at which a pulled word's radius shrinks, and a wriggling one's grows.
  static constexpr float kRadiusSpeed = 5;
  /// Degrees per second at which a pulled word's angle settles at 90.
  static constexpr float kSettleSpeed = 180;

  void PullToCentre() override { isSelecting = true; }
  void WriggleAway() override;
  float GetAngle() const { return angle; }

  /// The text's alpha at an angle of the arc.
  static float AlphaAt(float angle);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Step(float dt);
  Routine Wriggle();
};

}  // namespace kavel
