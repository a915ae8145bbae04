#pragma once
// Hold the walk-prevent counter up while enabled. The two names are the same component.
#include "engine/scene/component.h"

namespace kavel {

class PreventWalk : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class PreventWalking : public PreventWalk {};

}  // namespace kavel
