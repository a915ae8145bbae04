/*
 * Writes a stage's starting flags when enabled, and picks a state machine's starting state from
 * the flags that hold at `Start`.
 */
#include "core/progress/initial_flags.h"

#include "core/progress/status_monitor.h"
#include "engine/scene/log.h"

namespace kavel {

void SetInitialFlag::OnEnable() {
  for (const std::string& flag : flags) StatusMonitor::Instance().Set(flag, true);
}

void DetermineInitialState::Start() {
  StateMachine* machine = stateMachine.get();
  if (!machine) return;
  std::vector<InitialState> entries = potentialStates;  // entering a state runs stage data
  // Order is priority: the first entry that passes ends the search. An entry without a flag serves
  // as the default and belongs last, as it hides those after it.
  for (const InitialState& entry : entries) {
    if (StatusMonitor::FlagsSatisfied(entry.ifFlag, "")) {
      log::Info("Initial state condition satisfied: {}", entry.ifFlag);
      machine->ForceEnterState(entry.stateName);
      return;
    }
    log::Info("Initial state condition failed: {}", entry.ifFlag);
  }
}

KAVEL_COMPONENT(SetInitialFlag) { FIELD(flags); }

KAVEL_RECORD(InitialState) {
  FIELD(ifFlag);
  FIELD(stateName);
}

KAVEL_COMPONENT(DetermineInitialState) {
  FIELD(stateMachine);
  FIELD(potentialStates);
}

}  // namespace kavel
