#pragma once
// Overlap of two canvas elements, by a rectangle made of each one's size and world scale around its
// world position (pivots, anchors and rotation are left out: a drag-and-drop test, not a hit test).
#include "engine/ui/rect_transform.h"

namespace kavel {

struct RectTransformExtensions {
  /// A world rectangle given as a corner and a size, like a drawn one: `size` may be negative (a mirrored
  /// element), and then the far corner is the smaller one.
  struct WorldRectangle {
    glm::vec2 position{0};  ///< the corner at position + 0
    glm::vec2 size{0};
    bool operator==(const WorldRectangle&) const = default;
  };

  /// Width and height: the element's size times the x and y of its world scale; centred on its world
  /// position.
  static WorldRectangle WorldRect(const ui::RectTransform& element);
  /// Whether the two rectangles overlap; touching edges do not count. A rectangle of negative width or
  /// height is compared corner by corner as it is (which can miss a real overlap) unless `allowInverse`
  /// turns it the right way round first.
  static bool Overlaps(const ui::RectTransform& a, const ui::RectTransform& b, bool allowInverse = false);
  static bool Overlaps(WorldRectangle a, WorldRectangle b, bool allowInverse = false);
};

}  // namespace kavel
