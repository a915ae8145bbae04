#pragma once
// Selecting objects with a finger. A SelectByFinger holds the settings: when a finger selects (as it goes
// down, or when it taps), whether a finger that finds nothing deselects everything, and how many
// objects may be selected at once. A Selectable on an object (with a collider, or an interface element)
// is what it selects: the object under the finger, or the nearest one above it that is selectable.
//
//   SelectByFinger: {selectOn: Down, maxSelect: 1}
//   Selectable: {onSelected: ["/Game:NameAnimal Pick"], deselectOnUp: true}
//
// Several SelectByFinger components may exist; each listens while it is enabled, so keep one enabled at
// a time. One on the object of a TouchInput goes with that instance: it selects only while its instance
// is the main one, so a puzzle that enables its own touch instance brings its own selection settings.
// Without one nothing is selected by fingers, though code may still call Select.
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

class Selectable;

KAVEL_ENUM(SelectMoment, Down, Tap)
/// What a selection beyond `maxSelect` does: refuse it, or deselect the oldest selection first.
KAVEL_ENUM(SelectLimit, StopAtMax, DeselectFirst)

class SelectByFinger : public Component {
 public:
  SelectMoment selectOn = SelectMoment::Down;
  /// A finger that selects nothing deselects every selected object.
  bool deselectWithFingers = true;
  bool ignoreStartedOverGui = false;  ///< fingers that went down on the interface select nothing
  int maxSelect = 0;                  ///< objects selected at once; 0 or less: no limit
  SelectLimit limit = SelectLimit::DeselectFirst;
  EventList<Ref<Selectable>> onSelected;  ///< after each selection it made, with the selectable

  /// The first enabled selector, or null.
  static SelectByFinger* Main();
  /// Selects the selectable by that finger within the limit. False when refused (the limit with
  /// StopAtMax) or when it was already selected by that finger.
  bool Select(Selectable& selectable, const Finger& finger);
  /// Deselects every selected object.
  void DeselectAll();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Down(const Finger& f);
  void Tap(const Finger& f);
  void TrySelect(const Finger& f);
  /// False while a TouchInput on this object is not the main instance.
  bool WithItsInstance() const;
};

class Selectable : public Component {
 public:
  /// Lifting the finger that selected it deselects it.
  bool deselectOnUp = false;
  EventList<const Finger&> onSelected;    ///< selected by a finger
  EventList<const Finger&> onSelectedUp;  ///< the selecting finger lifted (before any deselection)
  /// Every frame for the selecting finger while it is down, and once more as it lifts (`up` set, right
  /// before onSelectedUp): a trace follows its finger through this.
  EventList<const Finger&> onFingerUpdate;
  EventList<> onDeselected;

  bool IsSelected() const { return selected_; }
  /// The index of the finger that selected it (see Finger::index); meaningful while selected.
  int SelectingFingerIndex() const { return finger_; }
  /// That finger while it is down, or null (lifted, or selected by code).
  const Finger* SelectingFinger() const;
  /// Game seconds at which it was last selected.
  double SelectedAt() const { return selectedAt_; }

  /// Marks it selected by the finger and raises onSelected; nothing when that finger already holds it.
  /// Selectors call this; code may too (with no limit applied).
  void SelectBy(const Finger& finger);
  /// Deselects it (raising onDeselected) when it is selected.
  void Deselect();

  /// Every selected selectable, oldest selection first.
  static std::vector<Selectable*> AllSelected();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Up(const Finger& f);
  void FingerUpdate(const Finger& f);
  bool selected_ = false;
  int finger_ = 0;
  double selectedAt_ = 0;
  uint64_t order_ = 0;
};

}  // namespace kavel
