#include "engine/book/page_fold.h"

#include <algorithm>
#include <cmath>

namespace kavel::book {

namespace {
constexpr float kAtRest = 1e-4f;  ///< book units: a corner held this near its rest has not lifted
constexpr float kLift = 0.12f;    ///< of the page's height: how high a flip that nobody holds lifts it

glm::vec2 WithinCircle(glm::vec2 p, glm::vec2 centre, float radius) {
  glm::vec2 d = p - centre;
  float l = glm::length(d);
  return l > radius && l > 0 ? centre + d * (radius / l) : p;
}
}  // namespace

glm::mat3 Fold::Mirror() const {
  // x' = x - 2 (n.(x - p)) n
  glm::mat2 m = glm::mat2(1) - 2.f * glm::outerProduct(normal, normal);
  glm::vec2 t = 2.f * glm::dot(normal, point) * normal;
  return glm::mat3(glm::vec3(m[0], 0), glm::vec3(m[1], 0), glm::vec3(t, 1));
}

glm::vec2 Reach(glm::vec2 corner, glm::vec2 wanted, glm::vec2 size) {
  const float w = size.x, h = size.y;
  const bool bottom = corner.y < h * 0.5f;
  glm::vec2 nearEnd(0, bottom ? 0 : h), farEnd(0, bottom ? h : 0);
  float diagonal = std::sqrt(w * w + h * h);
  // Two circles; a few rounds settle a point that leaves one for the other.
  glm::vec2 p = wanted;
  for (int i = 0; i < 4; ++i) p = WithinCircle(WithinCircle(p, nearEnd, w), farEnd, diagonal);
  return p;
}

std::optional<Fold> FoldFor(glm::vec2 corner, glm::vec2 held) {
  glm::vec2 d = corner - held;
  float l = glm::length(d);
  if (l < kAtRest) return std::nullopt;
  return Fold{(corner + held) * 0.5f, d / l};
}

float TurnProgress(glm::vec2 corner, glm::vec2 held) {
  if (corner.x == 0) return 0;
  return std::clamp((corner.x - held.x) / (2 * corner.x), 0.f, 1.f);
}

glm::vec2 FlipPath(glm::vec2 corner, float t, glm::vec2 size) {
  t = std::clamp(t, 0.f, 1.f);
  float lift = std::sin(t * 3.14159265f) * size.y * kLift;
  glm::vec2 wanted(corner.x * (1 - 2 * t), corner.y + (corner.y < size.y * 0.5f ? lift : -lift));
  return Reach(corner, wanted, size);
}

}  // namespace kavel::book
