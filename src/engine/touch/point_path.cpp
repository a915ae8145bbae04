#include "engine/touch/point_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/object.h"

namespace kavel {

int PointPath::PointCount(int smoothing) const {
  int n = PointCount();
  return n < 2 ? n : (n - 1) * Pieces(smoothing) + 1;
}

glm::vec3 PointPath::GetPoint(int index, int smoothing) const {
  int pieces = Pieces(smoothing);
  return GetSmoothedPoint(static_cast<float>(index) / static_cast<float>(pieces));
}

glm::vec3 PointPath::GetSmoothedPoint(float index) const {
  int n = PointCount();
  if (n == 0) return transform().position();
  if (n == 1 || !(index > 0)) return transform().TransformPoint(points.front());  // NaN lands here too
  if (index >= static_cast<float>(n - 1)) return transform().TransformPoint(points.back());
  int i = static_cast<int>(std::floor(index));
  float t = index - static_cast<float>(i);
  const glm::vec3& p1 = points[size_t(i)];
  const glm::vec3& p2 = points[size_t(i + 1)];
  glm::vec3 local;
  if (smoothing <= 1) {
    local = p1 + (p2 - p1) * t;
  } else {
    // The ends have no outer neighbour: mirroring the inner one keeps the curve's end tangent along the
    // end segment instead of bending it towards the path's inside.
    glm::vec3 p0 = i > 0 ? points[size_t(i - 1)] : p1 * 2.f - p2;
    glm::vec3 p3 = i + 2 < n ? points[size_t(i + 2)] : p2 * 2.f - p1;
    float t2 = t * t, t3 = t2 * t;
    local = 0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                    (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
  }
  return transform().TransformPoint(local);
}

glm::vec3 PointPath::ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  glm::vec3 ab = b - a;
  float lengthSquared = glm::dot(ab, ab);
  if (lengthSquared <= 0) return a;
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
    float d = glm::dot(c - position, c - position);
    if (d < best) {  // strictly: of two segments equally close, the earlier one wins
      best = d;
      closest = c;
      indexA = i;
      indexB = i + 1;
    }
    a = b;
  }
  return true;
}

bool PointPath::TryGetClosest(const glm::vec3& position, glm::vec3& closest, int smoothing) const {
  int a = 0, b = 0;
  return TryGetClosest(position, closest, a, b, smoothing);
}

KAVEL_COMPONENT(PointPath) {
  FIELD(points);
  FIELD(smoothing);
}

}  // namespace kavel
