#include "engine/camera/shake.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/scene/app.h"
#include "engine/scene/app_static.h"

namespace kavel {

namespace {
struct ShakeRec {
  double start;  ///< game seconds
  glm::vec2 amplitude;
  float frequency;
  float duration;
  glm::vec2 phase;  ///< radians, x and y, so that two shakes do not march in step
};
AppStatic<std::vector<ShakeRec>> g_shakes;

void DropFinished(double time) {
  std::erase_if(*g_shakes, [time](const ShakeRec& i) { return time - i.start >= i.duration; });
}
}  // namespace

void CameraShakeSource::ShakeWithForce(float force) {
  if (!(duration > 0) || force == 0 || !std::isfinite(force)) return;
  Random& r = App::Current().random();
  constexpr float kTau = 2 * std::numbers::pi_v<float>;
  // One draw at a time, the second first: a call's arguments have no order of evaluation (x86-64 builds
  // take the last first, ARM builds the first), and one seed must give one game everywhere.
  float second = r.Range(0.f, kTau);
  glm::vec2 phase(r.Range(0.f, kTau), second);
  g_shakes->push_back(
      {App::Current().clock().time, amplitude * force, std::max(frequency, 0.f), duration, phase});
}

namespace camera {
glm::vec2 ShakeOffset(double time) {
  DropFinished(time);
  constexpr float kTau = 2 * std::numbers::pi_v<float>;
  glm::vec2 sum(0);
  for (const ShakeRec& i : *g_shakes) {
    float age = static_cast<float>(time - i.start);
    if (age < 0) continue;
    float left = 1 - age / i.duration;
    float envelope = left * left;
    // The y wobble runs a little faster than the x one, so the shake does not trace a line.
    float w = kTau * i.frequency * age;
    sum += i.amplitude * envelope * glm::vec2(std::sin(w + i.phase.x), std::sin(w * 1.31f + i.phase.y));
  }
  return sum;
}

int LiveShakes(double time) {
  DropFinished(time);
  return static_cast<int>(g_shakes->size());
}
}  // namespace camera

void CameraShakeListener::AfterStage(VirtualCamera&, CameraStage stage, CameraView& state, float) {
  if (stage != CameraStage::Shake || gain == 0) return;
  glm::vec2 d = camera::ShakeOffset(App::Current().clock().time) * gain;
  state.position.x += d.x;
  state.position.y += d.y;
}

KAVEL_COMPONENT(CameraShakeSource) {
  FIELD(amplitude);
  FIELD(frequency);
  FIELD(duration);
  OPERATION(Shake);
  OPERATION(ShakeWithForce);
}

KAVEL_COMPONENT(CameraShakeListener) { FIELD(gain); }

}  // namespace kavel
