/*
 * Turns the drag events of one element into hover and drop calls on the targets it overlaps. The
 * target list is gathered when the drag begins, each drag event compares overlaps with
 * currentTargets, and the end of the drag delivers the drop to whatever that list still holds.
 * DropTarget passes these calls on to its event lists.
 */
#include "journal/planting/drag_and_drop.h"

#include <algorithm>

#include "behaviours/screen/rect_transform_extensions.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

namespace kavel {

// ---- Droppable ----

void Droppable::OnEnable() { dragger = GetComponent<ui::DragElement>(); }

void Droppable::OnBeginDrag(ui::PointerEventData&) {
  targets.clear();
  // Gathered once per drag: a target that appears later is not noticed until the next drag.
  for (DropTarget* t : App::Current().FindObjectsOfType<DropTarget>()) targets.push_back(t);
  currentTargets.clear();
}

bool Droppable::Hovering(const DropTarget& t) const {
  return std::find(currentTargets.begin(), currentTargets.end(),
                   Ref<DropTarget>(const_cast<DropTarget*>(&t))) != currentTargets.end();
}

void Droppable::OnDrag(ui::PointerEventData&) {
  ui::DragElement* drag = dragger.get();
  if (!drag || !drag->IsDragging()) return;
  ui::RectTransform* mine = drag->Target();
  if (!mine) return;
  // A snapshot: a hover handler may destroy a target, or this.
  std::vector<Ref<DropTarget>> snapshot = targets;
  Ref<Droppable> self(this);
  for (const Ref<DropTarget>& ref : snapshot) {
    DropTarget* t = ref.get();
    if (!t || !self) continue;
    auto* rect = t->GetComponent<ui::RectTransform>();
    if (!rect) continue;
    // Only changes are reported: overlaps of no, yes, yes, no over four events give one start and
    // one stop.
    bool over = RectTransformExtensions::Overlaps(*mine, *rect);
    if (over && !Hovering(*t)) {
      // The list is updated before the handler is called, because the handler may destroy this
      // component.
      currentTargets.push_back(ref);
      t->OnStartDropHover(self);
    } else if (!over && Hovering(*t)) {
      std::erase(currentTargets, ref);
      t->OnStopDropHover(self);
    }
  }
}

void Droppable::OnEndDrag(ui::PointerEventData&) {
  // The drop relies on the overlaps found by the last drag event; nothing is measured again here.
  std::vector<Ref<DropTarget>> hovered = std::move(currentTargets);
  currentTargets.clear();
  Ref<Droppable> self(this);
  for (const Ref<DropTarget>& ref : hovered) {
    if (DropTarget* t = ref.get()) t->OnStopDropHover(self);
    // The reference is looked up again because the unhover handler may have destroyed the target.
    if (DropTarget* t = ref.get()) t->OnDrop(self);
  }
}

KAVEL_COMPONENT(Droppable) {
  FIELD(dragger);
  FIELD(targets);
  FIELD(currentTargets);
}

// ---- DropTarget ----

void DropTarget::OnStartDropHover(Ref<Droppable>) { onDropHover(); }
void DropTarget::OnStopDropHover(Ref<Droppable>) { onDropUnhover(); }
void DropTarget::OnDrop(Ref<Droppable> droppable) { onDrop(droppable); }

void DropTarget::ConsumeDroppable(Ref<Droppable> droppable) {
  if (Droppable* d = droppable.get()) Object::Destroy(&d->object());
}

KAVEL_COMPONENT(DropTarget) {
  FIELD(onDropHover);
  FIELD(onDropUnhover);
  FIELD(onDrop);
  OPERATION(OnStartDropHover);
  OPERATION(OnStopDropHover);
  OPERATION(OnDrop);
  OPERATION(ConsumeDroppable);
}

}  // namespace kavel
