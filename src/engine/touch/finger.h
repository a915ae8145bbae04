#pragma once
// A finger on the screen: a touch, the mouse while its button is held, or a finger left resting by a
// Ctrl-click. Positions are screen pixels, y up.
#include <glm/glm.hpp>

#include <string>

#include "engine/scene/type.h"
#include "engine/touch/screen.h"

namespace kavel {

struct Finger {
  /// The touch's id while it is down; 0 is the mouse; fingers left resting by Ctrl-clicks count down
  /// from -1.
  int index = 0;
  glm::vec2 screenPosition{0};
  glm::vec2 startScreenPosition{0};  ///< where it went down
  glm::vec2 lastScreenPosition{0};   ///< where it was a frame ago
  double startTime = 0;              ///< real seconds since the App started, when it went down
  float age = 0;                     ///< real seconds since it went down
  bool down = false;                 ///< went down this frame
  bool up = false;                   ///< lifted this frame (only in the up and tap events)
  bool isMouse = false;              ///< moved by the mouse (a resting finger too, while it is dragged)
  bool resting = false;              ///< left by a Ctrl-click; a click on it lifts it
  bool startedOverGui = false;       ///< went down on an interface element
  int tapCount = 0;                  ///< in a tap: 1, or 2 and more for quick taps near each other

  glm::vec2 screenDelta() const { return screenPosition - lastScreenPosition; }
  float ScreenDistanceFromStart() const { return glm::length(screenPosition - startScreenPosition); }
  /// Through the camera, on the plane z = worldZ.
  glm::vec3 GetWorldPosition(float worldZ = 0) const { return screen::ToWorld(screenPosition, worldZ); }
  glm::vec3 GetStartWorldPosition(float worldZ = 0) const {
    return screen::ToWorld(startScreenPosition, worldZ);
  }
  glm::vec3 GetLastWorldPosition(float worldZ = 0) const {
    return screen::ToWorld(lastScreenPosition, worldZ);
  }
  glm::vec3 GetWorldDelta(float worldZ = 0) const {
    return GetWorldPosition(worldZ) - GetLastWorldPosition(worldZ);
  }
};

/// A finger can be passed on by an event list, but never written in stage data.
template <>
struct FieldTraits<Finger> {
  static std::string Name() { return "Finger"; }
  static void Load(const Node& n, Finger&, LoadContext& ctx) {
    ctx.Error(n, "a Finger comes from the touch screen and cannot be written in stage data");
  }
};

}  // namespace kavel
