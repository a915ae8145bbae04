/*
 * Hands the path's world points to the line in each late update, unless the points and the line's
 * position count are unchanged.
 */
#include "engine/render/point_path_line.h"

#include "engine/render/line_renderer.h"
#include "engine/scene/object.h"
#include "engine/touch/point_path.h"

namespace kavel {

void PointPathLine::Refresh() {
  auto* path = GetComponent<PointPath>();
  auto* line = GetComponent<LineRenderer>();
  if (!path || !line) return;
  std::vector<glm::vec3> points = path->WorldPoints();
  if (points == drawn_ && line->positionCount() == static_cast<int>(points.size())) return;
  // Kept in world units, before the conversion below, since the next comparison is with world
  // points.
  drawn_ = points;
  if (!line->useWorldSpace)
    for (glm::vec3& p : points) p = line->transform().InverseTransformPoint(p);
  line->SetPositions(std::move(points));
}

void PointPathLine::LateUpdate() { Refresh(); }

KAVEL_COMPONENT(PointPathLine) { OPERATION(Refresh); }

}  // namespace kavel
