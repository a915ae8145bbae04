#pragma once
// How an element and everything below it are drawn: moved by an extra transform in screen space, cut by
// straight lines, or not drawn at all. Regions nest: the transforms combine and the cuts add up. What a
// region hides or cuts away takes no pointer either, and a moved element is hit where it is drawn.
//
// The page-curl book folds its pages with these: the part of a page beyond the fold is cut away, and the
// page's back is drawn mirrored over it. Code sets them; stage data has no use for them.
#include <glm/glm.hpp>

#include <span>
#include <vector>

#include "engine/render/vertex.h"
#include "engine/scene/component.h"

namespace kavel::ui {

/// A line in screen pixels that keeps what lies on one side: a point p is kept when
/// dot(normal, p) <= offset.
struct HalfPlane {
  glm::vec2 normal{0, 0};
  float offset = 0;

  bool Keeps(glm::vec2 p) const { return glm::dot(normal, p) <= offset; }
};

class ClipRegion : public Component {
 public:
  bool hidden = false;
  /// Applied after the element's own placement, in screen pixels.
  glm::mat4 screenTransform{1};
  /// In screen pixels, after the transform. At most kMaxPlanes count, the region's own and its
  /// ancestors' together; the first ones are kept.
  std::vector<HalfPlane> planes;

  static constexpr int kMaxPlanes = 4;
};

/// The regions in effect at an object, its own and its ancestors' combined.
struct ClipState {
  bool hidden = false;
  glm::mat4 screenTransform{1};
  int planeCount = 0;
  HalfPlane planes[ClipRegion::kMaxPlanes];

  bool Keeps(glm::vec2 screen) const;
  /// Adds a region below this state.
  void Add(const ClipRegion& region);
};
ClipState EffectiveClip(const Object& object);

/// Cuts a triangle mesh by the planes: `vertices` are in screen pixels (z is kept), and the result's
/// vertices, with their texture coordinates and colours carried along, replace `out`.
void ClipTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                   std::span<const HalfPlane> planes, std::vector<Vertex>& outVertices,
                   std::vector<uint32_t>& outIndices);

}  // namespace kavel::ui
