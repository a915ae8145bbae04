#include "engine/camera/confiner.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float Area(const std::vector<glm::vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    glm::vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

struct HalfPlane {
  glm::vec2 n;  ///< outward, unit length
  float d;      ///< inside: dot(n, x) <= d
};

/// The half-planes of a convex counter-clockwise outline, each moved inwards by the support of a box of
/// half-size `half`: a centre inside them all keeps the whole box inside the outline.
std::vector<HalfPlane> Eroded(const std::vector<glm::vec2>& outline, glm::vec2 half) {
  std::vector<HalfPlane> planes;
  for (size_t i = 0; i < outline.size(); ++i) {
    glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    glm::vec2 e = b - a;
    float len = glm::length(e);
    if (len < 1e-6f) continue;
    glm::vec2 n(e.y / len, -e.x / len);
    planes.push_back({n, glm::dot(n, a) - (half.x * std::abs(n.x) + half.y * std::abs(n.y))});
  }
  return planes;
}

/// Cuts a convex polygon by one half-plane (Sutherland-Hodgman). The result may be degenerate: a segment
/// or a point is kept, as a confined view may have only one place to stand.
std::vector<glm::vec2> Clip(const std::vector<glm::vec2>& poly, const HalfPlane& h) {
  constexpr float kEps = 1e-5f;
  std::vector<glm::vec2> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    float da = glm::dot(h.n, a) - h.d, db = glm::dot(h.n, b) - h.d;
    if (da <= kEps) out.push_back(a);
    if ((da < -kEps && db > kEps) || (da > kEps && db < -kEps)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

std::vector<glm::vec2> Region(const std::vector<glm::vec2>& outline, glm::vec2 half) {
  std::vector<glm::vec2> r = outline;
  for (const HalfPlane& h : Eroded(outline, half)) {
    r = Clip(r, h);
    if (r.empty()) break;
  }
  return r;
}

glm::vec2 NearestOnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
  glm::vec2 e = b - a;
  float l2 = glm::dot(e, e);
  if (l2 < 1e-12f) return a;
  return a + e * std::clamp(glm::dot(p - a, e) / l2, 0.f, 1.f);
}

/// The point of a convex region (possibly a segment or a point) nearest to p.
glm::vec2 Nearest(const std::vector<glm::vec2>& region, glm::vec2 p) {
  if (region.size() >= 3) {
    bool inside = true;
    for (size_t i = 0; i < region.size() && inside; ++i)
      inside = Cross(region[i], region[(i + 1) % region.size()], p) >= -1e-6f;
    if (inside) return p;
  }
  glm::vec2 best = region.front();
  float bestD = glm::dot(best - p, best - p);
  for (size_t i = 0; i < region.size(); ++i) {
    glm::vec2 q = NearestOnSegment(region[i], region[(i + 1) % region.size()], p);
    float d = glm::dot(q - p, q - p);
    if (d < bestD) best = q, bestD = d;
  }
  return best;
}
}  // namespace

namespace camera {

std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> p) {
  std::sort(p.begin(), p.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  std::vector<glm::vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

std::optional<glm::vec2> ConfineCentre(const std::vector<glm::vec2>& outline, glm::vec2 half,
                                       glm::vec2 desired) {
  if (outline.size() < 3) return std::nullopt;
  glm::vec2 lo = outline[0], hi = outline[0];
  for (glm::vec2 q : outline) lo = glm::min(lo, q), hi = glm::max(hi, q);
  half = glm::max(half, glm::vec2(0));
  glm::vec2 target = desired;
  // An axis along which the view is larger than the shape cannot be confined: centre it instead.
  for (int a = 0; a < 2; ++a) {
    if (hi[a] - lo[a] <= 2 * half[a]) {
      half[a] = 0;
      target[a] = (lo[a] + hi[a]) * 0.5f;
    }
  }
  std::vector<glm::vec2> region = Region(outline, half);
  if (region.empty()) {
    // The view fits the shape's bounds but not the shape (a slanted side): the largest share of the view
    // that fits, found by halving.
    float fits = 0, fails = 1;
    for (int i = 0; i < 24; ++i) {
      float s = (fits + fails) * 0.5f;
      (Region(outline, half * s).empty() ? fails : fits) = s;
    }
    region = Region(outline, half * fits);
    if (region.empty()) return target;
  }
  return Nearest(region, target);
}

}  // namespace camera

std::vector<glm::vec2> CameraConfiner2D::WorldOutline() const {
  Collider2D* collider = shape.get();
  if (!collider) {
    if (!(boxMax.x > boxMin.x && boxMax.y > boxMin.y)) return {};
    return {boxMin, {boxMax.x, boxMin.y}, boxMax, {boxMin.x, boxMax.y}};
  }
  std::vector<glm::vec2> local;
  if (auto* box = dynamic_cast<BoxCollider2D*>(collider)) {
    glm::vec2 h = box->size * 0.5f;
    local = {box->offset + glm::vec2(-h.x, -h.y), box->offset + glm::vec2(h.x, -h.y),
             box->offset + glm::vec2(h.x, h.y), box->offset + glm::vec2(-h.x, h.y)};
  } else if (auto* poly = dynamic_cast<PolygonCollider2D*>(collider)) {
    for (glm::vec2 q : poly->points) local.push_back(q + poly->offset);
  } else {
    return {};
  }
  const Transform& t = collider->transform();
  std::vector<glm::vec2> world;
  for (glm::vec2 q : local) world.emplace_back(t.TransformPoint(glm::vec3(q, 0)));
  std::vector<glm::vec2> hull = camera::ConvexHull(world);
  if (!warnedConcave_ && hull.size() >= 3 && std::abs(Area(hull)) > std::abs(Area(world)) * 1.0001f + 1e-6f) {
    warnedConcave_ = true;
    log::Warning("{}: the confining shape {} is concave; its convex hull confines the view", Path(),
                 collider->Path());
  }
  return hull;
}

void CameraConfiner2D::Confine(CameraView& state) const {
  std::vector<glm::vec2> outline = WorldOutline();
  if (outline.size() < 3) return;
  glm::vec2 half = state.orthographic && keepWholeViewInside ? state.HalfExtents() : glm::vec2(0);
  if (auto c = camera::ConfineCentre(outline, half, glm::vec2(state.position))) {
    state.position.x = c->x;
    state.position.y = c->y;
  }
}

void CameraConfiner2D::AfterStage(VirtualCamera&, CameraStage stage, CameraView& state, float) {
  if (stage == CameraStage::Body) Confine(state);
}

KAVEL_COMPONENT(CameraConfiner2D) {
  FIELD(shape);
  FIELD(boxMin);
  FIELD(boxMax);
  FIELD(keepWholeViewInside);
}

}  // namespace kavel
