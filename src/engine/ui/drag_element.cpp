#include "engine/ui/drag_element.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace kavel::ui {

RectTransform* DragElement::Target() const {
  if (RectTransform* t = target.get()) return t;
  return GetComponent<RectTransform>();
}

void DragElement::OnBeginDrag(PointerEventData& e) {
  dragging_ = true;
  pointer_ = e.pointerId;
  // The finger moved a little before the drag began (the threshold): the element catches up to where the
  // finger was before this move, and the drag event that follows at once adds the move itself.
  MoveBy(e.position - e.delta - e.pressPosition);
  onBeginDrag(Ref<RectTransform>(Target()));
}

void DragElement::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.pointerId != pointer_) return;
  MoveBy(e.delta);
  onDrag(Ref<RectTransform>(Target()));
}

void DragElement::OnEndDrag(PointerEventData& e) {
  if (!dragging_ || e.pointerId != pointer_) return;
  dragging_ = false;
  onEndDrag(Ref<RectTransform>(Target()));
}

void DragElement::OnDisable() { dragging_ = false; }

void DragElement::MoveBy(glm::vec2 screenDelta) {
  RectTransform* t = Target();
  if (!t) return;
  if (!horizontal) screenDelta.x = 0;
  if (!vertical) screenDelta.y = 0;
  // Screen pixels to the parent's units: below an overlay canvas world space is screen pixels, so the
  // parent's world scale says how many pixels one of its units covers.
  Object* parent = t->object().Parent();
  glm::vec2 scale = parent ? glm::vec2(parent->transform().lossyScale()) : glm::vec2(1);
  if (scale.x == 0 || scale.y == 0) return;
  glm::vec3 local = t->transform().localPosition();
  glm::vec3 to = local + glm::vec3(screenDelta / scale, 0);
  auto* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
  if (keepPivotInParent && parentRect) {
    const Rect& bounds = parentRect->rect();
    // The finger may already have carried it past an end; it never goes further out than it is.
    to.x = std::clamp(to.x, std::min(bounds.min.x, local.x), std::max(bounds.max.x, local.x));
    to.y = std::clamp(to.y, std::min(bounds.min.y, local.y), std::max(bounds.max.y, local.y));
  }
  t->SetLocalPosition(to);
}

KAVEL_COMPONENT(DragElement) {
  FIELD(target);
  FIELD(horizontal);
  FIELD(vertical);
  FIELD(keepPivotInParent);
  FIELD(onBeginDrag);
  FIELD(onDrag);
  FIELD(onEndDrag);
}

}  // namespace kavel::ui
