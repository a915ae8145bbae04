/*
 * Reduces each element to an upright rectangle and compares the two by their x and y spans.
 */
#include "behaviours/screen/rect_transform_extensions.h"

#include "engine/scene/object.h"

namespace kavel {
namespace {
RectTransformExtensions::WorldRectangle Normalised(RectTransformExtensions::WorldRectangle r) {
  for (int axis = 0; axis < 2; ++axis) {
    if (r.size[axis] < 0) {
      // A corner at 5 with size -3 becomes a corner at 2 with size 3: the same span, now starting
      // at its smaller end.
      r.position[axis] += r.size[axis];
      r.size[axis] = -r.size[axis];
    }
  }
  return r;
}
}  // namespace

RectTransformExtensions::WorldRectangle RectTransformExtensions::WorldRect(const ui::RectTransform& element) {
  glm::vec3 scale = element.transform().lossyScale();
  glm::vec2 size = element.rect().size() * glm::vec2(scale);
  // A mirrored element has a negative size, and subtracting half of it gives the larger corner, so
  // the rectangle stays centred either way.
  glm::vec2 centre(element.transform().position());
  return {centre - size * 0.5f, size};
}

bool RectTransformExtensions::Overlaps(WorldRectangle a, WorldRectangle b, bool allowInverse) {
  if (allowInverse) {
    a = Normalised(a);
    b = Normalised(b);
  }
  // The far corner of each against the near corner of the other, strictly.
  glm::vec2 aFar = a.position + a.size, bFar = b.position + b.size;
  return bFar.x > a.position.x && b.position.x < aFar.x && bFar.y > a.position.y && b.position.y < aFar.y;
}

bool RectTransformExtensions::Overlaps(const ui::RectTransform& a, const ui::RectTransform& b,
                                       bool allowInverse) {
  return Overlaps(WorldRect(a), WorldRect(b), allowInverse);
}

}  // namespace kavel
