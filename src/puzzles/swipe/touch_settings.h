#pragma once
// Touch settings that a stage changes for a while, given back when that is over.
//
// OverrideTapThreshold lengthens (or shortens) the time within which a lifted finger counts as a tap, on
// the main touch instance:
//
//   - name: Slow Taps
//     active: false                      # switched on by the story while the lever wants slow taps
//     OverrideTapThreshold: {tapThreshold: 1}
//
// Several may be on at once: the one switched on last rules, and when the last of them is switched off
// the threshold is the one that was there before the first, in whatever order they went off.
//
// PreventDeselectByFinger keeps exactly one object selected while it is on: a tap elsewhere leaves the
// selection alone, and a new selection replaces the old one.
//
//   - name: Pick One
//     PreventDeselectByFinger: {selectByFinger: /Puzzle Touch}   # empty: the first in the scene
#include "engine/scene/component.h"
#include "engine/touch/select_by_finger.h"
#include "engine/touch/touch_input.h"

namespace kavel {

class OverrideTapThreshold : public Component {
 public:
  float tapThreshold = 1;          ///< seconds, while this is on
  Ref<TouchInput> touchInstance;   ///< the main touch instance, found on first use; may stay empty
  float previousTapThreshold = 0;  ///< seconds: what is given back when this goes off
  bool hasPreviousTapThreshold = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class PreventDeselectByFinger : public Component {
 public:
  Ref<SelectByFinger> selectByFinger;  ///< empty: the first one found in the scene

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  SelectByFinger* Selector();
};

}  // namespace kavel
