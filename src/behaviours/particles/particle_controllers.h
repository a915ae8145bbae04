#pragma once
// Small dials on particle effects: tilt drives a force field, a percentage drives an emission rate, a
// relay sets a rain's intensity, and a follower keeps one object on each live particle.
#include <vector>

#include "engine/data/template.h"
#include "engine/particles/force_field.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/rain.h"
#include "engine/scene/component.h"

namespace kavel {

/// Points the force field on its object towards the real-world down as the phone tilts, through the
/// gyroscope's gravity (on only while this is enabled). Without a gyroscope it warns and does nothing.
class OrientationParticleController : public Component {
 public:
  Ref<ParticleForceField> forceField;  ///< taken from its own object when enabled

  /// Whether it holds the gyroscope (enabled on a device that has one).
  bool gyro() const { return gyro_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool gyro_ = false;
};

/// Sets a system's emission rate from a percentage: minRate at 0 % and below, maxRate at 100 % and above.
class ParticleSystemRateController : public Component {
 public:
  Ref<ParticleSystem> ps;
  float minRate = 0;   ///< particles per second
  float maxRate = 10;  ///< particles per second

  void SetPercentageRate(float percent);
};

/// Hands an intensity on to a rain effect, for event lists and sliders.
class RainController : public Component {
 public:
  Ref<RainEffect> rain;  ///< none: SetIntensity does nothing

  void SetIntensity(float intensity);
};

/// Keeps one copy of `m_Prefab` on each live particle of the system on its object, after every frame's
/// updates: copies are made as needed (never fewer than the most particles seen), and those beyond the
/// live count are switched off. Disabling destroys them all.
class AttachGameObjectsToParticles : public Component {
 public:
  TemplateRef m_Prefab;
  int maxParticles = 0;  ///< the particle buffer's size; raised to the system's limit when that is larger

  const std::vector<Ref<Object>>& instances() const { return m_Instances; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Ref<ParticleSystem> m_ParticleSystem;
  std::vector<Ref<Object>> m_Instances;
  std::vector<Particle> m_Particles;
  std::shared_ptr<Template> stored_;
};

}  // namespace kavel
