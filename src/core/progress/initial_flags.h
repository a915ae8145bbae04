#pragma once
// Flags and states that a stage starts from.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/states/state_machine.h"

namespace kavel {

/// Writes true under every key of `flags`, in order, each time it is enabled.
class SetInitialFlag : public Component {
 public:
  std::vector<std::string> flags;

 private:
  void OnEnable() override;
};

struct InitialState : Record {
  std::string ifFlag;     ///< empty: always passes
  std::string stateName;  ///< a state id of the machine
};

/// On its first frame, forces `stateMachine` into the state of the first entry of `potentialStates`
/// whose flag holds. When none holds the machine is left alone.
class DetermineInitialState : public Component {
 public:
  Ref<StateMachine> stateMachine;
  std::vector<InitialState> potentialStates;

 private:
  void Start() override;
};

}  // namespace kavel
