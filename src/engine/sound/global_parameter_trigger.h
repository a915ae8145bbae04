#pragma once
// Sets one global sound parameter: every playing event whose parameter of that name is marked global
// follows it (a stem for each animal, say, faded in by the value).
//
//   GlobalParameterTrigger: {parameter: Animal, value: 3}
//
// It applies its value each time it is enabled, unless told not to, and on TriggerParameters. Code that
// sets `value` and then enables it applies the new value.
#include <string>

#include "engine/scene/component.h"

namespace kavel {

class GlobalParameterTrigger : public Component {
 public:
  std::string parameter;  ///< the global parameter's name
  float value = 0;        ///< in the parameter's own range (the events clamp it)
  bool triggerOnEnable = true;

  /// Gives the parameter `value` now.
  void TriggerParameters();
  void SetValue(float newValue) { value = newValue; }

 private:
  void OnEnable() override;
};

}  // namespace kavel
