#pragma once
// Camera shakes. A CameraShakeSource sends a shake that every CameraShakeListener hears: the
// listener, beside a virtual camera, adds the shake to the camera's state at the shake stage. A shake
// wobbles at its frequency and dies away over its duration (its size falls with the square of the time
// left), so that it ends at rest where the camera stands.
#include <glm/glm.hpp>

#include "engine/camera/virtual_camera.h"

namespace kavel {

class CameraShakeSource : public Component {
 public:
  glm::vec2 amplitude{0.25f, 0.25f};  ///< world units at the start, x and y
  float frequency = 9;                ///< wobbles a second
  float duration = 0.6f;              ///< seconds until the shake is gone

  void Shake() { ShakeWithForce(1); }
  /// `force` scales the amplitude (0 sends nothing).
  void ShakeWithForce(float force);
};

class CameraShakeListener : public CameraExtension {
 public:
  float gain = 1;  ///< scales every shake heard; 0 is deaf

  void AfterStage(VirtualCamera& camera, CameraStage stage, CameraView& state, float dt) override;
};

namespace camera {
/// The sum of the shakes at game time `time` (seconds), world x and y. Shakes over by then are dropped.
glm::vec2 ShakeOffset(double time);
/// Shakes not yet over at game time `time`.
int LiveShakes(double time);
}  // namespace camera

}  // namespace kavel
