#pragma once
// Scene content chosen by the state of graph state machines.
#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/states/state_machine.h"

namespace kavel {

/// While enabled, keeps exactly one object of its table active: the one mapped to the machine's current
/// state, else `defaultObject`. It listens through the machine's single enter-state slot, so of several on
/// one machine the last one enabled follows it; disabling one empties the slot only while it holds that
/// one's call. Before the machine has entered a state it leaves the objects as they are.
class ActivateByState : public Component {
 public:
  Ref<StateMachine> stateMachine;
  Ref<Object> defaultObject;  ///< active when the state is not in the table; may be empty
  std::map<std::string, Ref<Object>> objectsByState;  ///< state id to the object shown in it

  /// Shows the object of state `id`.
  void Select(std::string id);

 private:
  void OnEnable() override;
  void OnDisable() override;
};

/// Invokes the event mapped to the machine's current state when asked.
class TriggerByState : public Component {
 public:
  Ref<StateMachine> stateMachine;
  EventList<> defaultEvent;  ///< for a state the table lacks; empty: a warning
  std::map<std::string, EventList<>> eventsByState;

  void TriggerEvent();
};

/// Fires `onStatesMatch` when asked, if every listed machine is in one of `permittedStates`.
class MultiStateTrigger : public Component {
 public:
  std::vector<Ref<StateMachine>> stateMachines;
  std::vector<std::string> permittedStates;  ///< state ids, compared exactly
  EventList<> onStatesMatch;

  void TriggerByState();
};

}  // namespace kavel
