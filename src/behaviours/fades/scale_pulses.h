#pragma once
// Pulses of an object's local scale: a punch at a fixed interval (PeriodicPulse, ScalePulserRelative) and a
// continuous sine swing between two scales with a short blend-in (PulseScale).
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace kavel {

/// Punches the scale every `pulseDelay` seconds, and with it the particle size and, if asked, the colour.
class PeriodicPulse : public Component {
 public:
  float pulseDelay = 1;         ///< seconds between punches
  float pulseLength = 0.2f;     ///< seconds of one punch
  float pulseMagnitude = 1.1f;  ///< the punch, added to each axis of the scale
  bool doPulseColour = false;
  Color pulseColour{1, 1, 1, 1};  ///< the sprite's colour at the height of a pulse

 protected:
  void OnEnable() override;

 private:
  Routine Pulse();
  RoutineHandle pulse_;
};

/// Punches the scale by `relativeScale` every `pulseInterval` seconds.
class ScalePulserRelative : public Component {
 public:
  float pulseInterval = 1.1f;  ///< seconds between punches
  float pulseDuration = 0.2f;  ///< seconds of one punch
  float relativeScale = 0.1f;  ///< the punch, added to each axis of the scale

 protected:
  void OnEnable() override;

 private:
  Routine Pulse();
  RoutineHandle pulse_;
};

/// Swings the local scale between minScale and maxScale, `frequency` times a second, blending in from the
/// scale it found over the first half second after each enabling.
class PulseScale : public Component {
 public:
  glm::vec3 minScale{0.5f};
  glm::vec3 maxScale{1.f};
  float frequency = 1;          ///< pulses per second
  double fadeInUntil = 0;       ///< game time (seconds) at which the blend-in ends
  glm::vec3 initialScale{1.f};  ///< the local scale found on enabling

  /// Stops the pulse, shrinks to nothing in 0.5 s and then destroys the object; the PulseColours on its
  /// active objects fade out with it.
  void ScaleToNothing();
  /// The scale at game time `now`.
  glm::vec3 ScaleAt(double now) const;

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace kavel
