/*
 * Samples the object's Spline in each late update and passes the points to its LineRenderer,
 * unless the samples are the ones last drawn.
 */
#include "engine/render/spline_line.h"

#include <algorithm>

#include "engine/render/line_renderer.h"
#include "engine/scene/object.h"
#include "engine/spline/spline.h"

namespace kavel {

void SplineLine::Refresh() {
  auto* spline = GetComponent<Spline>();
  auto* line = GetComponent<LineRenderer>();
  if (!spline || !line) return;
  std::vector<glm::vec3> points;
  if (spline->PointCount() > 0) {
    const int n = std::max(segments, 1);
    points.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) points.push_back(spline->Position(static_cast<double>(i) / n));
  }
  // Samples are compared in world units, before any conversion, so moving the object counts as a
  // change too.
  if (points == drawn_ && line->positionCount() == static_cast<int>(points.size())) return;
  drawn_ = points;
  if (!line->useWorldSpace)
    for (glm::vec3& p : points) p = line->transform().InverseTransformPoint(p);
  line->SetPositions(std::move(points));
}

void SplineLine::LateUpdate() { Refresh(); }

KAVEL_COMPONENT(SplineLine) {
  FIELD(segments);
  OPERATION(Refresh);
}

}  // namespace kavel
