#pragma once
// A flicker of light intensity (a fire, a lamp): the intensity wanders at random within a range, one leg
// of random length at a time. A controller can drive others in step: each driven one shows the same
// fraction of its own range, so that every light rises and falls together.
#include <vector>

#include "engine/render/light.h"
#include "engine/scene/component.h"

namespace kavel {

class LightIntensityController : public Component {
 public:
  float minIntensity = 0.5f;           ///< light intensity at the bottom of the flicker
  float maxIntensity = 1;              ///< light intensity at the top of the flicker
  float minTime = 0.1f;                ///< seconds: the shortest leg
  float maxTime = 0.5f;                ///< seconds: the longest leg
  Ref<Light2D> thisLight;              ///< the light on its own object (looked up when empty)
  std::vector<Ref<Light2D>> lights2D;  ///< the lights it drives; thisLight joins them
  std::vector<Ref<LightIntensityController>> subControllers;  ///< driven in step while this one runs
  Ref<LightIntensityController> myController;                 ///< the controller driving this one, if any

  /// The defaults for a new controller: legs of 0.1 to 0.5 s, and 0.75 to 1.25 times the intensity of
  /// the light on its object (0.5 to 1 without one).
  void Reset();
  /// Shows `fraction` (0..1) of the range on its lights, then hands it to the sub-controllers.
  void SetValue(float fraction);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartIfFree();
  void StartTimer();
  /// Completes the light list, drops destroyed entries; true when some listed light is active and enabled.
  bool UsableLights();
  bool AnySubActive() const;
  Routine Flicker();
  RoutineHandle flicker_;
};

}  // namespace kavel
