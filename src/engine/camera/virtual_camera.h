#pragma once
// Virtual cameras: placements that the main camera takes on. Each enabled virtual camera follows its
// target every frame; the live one (the highest priority among the enabled, the most recently enabled on
// a tie) lends the main camera its position, rotation and orthographic size, in the cameras phase, after
// the late updates.
//
// A change of live camera is a cut. Blends between cameras, a confining shape, groups of targets and
// camera shakes are not supported yet.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class VirtualCamera : public Component {
 public:
  int priority = 10;  ///< the highest among the enabled virtual cameras is live
  /// Followed each frame; none leaves the virtual camera where its object stands.
  Ref<Object> follow;
  /// Where the camera stands from the target, world units (the camera looks along +z, so z is negative).
  glm::vec3 followOffset{0, 0, -10};
  /// Seconds in which the camera closes 99 % of its gap to a still target, per axis; 0 keeps up at once.
  glm::vec3 damping{1, 1, 1};
  /// World units, width and height: the target (plus offset) may wander this box around the camera's
  /// position without moving it. Zero follows every move.
  glm::vec2 deadZone{0, 0};
  float orthographicSize = 5;  ///< half the view's height, world units

  /// The live virtual camera, or null when none is enabled.
  static VirtualCamera* Live();
  bool IsLive() const { return Live() == this; }
  /// Jumps to the target at once, with no damping (the next follow starts from there).
  void SnapToTarget();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class VirtualCameraSystem;
  void Follow(float dt);
  glm::vec3 Desired() const;

  uint64_t enabledOrder_ = 0;
  bool snap_ = true;          ///< the next follow jumps to the target
  glm::vec3 lastDesired_{0};  ///< the target plus offset at the last follow
  ThingId lastTarget_;
};

}  // namespace kavel
