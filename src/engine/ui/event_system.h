#pragma once
// Pointer events on canvases. The touch system (or the platform) hands every pointer event to
// EventSystem::ProcessPointer; the event system raycasts the canvases, finds the topmost graphic under the
// point, and calls the handler interfaces of the components on it or, when it has none for that kind,
// on its nearest ancestor that has one. Handlers are interfaces that components implement, or an
// EventTrigger with event lists, which code may add at run time.
#include <glm/glm.hpp>

#include <map>
#include <vector>

#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/event_list.h"

namespace kavel::ui {

class Canvas;
class Graphic;

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0};       ///< screen pixels, origin bottom-left, y up
  glm::vec2 delta{0};          ///< pixels moved since the last event of this pointer
  glm::vec2 pressPosition{0};  ///< where it went down
  bool dragging = false;
  Ref<Object> pointerEnter;  ///< the topmost raycast target under the pointer
  Ref<Object> pointerPress;  ///< what took the press (its down or click handler)
  Ref<Object> pointerDrag;   ///< what takes the drag
};

enum class UiEvent {
  PointerDown,
  PointerUp,
  PointerClick,
  PointerEnter,
  PointerExit,
  BeginDrag,
  Drag,
  EndDrag,
  Drop,
  Select,
  Deselect
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
/// Down and up on the same handler.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
/// A drag released over this object.
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};
/// A handler that implements many kinds but takes only some (so that it does not catch, say, a drag
/// that its parent should have).
class IEventFilter {
 public:
  virtual ~IEventFilter() = default;
  virtual bool Wants(UiEvent kind) const = 0;
};

/// Event lists for each pointer event, carrying the pointer's position in pixels. Only the kinds with
/// something bound count as handled: an empty onDrag lets the drag go to a parent.
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IEventFilter {
 public:
  EventList<glm::vec2> onPointerDown, onPointerUp, onPointerClick, onPointerEnter, onPointerExit;
  EventList<glm::vec2> onBeginDrag, onDrag, onEndDrag, onDrop;

  /// The trigger on the object, added when there is none.
  static EventTrigger& On(Object& object);

  void OnPointerDown(PointerEventData& e) override { onPointerDown(e.position); }
  void OnPointerUp(PointerEventData& e) override { onPointerUp(e.position); }
  void OnPointerClick(PointerEventData& e) override { onPointerClick(e.position); }
  void OnPointerEnter(PointerEventData& e) override { onPointerEnter(e.position); }
  void OnPointerExit(PointerEventData& e) override { onPointerExit(e.position); }
  void OnBeginDrag(PointerEventData& e) override { onBeginDrag(e.position); }
  void OnDrag(PointerEventData& e) override { onDrag(e.position); }
  void OnEndDrag(PointerEventData& e) override { onEndDrag(e.position); }
  void OnDrop(PointerEventData& e) override { onDrop(e.position); }
  bool Wants(UiEvent kind) const override;
};

struct RaycastHit {
  Graphic* graphic = nullptr;
  Object* object = nullptr;
  Canvas* canvas = nullptr;
};
/// Every raycast target under the point, topmost first: higher canvases first, then later in the
/// hierarchy (drawn later) first. A CanvasGroup that does not block raycasts hides its subtree.
std::vector<RaycastHit> RaycastAll(glm::vec2 screenPixels);
/// The topmost raycast target under the point, or null.
Object* Raycast(glm::vec2 screenPixels);

/// Runs in the input phase before the touch system (which takes the pointer events), so that every pointer
/// event reaches the canvases once; it also answers the screen's canvas hit test, so that a finger that
/// goes down on the interface is marked as such and left alone by the world.
class EventSystem : public System {
 public:
  /// The running App's event system.
  static EventSystem& Current();

  std::vector<Phase> Phases() const override { return {Phase::Input}; }
  void Started() override;
  /// Hands the frame's pointer events to ProcessPointer, leaving them in the queue for the touch system.
  void Run(Phase phase) override;

  /// Takes one pointer event. Returns true when the pointer is over, or was pressed on, a raycast
  /// target: the world should leave that touch alone.
  bool ProcessPointer(const platform::PointerEvent& e);

  Object* Selected() const { return selected_.get(); }
  /// Selects an object (null: nothing), telling the old one it is deselected and the new one selected.
  void SetSelected(Object* object);

  float dragThreshold = 10;  ///< pixels a pressed pointer moves before a drag begins

  /// The event system's order in the input phase: before the touch system's 0.
  static constexpr int kInputOrder = -10;

 private:
  struct Pointer {
    PointerEventData data;
    bool down = false;
    bool overUi = false;
    std::vector<Ref<Object>> hovered;  // the hit and its ancestors, deepest first
    Ref<Object> pressClick;            // the click handler under the press
  };
  void UpdateHover(Pointer& p, Object* hit);
  void Release(Pointer& p, Object* hit, bool cancelled);

  std::map<int, Pointer> pointers_;
  Ref<Object> selected_;
};

}  // namespace kavel::ui
