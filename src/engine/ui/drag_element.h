#pragma once
// A canvas element that a finger drags: the pointer's drag events move the target element (this one,
// unless another is named) by as much as the finger moved, in its parent's units, along the allowed axes.
//
//   DragElement: {horizontal: false, onDrag: ["/Pot:GrowPlantContainer OnDragHandle"]}
//
// The anchored position moves with it, so the layout keeps the element where the finger left it. A
// disabled drag component takes no drag, and the drag goes to a parent that takes one.
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace kavel::ui {

class DragElement : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Ref<RectTransform> target;  ///< the element moved; empty: this object's own
  bool horizontal = true;     ///< it follows the finger across
  bool vertical = true;       ///< it follows the finger up and down
  /// The target's pivot stays inside its parent's rectangle (a handle on a track stops at its ends).
  bool keepPivotInParent = false;
  // Each with the element moved, after the move.
  EventList<Ref<RectTransform>> onBeginDrag;
  EventList<Ref<RectTransform>> onDrag;
  EventList<Ref<RectTransform>> onEndDrag;

  /// The element that moves: `target`, or this object's own rectangle (null when it has none).
  RectTransform* Target() const;
  /// A finger drags it now.
  bool IsDragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void OnDisable() override;

 private:
  void MoveBy(glm::vec2 screenDelta);
  bool dragging_ = false;
  int pointer_ = 0;
};

}  // namespace kavel::ui
