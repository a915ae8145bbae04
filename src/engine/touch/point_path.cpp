/*
 * Samples a path of points in world space and searches it for the place nearest to a point or a
 * ray. Every sample comes from GetSmoothedPoint; GetPoint only converts a smoothed index into the
 * fractional one it expects. The searches walk the straight pieces between neighbouring samples,
 * so on a curve they measure against its chords, and more smoothing brings the result closer to
 * the curve. Nothing is cached: the points and the transform are read afresh on each call, so
 * changes show at once but each search costs a full walk.
 */
#include "engine/touch/point_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/object.h"
#include "engine/touch/screen.h"

namespace kavel {

glm::vec3 PointPath::ToWorld(const glm::vec3& p) const {
  return useWorldSpace ? p : transform().TransformPoint(p);
}

int PointPath::PointCount(int smoothing) const {
  int n = PointCount();
  // Neighbouring segments share an end, hence the single extra point: 4 points at smoothing 5 give
  // 3 * 5 + 1 = 16.
  return n < 2 ? n : (n - 1) * Pieces(smoothing) + 1;
}

glm::vec3 PointPath::GetPoint(int index, int smoothing) const {
  int pieces = Pieces(smoothing);
  // With 5 pieces, index 7 becomes 1.4, which is 40 percent along the second segment.
  return GetSmoothedPoint(static_cast<float>(index) / static_cast<float>(pieces));
}

glm::vec3 PointPath::GetSmoothedPoint(float index) const {
  int n = PointCount();
  if (n == 0) return transform().position();
  if (n == 1 || !(index > 0)) return ToWorld(points.front());  // NaN lands here too
  // Besides clamping, this return guarantees that points[i + 1] exists below.
  if (index >= static_cast<float>(n - 1)) return ToWorld(points.back());
  int i = static_cast<int>(std::floor(index));
  float t = index - static_cast<float>(i);
  const glm::vec3& p1 = points[size_t(i)];
  const glm::vec3& p2 = points[size_t(i + 1)];
  glm::vec3 local;
  // The path's own smoothing picks the shape, not the one a caller passes to GetPoint. A path with
  // smoothing 1 sampled at 5 gives more points on the same straight lines.
  if (smoothing <= 1) {
    local = p1 + (p2 - p1) * t;
  } else {
    // The ends have no outer neighbour: mirroring the inner one keeps the curve's end tangent along the
    // end segment instead of bending it towards the path's inside.
    glm::vec3 p0 = i > 0 ? points[size_t(i - 1)] : p1 * 2.f - p2;
    glm::vec3 p3 = i + 2 < n ? points[size_t(i + 2)] : p2 * 2.f - p1;
    float t2 = t * t, t3 = t2 * t;
    // The weights reduce to p1 at t = 0 and to p2 at t = 1, so the curve passes through every
    // point and the segments join without a gap.
    local = 0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                    (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
  }
  // Interpolation is done in the points' own space, and only the finished sample is taken to the
  // world.
  return ToWorld(local);
}

glm::vec3 PointPath::ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  glm::vec3 ab = b - a;
  float lengthSquared = glm::dot(ab, ab);
  // Coinciding ends would otherwise divide by zero below.
  if (lengthSquared <= 0) return a;
  // The projection of p onto the line, held within the segment. For a = (0,0,0), b = (4,0,0) and p
  // = (5,1,0) it is 20 / 16 = 1.25, clamped to 1, so the answer is b.
  float t = std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.f, 1.f);
  return a + ab * t;
}

bool PointPath::TryGetClosest(const glm::vec3& position, glm::vec3& closest, int& indexA, int& indexB,
                              int smoothing) const {
  int count = PointCount(smoothing);
  if (count < 2) return false;
  float best = std::numeric_limits<float>::infinity();
  glm::vec3 a = GetPoint(0, smoothing);
  for (int i = 0; i + 1 < count; ++i) {
    glm::vec3 b = GetPoint(i + 1, smoothing);
    glm::vec3 c = ClosestOnSegment(a, b, position);
    // Squared distances rank the same as real ones and spare a square root per piece.
    float d = glm::dot(c - position, c - position);
    if (d < best) {  // strictly: of two segments equally close, the earlier one wins
      best = d;
      closest = c;
      indexA = i;
      indexB = i + 1;
    }
    // The end of this piece starts the next one, so each sample is computed once.
    a = b;
  }
  return true;
}

bool PointPath::TryGetClosest(const glm::vec3& position, glm::vec3& closest, int smoothing) const {
  int a = 0, b = 0;
  // For callers that need only the place; the segment's indices are dropped.
  return TryGetClosest(position, closest, a, b, smoothing);
}

glm::vec3 PointPath::ClosestOnSegmentToRay(const glm::vec3& a, const glm::vec3& b, const glm::vec3& origin,
                                           const glm::vec3& direction, float& distanceSquared) {
  glm::vec3 u = b - a;
  float dd = glm::dot(direction, direction);
  if (dd <= 0) {  // no direction: the ray is its origin
    glm::vec3 c = ClosestOnSegment(a, b, origin);
    distanceSquared = glm::dot(c - origin, c - origin);
    return c;
  }
  // With d of unit length, a dot product with it is a distance along the ray in world units.
  glm::vec3 d = direction / std::sqrt(dd);
  // Distance from a point to the ray, squared: to the line in front of the origin, to the origin behind.
  auto toRay = [&](const glm::vec3& p) {
    glm::vec3 w = p - origin;
    float along = std::max(0.f, glm::dot(w, d));
    glm::vec3 off = w - d * along;
    return glm::dot(off, off);
  };
  // The segment's parameter nearest to the line, from the two lines' closest approach; the ray's
  // one-sidedness is then settled by comparing with the ends.
  float uu = glm::dot(u, u);
  float t = 0;
  if (uu > 0) {
    glm::vec3 w0 = a - origin;
    float ud = glm::dot(u, d);
    float denom = uu - ud * ud;  // |u|^2 sin^2 of the angle between them
    // For a from (-1,0,0) to b (3,0,0) and a ray from (0,0,-5) along +z, this is (0 + 4) / 16 =
    // 0.25, the point (0,0,0). A segment nearly parallel to the ray has a vanishing denominator,
    // so t falls back to 0; the limit scales with uu to work alike for short and long segments.
    t = denom > 1e-12f * uu ? (ud * glm::dot(w0, d) - glm::dot(w0, u)) / denom : 0.f;
    t = std::clamp(t, 0.f, 1.f);
  }
  glm::vec3 best = a + u * t;
  float bestD = toRay(best);
  for (const glm::vec3& end : {a, b}) {
    float e = toRay(end);
    if (e < bestD) {
      bestD = e;
      best = end;
    }
  }
  distanceSquared = bestD;
  return best;
}

bool PointPath::TryGetClosestToRay(const glm::vec3& origin, const glm::vec3& direction, glm::vec3& closest,
                                   int& indexA, int& indexB, int smoothing) const {
  int count = PointCount(smoothing);
  if (count < 2) return false;
  float best = std::numeric_limits<float>::infinity();
  glm::vec3 a = GetPoint(0, smoothing);
  for (int i = 0; i + 1 < count; ++i) {
    glm::vec3 b = GetPoint(i + 1, smoothing);
    float d = 0;
    glm::vec3 c = ClosestOnSegmentToRay(a, b, origin, direction, d);
    // As in TryGetClosest, a tie leaves the earlier segment in place.
    if (d < best) {
      best = d;
      closest = c;
      indexA = i;
      indexB = i + 1;
    }
    a = b;
  }
  return true;
}

bool PointPath::TryGetClosestToScreenPoint(glm::vec2 screenPoint, glm::vec3& closest, int& indexA,
                                           int& indexB, int smoothing) const {
  // Without a camera's ray hook, RayThrough supplies a ray along +z, so the search still works.
  ScreenRay ray = screen::RayThrough(screenPoint);
  return TryGetClosestToRay(ray.origin, ray.direction, closest, indexA, indexB, smoothing);
}

std::vector<glm::vec3> PointPath::WorldPoints(int smoothing) const {
  std::vector<glm::vec3> out;
  int count = PointCount(smoothing);
  out.reserve(size_t(std::max(count, 0)));
  // A smoothing below 1 falls back to the path's own in both PointCount and GetPoint, so the two
  // agree on the numbering.
  for (int i = 0; i < count; ++i) out.push_back(GetPoint(i, smoothing));
  return out;
}

KAVEL_COMPONENT(PointPath) {
  FIELD(points);
  FIELD(smoothing);
  FIELD(useWorldSpace);
}

}  // namespace kavel
