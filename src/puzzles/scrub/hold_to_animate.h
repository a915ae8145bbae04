#pragma once
// Holding a finger on something plays an animation forwards; letting go runs it back at the same rate.
// Held for `holdDuration` seconds in all, it is done, once for the life of the component, and stays at
// its end.
//
//   - name: Lamp
//     CircleCollider2D: {radius: 0.8}
//     HoldGesture: {onHoldStart: [".:HoldToAnimate StartHold"], onHold: [".:HoldToAnimate UpdateHold"],
//                   onHoldEnd: [".:HoldToAnimate ReleaseHold"]}
//     HoldToAnimate: {holdDuration: 3, animator: ../Flame, animationClipName: Brighten,
//                     onComplete: ["/Story:StateMachine TriggerByLabel LightHeld"]}
//
// The state named `animationClipName` is played at the hold's progress on every layer that has it; give
// the animator a speed of 0 (or hold the state with "speedmultiplier" 0) so that only the hold moves it.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class Animator;

class HoldToAnimate : public Component {
 public:
  float holdDuration = 1;  ///< seconds of holding from the start to the end; 0 or less: done at once
  Ref<Animator> animator;  ///< none: the hold only counts and completes
  std::string animationClipName;
  EventList<> onComplete;  ///< once for the life of the component

  // Run-time values.
  float time = 0;  ///< progress, 0..1
  bool isHolding = false;
  bool isComplete = false;

  void StartHold() { isHolding = true; }
  /// Once a frame while held: moves the progress on by the frame's time.
  void UpdateHold();
  void ReleaseHold() { isHolding = false; }

 protected:
  void Update() override;

 private:
  /// The progress one frame of game time moves.
  float Step() const;
  void Show();
};

}  // namespace kavel
