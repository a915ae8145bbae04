/*
 * Ties control points of several splines into one junction by registering the node with each
 * connected spline, on waking or directly in Connect, and removing it on destruction.
 */
#include "engine/spline/spline_node.h"

#include "engine/spline/spline.h"

namespace kavel {

void SplineNode::Connect(Spline* spline, int point) {
  if (!spline) return;
  SplineConnection c;
  c.spline = spline;
  c.point = point;
  connections.push_back(c);
  spline->AddNode(point, this);
}

// The result points into connections, so a later Connect may invalidate it.
const SplineConnection* SplineNode::ConnectionOn(const Spline* spline) const {
  for (const SplineConnection& c : connections)
    if (spline && c.spline.get() == spline) return &c;
  return nullptr;
}

glm::vec3 SplineNode::Position() const {
  // The index is checked first because PointPosition throws when it is out of range.
  for (const SplineConnection& c : connections)
    if (Spline* s = c.spline.get(); s && c.point >= 0 && c.point < s->PointCount())
      return s->PointPosition(c.point);
  return transform().position();
}

void SplineNode::Awake() {
  for (const SplineConnection& c : connections)
    if (Spline* s = c.spline.get()) s->AddNode(c.point, this);
}

void SplineNode::OnDestroy() {
  for (const SplineConnection& c : connections)
    if (Spline* s = c.spline.get()) s->RemoveNode(this);
}

KAVEL_RECORD(SplineConnection) {
  FIELD(spline);
  FIELD(point);
}

KAVEL_COMPONENT(SplineNode) { FIELD(connections); }

}  // namespace kavel
