#pragma once
// A lock that has to be made ready before a swipe opens it, with a hint for each state. Its state lives in
// a state machine of the stage: "DefaultState" is not ready yet, "UnlockedState" is open, any other state
// is ready and waits for the swipe. The stage gives the transitions labelled "Activated" and "Unlock".
//
//   - name: Seal
//     StateMachine:
//       entryState: DefaultState
//       states: [{id: DefaultState}, {id: Ready}, {id: UnlockedState}]
//       transitions: [{label: Activated, from: DefaultState, to: Ready},
//                     {label: Unlock, from: Ready, to: UnlockedState}]
//     DoorLock:
//       stateMachine: .
//       inactiveNarration: "../Not Yet"        # narration objects, switched on as hints
//       activeNarration: "../Swipe It"
//       inactiveSwipeNarration: "../Wait"
//       unlockedNarration: "../Open"
//       onUnlock: ["/Stone:TweenAnimation Restart"]
//     BoxCollider2D: {size: [2, 2]}
//     Entity: {onDoubleTap: [".:DoorLock OnInteract"]}
//     SwipeGesture: {onSwipeRight: [".:DoorLock Swipe"]}
//   # and whatever makes it ready: onComplete: ["/Seal:DoorLock OnActivated"]
//
// A swipe on an open lock sends "Unlock" and fires onUnlock again.
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/states/state_machine.h"

namespace kavel {

class DoorLock : public Component {
 public:
  static constexpr const char* kDefaultState = "DefaultState";
  static constexpr const char* kUnlockedState = "UnlockedState";
  /// Game seconds between a swipe on a lock that is not ready and its hint.
  static constexpr float kNotReadyHintDelay = 1;

  Ref<StateMachine> stateMachine;      ///< the lock's state; required
  Ref<Object> inactiveNarration;       ///< shown on a touch while not ready; may be empty
  Ref<Object> activeNarration;         ///< shown on a touch while ready; may be empty
  Ref<Object> inactiveSwipeNarration;  ///< shown a second after a swipe while not ready; may be empty
  Ref<Object> unlockedNarration;       ///< shown on a touch once open; may be empty
  EventList<> onUnlock;

  /// Shows the hint for the state the lock is in.
  void OnInteract();
  /// Opens a ready lock; on one that is not ready, hints a second later that it is not ready yet.
  void Swipe();
  /// Sends "Activated" to the lock's state machine.
  void OnActivated();

 private:
  Routine HintNotReadySoon();
};

}  // namespace kavel
