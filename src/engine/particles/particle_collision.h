#pragma once
// What colliding particles test their moves against: the two-dimensional colliders found once per step
// around all of a system's moves, with their shapes put into the world, and the segment tests against
// them. One overlap query per step, not one ray per particle: every query of the physics world brings all
// its colliders up to date first, which a thousand rain drops a frame cannot afford.
#include <glm/glm.hpp>

#include <vector>

#include "engine/physics/colliders.h"
#include "engine/physics/layers.h"

namespace kavel::particles {

struct SegmentHit {
  float fraction = 2;   ///< along the segment, 0..1; above 1: no hit
  glm::vec2 point{0};   ///< world units
  glm::vec2 normal{0};  ///< unit, the surface's outward normal
  explicit operator bool() const { return fraction <= 1; }
};

class ColliderSnapshot {
 public:
  /// Gathers the colliders of `mask` overlapping the box between two world corners.
  void Gather(glm::vec2 min, glm::vec2 max, LayerMask mask);
  bool Empty() const { return pieces_.empty(); }
  /// The first surface that the move from `a` to `b` (world units) enters. A move that starts inside a
  /// shape does not hit that shape.
  SegmentHit Cast(glm::vec2 a, glm::vec2 b) const;

 private:
  std::vector<ShapePiece> pieces_;  ///< in the world
};

}  // namespace kavel::particles
