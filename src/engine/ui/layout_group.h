#pragma once
// Layout groups place their children's rectangles in a row, a column or a grid. A group takes over the
// anchors, position and (when it controls the size) sizeDelta of each active child that has a
// RectTransform, unless the child's LayoutElement says to ignore layout. Sizes are canvas units.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/type.h"

namespace kavel::ui {

class RectTransform;

KAVEL_ENUM(ChildAlignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
           LowerLeft, LowerCenter, LowerRight);

struct Padding : Record {
  float left = 0, right = 0, top = 0, bottom = 0;
};

/// A child's own wishes. Negative values mean "not set".
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;  ///< shares of the space left over
};

/// Minimum, preferred and flexible sizes of an element along one axis.
struct AxisSizes {
  float min = 0, preferred = 0, flexible = 0;
};
/// What a layout group reads of a child: a LayoutElement first, then a group's or a text's own sizes,
/// then the child's current rectangle.
AxisSizes SizesOf(RectTransform& element, int axis);

class LayoutGroup : public Component {
 public:
  Padding padding;
  ChildAlignment childAlignment = ChildAlignment::UpperLeft;

  /// Places the children inside this element's rectangle.
  virtual void Arrange(RectTransform& self) = 0;
  /// The group's own size wishes, from its children.
  virtual AxisSizes Sizes(RectTransform& self, int axis) = 0;
};

/// Rows (horizontal) or columns (vertical).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;  ///< set the children's widths from their sizes and the space
  bool childControlHeight = false;
  bool childForceExpandWidth = true;  ///< hand leftover space to every child
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  void Arrange(RectTransform& self) override;
  AxisSizes Sizes(RectTransform& self, int axis) override;

 protected:
  virtual int MainAxis() const = 0;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 protected:
  int MainAxis() const override { return 0; }
};
class VerticalLayoutGroup : public LinearLayoutGroup {
 protected:
  int MainAxis() const override { return 1; }
};

KAVEL_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount);

/// Cells of one size, filled left to right and then top to bottom.
class GridLayoutGroup : public LayoutGroup {
 public:
  glm::vec2 cellSize{100, 100};
  glm::vec2 spacing{0, 0};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void Arrange(RectTransform& self) override;
  AxisSizes Sizes(RectTransform& self, int axis) override;

 private:
  glm::ivec2 Grid(RectTransform& self, int count) const;
};

}  // namespace kavel::ui
