#include "engine/particles/rain.h"

#include <algorithm>

#include "engine/particles/particle_system.h"
#include "engine/scene/object.h"

namespace kavel {

void RainEffect::SetIntensity(float value) {
  intensity = value;
  Apply();
}

float RainEffect::Rate() const {
  float i = std::clamp(intensity, 0.f, 1.f);
  // Light rain reads as a few drops, a storm as a wall: the count grows faster than the dial.
  return maxRate * i * i;
}

void RainEffect::Apply() {
  auto* ps = object().GetComponent<ParticleSystem>();
  if (!ps) return;
  float i = std::clamp(intensity, 0.f, 1.f);
  ps->rateOverTime = Rate();
  float speed = lightSpeed + (heavySpeed - lightSpeed) * i;
  ps->startSpeed = RandomFloat(speed * 0.85f, speed);
  ps->velocityScale = lightStretch + (heavyStretch - lightStretch) * i;
}

KAVEL_COMPONENT(RainEffect) {
  FIELD(intensity);
  FIELD(maxRate);
  FIELD(lightSpeed);
  FIELD(heavySpeed);
  FIELD(lightStretch);
  FIELD(heavyStretch);
  OPERATION(SetIntensity);
}

}  // namespace kavel
