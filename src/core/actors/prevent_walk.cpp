/*
 * Raises a shared counter on enabling and lowers it on disabling, so that several holders can
 * overlap.
 */
#include "core/actors/prevent_walk.h"

#include "core/actors/avatar_input_controller.h"

namespace kavel {

void PreventWalk::OnEnable() { AvatarInputController::IncrementPreventCounter(); }
void PreventWalk::OnDisable() { AvatarInputController::DecrementPreventCounter(); }

KAVEL_COMPONENT(PreventWalk) {}
KAVEL_COMPONENT(PreventWalking) { BASE(PreventWalk); }

}  // namespace kavel
