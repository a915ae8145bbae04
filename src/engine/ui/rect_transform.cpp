/*
 * Computes where a canvas element sits inside its parent's rectangle and answers hit and overlap
 * questions from the result. Resolve turns the anchors, pivot, offset and size into a rectangle
 * around the pivot and a local position. The corner, bounds and point queries read that stored
 * rectangle through the current transform, so its size is as of the last Resolve.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace kavel::ui {

void RectTransform::Resolve(const Rect& parentRect) {
  glm::vec2 parentSize = parentRect.size();
  glm::vec2 a0 = parentRect.min + parentSize * anchorMin;
  glm::vec2 a1 = parentRect.min + parentSize * anchorMax;
  // With a parent from -100 to 100 on x, anchors 0 and 1, sizeDelta -20 and pivot 0, the size is
  // 180, the position -100 and the rectangle 0 to 180.
  glm::vec2 size = (a1 - a0) + sizeDelta;
  glm::vec2 position = a0 + (a1 - a0) * pivot + anchoredPosition;
  rect_.min = -size * pivot;
  rect_.max = rect_.min + size;
  glm::vec3 local = transform().localPosition();
  if (local.x != position.x || local.y != position.y)
    transform().SetLocalPosition(glm::vec3(position, local.z));
}

void RectTransform::SetLocalPosition(glm::vec3 local) {
  glm::vec3 now = transform().localPosition();
  anchoredPosition += glm::vec2(local) - glm::vec2(now);
  transform().SetLocalPosition(local);
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
  const Transform& t = transform();
  return {t.TransformPoint({rect_.min.x, rect_.min.y, 0}), t.TransformPoint({rect_.min.x, rect_.max.y, 0}),
          t.TransformPoint({rect_.max.x, rect_.max.y, 0}), t.TransformPoint({rect_.max.x, rect_.min.y, 0})};
}

Rect RectTransform::WorldRect() const {
  auto c = WorldCorners();
  // Starts from a corner rather than zero, which would pull the origin into the bounds.
  Rect r{glm::vec2(c[0]), glm::vec2(c[0])};
  for (const glm::vec3& p : c) {
    r.min = glm::min(r.min, glm::vec2(p));
    r.max = glm::max(r.max, glm::vec2(p));
  }
  return r;
}

bool RectTransform::ContainsWorldPoint(glm::vec2 world) const {
  // Through the inverse transform, so that rotated and scaled elements are hit where they are drawn.
  glm::mat4 inv = transform().worldToLocal();
  glm::vec4 local = inv * glm::vec4(world, transform().position().z, 1.f);
  return rect_.Contains(glm::vec2(local));
}

bool Overlaps(const RectTransform& a, const RectTransform& b) {
  Rect ra = a.WorldRect(), rb = b.WorldRect();
  return ra.min.x < rb.max.x && rb.min.x < ra.max.x && ra.min.y < rb.max.y && rb.min.y < ra.max.y;
}

KAVEL_COMPONENT(RectTransform) {
  FIELD(anchorMin);
  FIELD(anchorMax);
  FIELD(pivot);
  FIELD(anchoredPosition);
  FIELD(sizeDelta);
}

}  // namespace kavel::ui
