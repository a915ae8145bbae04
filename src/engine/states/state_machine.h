#pragma once
// A graph state machine authored as stage data: named states, labelled transitions between them.
//
//   StateMachine:
//     entryState: Shore
//     states:
//       - {id: Shore, enables: ShoreLoader, onEnter: ["/Music:MusicManager Play shore"]}
//       - {id: Field, enables: FieldLoader}
//     transitions:
//       - {label: WestExit, from: Shore, to: Field}
//       - {label: Reset, to: Shore}          # no "from": from any state
//
// Entering a state switches on its object and switches off the objects of the other states (an object
// that the entered state also enables stays on). A story state's object may hold a child machine: it
// keeps its own current state while the object is off, and enters its entry state when it first starts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"

namespace kavel {

struct MachineState : Record {
  std::string id;
  Ref<Object> enables;  ///< switched on while this state is current; may be empty
  EventList<> onEnter;  ///< after the objects have been switched
};

struct MachineTransition : Record {
  std::string label;
  std::string from;  ///< empty: from any state
  std::string to;
};

class StateMachine : public Component {
 public:
  std::vector<MachineState> states;
  std::vector<MachineTransition> transitions;
  std::string entryState;                 ///< empty: the first state
  EventList<std::string> onStateChanged;  ///< on every state entry, with the entered state's id

  /// Fires the transition with this label that leaves the current state (one from any state if none
  /// does). With none, nothing changes and an information line says so.
  void TriggerByLabel(std::string label);
  /// The same, silently; true when a transition fired.
  bool TryTriggerByLabel(std::string label);
  /// Fires the transition that leads from the current state to `id`; with none, nothing changes.
  void TriggerByState(std::string id);
  /// Enters `id` at once, without a transition (Trigger is not called). An unknown id changes nothing.
  void ForceEnterState(std::string id);
  /// Stands the machine in no state, as before it first entered one, without leaving or entering anything:
  /// what restores it next force-enters its state instead of looking for a transition to it.
  void ForgetState() { current_.clear(); }
  /// Empty before the machine has entered a state.
  const std::string& CurrentState() const { return current_; }
  const MachineState* FindState(std::string_view id) const;

  /// A single callback slot, called on every state entry (after onEnter).
  std::function<void(const MachineState&)> OnEnterState;

 protected:
  /// The transition step: every transition fired by label or by state runs through here. A machine that
  /// saves its progress overrides it and calls the base.
  virtual void Trigger(const MachineTransition& transition);
  void Start() override;

 private:
  void Enter(const MachineState& state);
  const MachineTransition* FindByLabel(std::string_view label) const;

  std::string current_;
};

}  // namespace kavel
