/*
 * Feeds made-up sensor readings to the platform layer and checks what the game reads back, first
 * with only an accelerometer, then with only a gyroscope. Readings from an absent or switched-off
 * sensor are zero, and replacing the App clears what was set.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/device.h"
#include "engine/scene/app.h"

namespace kavel {
namespace {

TEST(DeviceTest, AStandInDeviceReadsWhatItWasGivenAndANewAppForgetsIt) {
  auto app = std::make_unique<App>();
  // The accelerometer comes first and the gyroscope second; nullopt means the device lacks that
  // sensor.
  platform::detail::SetSensors(glm::vec3(0, -1, 0), std::nullopt);
  EXPECT_TRUE(platform::HasAccelerometer());
  EXPECT_EQ(platform::Acceleration(), glm::vec3(0, -1, 0));
  // No gyroscope: switching it on does nothing and gravity reads zero.
  EXPECT_FALSE(platform::HasGyroscope());
  platform::EnableGyroscope(true);
  EXPECT_FALSE(platform::GyroscopeEnabled());
  EXPECT_EQ(platform::GyroGravity(), glm::vec3(0));

  platform::detail::SetSensors(std::nullopt, glm::vec3(0.5f, -0.5f, 0));
  EXPECT_FALSE(platform::HasAccelerometer());
  EXPECT_EQ(platform::Acceleration(), glm::vec3(0));
  EXPECT_EQ(platform::GyroGravity(), glm::vec3(0)) << "off until asked for";
  platform::EnableGyroscope(true);
  EXPECT_EQ(platform::GyroGravity(), glm::vec3(0.5f, -0.5f, 0));
  platform::EnableGyroscope(false);
  EXPECT_EQ(platform::GyroGravity(), glm::vec3(0));

  // The desktop the tests run on has no motion sensors.
  app.reset();
  // The old app is destroyed before the new one is built, so the two never overlap.
  app = std::make_unique<App>();
  EXPECT_FALSE(platform::HasAccelerometer());
  EXPECT_FALSE(platform::HasGyroscope());
  EXPECT_FALSE(platform::PlatformName().empty());
}

}  // namespace
}  // namespace kavel
