#pragma once
// Shows the letterbox bars while it is enabled, through the stage it belongs to: a story moment in a
// stage switches it on, and its end switches it off again.
#include "core/stage/stage_controller.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

class ShowLetterbox : public Component {
 public:
  Ref<StageController> stageController;  ///< the stage above; found on the first enabling when empty

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kavel
