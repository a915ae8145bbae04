#pragma once
// Sets a global sound parameter when asked: every playing event that follows the parameter of that name
// (and every event started later) hears the value. Stage data or a game sets `value`, then triggers.
//
//   GlobalParameterTrigger: {parameter: Animal, value: 2, triggerOnEnable: true}
#include <string>

#include "engine/scene/component.h"

namespace kavel {

class GlobalParameterTrigger : public Component {
 public:
  std::string parameter;         ///< the global parameter's name
  float value = 0;               ///< what the next trigger applies
  bool triggerOnEnable = false;  ///< applies `value` each time the component is enabled

  /// Applies `value` to the global parameter (nothing, with a warning, when no parameter is named).
  void TriggerParameters();

 private:
  void OnEnable() override;
};

}  // namespace kavel
