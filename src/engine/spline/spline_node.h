#pragma once
// A junction: one place where control points of several splines meet. Walkers that pass one of those
// points hear of the node (SplineFollower) and may switch to another of its splines; the route finder
// walks the network through them.
//
// Stage data lists the connections on the node only; each spline learns of its nodes when it wakes (by
// looking through its own object tree, inactive nodes included) and when a node elsewhere wakes. A node
// that is destroyed stays in its splines' lists as a link that tests false, which callers skip.
#include <glm/glm.hpp>

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/type.h"

namespace kavel {

class Spline;

/// One spline of a junction and the control point of it that lies at the junction.
struct SplineConnection : Record {
  Ref<Spline> spline;
  int point = 0;  ///< control-point index on `spline`
};

class SplineNode : public Component {
 public:
  std::vector<SplineConnection> connections;

  /// Adds a connection from code and tells the spline at once.
  void Connect(Spline* spline, int point);
  /// The connection of this node on `spline`, or null. With several on it (a spline that meets itself),
  /// the first.
  const SplineConnection* ConnectionOn(const Spline* spline) const;
  /// The world position of the first live connection's control point (the object's position when none).
  glm::vec3 Position() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace kavel
