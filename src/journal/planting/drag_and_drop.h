#pragma once
// A small drag-and-drop pair for the interface: a Droppable is an element that a finger drags (through
// the drag component on it), and a DropTarget an element it can be dropped on. While the drag lasts the
// targets it overlaps hear that it hovers over them; when it ends, every target still under it hears
// the drop.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/ui/drag_element.h"
#include "engine/ui/event_system.h"

namespace kavel {

class DropTarget;

class Droppable : public Component,
                  public ui::IBeginDragHandler,
                  public ui::IDragHandler,
                  public ui::IEndDragHandler {
 public:
  Ref<ui::DragElement> dragger;                 ///< the drag component on this object, found when enabled
  std::vector<Ref<DropTarget>> targets;         ///< every active drop target when the drag began
  std::vector<Ref<DropTarget>> currentTargets;  ///< the targets it overlaps now (each once)

  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData& e) override;

 protected:
  void OnEnable() override;

 private:
  bool Hovering(const DropTarget& t) const;
};

class DropTarget : public Component {
 public:
  EventList<> onDropHover;
  EventList<> onDropUnhover;
  EventList<Ref<Droppable>> onDrop;

  void OnStartDropHover(Ref<Droppable> droppable);
  void OnStopDropHover(Ref<Droppable> droppable);
  void OnDrop(Ref<Droppable> droppable);
  /// Destroys the dropped element's object.
  void ConsumeDroppable(Ref<Droppable> droppable);
};

}  // namespace kavel
