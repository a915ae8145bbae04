#include "core/progress/state_switches.h"

#include <algorithm>

#include "engine/scene/log.h"

namespace kavel {

namespace {
/// The call an ActivateByState puts in its machine's enter-state slot; it names its owner so that the
/// owner can tell its own call from another's.
struct SelectOnEnter {
  Ref<ActivateByState> owner;
  void operator()(const MachineState& state) const {
    if (ActivateByState* a = owner.get()) a->Select(state.id);
  }
};
}  // namespace

void ActivateByState::OnEnable() {
  StateMachine* machine = stateMachine.get();
  if (!machine) return;
  machine->OnEnterState = SelectOnEnter{Ref<ActivateByState>(this)};
  if (!machine->CurrentState().empty()) Select(machine->CurrentState());
}

void ActivateByState::OnDisable() {
  StateMachine* machine = stateMachine.get();
  if (!machine) return;
  // Another one enabled later holds the slot now: its call stays.
  const SelectOnEnter* held = machine->OnEnterState.target<SelectOnEnter>();
  if (held && held->owner == Ref<ActivateByState>(this)) machine->OnEnterState = nullptr;
}

void ActivateByState::Select(std::string id) {
  auto entry = objectsByState.find(id);
  Ref<Object> chosen = entry != objectsByState.end() ? entry->second : defaultObject;
  // Every object of the table and the default, once each; off first, then on, as the machine switches its
  // own (the chosen one may sit below another).
  std::vector<Ref<Object>> all;
  for (const auto& [state, object] : objectsByState)
    if (object && std::find(all.begin(), all.end(), object) == all.end()) all.push_back(object);
  if (defaultObject && std::find(all.begin(), all.end(), defaultObject) == all.end())
    all.push_back(defaultObject);
  for (const Ref<Object>& ref : all)
    if (Object* o = ref.get(); o && !(ref == chosen)) o->SetActive(false);
  if (Object* o = chosen.get()) o->SetActive(true);
}

void TriggerByState::TriggerEvent() {
  StateMachine* machine = stateMachine.get();
  if (!machine) {
    log::Warning("{}: no state machine to read the state of", Path());
    return;
  }
  std::string id = machine->CurrentState();
  if (auto it = eventsByState.find(id); it != eventsByState.end()) {
    log::Info("Triggering event from state {}", id);
    it->second();  // runs on a snapshot of its calls: it may change this table
  } else if (!defaultEvent.Empty()) {
    log::Info("Triggering default event for state {}", id);
    defaultEvent();
  } else {
    log::Warning("No event found for state {}", id);
  }
}

void MultiStateTrigger::TriggerByState() {
  std::vector<Ref<StateMachine>> machines = stateMachines;
  for (const Ref<StateMachine>& ref : machines) {
    StateMachine* m = ref.get();
    const std::string id = m ? m->CurrentState() : std::string();
    if (!m || std::find(permittedStates.begin(), permittedStates.end(), id) == permittedStates.end()) {
      log::Info("Rejected state machine {} in state {}", m ? m->Name() : std::string("(missing)"), id);
      return;
    }
  }
  log::Info("{} state machine(s) match conditions", machines.size());
  onStatesMatch();
}

KAVEL_COMPONENT(ActivateByState) {
  FIELD(stateMachine);
  FIELD(defaultObject);
  FIELD(objectsByState);
}

KAVEL_COMPONENT(TriggerByState) {
  FIELD(stateMachine);
  FIELD(defaultEvent);
  FIELD(eventsByState);
  OPERATION(TriggerEvent);
}

KAVEL_COMPONENT(MultiStateTrigger) {
  FIELD(stateMachines);
  FIELD(permittedStates);
  FIELD(onStatesMatch);
  OPERATION(TriggerByState);
}

}  // namespace kavel
