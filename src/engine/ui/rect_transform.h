#pragma once
// The rectangle of a canvas element, placed relative to its parent's rectangle. The anchors are
// fractions of the parent's rectangle (0,0 its bottom-left, 1,1 its top-right); with both anchors at
// one point the element has the size sizeDelta, otherwise sizeDelta is added to the anchors' span.
// Lengths are canvas units; y is up. The canvas layout phase writes the element's transform from this.
#include <glm/glm.hpp>

#include <array>

#include "engine/scene/component.h"
#include "engine/text/layout.h"

namespace kavel::ui {

using text::Rect;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};              ///< fraction of the element's own rectangle that sits at its position
  glm::vec2 anchoredPosition{0.f};    ///< from the anchors' reference point to the pivot, canvas units
  glm::vec2 sizeDelta{100.f, 100.f};  ///< canvas units

  /// The rectangle in the element's local space (the pivot at the origin), as of the last layout.
  const Rect& rect() const { return rect_; }
  /// Places the element in its parent's local rectangle: computes rect() and sets the transform's local
  /// x and y (z is kept).
  void Resolve(const Rect& parentRect);
  /// The corners in world space (screen pixels on an overlay canvas): bottom-left, top-left, top-right,
  /// bottom-right.
  std::array<glm::vec3, 4> WorldCorners() const;
  /// The axis-aligned world rectangle around the corners.
  Rect WorldRect() const;
  /// Whether a world point (screen pixels on an overlay canvas) lies in the rectangle, rotation included.
  bool ContainsWorldPoint(glm::vec2 world) const;

  /// Puts the element at a local position (its pivot, in the parent's canvas units) that the layout
  /// keeps: the anchored position moves by the change, since the layout writes the transform from it.
  /// Valid once the element has been laid out (its transform then holds the resolved position).
  void SetLocalPosition(glm::vec3 local);

  /// Shortcuts for code: set both anchors, or stretch over the whole parent.
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
  }

 private:
  friend struct LayoutPass;
  Rect rect_{{-50, -50}, {50, 50}};
};

/// Whether the two elements' world rectangles overlap (their axis-aligned bounds; touching edges do not).
bool Overlaps(const RectTransform& a, const RectTransform& b);

}  // namespace kavel::ui
