#pragma once
// The colour timeline: one number, the position, that a stage moves as its story goes on (dawn to day, a
// scene darkening). The position runs towards `targetTime` at a fixed rate, and every colour setter on
// this object and its active descendants maps it through its own gradient. Other components only move
// the target.
#include <vector>

#include "behaviours/light/color_setter.h"
#include "engine/scene/component.h"

namespace kavel {

class LightColorController : public Component {
 public:
  float time = 0;          ///< the running position, moving towards targetTime
  float currentTime = 0;   ///< the position last handed to the setters (read it through timeValue())
  float targetTime = 0;    ///< where the position is heading; written directly by other components
  float fadeDuration = 1;  ///< seconds to move the position by 1.0 (0 or less: jumps at once)
  /// The setters found when the controller was last enabled (or by GetSetters), in hierarchy order.
  std::vector<Ref<ColorSetterInterface>> setters;

  void SetTargetTime(float t) { targetTime = t; }
  /// Jumps there: target and position both become `t`; the setters see it at once when it differs from
  /// what they last saw (and the setters have been gathered).
  void SetTimeImmediate(float t);
  /// Moves the target by `inc` and keeps it below 1 in size with a truncated remainder, which keeps the
  /// sign of the sum (1.25 gives 0.25, -0.25 stays -0.25). Only the target wraps: the position runs
  /// straight to it, backwards through the gradient if need be.
  void IncrementTargetTimeWrap(float inc);
  /// Heads for `t` without ever running backwards: a position already at or past `t` restarts from 0.
  void SetTargetTimeIncrementOnly(float t);
  /// Gathers every setter on this object and its active descendants and refreshes each.
  void GetSetters();
  /// Hands the position to every setter (currentTime becomes time).
  void UpdateSetters();
  float timeValue() const { return currentTime; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool gathered_ = false;  ///< the setter list has been built at least once
};

}  // namespace kavel
