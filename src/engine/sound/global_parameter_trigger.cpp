/*
 * Hands `value` to Sound under the name in `parameter`, from OnEnable when triggerOnEnable is set
 * or through the TriggerParameters operation; an empty name ends in a warning before Sound is
 * reached.
 */
#include "engine/sound/global_parameter_trigger.h"

#include "engine/scene/log.h"
#include "engine/sound/sound.h"

namespace kavel {

void GlobalParameterTrigger::OnEnable() {
  if (triggerOnEnable) TriggerParameters();
}

void GlobalParameterTrigger::TriggerParameters() {
  if (parameter.empty()) {
    log::Warning("{}: no global parameter named to set", Path());
    return;
  }
  log::Info("Setting global parameter {} to {}", parameter, value);
  Sound::Get().SetGlobalParameter(parameter, value);
}

KAVEL_COMPONENT(GlobalParameterTrigger) {
  FIELD(parameter);
  FIELD(value);
  FIELD(triggerOnEnable);
  OPERATION(TriggerParameters);
}

}  // namespace kavel
