/*
 * Works out how much room the children of a row, column or grid want, and writes their positions
 * and sizes. Wishes travel up the tree: SizesOf asks a nested group for its Sizes, which calls
 * SizesOf on that group's own children. Arrange places direct children only, within the rectangle
 * the group has at that moment, so an outer group has to be arranged before the groups inside it.
 * Rows and columns share their code through an axis index, 0 for x and 1 for y. Place turns the
 * results into anchors and positions.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kavel::ui {

namespace {

// Layout space runs x to the right and y downwards from the parent's top-left, as rows and columns are
// read; alignment fractions and padding are given in it.
float AlignFraction(ChildAlignment a, int axis) {
  // Relies on the enum listing its values row by row, three to a row. LowerCenter is 7, which
  // gives 7 % 3 = 1 and so 0.5 across, and 7 / 3 = 2 and so 1 down.
  int i = static_cast<int>(a);
  return 0.5f * float(axis == 0 ? i % 3 : i / 3);
}
float PadStart(const Padding& p, int axis) { return axis == 0 ? p.left : p.top; }
float PadEnd(const Padding& p, int axis) { return axis == 0 ? p.right : p.bottom; }

// Arrange and Sizes both take their children from here, so a group asks room for the same children
// it places. A disabled LayoutElement cannot take its child out of the layout.
std::vector<RectTransform*> LaidOutChildren(RectTransform& self) {
  std::vector<RectTransform*> out;
  for (Object* child : self.object().Children()) {
    if (!child->ActiveInHierarchy()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    auto* le = child->GetComponent<LayoutElement>();
    if (le && le->enabled() && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Places a child by its top-left corner in layout space.
void Place(RectTransform& child, glm::vec2 topLeft, glm::vec2 size) {
  // With both anchors on the parent's top-left corner, sizeDelta is the child's whole size. The
  // position is that of the pivot, with y upwards: a 100 x 40 child at 10, 20 with a centred pivot
  // goes to 60, -40.
  child.anchorMin = child.anchorMax = {0, 1};
  child.sizeDelta = size;
  child.anchoredPosition = {topLeft.x + size.x * child.pivot.x, -(topLeft.y + size.y * (1 - child.pivot.y))};
}

}  // namespace

// A group's sizes win over a text's when an object has both. The LayoutElement then replaces
// single values, and since negative means not set, a 0 does count as a wish.
AxisSizes SizesOf(RectTransform& element, int axis) {
  AxisSizes s;
  if (auto* group = element.object().GetComponent<LayoutGroup>(); group && group->enabled()) {
    s = group->Sizes(element, axis);
  } else if (auto* t = element.object().GetComponent<Text>(); t && t->enabled()) {
    s.preferred = t->PreferredSize()[axis];
  } else {
    // A bare element wishes for nothing: a group that controls its size gives it only flexible space.
    // (Its current size is no wish: the group itself set it, and reading it back would feed on itself.)
    s.min = s.preferred = 0;
  }
  if (auto* le = element.object().GetComponent<LayoutElement>(); le && le->enabled()) {
    float mn = axis == 0 ? le->minWidth : le->minHeight;
    float pr = axis == 0 ? le->preferredWidth : le->preferredHeight;
    float fl = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    if (mn >= 0) s.min = mn;
    if (pr >= 0) s.preferred = pr;
    if (fl >= 0) s.flexible = fl;
  }
  // Arrange shrinks children from preferred towards min, so preferred must not be the smaller. A
  // minWidth of 80 on a text that prefers 50 gives 80 for both.
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

void LinearLayoutGroup::Arrange(RectTransform& self) {
  std::vector<RectTransform*> kids = LaidOutChildren(self);
  // Beyond this point there is at least one child, so the n - 1 gaps cannot be negative.
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const int n = int(kids.size());
  const int main = MainAxis(), cross = 1 - main;
  const glm::vec2 size = self.rect().size();
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

  std::vector<AxisSizes> along(static_cast<size_t>(n)), across(static_cast<size_t>(n));
  float sumMin = spacing * float(n - 1), sumPref = sumMin, sumFlex = 0;
  for (int i = 0; i < n; ++i) {
    AxisSizes a = SizesOf(*kids[size_t(i)], main);
    // A child whose size is not controlled counts with its present size as both min and preferred,
    // which leaves nothing to shrink.
    if (!control[main]) a.min = a.preferred = kids[size_t(i)]->rect().size()[main];
    if (expand[main]) a.flexible = std::max(a.flexible, 1.f);
    along[size_t(i)] = a;
    across[size_t(i)] = SizesOf(*kids[size_t(i)], cross);
    sumMin += a.min;
    sumPref += a.preferred;
    sumFlex += a.flexible;
  }
  const float avail = size[main] - PadStart(padding, main) - PadEnd(padding, main);
  const float availCross = size[cross] - PadStart(padding, cross) - PadEnd(padding, cross);
  // Space left once all children have their preferred size and the gaps are paid for; negative
  // when they do not fit.
  const float extra = avail - sumPref;
  // Without flexible children the block as a whole is aligned; with them the leftover space is theirs.
  float pos = PadStart(padding, main);
  if (sumFlex <= 0 || extra < 0) pos += std::max(0.f, avail - sumPref) * AlignFraction(childAlignment, main);
  // The share of the way from min to preferred that fits. With 200 available, minimums of 100 and
  // preferred sizes of 300 it is 0.5, so a controlled child of min 20 and preferred 80 gets 50.
  // Below the minimums it stays 0 and the row runs over its end.
  const float shrink = sumPref > sumMin ? std::clamp((avail - sumMin) / (sumPref - sumMin), 0.f, 1.f) : 1.f;

  for (int i = 0; i < n; ++i) {
    RectTransform& kid = *kids[size_t(i)];
    const AxisSizes& a = along[size_t(i)];
    float slot = a.preferred;
    // Leftover space is split by flexible share: 90 over shares of 1 and 2 adds 30 and 60. An
    // uncontrolled child keeps its size, and only the slot around it grows.
    if (extra >= 0 && sumFlex > 0) slot += extra * a.flexible / sumFlex;
    if (extra < 0 && control[main]) slot = a.min + (a.preferred - a.min) * shrink;
    float childMain = control[main] ? slot : kid.rect().size()[main];

    const AxisSizes& c = across[size_t(i)];
    float childCross = kid.rect().size()[cross];
    // Across the row a child fills the space if it is expanded or flexible, and otherwise takes
    // its preferred size up to that space. Its min wins over both, so it may stick out of the
    // group.
    if (control[cross])
      childCross = (expand[cross] || c.flexible > 0) ? std::max(c.min, availCross)
                                                     : std::max(c.min, std::min(c.preferred, availCross));

    glm::vec2 topLeft(0.f), childSize(0.f);
    // The child is aligned within its own slot. When its size is controlled the two are equal and
    // this adds nothing.
    topLeft[main] = pos + (slot - childMain) * AlignFraction(childAlignment, main);
    topLeft[cross] =
        PadStart(padding, cross) + (availCross - childCross) * AlignFraction(childAlignment, cross);
    childSize[main] = childMain;
    childSize[cross] = childCross;
    Place(kid, topLeft, childSize);
    pos += slot + spacing;
  }
}

// Along the main axis wishes add up, and across it the largest one counts. Widths of 50 and 70
// with spacing 10 and padding of 5 at each side make a row that prefers 140.
AxisSizes LinearLayoutGroup::Sizes(RectTransform& self, int axis) {
  std::vector<RectTransform*> kids = LaidOutChildren(self);
  AxisSizes s;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  for (RectTransform* k : kids) {
    AxisSizes a = SizesOf(*k, axis);
    if (!control) a.min = a.preferred = k->rect().size()[axis];
    if (axis == MainAxis()) {
      s.min += a.min;
      s.preferred += a.preferred;
      s.flexible += a.flexible;
    } else {
      s.min = std::max(s.min, a.min);
      s.preferred = std::max(s.preferred, a.preferred);
      s.flexible = std::max(s.flexible, a.flexible);
    }
  }
  // The check for children matters because size() is unsigned, and 0 - 1 would wrap to a huge
  // number of gaps.
  if (axis == MainAxis() && !kids.empty()) {
    s.min += spacing * float(kids.size() - 1);
    s.preferred += spacing * float(kids.size() - 1);
  }
  float pad = PadStart(padding, axis) + PadEnd(padding, axis);
  s.min += pad;
  s.preferred += pad;
  return s;
}

// Returns columns and rows for that many children, with at least one of each. A fixed count sets
// one of them, and the other is a division rounded up: 7 children in 3 columns need (7 + 2) / 3 =
// 3 rows.
glm::ivec2 GridLayoutGroup::Grid(RectTransform& self, int count) const {
  int cols = 1, rows = 1;
  count = std::max(count, 1);
  if (constraint == GridConstraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
    rows = (count + cols - 1) / cols;
  } else if (constraint == GridConstraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
    cols = (count + rows - 1) / rows;
  } else {
    float avail = self.rect().size().x - padding.left - padding.right;
    // The last column needs no gap after it, so one spacing is added to the width first. Cells of
    // 100 with spacing 10 in 320 give 330 / 110 = 3 columns. The small addend keeps an exact fit
    // from rounding down to 2.
    cols = std::max(1, int(std::floor((avail + spacing.x + 1e-3f) / (cellSize.x + spacing.x))));
    rows = (count + cols - 1) / cols;
  }
  return {cols, rows};
}

void GridLayoutGroup::Arrange(RectTransform& self) {
  std::vector<RectTransform*> kids = LaidOutChildren(self);
  if (kids.empty()) return;
  const int n = int(kids.size());
  glm::ivec2 grid = Grid(self, n);
  // Alignment goes by the cells really filled, as the grid can be larger: 3 children in 5 fixed
  // columns use 3 x 1, and 5 children in 4 fixed rows get 2 columns and fill only 3 rows.
  glm::ivec2 used(std::min(grid.x, n), std::min(grid.y, (n + grid.x - 1) / grid.x));
  glm::vec2 block = glm::vec2(used) * cellSize + glm::vec2(used - 1) * spacing;
  glm::vec2 avail =
      self.rect().size() - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
  glm::vec2 start(padding.left + (avail.x - block.x) * AlignFraction(childAlignment, 0),
                  padding.top + (avail.y - block.y) * AlignFraction(childAlignment, 1));
  for (int i = 0; i < n; ++i) {
    glm::vec2 cell(float(i % grid.x), float(i / grid.x));
    Place(*kids[size_t(i)], start + cell * (cellSize + spacing), cellSize);
  }
}

AxisSizes GridLayoutGroup::Sizes(RectTransform& self, int axis) {
  int n = int(LaidOutChildren(self).size());
  glm::ivec2 grid = Grid(self, n);
  // Grid derives flexible columns from the current width, which is what a parent may be asking
  // about here. A nearly square block is wished for instead: 7 children give 3 columns and 3 rows.
  if (constraint == GridConstraint::Flexible) {
    int cols = std::max(1, int(std::ceil(std::sqrt(float(std::max(n, 1))))));
    grid = {cols, (std::max(n, 1) + cols - 1) / cols};
  }
  int cells = grid[axis];
  float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  AxisSizes s;
  s.min = pad + cellSize[axis];
  s.preferred = pad + float(cells) * cellSize[axis] + float(cells - 1) * spacing[axis];
  return s;
}

KAVEL_RECORD(Padding) {
  FIELD(left);
  FIELD(right);
  FIELD(top);
  FIELD(bottom);
}

KAVEL_COMPONENT(LayoutElement) {
  FIELD(ignoreLayout);
  FIELD(minWidth);
  FIELD(minHeight);
  FIELD(preferredWidth);
  FIELD(preferredHeight);
  FIELD(flexibleWidth);
  FIELD(flexibleHeight);
}

KAVEL_COMPONENT(LayoutGroup) {
  FIELD(padding);
  FIELD(childAlignment);
}

// The padding and alignment are listed under LayoutGroup and named here through BASE, so only what
// rows and columns add follows.
KAVEL_COMPONENT(LinearLayoutGroup) {
  BASE(LayoutGroup);
  FIELD(spacing);
  FIELD(childControlWidth);
  FIELD(childControlHeight);
  FIELD(childForceExpandWidth);
  FIELD(childForceExpandHeight);
  FIELD(reverseArrangement);
}

KAVEL_COMPONENT(HorizontalLayoutGroup) { BASE(LinearLayoutGroup); }
KAVEL_COMPONENT(VerticalLayoutGroup) { BASE(LinearLayoutGroup); }

KAVEL_COMPONENT(GridLayoutGroup) {
  BASE(LayoutGroup);
  FIELD(cellSize);
  FIELD(spacing);
  FIELD(constraint);
  FIELD(constraintCount);
}

}  // namespace kavel::ui
