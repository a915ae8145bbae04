/*
 * Reduces each collider to convex pieces in its object's space and measures the world box around
 * them. Every shape answers Pieces by appending to the caller's list, and WorldBounds builds on
 * that call, so a new shape gets its bounds without more code. Polygon outlines go through
 * ConvexPieces, which cleans the points, winds them anticlockwise, then fans a convex outline or
 * clips ears off a concave one.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {
// Box2D's convex pieces have at most this many corners.
constexpr size_t kMaxPieceCorners = 8;
// Equals a distance of 0.001. The same number also serves below as the smallest area worth
// keeping.
constexpr float kWeld = 1e-6f;  // squared distance under which two outline points are one

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Positive for an anticlockwise outline, negative for a clockwise one; the modulo closes the loop.
float SignedArea(const std::vector<glm::vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
  return a * 0.5f;
}

bool IsConvexCcw(const std::vector<glm::vec2>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    glm::vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    // Only a right turn fails, so corners on a straight edge still count as convex.
    if (Cross(b - a, c - b) < 0) return false;
  }
  return true;
}

// Expects a, b, c anticlockwise. Points on an edge count as inside, so a corner that merely
// touches an ear blocks the cut.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

ShapePiece Polygon(std::vector<glm::vec2> points) {
  ShapePiece s;
  s.kind = ShapePiece::Kind::Polygon;
  s.points = std::move(points);
  return s;
}

ShapePiece Circle(glm::vec2 centre, float radius) {
  ShapePiece s;
  s.kind = ShapePiece::Kind::Circle;
  s.points = {centre};
  s.radius = radius;
  return s;
}

/// The object's scale along its own x and y axes in the world, never quite 0.
glm::vec2 ObjectScale(const Component& c) {
  const glm::mat4& w = c.transform().localToWorld();
  // The floor lets the capsule divide by the scale even when an object is flattened to nothing.
  return glm::max(glm::vec2(glm::length(glm::vec2(w[0])), glm::length(glm::vec2(w[1]))), glm::vec2(1e-6f));
}

std::vector<glm::vec2> Rect(glm::vec2 centre, glm::vec2 half) {
  return {centre + glm::vec2(-half.x, -half.y), centre + glm::vec2(half.x, -half.y),
          centre + glm::vec2(half.x, half.y), centre + glm::vec2(-half.x, half.y)};
}
}  // namespace

std::vector<std::vector<glm::vec2>> ConvexPieces(const std::vector<glm::vec2>& outline) {
  std::vector<glm::vec2> p;
  for (glm::vec2 v : outline) {
    glm::vec2 d = p.empty() ? glm::vec2(1) : v - p.back();
    if (glm::dot(d, d) > kWeld) p.push_back(v);
  }
  // An outline that repeats its first point at the end would have an edge of no length, so the
  // repeat goes.
  while (p.size() > 1) {
    glm::vec2 d = p.front() - p.back();
    if (glm::dot(d, d) > kWeld) break;
    p.pop_back();
  }
  if (p.size() < 3 || std::abs(SignedArea(p)) < kWeld) return {};
  // The convexity and ear tests below read a left turn as convex, which holds only for
  // anticlockwise order.
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());

  std::vector<std::vector<glm::vec2>> out;
  if (IsConvexCcw(p)) {
    if (p.size() <= kMaxPieceCorners) return {p};
    // A fan from the first corner, each blade sharing an edge with the next.
    for (size_t i = 1; i + 1 < p.size(); i += kMaxPieceCorners - 2) {
      std::vector<glm::vec2> piece{p[0]};
      for (size_t j = i; j < p.size() && piece.size() < kMaxPieceCorners; ++j) piece.push_back(p[j]);
      out.push_back(std::move(piece));
    }
    return out;
  }
  // Ear clipping: every corner that is convex and holds no other corner is cut off as a triangle.
  std::vector<size_t> idx(p.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  // Each pass cuts one ear or leaves the loop, so this bound is a backstop.
  size_t guard = idx.size() * idx.size();
  while (idx.size() > 3 && guard-- > 0) {
    bool cut = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      glm::vec2 a = p[ia], b = p[ib], c = p[ic];
      // Hollow and straight corners cannot be ears.
      if (Cross(b - a, c - b) <= 0) continue;
      bool empty = true;
      for (size_t j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        if (InTriangle(p[j], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      // Only the index list shrinks; p stays whole, so the stored indices remain valid.
      idx.erase(idx.begin() + static_cast<long>(i));
      cut = true;
      break;
    }
    if (!cut) break;  // crossing outline: keep what was cut
  }
  if (idx.size() == 3) {
    std::vector<glm::vec2> last{p[idx[0]], p[idx[1]], p[idx[2]]};
    if (std::abs(SignedArea(last)) > kWeld) out.push_back(std::move(last));
  }
  return out;
}

void BoxCollider2D::Pieces(std::vector<ShapePiece>& out) const {
  // A negative size gives the same box as its positive twin, and the corners stay anticlockwise.
  out.push_back(Polygon(Rect(offset, glm::abs(size) * 0.5f)));
}

void CircleCollider2D::Pieces(std::vector<ShapePiece>& out) const { out.push_back(Circle(offset, radius)); }

void CapsuleCollider2D::Pieces(std::vector<ShapePiece>& out) const {
  // The trap: pieces are in the object's space and the world scales them after, a circle by the larger of
  // the two scales. So the capsule is laid out at its scaled size, and each piece is scaled back.
  glm::vec2 k = ObjectScale(*this);
  // Size (1, 3) at scale (2, 1) is 2 x 3 in the world: r is 1 and `straight` 0.5. The circles get
  // radius 1 / 2 = 0.5, which the world doubles back to 1, and the box half size is (1, 0.5) / (2,
  // 1) = (0.5, 0.5).
  glm::vec2 s = glm::abs(size) * k;
  float kMax = std::max(k.x, k.y);
  bool vertical = direction == CapsuleDirection2D::Vertical;
  float along = vertical ? s.y : s.x, across = vertical ? s.x : s.y;
  float r = across * 0.5f;
  float straight = std::max(0.f, along * 0.5f - r);  // half the length of the flat sides
  if (straight <= 0) {
    out.push_back(Circle(offset, std::max(along, across) * 0.5f / kMax));
    return;
  }
  // Dividing by the scale here means that `straight`, a scaled length, moves the centres by the
  // right amount in object space.
  glm::vec2 axis = vertical ? glm::vec2(0, 1 / k.y) : glm::vec2(1 / k.x, 0);
  out.push_back(Circle(offset + axis * straight, r / kMax));
  out.push_back(Circle(offset - axis * straight, r / kMax));
  glm::vec2 half = vertical ? glm::vec2(r, straight) : glm::vec2(straight, r);
  out.push_back(Polygon(Rect(offset, half / k)));
}

Bounds2D Collider2D::WorldBounds() const {
  const glm::mat4& w = transform().localToWorld();
  glm::vec2 ax(w[0]), ay(w[1]), origin(w[3]);
  float scale = std::max(glm::length(ax), glm::length(ay));  // as the world scales a circle
  auto at = [&](glm::vec2 p) { return origin + ax * p.x + ay * p.y; };
  std::vector<ShapePiece> pieces;
  Pieces(pieces);
  Bounds2D b{origin, origin};
  bool first = true;
  auto add = [&](glm::vec2 lo, glm::vec2 hi) {
    // The first piece replaces the starting box, so the object's origin does not stretch the
    // bounds of a shape that lies away from it.
    b.min = first ? lo : glm::min(b.min, lo);
    b.max = first ? hi : glm::max(b.max, hi);
    first = false;
  };
  for (const ShapePiece& piece : pieces) {
    if (piece.kind == ShapePiece::Kind::Circle) {
      if (piece.points.empty()) continue;
      glm::vec2 c = at(piece.points[0]);
      float r = piece.radius * scale;
      add(c - r, c + r);
    } else {
      for (glm::vec2 p : piece.points) add(at(p), at(p));
    }
  }
  return b;
}

void EdgeCollider2D::Pieces(std::vector<ShapePiece>& out) const {
  // Written as i + 1 so that an empty list does not wrap round; fewer than two points give no
  // piece.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    ShapePiece s;
    s.kind = ShapePiece::Kind::Edge;
    s.points = {points[i] + offset, points[i + 1] + offset};
    out.push_back(std::move(s));
  }
}

void PolygonCollider2D::Pieces(std::vector<ShapePiece>& out) const {
  // A copy is moved, so the points field stays as set. An outline that ConvexPieces rejects adds
  // nothing.
  std::vector<glm::vec2> moved = points;
  for (glm::vec2& p : moved) p += offset;
  for (auto& piece : ConvexPieces(moved)) out.push_back(Polygon(std::move(piece)));
}

KAVEL_COMPONENT(Collider2D) {
  FIELD(offset);
  FIELD(isTrigger);
  FIELD(friction);
  FIELD(bounciness);
}
KAVEL_COMPONENT(BoxCollider2D) {
  BASE(Collider2D);
  FIELD(size);
}
KAVEL_COMPONENT(CircleCollider2D) {
  BASE(Collider2D);
  FIELD(radius);
}
KAVEL_COMPONENT(CapsuleCollider2D) {
  BASE(Collider2D);
  FIELD(size);
  FIELD(direction);
}
KAVEL_COMPONENT(EdgeCollider2D) {
  BASE(Collider2D);
  FIELD(points);
}
KAVEL_COMPONENT(PolygonCollider2D) {
  BASE(Collider2D);
  FIELD(points);
}

}  // namespace kavel
