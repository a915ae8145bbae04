/*
 * Each frame sets the angle afresh from the stored one plus a damped sine, so swings do not add
 * up.
 */
#include "behaviours/motion/shake.h"

#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

void Shake::OnEnable() {
  t = 0;
  float z = std::fmod(transform().eulerAngles().z, 360.f);
  // fmod keeps the sign, so -30 becomes 330 here.
  originRotation = z < 0 ? z + 360.f : z;
}

void Shake::Update() {
  t += clock::DeltaTime();
  float swing = 0;
  // On the last frame the swing stays 0, which leaves the object at exactly `originRotation`.
  bool done = t >= duration;
  if (!done)
    swing =
        magnitude * std::sin(2 * static_cast<float>(M_PI) * frequency * t / duration) / (t * attenuation + 1);
  // The whole world rotation is set: any x or y tilt goes.
  transform().SetEulerAngles({0, 0, originRotation + swing});
  if (done) SetEnabled(false);
}

KAVEL_COMPONENT(Shake) {
  FIELD(duration);
  FIELD(magnitude);
  FIELD(attenuation);
  FIELD(frequency);
  FIELD(originRotation);
  FIELD(t);
}

}  // namespace kavel
