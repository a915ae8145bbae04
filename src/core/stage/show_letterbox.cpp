/*
 * Ties the letterbox bars to this component's enabled state; the stage found on enabling is kept,
 * so that disabling reaches the same one.
 */
#include "core/stage/show_letterbox.h"

namespace kavel {

void ShowLetterbox::OnEnable() {
  if (!stageController)
    stageController = Ref<StageController>(object().GetComponentInParent<StageController>());
  if (StageController* stage = stageController.get()) stage->ShowLbox();
}

void ShowLetterbox::OnDisable() {
  if (StageController* stage = stageController.get()) stage->HideLBox();
}

KAVEL_COMPONENT(ShowLetterbox) { FIELD(stageController); }

}  // namespace kavel
