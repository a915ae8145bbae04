/*
 * Moves a machine between its named states and announces each move. A request by label or by
 * target id picks a transition and passes it to the virtual Trigger, which resolves the target
 * state and calls Enter. ForceEnterState and Start go to Enter directly, so an override of Trigger
 * does not see those entries. Enter sets current_, switches the objects and then runs the events.
 */
#include "engine/states/state_machine.h"

#include "engine/scene/log.h"

namespace kavel {

const MachineState* StateMachine::FindState(std::string_view id) const {
  for (const MachineState& s : states)
    if (s.id == id) return &s;
  return nullptr;
}

const MachineTransition* StateMachine::FindByLabel(std::string_view label) const {
  // Transitions out of the current state come before those from any state.
  for (const MachineTransition& t : transitions)
    if (t.label == label && !t.from.empty() && t.from == current_) return &t;
  for (const MachineTransition& t : transitions)
    if (t.label == label && t.from.empty()) return &t;
  return nullptr;
}

void StateMachine::TriggerByLabel(std::string label) {
  if (!TryTriggerByLabel(label))
    log::Info("{}: no transition \"{}\" from state \"{}\"", Path(), label, current_);
}

bool StateMachine::TryTriggerByLabel(std::string label) {
  const MachineTransition* t = FindByLabel(label);
  if (!t) return false;
  // Copied: the transition step runs stage-data events, which may change this machine's lists.
  MachineTransition copy = *t;
  Trigger(copy);
  return true;
}

void StateMachine::TriggerByState(std::string id) {
  const MachineTransition* found = nullptr;
  // Mirrors the precedence of FindByLabel: transitions out of the current state first, those from
  // any state only when there are none. The conditional keeps the first match, so list order
  // decides between duplicates.
  for (const MachineTransition& t : transitions)
    if (t.to == id && !t.from.empty() && t.from == current_) found = found ? found : &t;
  if (!found)
    for (const MachineTransition& t : transitions)
      if (t.to == id && t.from.empty()) found = found ? found : &t;
  if (!found) {
    log::Info("{}: no transition from state \"{}\" to \"{}\"", Path(), current_, id);
    return;
  }
  MachineTransition copy = *found;
  Trigger(copy);
}

void StateMachine::ForceEnterState(std::string id) {
  const MachineState* s = FindState(id);
  if (!s) {
    log::Warning("{}: has no state \"{}\"", Path(), id);
    return;
  }
  // Enter goes on reading the state after it has begun to run events, so it gets a copy that
  // outlives any change to `states`.
  MachineState copy = *s;
  Enter(copy);
}

void StateMachine::Trigger(const MachineTransition& transition) {
  const MachineState* s = FindState(transition.to);
  if (!s) {
    log::Warning("{}: transition \"{}\" leads to an unknown state \"{}\"", Path(), transition.label,
                 transition.to);
    return;
  }
  MachineState copy = *s;
  Enter(copy);
}

void StateMachine::Start() {
  if (!current_.empty() || states.empty()) return;  // restored before it started: stays there
  // front() is valid here because an empty list has already returned.
  const MachineState* entry = entryState.empty() ? &states.front() : FindState(entryState);
  if (!entry) {
    log::Error("{}: entry state \"{}\" is not one of its states", Path(), entryState);
    return;
  }
  MachineState copy = *entry;
  Enter(copy);
}

void StateMachine::Enter(const MachineState& state) {
  log::Info("{}: entering \"{}\" from \"{}\"", Path(), state.id, current_);
  // Set before any object is switched or event run, so a handler that triggers a transition is
  // matched against the entered state; the log line above needs the old value.
  current_ = state.id;
  Object* keep = state.enables.get();
  // Off first, then on: the entered state's object may sit below another state's.
  for (const MachineState& s : states)
    if (Object* o = s.enables.get(); o && o != keep) o->SetActive(false);
  if (keep) keep->SetActive(true);
  state.onEnter();
  if (OnEnterState) OnEnterState(state);
  onStateChanged(state.id);
}

KAVEL_RECORD(MachineState) {
  FIELD(id);
  FIELD(enables);
  FIELD(onEnter);
}

KAVEL_RECORD(MachineTransition) {
  FIELD(label);
  FIELD(from);
  FIELD(to);
}

KAVEL_COMPONENT(StateMachine) {
  FIELD(states);
  FIELD(transitions);
  FIELD(entryState);
  FIELD(onStateChanged);
  OPERATION(TriggerByLabel);
  OPERATION(TryTriggerByLabel);
  OPERATION(TriggerByState);
  OPERATION(ForceEnterState);
}

}  // namespace kavel
