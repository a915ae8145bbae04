/*
 * Answers touches and swipes by the state its state machine is in at that moment, keeping no copy
 * of its own. Hints are objects that get switched on; nothing here switches them off again.
 */
#include "puzzles/swipe/door_lock.h"

#include "engine/scene/log.h"

namespace kavel {
namespace {
// A machine that has not entered its first state yet counts as not ready: nothing has made it ready.
bool NotReady(const std::string& state) { return state.empty() || state == DoorLock::kDefaultState; }
void Show(const Ref<Object>& hint) {
  if (Object* o = hint.get()) o->SetActive(true);
}
}  // namespace

void DoorLock::OnInteract() {
  const std::string& state = stateMachine->CurrentState();
  if (NotReady(state)) {
    // The hints are optional: Show passes over an empty reference.
    Show(inactiveNarration);
  } else if (state == kUnlockedState) {
    Show(unlockedNarration);
  } else {
    Show(activeNarration);
  }
}

void DoorLock::Swipe() {
  if (NotReady(stateMachine->CurrentState())) {
    StartRoutine(HintNotReadySoon());
    // Leaving here keeps "Unlock" and onUnlock from a lock that is not ready.
    return;
  }
  stateMachine->TriggerByLabel("Unlock");
  // Fired after the trigger is sent, and without checking that a transition was taken.
  onUnlock();
}

void DoorLock::OnActivated() { stateMachine->TriggerByLabel("Activated"); }

Routine DoorLock::HintNotReadySoon() {
  co_await Seconds(kNotReadyHintDelay);
  Show(inactiveSwipeNarration);
}

KAVEL_COMPONENT(DoorLock) {
  FIELD(stateMachine).Required();
  FIELD(inactiveNarration);
  FIELD(activeNarration);
  FIELD(inactiveSwipeNarration);
  FIELD(unlockedNarration);
  FIELD(onUnlock);
  OPERATION(OnInteract);
  OPERATION(Swipe);
  OPERATION(OnActivated);
}

}  // namespace kavel
