#include "behaviours/motion/continuous_motion.h"

#include <cmath>

#include "engine/scene/app.h"

namespace kavel {

void WaveMovement::Start() { origin = transform().position(); }

void WaveMovement::Update() {
  glm::vec3 wave(0);
  // A frequency of 0 would put the object at NaN, out of the picture for good: it rests at the middle.
  if (m_frequency != 0) {
    double phase = clock::Time() / m_frequency;
    wave = glm::vec3(m_Amplitude.x * static_cast<float>(std::sin(phase)),
                     m_Amplitude.y * static_cast<float>(std::sin(2 * phase)), 0);
  }
  transform().SetPosition(origin + offset + wave);
}

void SineMovement::Start() { localStartPos = transform().localPosition(); }

void SineMovement::Update() {
  // Game time in double: a float of the whole time loses the phase after a few hours of play.
  double phase = 2 * M_PI * moveSpeed * clock::Time();
  transform().SetLocalPosition(localStartPos + axis * moveAmount * static_cast<float>(std::sin(phase)));
}

void Spin::Update() {
  glm::vec3 step = glm::radians(speed * clock::DeltaTime());
  if (step == glm::vec3(0)) return;
  // About the object's own axes: the turn multiplies on the right.
  Transform& t = transform();
  t.SetLocalRotation(glm::normalize(t.localRotation() * glm::quat(step)));
}

void Spin::FlipX() {
  glm::vec3 s = transform().localScale();
  s.x = -s.x;
  transform().SetLocalScale(s);
}

void RotateToLookAt::Update() {
  Object* o = target.get();
  if (!o) return;
  glm::vec2 d = glm::vec2(o->transform().position() - transform().position());
  if (d == glm::vec2(0)) return;  // on the target: no way to face, keep the last
  float angle = std::atan2(d.y, d.x) - static_cast<float>(M_PI) / 2;  // up (0, 1) is at 90 degrees
  transform().SetRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
}

KAVEL_COMPONENT(WaveMovement) {
  FIELD(m_Amplitude);
  FIELD(m_frequency);
  FIELD(offset);
  FIELD(origin);
}

KAVEL_COMPONENT(SineMovement) {
  FIELD(moveSpeed);
  FIELD(moveAmount);
  FIELD(axis);
  FIELD(localStartPos);
}

KAVEL_COMPONENT(Spin) {
  FIELD(speed);
  OPERATION(FlipX);
}

KAVEL_COMPONENT(RotateToLookAt) { FIELD(target); }

}  // namespace kavel
