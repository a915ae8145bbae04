#pragma once
// A smooth curve through control points, in the local space of its object (2D with a z for depth).
//
// Percent is a fraction 0..1 of the curve's parameter, not of its length: every segment between two
// neighbouring control points takes the same share, so control point i of an open spline of n points sits
// at i / (n - 1), and of a closed one at i / n (percent 1 is point 0 again). A ring may also be written as
// an open spline whose last point repeats the first: it is smooth across that seam, and its points keep
// the i / (n - 1) rule. Equal steps of percent are
// therefore uneven steps on the ground; anything that moves at a speed goes through the distance table
// (DistanceAt, PercentAt, Travel), which is even.
//
// Positions, tangents, lengths and projections are in world space: the curve follows its object's
// transform, scale included. A change of the control points or of the transform is noticed by the next
// query, which rebuilds the tables; Rebuild() does it at once.
#include <glm/glm.hpp>

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/type.h"

namespace kavel {

class SplineNode;
class SplineTriggerGroup;

KAVEL_ENUM(SplineDirection, Forward, Backward)
/// +1 for Forward (towards percent 1), -1 for Backward.
inline int Sign(SplineDirection d) { return d == SplineDirection::Forward ? 1 : -1; }
inline SplineDirection Reversed(SplineDirection d) {
  return d == SplineDirection::Forward ? SplineDirection::Backward : SplineDirection::Forward;
}

/// Whether a move from percent `from` to `to` passes percent `at`: arriving on it counts, leaving it does
/// not, so a stop exactly on a point passes it once, and a start from it does not pass it again.
inline bool SplinePasses(double at, double from, double to) {
  if (to > from) return from < at && at <= to;
  if (to < from) return to <= at && at < from;
  return false;
}

/// CatmullRom: a centripetal Catmull-Rom curve through every point (no cusps or loops within a segment,
/// even when points are unevenly spaced). Linear: straight lines between the points.
KAVEL_ENUM(SplineShape, CatmullRom, Linear)

/// One control point. Stage data writes it as [x, y], [x, y, z] or {position: [x, y]}.
struct SplinePoint : Record {
  glm::vec3 position{0.f};  ///< local space of the spline's object
};

template <>
struct FieldTraits<SplinePoint> {
  static std::string Name() { return "SplinePoint"; }
  static void Load(const Node& n, SplinePoint& v, LoadContext& ctx);
  static constexpr bool kHasRefs = false;
};

/// A point of the curve.
struct SplineSample {
  glm::vec3 position{0.f};           ///< world space
  glm::vec3 tangent{1.f, 0.f, 0.f};  ///< unit direction of increasing percent, world space
  double percent = 0;                ///< 0..1
};

/// A junction node sitting on one of this spline's control points.
struct SplineNodeLink {
  int point = 0;         ///< control-point index
  Ref<SplineNode> node;  ///< tests false when the node is gone: callers skip (and may warn about) it
};

class Spline : public Component {
 public:
  std::vector<SplinePoint> points;
  /// Closed: the curve runs on from the last point back to the first.
  bool closed = false;
  SplineShape shape = SplineShape::CatmullRom;

  int PointCount() const { return static_cast<int>(points.size()); }
  int SegmentCount() const;
  /// The percent at which the curve passes control point `index`; throws when the index is out of range.
  double PointPercent(int index) const;
  /// The world position of control point `index`; throws when the index is out of range.
  glm::vec3 PointPosition(int index) const;

  /// Percents outside 0..1 are clamped (NaN counts as 0). With no points these give the object's position.
  SplineSample Evaluate(double percent) const;
  glm::vec3 Position(double percent) const { return Evaluate(percent).position; }
  glm::vec3 Tangent(double percent) const { return Evaluate(percent).tangent; }

  /// World units along the whole curve.
  float Length() const;
  /// World units along the curve between two percents, the same in either order.
  float Length(double from, double to) const;
  /// World units along the curve from percent 0 to `percent`.
  double DistanceAt(double percent) const;
  /// The percent at `distance` world units from percent 0, clamped to the curve.
  double PercentAt(double distance) const;
  /// The percent reached by moving `distance` world units from `from` in `direction` (a negative distance
  /// moves the other way). It stops at percent 0 and 1; it never lands behind `from`, and a zero
  /// distance gives `from` exactly, so a follower standing on a node does not pass it twice.
  double Travel(double from, double distance, SplineDirection direction) const;

  /// The point of the curve nearest to `world` (in three dimensions), searched between two percents
  /// (either order; clamped to 0..1).
  SplineSample Project(const glm::vec3& world, double from = 0, double to = 1) const;

  /// The junction nodes on this spline, by control-point index (ascending).
  const std::vector<SplineNodeLink>& Nodes() const { return nodes_; }
  /// The junction nodes whose control points lie between two percents (either order, ends included). On a
  /// closed spline, point 0 counts at percent 0 and at 1.
  std::vector<SplineNodeLink> NodesBetween(double from, double to) const;

  /// The enabled trigger groups on this spline.
  const std::vector<Ref<SplineTriggerGroup>>& TriggerGroups() const { return triggerGroups_; }

  /// Rebuilds the curve and its distance table now.
  void Rebuild();

 protected:
  void Awake() override;

 private:
  friend class SplineNode;
  friend class SplineTriggerGroup;
  struct Segment {
    glm::vec3 a, b, c, d;  ///< local position = ((a t + b) t + c) t + d, t in 0..1
  };
  struct Sample {
    glm::vec3 position;  ///< world
    double distance;     ///< world units from percent 0
  };

  void EnsureBuilt() const;
  void Build() const;
  glm::vec3 LocalAt(double percent, glm::vec3* derivative) const;
  glm::vec3 WorldAt(double percent) const;
  SplineSample EvaluateBuilt(double percent) const;
  double DistanceBuilt(double percent) const;
  double PercentBuilt(double distance) const;
  int SampleCount() const { return static_cast<int>(samples_.size()); }

  void AddNode(int point, SplineNode* node);
  void RemoveNode(const SplineNode* node);
  void AddTriggerGroup(SplineTriggerGroup* group);
  void RemoveTriggerGroup(const SplineTriggerGroup* group);

  // Derived data, rebuilt when the points, the shape or the transform change.
  mutable std::vector<glm::vec3> builtPoints_;
  mutable bool builtClosed_ = false;
  mutable SplineShape builtShape_ = SplineShape::CatmullRom;
  mutable glm::mat4 builtMatrix_{0.f};
  mutable bool built_ = false;
  mutable std::vector<Segment> segments_;
  mutable std::vector<Sample> samples_;

  std::vector<SplineNodeLink> nodes_;
  std::vector<Ref<SplineTriggerGroup>> triggerGroups_;
  std::vector<std::pair<ThingId, int>> refusedNodes_;  ///< reported once each
};

}  // namespace kavel
