#pragma once
// The tap-to-walk controller of a stage's avatar. Taps do nothing while the walk-prevent counter, a
// process-wide count that narration panels, stage transitions and puzzles raise and lower, is above zero.
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"

namespace kavel {

class AvatarInputController : public Component {
 public:
  // The walk-prevent counter.
  static void IncrementPreventCounter();
  /// Never below 0.
  static void DecrementPreventCounter();
  static void ResetPreventCounter();
  static bool IsPrevented();
  static int PreventCounter() { return *preventCounter; }

 private:
  static inline AppStatic<int> preventCounter{0};
};

}  // namespace kavel
