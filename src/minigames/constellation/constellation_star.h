#pragma once
// One star of a constellation. Tapped in its turn it grows and a line is drawn to it from the star before;
// a sparkle on it punches when the constellation's wave passes.
//
// A star's scale is moved by one tween at a time: a punch first finishes the grow or shrink before it (so
// the star shakes about its selected or its resting size), and a grow or shrink waits for a shake under
// way to end. Two tweens on one scale would each put back the size they began from, and the star would be
// left at a size it was only passing through.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

class AudioSource;
class LineRenderer;
class SpriteRenderer;

class ConstellationStar : public Component {
 public:
  static constexpr float kScaleSeconds = 0.5f;  ///< a grow, a shrink or a punch of the star
  static constexpr float kSelectedScale = 2;    ///< times originalScale, while selected
  static constexpr int kVibrato = 10;           ///< swings of a punch
  static constexpr float kElasticity = 1;       ///< 0..1: each back-swing as far as the forward one

  Ref<SpriteRenderer> sparkle;   ///< the sparkle shape that the wave punches
  Ref<LineRenderer> line;        ///< optional: the line from this star to the next, hidden at start
  Ref<AudioSource> selectSound;  ///< optional: played when the star is selected
  glm::vec3 originalScale{1};    ///< run time: the star's local scale when it first started

  /// Punch-scales the sparkle by `magnitude` on every axis over `duration` seconds.
  void Pulse(float magnitude, float duration);
  /// Punch-scales the star by twice its original scale over kScaleSeconds: the shake of a wrong tap.
  void PunchScale();
  /// Grows the star to kSelectedScale times its original scale, draws the previous star's line out to it
  /// (over as many seconds as the stars are world units apart) and plays the select sound.
  void Select(Ref<ConstellationStar> previousStar);
  /// Shrinks the star back to its original scale. Its line stays as it is.
  void Deselect();

  /// Shows or hides the line. A line on an object of its own goes with that object's activation, so that
  /// stage data can notice it; a line on the star's own object (or above it) is enabled and disabled.
  void ShowLine(bool shown);

 protected:
  void Start() override;

 private:
  /// Takes the original scale and hides the line, once (a tap may come before the first frame).
  void EnsureStarted();
  void ScaleTo(glm::vec3 to);

  bool started_ = false;
  Tween scale_;               ///< the grow or shrink of the star
  glm::vec3 scaleTarget_{1};  ///< where scale_ goes
  Tween punch_;               ///< the punch of the star
  Tween pulse_;               ///< the punch of the sparkle
  Tween drawing_;             ///< the line's end moving out to the next star
};

}  // namespace kavel
