#pragma once
// A group of targets for a virtual camera to follow as one: the group's object stands at the weighted
// centre of its members (moved every frame before the cameras follow), and GroupFraming, beside a
// virtual camera that follows the group, sizes the view so that every member, with its radius, is in it.
#include <glm/glm.hpp>

#include <optional>
#include <vector>

#include "engine/camera/virtual_camera.h"

namespace kavel {

struct FollowGroupMember : Record {
  Ref<Object> target;
  float weight = 1;     ///< 0 and up; 0 leaves the member out of the centre and the framing
  float radius = 0.5f;  ///< world units around the target's position to keep in view
};

class FollowGroup : public Component {
 public:
  std::vector<FollowGroupMember> targets;

  /// The weighted centre of the live members with weight above 0; empty when there is none.
  std::optional<glm::vec3> Centre() const;
  /// The world x and y box around the live members with weight above 0 and their radii.
  bool Bounds(glm::vec2& lo, glm::vec2& hi) const;
  void AddMember(Ref<Object> target, float weight, float radius);
  void RemoveMember(Ref<Object> target);
  /// Moves the group's object to the centre (z kept); nothing without a member.
  void MoveToCentre();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// Beside a virtual camera whose follow target holds a FollowGroup: at the body stage, sets the
/// orthographic size so that the group's members fill `fill` of the view across its larger side.
class GroupFraming : public CameraExtension {
 public:
  float fill = 0.8f;       ///< share of the view, 0.05..1
  float smallestSize = 1;  ///< world units
  float largestSize = 50;  ///< world units

  void AfterStage(VirtualCamera& camera, CameraStage stage, CameraView& state, float dt) override;
};

}  // namespace kavel
