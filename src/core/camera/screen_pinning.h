#pragma once
// Objects pinned to the screen. Each one places itself after the cameras have moved in the frame, so
// that it never trails the view by a frame.
#include <glm/glm.hpp>

#include "engine/camera/camera.h"
#include "engine/physics/colliders.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

namespace kavel {

/// The base of the pinned: registered to be placed after the cameras every frame while enabled.
class ScreenPinned : public Component {
 public:
  /// Places the object for this frame's view.
  virtual void Pin() = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// Keeps a fixed offset from the camera on the axes chosen.
class FixedPositionOnCamera : public ScreenPinned {
 public:
  Ref<Camera> cameraToUse;     ///< the main camera when empty
  glm::vec3 fixedPosition{0};  ///< offset from the camera's position, world units (z unused)
  bool fixHorizontalPosition = true;
  bool fixVerticalPosition = true;
  void Pin() override;
};

/// Keeps the place on screen where it stood when enabled.
class FixedScreenPosition : public ScreenPinned {
 public:
  Ref<Camera> cameraToUse;  ///< the main camera when empty
  bool fixHorizontalPosition = true;
  bool fixVerticalPosition = true;
  glm::vec3 screenPosition{0};  ///< run time: viewport x and y (0..1), and the distance from the camera

  /// Slides to viewport x (0..1) over 1 second.
  void MoveToViewPointX(float target);
  /// Slides to viewport y (0..1) over 1 second.
  void MoveToViewPointY(float target);
  void Pin() override;

 protected:
  void OnEnable() override;
};

/// Stands at a fixed viewport point.
class PositionByScreenPoint : public ScreenPinned {
 public:
  Ref<Camera> cameraToUse;         ///< the main camera when empty
  glm::vec2 screenPosition{0.5f};  ///< viewport x and y, 0..1
  bool fixHorizontalPosition = true;
  bool fixVerticalPosition = true;
  void Pin() override;
};

/// Hops back to the middle of the view whenever its renderer drops out of sight.
class StayOnCamera : public ScreenPinned {
 public:
  static constexpr float kHopSeconds = 1;
  static constexpr float kHopHeight = 2;  ///< world units
  void Pin() override;

 protected:
  void OnEnable() override;

 private:
  Ref<Camera> camera_;
  bool wasVisible_ = false;
};

/// A closed edge collider along the screen's border: bottom left, top left, top right, bottom right and
/// bottom left again, relative to the object's position, at the camera's near plane.
class ScreenEdgeColliders : public ScreenPinned {
 public:
  bool updateEachFrame = true;
  Ref<Camera> camera;        ///< the main camera when empty
  Ref<EdgeCollider2D> edge;  ///< run time

  void Pin() override;

 protected:
  void Awake() override;

 private:
  void Place();
};

}  // namespace kavel
