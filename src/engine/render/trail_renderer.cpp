/*
 * Keeps a time-ordered list of positions and turns it into a ribbon of triangles. LateUpdate sets
 * the clock, drops expired points from the front and appends at the back; AppendGeometry only
 * reads that list, so ages stay those of the last LateUpdate. OnEnable empties the list and sets
 * the clock for a draw that comes before it.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

glm::vec3 TrailRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[size_t(index)].position : glm::vec3(0);
}

void TrailRenderer::OnEnable() {
  points_.clear();
  now_ = clock::Time();
}

void TrailRenderer::LateUpdate() {
  now_ = clock::Time();
  // A zero or negative lifetime would keep nothing anyway; it must not keep everything.
  double life = time > 0 ? time : 0;
  // Points are appended in time order, so the first one young enough ends the expired run. With a
  // life of 0 none qualifies and the whole list goes.
  auto gone =
      std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now_ - p.born < life; });
  points_.erase(points_.begin(), gone);
  if (!emitting) return;
  glm::vec3 here = transform().position();
  float step = std::max(minVertexDistance, 0.f);
  if (points_.empty() || glm::length(here - points_.back().position) >= step) points_.push_back({here, now_});
}

void TrailRenderer::AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const {
  if (time <= 0) return;
  // Oldest first; the object's own place is the head while the trail still emits.
  std::vector<Point> p(points_);
  if (emitting && IsActiveAndEnabled()) {
    glm::vec3 here = transform().position();
    // Skips the head when LateUpdate has just laid a point here, which would add a segment of no
    // length.
    if (p.empty() || glm::length(here - p.back().position) > 1e-6f) p.push_back({here, now_});
  }
  size_t n = p.size();
  if (n < 2) return;
  float total = 0;
  std::vector<float> along(n, 0.f);
  for (size_t i = 1; i < n; ++i)
    along[i] = total += glm::length(glm::vec2(p[i].position - p[i - 1].position));
  auto unit = [](glm::vec2 v) {
    float l = glm::length(v);
    return l > 1e-9f ? v / l : glm::vec2(0);
  };
  uint32_t base = static_cast<uint32_t>(vertices.size());
  for (size_t i = 0; i < n; ++i) {
    // With time 2, a point born 1.5 s ago has age 0.75; widths 0.2 to 0 then give 0.05.
    float age = std::clamp(static_cast<float>((now_ - p[i].born) / time), 0.f, 1.f);
    float width = startWidth + (endWidth - startWidth) * age;
    Color color = startColor + (endColor - startColor) * age;
    glm::vec2 prev = i > 0 ? unit(glm::vec2(p[i].position - p[i - 1].position)) : glm::vec2(0);
    glm::vec2 next = i + 1 < n ? unit(glm::vec2(p[i + 1].position - p[i].position)) : glm::vec2(0);
    glm::vec2 tangent = unit(prev + next);
    // The directions cancel on an exact reversal and are zero between coinciding points, so one
    // neighbour's direction, or finally the x axis, keeps the ribbon's width.
    if (tangent == glm::vec2(0))
      tangent = next != glm::vec2(0) ? next : (prev != glm::vec2(0) ? prev : glm::vec2(1, 0));
    glm::vec3 offset(glm::vec2(-tangent.y, tangent.x) * (width * 0.5f), 0);
    // u runs from the head (0) to the tail (1), so a texture stays put on the object's end.
    float u = total > 0 ? 1.f - along[i] / total : 0.f;
    vertices.push_back({p[i].position + offset, {u, 1}, color});
    vertices.push_back({p[i].position - offset, {u, 0}, color});
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Point i owns vertices a and a + 1. With base 0 the first segment is triangles 0, 1, 3 and 0,
    // 3, 2.
    uint32_t a = base + 2 * i;
    indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

KAVEL_COMPONENT(TrailRenderer) {
  BASE(Renderer);
  FIELD(time);
  FIELD(minVertexDistance);
  FIELD(startWidth);
  FIELD(endWidth);
  FIELD(startColor);
  FIELD(endColor);
  FIELD(emitting);
  FIELD(texture);
  OPERATION(Clear);
}

}  // namespace kavel
