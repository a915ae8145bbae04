#pragma once
// A path of points that things follow or are dragged along: straight segments between the points, or, with
// `smoothing` above 1, a curve through them (Catmull-Rom) cut into that many pieces per segment.
//
// Two numberings: a fractional point index (0 at the first point, PointCount() - 1 at the last) addresses
// the curve itself; the smoothed numbering counts the pieces' end points, `smoothing` of them per
// segment, so smoothed index k lies at point index k / smoothing.
//
// The points are local to the path's object, or world points with `useWorldSpace`. A PointPathLine
// (render) beside a LineRenderer draws the path.
#include <glm/glm.hpp>

#include <vector>

#include "engine/scene/component.h"

namespace kavel {

class PointPath : public Component {
 public:
  std::vector<glm::vec3> points;  ///< world units, local to this object unless useWorldSpace
  int smoothing = 1;              ///< pieces per segment, 1 and up (1: straight segments)
  bool useWorldSpace = false;     ///< the points are world points: the object's transform is not applied

  int PointCount() const { return static_cast<int>(points.size()); }
  /// How many points the path has in the numbering of that smoothing (below 1: the path's own):
  /// (PointCount() - 1) * smoothing + 1, or the plain count for fewer than two points.
  int PointCount(int smoothing) const;
  /// A point of the path in world units, by its index in the numbering of that smoothing (below 1: the
  /// path's own). Indices outside the path are clamped to its ends; an empty path gives the object's place.
  glm::vec3 GetPoint(int index, int smoothing = 0) const;
  /// The point on the curve at a fractional point index (clamped to 0..PointCount() - 1), world units.
  glm::vec3 GetSmoothedPoint(float index) const;

  /// The point of the path (in the numbering of that smoothing, below 1 its own) closest to `position`:
  /// `indexA` and `indexB` are the ends of the closest segment (indexB = indexA + 1). False, and nothing
  /// written, when the path has fewer than two points.
  bool TryGetClosest(const glm::vec3& position, glm::vec3& closest, int& indexA, int& indexB,
                     int smoothing = 0) const;
  bool TryGetClosest(const glm::vec3& position, glm::vec3& closest, int smoothing = 0) const;
  /// The point of the path closest to a ray (origin, direction; the direction need not be unit): what
  /// lies under a finger seen through a perspective camera. Points behind the origin count by their
  /// distance to the origin. Same numbering and result as TryGetClosest.
  bool TryGetClosestToRay(const glm::vec3& origin, const glm::vec3& direction, glm::vec3& closest,
                          int& indexA, int& indexB, int smoothing = 0) const;
  /// The same for the camera's ray through a screen point (pixels, y up).
  bool TryGetClosestToScreenPoint(glm::vec2 screen, glm::vec3& closest, int& indexA, int& indexB,
                                  int smoothing = 0) const;
  /// Every point of the path in the numbering of that smoothing, world units (what a line draws).
  std::vector<glm::vec3> WorldPoints(int smoothing = 0) const;

  /// The point of the segment a..b closest to p.
  static glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);
  /// The point of the segment a..b closest to the ray, and the squared distance between the two.
  static glm::vec3 ClosestOnSegmentToRay(const glm::vec3& a, const glm::vec3& b, const glm::vec3& origin,
                                         const glm::vec3& direction, float& distanceSquared);

 private:
  glm::vec3 ToWorld(const glm::vec3& p) const;
  int Pieces(int smoothing) const {
    return smoothing >= 1 ? smoothing : (this->smoothing >= 1 ? this->smoothing : 1);
  }
};

}  // namespace kavel
