#include "engine/platform/device.h"

#include <SDL2/SDL.h>

#include <glm/geometric.hpp>

#include "engine/scene/app_static.h"
#include "engine/scene/log.h"

namespace kavel::platform {
namespace {

struct Sensors {
  bool opened = false;
  SDL_Sensor* accelerometer = nullptr;
  SDL_Sensor* gyroscope = nullptr;
  bool gyroOn = false;
  glm::vec3 smoothedGravity{0};
  // A test's stand-in device; used whenever `faked` is set.
  bool faked = false;
  std::optional<glm::vec3> fakeAcceleration;
  std::optional<glm::vec3> fakeGravity;

  ~Sensors() {
    if (accelerometer) SDL_SensorClose(accelerometer);
    if (gyroscope) SDL_SensorClose(gyroscope);
    if (opened) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  }
};
AppStatic<Sensors> g_sensors;

Sensors& Open() {
  Sensors& s = *g_sensors;
  if (s.opened || s.faked) return s;
  s.opened = true;
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
    log::Info("No motion sensors: {}", SDL_GetError());
    // Cleared so that the destructor does not quit a subsystem that never started; the next call
    // tries again.
    s.opened = false;
    return s;
  }
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    SDL_SensorType type = SDL_SensorGetDeviceType(i);
    if (type == SDL_SENSOR_ACCEL && !s.accelerometer) s.accelerometer = SDL_SensorOpen(i);
    if (type == SDL_SENSOR_GYRO && !s.gyroscope) s.gyroscope = SDL_SensorOpen(i);
  }
  return s;
}

// SDL reports the push that holds the device up, in metres per second squared; turn it into the pull.
glm::vec3 ReadAccelerometer(Sensors& s) {
  float data[3] = {0, 0, 0};
  SDL_SensorUpdate();
  if (SDL_SensorGetData(s.accelerometer, data, 3) != 0) return glm::vec3(0);
  // At rest and upright SDL gives about (0, 9.81, 0), which becomes (0, -1, 0).
  return -glm::vec3(data[0], data[1], data[2]) / SDL_STANDARD_GRAVITY;
}

}  // namespace

std::string PlatformName() { return SDL_GetPlatform(); }

bool HasAccelerometer() {
  Sensors& s = Open();
  return s.faked ? s.fakeAcceleration.has_value() : s.accelerometer != nullptr;
}

glm::vec3 Acceleration() {
  Sensors& s = Open();
  if (s.faked) return s.fakeAcceleration.value_or(glm::vec3(0));
  return s.accelerometer ? ReadAccelerometer(s) : glm::vec3(0);
}

bool HasGyroscope() {
  Sensors& s = Open();
  // Both are required because GyroGravity takes its values from the accelerometer.
  return s.faked ? s.fakeGravity.has_value() : (s.gyroscope != nullptr && s.accelerometer != nullptr);
}

void EnableGyroscope(bool on) {
  if (!HasGyroscope()) return;
  g_sensors->gyroOn = on;
  // Zero marks an empty history, so switching on again starts from a fresh reading.
  if (!on) g_sensors->smoothedGravity = glm::vec3(0);
}

bool GyroscopeEnabled() { return g_sensors->gyroOn; }

glm::vec3 GyroGravity() {
  Sensors& s = Open();
  if (!s.gyroOn) return glm::vec3(0);
  if (s.faked) return s.fakeGravity.value_or(glm::vec3(0));
  // The accelerometer holds gravity and the hand's motion; the motion averages out over a few frames.
  glm::vec3 now = ReadAccelerometer(s);
  // The first reading is taken whole; later ones move a fifth of the way: from (0, -1, 0), a
  // reading of (-1, 0, 0) gives (-0.2, -0.8, 0). The step is per call, not per second.
  s.smoothedGravity = glm::length(s.smoothedGravity) == 0 ? now : glm::mix(s.smoothedGravity, now, 0.2f);
  return s.smoothedGravity;
}

namespace detail {
void SetSensors(std::optional<glm::vec3> acceleration, std::optional<glm::vec3> gyroGravity) {
  Sensors& s = *g_sensors;
  s.faked = true;
  s.fakeAcceleration = acceleration;
  s.fakeGravity = gyroGravity;
  // Given a gravity, the switch keeps its state, so EnableGyroscope is still needed.
  if (!gyroGravity) s.gyroOn = false;
}
}  // namespace detail

}  // namespace kavel::platform
