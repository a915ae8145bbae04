#pragma once
// The camera: what part of the world the screen shows. Cameras look along +z (objects further from the
// camera have a larger z), with y up on screen as in the world.
//
// Three kinds of point:
//   world     world units
//   screen    pixels of the drawable, origin at the bottom left; z is the distance from the camera in world
//             units along its view direction
//   viewport  0..1 across the camera's own rectangle of the screen, origin at the bottom left; z as above
#include <glm/glm.hpp>

#include <optional>

#include "engine/scene/component.h"

namespace kavel {

KAVEL_ENUM(CameraClear, SolidColor, Nothing);

struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};  ///< unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 5;  ///< half the view's height, world units
  float fieldOfView = 60;      ///< vertical, degrees (perspective only)
  float nearClipPlane = 0.3f;  ///< world units from the camera
  float farClipPlane = 1000;   ///< world units from the camera
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  CameraClear clearFlags = CameraClear::SolidColor;
  /// Cameras draw in increasing depth; a later one draws over an earlier one.
  float depth = 0;
  /// Object layers this camera draws: bit n stands for layer n.
  int cullingMask = -1;
  /// The part of the screen this camera fills, as fractions: x, y, width, height.
  glm::vec4 rect{0, 0, 1, 1};

  /// The camera tagged "MainCamera" (the first enabled one if none is), or null.
  static Camera* Main();
  /// Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& AllCameras();

  /// The camera's rectangle of the screen in pixels: x, y, width, height.
  glm::vec4 pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height of the camera's rectangle.
  float aspect() const;

  glm::mat4 worldToCamera() const;  ///< into a GL eye space (looking down -z)
  glm::mat4 projection() const;
  glm::mat4 viewProjection() const { return projection() * worldToCamera(); }

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

 private:
  void OnEnable() override;
  void OnDisable() override;
};

namespace camera {
/// Where a screen point (pixels, origin bottom left) meets the world plane z = `planeZ`, as seen by the
/// main camera: the touch system's screen-to-world. Empty without a main camera, or when the view runs
/// parallel to the plane.
std::optional<glm::vec3> ScreenToWorld(const glm::vec2& screen, float planeZ = 0);
}  // namespace camera

}  // namespace kavel
