#pragma once
// Colliders: the shapes of physics. A collider belongs to the nearest Rigidbody2D on its object or above
// it; without one it joins a static body of its own object. Sizes and offsets are in the object's own
// space, so the object's scale (and, for a child of a body, its place under the body) shapes them.
// Fields may change at any time (code, event lists, animators): the next step or query rebuilds the shape.
// Enabling or disabling a collider, or (de)activating its object, puts it into or takes it out of the world.
#include <glm/glm.hpp>

#include <vector>

#include "engine/physics/layers.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class Rigidbody2D;
class PhysicsWorld;
namespace detail {
struct ColliderRec;
}

/// A world-space box around a shape: its lower left and upper right corners, world units.
struct Bounds2D {
  glm::vec2 min{0}, max{0};
  glm::vec2 center() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
  glm::vec2 extents() const { return (max - min) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

/// One convex piece of a collider, in the collider's own space.
struct ShapePiece {
  enum class Kind { Circle, Polygon, Edge };
  Kind kind = Kind::Polygon;
  /// Circle: the centre. Polygon: 3 to 8 points of a convex outline. Edge: the two ends.
  std::vector<glm::vec2> points;
  float radius = 0;  ///< circles only
  bool operator==(const ShapePiece&) const = default;
};

class Collider2D : public Component {
 public:
  glm::vec2 offset{0};     ///< the shape's centre, in the object's space
  bool isTrigger = false;  ///< overlaps are reported but nothing is pushed
  float friction = 0.4f;   ///< 0 (ice) and up; two colliders combine as the root of the product
  float bounciness = 0;    ///< 0 (none) to 1 (keeps all speed); two colliders take the larger

  /// The body it moves with, or null for a collider on the static body of its object.
  Rigidbody2D* attachedRigidbody() const;
  bool IsInWorld() const { return rec_ != nullptr; }
  bool OverlapPoint(glm::vec2 worldPoint) const;
  /// The colliders that overlap this one now (not itself), nearest in depth first.
  std::vector<Ref<Collider2D>> Overlapping(const ContactFilter2D& filter) const;
  /// The world box around the shape as the transforms have it now, whether or not it is in the world
  /// (enabled or not); a shape of no pieces gives an empty box at the object's position.
  Bounds2D WorldBounds() const;

  /// The convex pieces of this shape, in the object's space (offset included).
  virtual void Pieces(std::vector<ShapePiece>& out) const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider2D : public Collider2D {
 public:
  glm::vec2 size{1, 1};  ///< width and height
  void Pieces(std::vector<ShapePiece>& out) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;  ///< scaled by the larger of the object's x and y scale
  void Pieces(std::vector<ShapePiece>& out) const override;
};

KAVEL_ENUM(CapsuleDirection2D, Vertical, Horizontal)

/// A rectangle with round ends: `size` is the whole outline, the ends are half circles across the narrow
/// side. A capsule no longer than it is wide is a circle. The object's scale stretches the outline, not
/// the ends: scaled (1, 0.5), a (1, 2) capsule becomes a 1 x 1 circle, never an egg or a bulging pill.
class CapsuleCollider2D : public Collider2D {
 public:
  glm::vec2 size{0.5f, 1};
  CapsuleDirection2D direction = CapsuleDirection2D::Vertical;
  void Pieces(std::vector<ShapePiece>& out) const override;
};

/// A line of segments through `points`: it has no inside, so it is never found by a point query and
/// gives no mass.
class EdgeCollider2D : public Collider2D {
 public:
  std::vector<glm::vec2> points{{-0.5f, 0}, {0.5f, 0}};
  void Pieces(std::vector<ShapePiece>& out) const override;
};

/// A closed outline of at least three points, in order, without crossing itself. Concave outlines are cut
/// into convex pieces.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<glm::vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  void Pieces(std::vector<ShapePiece>& out) const override;
};

/// Cuts a simple polygon (either winding) into convex pieces of at most eight points. Exposed for tests.
std::vector<std::vector<glm::vec2>> ConvexPieces(const std::vector<glm::vec2>& outline);

}  // namespace kavel
