/*
 * Turns the frame's pointer events into handler calls on canvas objects. Run passes each event to
 * ProcessPointer, which raycasts the canvases and updates that pointer's record: hover chain,
 * press, click and drag targets. The record lives from event to event in pointers_, so an up or a
 * drag reaches what the down chose, even when the pointer has moved elsewhere. Calls go through
 * Execute, which keeps weakly held components, so handlers may destroy objects while an event is
 * being delivered.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/scene/log.h"
#include "engine/touch/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_region.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace kavel::ui {

namespace {

// A handler counts when it is an active, enabled component and its filter, if it has one, wants
// this kind. FindHandler and Execute both ask here, so an object chosen for an event and the
// handlers called on it follow the same rule.
template <class I>
bool Takes(I* h, UiEvent kind) {
  auto* c = dynamic_cast<Component*>(h);
  if (!c || !c->IsActiveAndEnabled()) return false;
  auto* filter = dynamic_cast<IEventFilter*>(h);
  return !filter || filter->Wants(kind);
}

template <class I>
bool HasHandler(Object* o, UiEvent kind) {
  if (!o) return false;
  for (I* h : o->GetComponents<I>())
    if (Takes(h, kind)) return true;
  return false;
}

/// Calls fn on every handler of kind I on the object. Returns whether there was one.
template <class I, class Fn>
bool Execute(Object* o, UiEvent kind, Fn&& fn) {
  if (!o) return false;
  bool any = false;
  // The handlers are gathered before the first call, because a handler may add or remove
  // components and so upset a walk over the live list.
  std::vector<Ref<Component>> handlers;
  for (I* h : o->GetComponents<I>())
    if (Takes(h, kind)) handlers.push_back(Ref<Component>(dynamic_cast<Component*>(h)));
  for (const Ref<Component>& r : handlers) {
    Component* c = r.get();  // an earlier handler may have destroyed it
    if (!c) continue;
    any = true;
    // A handler that throws is logged and still counts as called; the ones after it run as usual.
    try {
      fn(*dynamic_cast<I*>(c));
    } catch (const std::exception& e) {
      detail::LogCallbackError(c->Path(), e);
    }
  }
  return any;
}

/// The object itself or its nearest ancestor with a handler of kind I.
template <class I>
Object* FindHandler(Object* from, UiEvent kind) {
  for (Object* o = from; o; o = o->Parent())
    if (HasHandler<I>(o, kind)) return o;
  return nullptr;
}

// Parents come before their children and earlier siblings before later ones, which is drawing
// order; RaycastAll reads the list backwards to get the topmost first. An inactive child drops out
// with its whole subtree, while a disabled graphic drops out alone.
void CollectTargets(Object& o, std::vector<std::pair<Graphic*, Object*>>& out) {
  for (Component* c : o.Components())
    if (auto* g = dynamic_cast<Graphic*>(c); g && c->enabled() && g->IsRaycastTarget())
      out.push_back({g, &o});
  for (Object* child : o.Children())
    if (child->ActiveInHierarchy()) CollectTargets(*child, out);
}

}  // namespace

bool EventTrigger::Wants(UiEvent kind) const {
  switch (kind) {
    case UiEvent::PointerDown:
      return !onPointerDown.Empty();
    case UiEvent::PointerUp:
      return !onPointerUp.Empty();
    case UiEvent::PointerClick:
      return !onPointerClick.Empty();
    case UiEvent::PointerEnter:
      return !onPointerEnter.Empty();
    case UiEvent::PointerExit:
      return !onPointerExit.Empty();
    case UiEvent::BeginDrag:
      return !onBeginDrag.Empty();
    case UiEvent::Drag:
      return !onDrag.Empty();
    case UiEvent::EndDrag:
      return !onEndDrag.Empty();
    case UiEvent::Drop:
      return !onDrop.Empty();
    // Select and Deselect end here: the trigger has no lists for them.
    default:
      return false;
  }
}

EventTrigger& EventTrigger::On(Object& object) {
  if (auto* t = object.GetComponent<EventTrigger>()) return *t;
  return *object.AddComponent<EventTrigger>();
}

std::vector<RaycastHit> RaycastAll(glm::vec2 screen) {
  std::vector<RaycastHit> hits;
  std::vector<Canvas*> canvases = RootCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<std::pair<Graphic*, Object*>> targets;
    CollectTargets((*it)->object(), targets);
    for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
      auto* rt = t->second->GetComponent<RectTransform>();
      if (!rt) continue;
      // Hit where it is drawn: not where a clip region hides or cuts it, and moved as the region moves it.
      ClipState clip = EffectiveClip(*t->second);
      // The cuts apply after the region's transform, so they are tested against the untouched
      // screen point, before it is taken back below.
      if (clip.hidden || !clip.Keeps(screen)) continue;
      // Undoing the transform on the point saves moving the rectangle. If a region shifts an
      // element 100 pixels right, a touch at x = 150 is tested against the element's own placement
      // at x = 50.
      glm::vec2 at = glm::vec2(glm::inverse(clip.screenTransform) * glm::vec4(screen, 0, 1));
      if (!rt->ContainsWorldPoint(at)) continue;
      if (!EffectiveGroupState(*t->second).blocksRaycasts) continue;
      hits.push_back({t->first, t->second, *it});
    }
  }
  return hits;
}

Object* Raycast(glm::vec2 screen) {
  std::vector<RaycastHit> hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front().object;
}

EventSystem& EventSystem::Current() {
  EventSystem* s = App::Current().Get<EventSystem>();
  if (!s) throw std::logic_error("the App has no EventSystem");
  return *s;
}

void EventSystem::SetSelected(Object* object) {
  if (selected_.get() == object) return;
  Ref<Object> old = selected_;
  // Stored before either handler runs, so both see the new object from Selected().
  selected_ = object;
  if (Object* o = old.get())
    Execute<IDeselectHandler>(o, UiEvent::Deselect, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (object) Execute<ISelectHandler>(object, UiEvent::Select, [](ISelectHandler& h) { h.OnSelect(); });
}

// Compares the old and new chains of hit object and ancestors, and tells just the difference.
// Moving from one button to its sibling exits the first and enters the second, while their shared
// panel hears nothing. A null hit gives an empty chain, so everything hovered is exited.
void EventSystem::UpdateHover(Pointer& p, Object* hit) {
  std::vector<Ref<Object>> chain;
  for (Object* o = hit; o; o = o->Parent()) chain.push_back(Ref<Object>(o));
  auto inChain = [](const std::vector<Ref<Object>>& list, const Ref<Object>& r) {
    return std::find(list.begin(), list.end(), r) != list.end();
  };
  std::vector<Ref<Object>> old = p.hovered;
  // The new state is in place before the calls: a handler reading pointerEnter during its exit
  // event finds the object now under the pointer.
  p.hovered = chain;
  p.data.pointerEnter = hit;
  for (const Ref<Object>& r : old)
    if (!inChain(chain, r))
      Execute<IPointerExitHandler>(r.get(), UiEvent::PointerExit,
                                   [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
  for (const Ref<Object>& r : chain)
    if (!inChain(old, r))
      Execute<IPointerEnterHandler>(r.get(), UiEvent::PointerEnter,
                                    [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

bool EventSystem::ProcessPointer(const platform::PointerEvent& e) {
  Pointer& p = pointers_[e.id];
  p.data.pointerId = e.id;
  p.data.delta = e.position - p.data.position;
  p.data.position = e.position;
  Object* hit = Raycast(e.position);
  const bool mouse = e.id == 0;

  switch (e.phase) {
    case platform::PointerPhase::Down: {
      if (p.down) Release(p, hit, true);  // a second down without an up: the first was lost
      p.down = true;
      // The delta computed above is a jump from the last known position, or from zero for a new
      // finger, and not a movement.
      p.data.delta = {0, 0};
      p.data.pressPosition = e.position;
      p.data.dragging = false;
      UpdateHover(p, hit);
      Object* press = FindHandler<IPointerDownHandler>(hit, UiEvent::PointerDown);
      Execute<IPointerDownHandler>(press, UiEvent::PointerDown,
                                   [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
      Object* click = FindHandler<IPointerClickHandler>(hit, UiEvent::PointerClick);
      // Without a down handler the click handler's object stands in, so it still receives the up
      // event.
      p.data.pointerPress = press ? press : click;
      p.pressClick = click;
      p.data.pointerDrag = FindHandler<IDragHandler>(hit, UiEvent::Drag);
      // Pressing where nothing takes selection passes null and so clears the current one.
      SetSelected(FindHandler<ISelectHandler>(hit, UiEvent::Select));
      p.overUi = hit != nullptr;
      return p.overUi;
    }
    case platform::PointerPhase::Move: {
      if (p.down || mouse) UpdateHover(p, hit);
      if (p.down) {
        Object* drag = p.data.pointerDrag.get();
        // The distance is measured straight from the press point, not summed along the path. After
        // a press at (100, 100), a move to (106, 108) is 10 pixels away and starts the drag at the
        // default threshold. From then on dragging stays set, even if the finger returns.
        if (drag && !p.data.dragging && glm::length(e.position - p.data.pressPosition) >= dragThreshold) {
          p.data.dragging = true;
          Execute<IBeginDragHandler>(drag, UiEvent::BeginDrag,
                                     [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
        }
        if (drag && p.data.dragging)
          Execute<IDragHandler>(drag, UiEvent::Drag, [&](IDragHandler& h) { h.OnDrag(p.data); });
        // The answer was fixed at the press: a touch that began on the world stays the world's
        // when it slides over a canvas, and the reverse.
        return p.overUi;
      }
      return hit != nullptr;
    }
    case platform::PointerPhase::Up:
    case platform::PointerPhase::Cancel: {
      // Read before Release, which clears overUi.
      bool was = p.down ? p.overUi : hit != nullptr;
      Release(p, hit, e.phase == platform::PointerPhase::Cancel);
      // A finger that leaves the glass leaves whatever it was over; the mouse stays where it is.
      if (!mouse || e.phase == platform::PointerPhase::Cancel) UpdateHover(p, nullptr);
      // This destroys the record p refers to, so nothing may use p afterwards. The mouse keeps its
      // record because it goes on hovering between presses.
      if (!mouse) pointers_.erase(e.id);
      return was;
    }
  }
  return false;
}

// Ends a press in a fixed order: up, click, drop, end of drag. A cancelled press skips click and
// drop but still sends up and end of drag, so that handlers can put back what they changed.
void EventSystem::Release(Pointer& p, Object* hit, bool cancelled) {
  if (!p.down) return;
  Execute<IPointerUpHandler>(p.data.pointerPress.get(), UiEvent::PointerUp,
                             [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
  if (!cancelled) {
    Object* click = FindHandler<IPointerClickHandler>(hit, UiEvent::PointerClick);
    // The handlers are compared, not the graphics hit: a finger may go down on a button's label
    // and up on its background and still click.
    if (click && Ref<Object>(click) == p.pressClick)
      Execute<IPointerClickHandler>(click, UiEvent::PointerClick,
                                    [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    if (p.data.dragging)
      Execute<IDropHandler>(FindHandler<IDropHandler>(hit, UiEvent::Drop), UiEvent::Drop,
                            [&](IDropHandler& h) { h.OnDrop(p.data); });
  }
  if (p.data.dragging)
    Execute<IEndDragHandler>(p.data.pointerDrag.get(), UiEvent::EndDrag,
                             [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
  // Cleared after the calls, since drop and end handlers may read pointerDrag and pointerPress
  // from the data.
  p.down = false;
  p.data.dragging = false;
  p.data.pointerPress.Reset();
  p.data.pointerDrag.Reset();
  p.pressClick.Reset();
  p.overUi = false;
}

void EventSystem::Started() {
  GetScreenHooks().canvasHit = [](glm::vec2 screen) { return Ref<Object>(Raycast(screen)); };
}

void EventSystem::Run(Phase) {
  // A copy: a handler may add to the queue while it is being read.
  std::vector<platform::PointerEvent> events = platform::Events().pointers;
  for (const platform::PointerEvent& e : events) ProcessPointer(e);
}

KAVEL_SYSTEM(EventSystem, EventSystem::kInputOrder);

KAVEL_COMPONENT(EventTrigger) {
  FIELD(onPointerDown);
  FIELD(onPointerUp);
  FIELD(onPointerClick);
  FIELD(onPointerEnter);
  FIELD(onPointerExit);
  FIELD(onBeginDrag);
  FIELD(onDrag);
  FIELD(onEndDrag);
  FIELD(onDrop);
}

}  // namespace kavel::ui
