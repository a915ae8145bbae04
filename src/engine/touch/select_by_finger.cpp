/*
 * Lets fingers select objects and keeps the state of each selection. SelectByFinger finds the
 * Selectable under a down or a tap, makes room within maxSelect and calls SelectBy. It holds no
 * list of its own: the state lives in each Selectable, and AllSelected gathers it from the scene
 * on demand, oldest first. A selected object then follows the events of the finger stored in
 * finger_ until Deselect.
 */
#include "engine/touch/select_by_finger.h"

#include <algorithm>

#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/object.h"
#include "engine/touch/screen.h"
#include "engine/touch/touch_input.h"

namespace kavel {

namespace {
/// Counts selections, so that "oldest" does not depend on the clock (two in one frame still order).
AppStatic<uint64_t> g_selectionCount{uint64_t{0}};
}  // namespace

// ---- SelectByFinger ----

SelectByFinger* SelectByFinger::Main() {
  // The first enabled one in the order of the search wins if there are several.
  for (SelectByFinger* s : App::Current().FindObjectsOfType<SelectByFinger>())
    if (s->IsActiveAndEnabled()) return s;
  return nullptr;
}

void SelectByFinger::OnEnable() {
  TouchInput::OnFingerDown().AddListener(this, &SelectByFinger::Down);
  TouchInput::OnFingerTap().AddListener(this, &SelectByFinger::Tap);
}

void SelectByFinger::OnDisable() {
  TouchInput::OnFingerDown().RemoveListeners(this);
  TouchInput::OnFingerTap().RemoveListeners(this);
}

void SelectByFinger::Down(const Finger& f) {
  // Both events are always listened to and selectOn is read as they arrive, so it can be changed
  // while the component is enabled.
  if (selectOn == SelectMoment::Down) TrySelect(f);
}

void SelectByFinger::Tap(const Finger& f) {
  if (selectOn == SelectMoment::Tap) TrySelect(f);
}

bool SelectByFinger::WithItsInstance() const {
  TouchInput* own = GetComponent<TouchInput>();
  // A selector with a TouchInput beside it acts only while that is the main one; without one it
  // always acts.
  return !own || own == TouchInput::Main();
}

void SelectByFinger::TrySelect(const Finger& f) {
  if (ignoreStartedOverGui && f.startedOverGui) return;
  if (!WithItsInstance()) return;
  Selectable* found = screen::Find<Selectable>(f.screenPosition);
  // A disabled Selectable counts as a miss, so touching it can clear the selection, and nothing
  // behind it is tried.
  if (found && !found->IsActiveAndEnabled()) found = nullptr;
  if (!found) {
    if (deselectWithFingers) DeselectAll();
    return;
  }
  Select(*found, f);
}

bool SelectByFinger::Select(Selectable& selectable, const Finger& finger) {
  // Only a repeat by the same finger is refused; another finger goes on and takes the object over.
  if (selectable.IsSelected() && selectable.SelectingFingerIndex() == finger.index) return false;
  // An object already selected occupies its place, so a takeover never pushes others out.
  if (maxSelect > 0 && !selectable.IsSelected()) {
    std::vector<Selectable*> selected = Selectable::AllSelected();
    if (int(selected.size()) >= maxSelect) {
      if (limit == SelectLimit::StopAtMax) return false;
      // Oldest first: deselect until one place is free.
      Ref<Selectable> keep(&selectable);
      // With maxSelect 2 and 3 selected, i runs over 0 and 1: two are let go, one remains and the
      // new one makes two.
      for (size_t i = 0; i + maxSelect <= selected.size(); ++i) selected[i]->Deselect();
      if (!keep) return false;  // a deselection handler destroyed it
    }
  }
  selectable.SelectBy(finger);
  onSelected(Ref<Selectable>(&selectable));
  return true;
}

void SelectByFinger::DeselectAll() {
  for (Selectable* s : Selectable::AllSelected()) {
    Ref<Selectable> alive(s);
    if (alive) alive->Deselect();
  }
}

KAVEL_COMPONENT(SelectByFinger) {
  FIELD(selectOn);
  FIELD(deselectWithFingers);
  FIELD(ignoreStartedOverGui);
  FIELD(maxSelect);
  FIELD(limit);
  FIELD(onSelected);
  OPERATION(DeselectAll);
}

// ---- Selectable ----

void Selectable::OnEnable() {
  TouchInput::OnFingerUp().AddListener(this, &Selectable::Up);
  TouchInput::OnFingerUpdate().AddListener(this, &Selectable::FingerUpdate);
}

void Selectable::OnDisable() {
  TouchInput::OnFingerUp().RemoveListeners(this);
  TouchInput::OnFingerUpdate().RemoveListeners(this);
  // Disabling gives up the selection and tells onDeselected if there was one.
  Deselect();
}

const Finger* Selectable::SelectingFinger() const {
  // Can be null while selected: with deselectOnUp off, the selection outlives its finger.
  return selected_ ? TouchInput::FindFinger(finger_) : nullptr;
}

void Selectable::SelectBy(const Finger& finger) {
  // A different finger passes this check. It replaces the old one, renews the time and order so
  // the object counts as newest, and tells onSelected again.
  if (selected_ && finger_ == finger.index) return;
  selected_ = true;
  finger_ = finger.index;
  selectedAt_ = clock::Time();
  order_ = ++*g_selectionCount;
  onSelected(finger);
}

void Selectable::Deselect() {
  if (!selected_) return;
  // Cleared before the event, so handlers see it unselected and a nested Deselect does nothing.
  selected_ = false;
  onDeselected();
}

void Selectable::FingerUpdate(const Finger& f) {
  if (selected_ && f.index == finger_) onFingerUpdate(f);
}

void Selectable::Up(const Finger& f) {
  if (!selected_ || f.index != finger_) return;
  // The place of the lift is told as a last update, so followers reach it before onSelectedUp.
  onFingerUpdate(f);
  if (!selected_ || f.index != finger_) return;  // the update may have deselected it
  onSelectedUp(f);
  if (deselectOnUp) Deselect();
}

std::vector<Selectable*> Selectable::AllSelected() {
  std::vector<Selectable*> out;
  for (Selectable* s : App::Current().FindObjectsOfType<Selectable>(true))
    if (s->selected_ && !s->IsDestroyed()) out.push_back(s);
  // Select relies on this order to let the oldest go first.
  std::sort(out.begin(), out.end(), [](Selectable* a, Selectable* b) { return a->order_ < b->order_; });
  return out;
}

KAVEL_COMPONENT(Selectable) {
  FIELD(deselectOnUp);
  FIELD(onSelected);
  FIELD(onSelectedUp);
  FIELD(onFingerUpdate);
  FIELD(onDeselected);
  OPERATION(Deselect);
}

}  // namespace kavel
