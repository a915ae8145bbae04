/*
 * Finds where a straight move first meets a 2D collider. Gather copies the shapes overlapping a
 * box into world space, and Cast tests moves against that copy, so a collider that moves later
 * goes unnoticed until the next Gather. The cast helpers share one SegmentHit and replace it only
 * with a nearer hit, so the order of the pieces matters only in ties.
 */
#include "engine/particles/particle_collision.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/object.h"

namespace kavel::particles {

namespace {
/// Moves shorter than this (world units) test nothing.
constexpr float kTiny = 1e-7f;

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

void CastCircle(const ShapePiece& p, glm::vec2 a, glm::vec2 d, SegmentHit& best) {
  glm::vec2 m = a - p.points[0];
  float c = glm::dot(m, m) - p.radius * p.radius;
  if (c <= 0) return;  // starts inside
  float bq = glm::dot(m, d), aq = glm::dot(d, d);
  float disc = bq * bq - aq * c;
  if (disc < 0 || bq > 0) return;
  // The smaller root is where the move enters. With m = (-3, 0), d = (4, 0) and radius 1: c = 8,
  // bq = -12, aq = 16, disc = 16, so t = (12 - 4) / 16 = 0.5.
  float t = (-bq - std::sqrt(disc)) / aq;
  // A t above 1 but below 2 may be stored; SegmentHit still reads it as no hit.
  if (t < 0 || t >= best.fraction) return;
  best.fraction = t;
  best.point = a + d * t;
  best.normal = glm::normalize(best.point - p.points[0]);
}

void CastPolygon(const ShapePiece& p, glm::vec2 a, glm::vec2 d, SegmentHit& best) {
  // Clips the move by each edge's half-plane; where it last enters is where it meets the outline.
  const std::vector<glm::vec2>& q = p.points;
  size_t n = q.size();
  if (n < 3) return;
  float area = 0;
  for (size_t i = 0; i < n; ++i) area += Cross(q[i], q[(i + 1) % n]);
  // A mirroring scale reverses the winding; without this sign the normals would then point inward.
  float outward = area >= 0 ? 1.f : -1.f;  // counter-clockwise: the outside is to each edge's right
  float enter = 0, exit = 1;
  glm::vec2 enterNormal(0);
  bool outside = false;
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 e = q[(i + 1) % n] - q[i];
    if (glm::dot(e, e) < kTiny * kTiny) continue;
    glm::vec2 normal = glm::normalize(glm::vec2(e.y, -e.x) * outward);
    float dist = glm::dot(normal, a - q[i]);  // above 0: outside this edge
    float rate = glm::dot(normal, d);
    if (dist > 0) outside = true;
    if (std::abs(rate) < kTiny) {
      if (dist > 0) return;  // alongside, outside it
      continue;
    }
    // For a square from 0 to 1, a = (-1, 0.5) and d = (4, 0): the left edge gives enter = 0.25,
    // the right edge exit = 0.5, so the hit is at 0.25.
    float t = -dist / rate;
    if (rate < 0) {
      if (t > enter) {
        enter = t;
        enterNormal = normal;
      }
    } else if (t < exit) {
      exit = t;
    }
    if (enter > exit) return;
  }
  if (!outside || enter >= best.fraction || enterNormal == glm::vec2(0)) return;
  best.fraction = enter;
  best.point = a + d * enter;
  best.normal = enterNormal;
}

void CastEdge(const ShapePiece& p, glm::vec2 a, glm::vec2 d, SegmentHit& best) {
  glm::vec2 e0 = p.points[0], e = p.points[1] - p.points[0];
  float denom = Cross(d, e);
  if (std::abs(denom) < kTiny) return;
  float t = Cross(e0 - a, e) / denom;
  // Where along the edge the lines cross: 0 is its first point, 1 its second.
  float u = Cross(e0 - a, d) / denom;
  if (t < 0 || t >= best.fraction || u < 0 || u > 1) return;
  glm::vec2 normal = glm::normalize(glm::vec2(-e.y, e.x));
  if (glm::dot(normal, d) > 0) normal = -normal;  // an edge has two sides: the one met
  best.fraction = t;
  best.point = a + d * t;
  best.normal = normal;
}
}  // namespace

void ColliderSnapshot::Gather(glm::vec2 min, glm::vec2 max, LayerMask mask) {
  pieces_.clear();
  std::vector<ShapePiece> local;
  for (const Ref<Collider2D>& ref : physics::OverlapBoxAll((min + max) * 0.5f, max - min, 0, mask)) {
    const Collider2D* c = ref.get();
    if (!c) continue;
    local.clear();
    c->Pieces(local);
    const Transform& t = c->transform();
    glm::vec3 s = t.lossyScale();
    // A circle stays a circle under uneven scale, taking the larger axis: scale (2, -3) triples
    // the radius.
    float radiusScale = std::max(std::abs(s.x), std::abs(s.y));
    for (ShapePiece& piece : local) {
      for (glm::vec2& pt : piece.points) pt = glm::vec2(t.TransformPoint(glm::vec3(pt, 0)));
      piece.radius *= radiusScale;
      pieces_.push_back(std::move(piece));
    }
  }
}

SegmentHit ColliderSnapshot::Cast(glm::vec2 a, glm::vec2 b) const {
  SegmentHit best;
  glm::vec2 d = b - a;
  if (glm::dot(d, d) < kTiny * kTiny) return best;
  for (const ShapePiece& p : pieces_) {
    switch (p.kind) {
      case ShapePiece::Kind::Circle:
        CastCircle(p, a, d, best);
        break;
      case ShapePiece::Kind::Polygon:
        CastPolygon(p, a, d, best);
        break;
      case ShapePiece::Kind::Edge:
        CastEdge(p, a, d, best);
        break;
    }
  }
  return best;
}

}  // namespace kavel::particles
