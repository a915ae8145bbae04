#pragma once
// Keeps a virtual camera's view inside a shape: a box or polygon collider, or a plain world box, in the
// world plane. At the
// body stage the confiner moves the camera's state (not its object) the least distance that puts the
// whole view inside the shape; where the view is larger than the shape along an axis, it is centred on
// the shape along that axis. The follow goes on from where it was, so that the view leaves the edge as
// soon as the target comes back.
#include <glm/glm.hpp>

#include <optional>
#include <vector>

#include "engine/camera/virtual_camera.h"
#include "engine/physics/colliders.h"

namespace kavel {

class CameraConfiner2D : public CameraExtension {
 public:
  /// A BoxCollider2D or PolygonCollider2D (it may be a trigger, or disabled: only its outline is read). A
  /// concave polygon confines to its convex hull, with a warning.
  Ref<Collider2D> shape;
  /// Without a shape: a box in world x and y, from its lower left to its upper right corner. A box whose
  /// upper right is not above and right of its lower left confines nothing. No collider is needed, so
  /// nothing of it takes part in physics or touches.
  glm::vec2 boxMin{0};
  glm::vec2 boxMax{0};
  /// Keep the whole view inside; false keeps only the view's centre inside.
  bool keepWholeViewInside = true;

  /// The shape's outline in world x and y, convex and counter-clockwise; empty without a usable shape.
  std::vector<glm::vec2> WorldOutline() const;

  void AfterStage(VirtualCamera& camera, CameraStage stage, CameraView& state, float dt) override;

 protected:
  /// Moves `state` into the shape (the body stage's work).
  void Confine(CameraView& state) const;

 private:
  mutable bool warnedConcave_ = false;
};

namespace camera {
/// The centre nearest `desired` for a view of half-size `half` that stays inside the convex,
/// counter-clockwise outline. Where the view does not fit along an axis, that axis is centred on the
/// outline. Empty for an outline of fewer than three points.
std::optional<glm::vec2> ConfineCentre(const std::vector<glm::vec2>& outline, glm::vec2 half,
                                       glm::vec2 desired);
/// The convex hull of the points, counter-clockwise, without collinear points.
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points);
}  // namespace camera

}  // namespace kavel
