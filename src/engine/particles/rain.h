#pragma once
// Rain: drives the particle system on its own object from one number, its intensity. At 0 no drop is
// born (drops already falling land); towards 1 more drops fall, faster and longer:
//
//   ParticleSystem: {shape: Box, boxSize: [24, 0.5, 0], renderMode: Stretched, collision: true, ...}
//   RainEffect: {intensity: 0.3, maxRate: 400}
//
// The system's rate, start speed and stretch are the effect's to set: set them here, not on the system.
#include "engine/scene/component.h"

namespace kavel {

class ParticleSystem;

class RainEffect : public Component {
 public:
  float intensity = 0.5f;      ///< 0 (dry) to 1 (a downpour); clamped
  float maxRate = 300;         ///< drops per second at intensity 1 (falls with the square of the intensity)
  float lightSpeed = 6;        ///< world units per second that drops fall at the lightest rain
  float heavySpeed = 14;       ///< world units per second at intensity 1
  float lightStretch = 0.02f;  ///< seconds of motion a drop is drawn long, at the lightest rain
  float heavyStretch = 0.05f;  ///< the same at intensity 1

  void SetIntensity(float value);
  /// The drops per second that the intensity asks for now.
  float Rate() const;

 protected:
  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
};

}  // namespace kavel
