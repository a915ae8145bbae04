#pragma once
// The device's motion sensors and its name for the log.
//
// Readings use one convention: in g (1 = the pull of gravity), in the device's axes with x to the right
// of the screen, y up the screen and z out of it towards the viewer, and they point where gravity pulls.
// A phone held upright reads (0, -1, 0); lying face up on a table it reads (0, 0, -1).
//
// A desktop has no sensors: Has...() read false and the readings are zero. Tests stand in for a device
// with detail::SetSensors.
#include <glm/vec3.hpp>

#include <optional>
#include <string>

namespace kavel::platform {

/// "Linux", "Android", "iOS", "Windows", "Mac OS X", ...
std::string PlatformName();

bool HasAccelerometer();
/// The latest accelerometer reading (see above); zero without one.
glm::vec3 Acceleration();

bool HasGyroscope();
/// Switches the gyroscope's gravity readings on or off; it costs power, so only users that need it keep
/// it on. Without a gyroscope this does nothing.
void EnableGyroscope(bool on);
bool GyroscopeEnabled();
/// Gravity as the gyroscope sees it (see above): the accelerometer with the hand's shaking smoothed out.
/// Zero while the gyroscope is off or missing.
glm::vec3 GyroGravity();

namespace detail {
/// What the sensors read from now on, in place of the device's (nullopt: no such sensor). Reset by
/// every App.
void SetSensors(std::optional<glm::vec3> acceleration, std::optional<glm::vec3> gyroGravity);
}  // namespace detail

}  // namespace kavel::platform
