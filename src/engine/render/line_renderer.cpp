/*
 * Turns a row of points into a flat ribbon of triangles. Each point yields two vertices, pushed to
 * either side of the line along the join's normal, and each pair of neighbouring points is then
 * joined by two triangles. Facing, lengths and widths are worked out in xy only; z is just carried
 * along.
 */
#include "engine/render/line_renderer.h"

#include <cmath>

#include "engine/scene/object.h"

namespace kavel {
namespace {
constexpr float kMiterLimit = 2.f;  // a sharp corner's join is at most twice the line's width
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
  if (index >= 0 && index < positionCount()) positions[size_t(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[size_t(index)] : glm::vec3(0);
}

void LineRenderer::AppendGeometry(std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const {
  size_t n = positions.size();
  if (n < 2) return;
  std::vector<glm::vec3> p(positions);
  if (!useWorldSpace) {
    const glm::mat4& m = transform().localToWorld();
    for (auto& q : p) q = glm::vec3(m * glm::vec4(q, 1));
  }
  size_t points = loop ? n + 1 : n;  // a loop repeats the first point at the end
  auto at = [&](size_t i) { return p[i % n]; };
  float total = 0;
  std::vector<float> along(points, 0.f);
  for (size_t i = 1; i < points; ++i) along[i] = total += glm::length(glm::vec2(at(i) - at(i - 1)));
  // The buffers may already hold other geometry, so the indices start from the vertices present on
  // entry.
  uint32_t base = static_cast<uint32_t>(vertices.size());
  for (size_t i = 0; i < points; ++i) {
    float t = points > 1 ? float(i) / float(points - 1) : 0.f;
    // A list shorter than the points repeats its last entry. The closing point of a loop takes
    // entry 0 again, while without a list it gets endWidth.
    float width = widths.empty() ? startWidth + (endWidth - startWidth) * t
                                 : widths[std::min(i % n, widths.size() - 1)];
    Color color = colors.empty() ? startColor + (endColor - startColor) * t
                                 : colors[std::min(i % n, colors.size() - 1)];
    // The join's direction is the mean of the segments on either side.
    bool first = i == 0, last = i + 1 == points;
    // In a loop both copies of the first point see the same two segments, so their joins match and
    // the seam closes.
    glm::vec2 prev = first ? (loop ? glm::vec2(at(0) - at(n - 1)) : glm::vec2(at(1) - at(0)))
                           : glm::vec2(at(i) - at(i - 1));
    glm::vec2 next = last ? (loop ? glm::vec2(at(1) - at(0)) : prev) : glm::vec2(at(i + 1) - at(i));
    auto unit = [](glm::vec2 v) {
      float l = glm::length(v);
      return l > 1e-9f ? v / l : glm::vec2(1, 0);
    };
    glm::vec2 d0 = unit(prev), d1 = unit(next);
    glm::vec2 tangent = unit(d0 + d1);
    // When the line doubles back on itself the two directions cancel out, so the outgoing one is
    // used.
    if (glm::length(d0 + d1) < 1e-6f) tangent = d1;
    glm::vec2 normal(-tangent.y, tangent.x);
    float cosHalf = glm::dot(normal, glm::vec2(-d1.y, d1.x));
    // Widening by 1 / cos of half the turn keeps the edges parallel to the segments: a 90 degree
    // corner gives 1 / 0.707 = 1.41. Turns beyond 120 degrees reach the limit.
    float scale = std::min(1.f / std::max(std::abs(cosHalf), 1e-6f), kMiterLimit);
    glm::vec3 offset(normal * (width * 0.5f * scale), 0);
    // If all points coincide in xy there is no length to divide by, so u follows the point's
    // index.
    float u = total > 0 ? along[i] / total : t;
    vertices.push_back({at(i) + offset, {u, 1}, color});
    vertices.push_back({at(i) - offset, {u, 0}, color});
  }
  for (uint32_t i = 0; i + 1 < points; ++i) {
    uint32_t a = base + 2 * i;
    // Even vertices lie on the +offset side and odd ones on the other, so the first quad is 0, 1,
    // 3 and 0, 3, 2.
    indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

KAVEL_COMPONENT(LineRenderer) {
  BASE(Renderer);
  FIELD(positions);
  FIELD(widths);
  FIELD(startWidth);
  FIELD(endWidth);
  FIELD(colors);
  FIELD(startColor);
  FIELD(endColor);
  FIELD(loop);
  FIELD(useWorldSpace);
  FIELD(texture);
}

}  // namespace kavel
