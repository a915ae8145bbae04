#pragma once
// A constellation whose stars are tapped in a fixed order: its children, in child order. A right star
// grows and a line is drawn to it from the star before; a wrong one shakes and the stars selected so far
// shrink back, so the figure starts over (the lines already drawn stay). Reaching the last child completes
// the constellation and every star punches in turn. Until then the stars sparkle in a wave, one after
// another, every few seconds.
//
// A child without a ConstellationStar counts in the order but does nothing. The constellation tells
// nobody that it is complete: stage data watches for the last line to show.
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace kavel {

class ConstellationStar;

class StarConstellation : public Component {
 public:
  float pulseFrequency = 5;    ///< seconds, the mean time between sparkle waves (waves come 1 s either side)
  float pulseDelay = 0.1f;     ///< seconds from one child to the next in a wave, and in the completion
  float pulseDuration = 0.2f;  ///< seconds of one star's sparkle
  float pulseMagnitude = 1;    ///< how far a sparkle punches, added to its scale on every axis
  int lastStarIndex = -1;      ///< child index of the last star selected in order; -1 for none
  bool isComplete = false;     ///< the last child was reached (cleared on enabling)

  /// Tells the constellation that `star` was tapped (a child of it; anything else is passed over).
  void SelectStar(Ref<Object> star);
  /// Shrinks back every selected star, children 0 to lastStarIndex, and starts the order over.
  void DeselectAllStars();

  /// The star component of child `index`, or null (no such child, or not a star).
  ConstellationStar* StarAt(int index) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Sparkle();
  Routine Complete();

  RoutineHandle sparkle_;
};

}  // namespace kavel
