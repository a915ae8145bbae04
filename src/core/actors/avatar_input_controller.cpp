#include "core/actors/avatar_input_controller.h"

#include "engine/scene/log.h"

namespace kavel {

void AvatarInputController::IncrementPreventCounter() {
  ++*preventCounter;
  log::Info("IncrementPreventCounter={}", *preventCounter);
}

void AvatarInputController::DecrementPreventCounter() {
  if (*preventCounter > 0) --*preventCounter;
  log::Info("DecrementPreventCounter={}", *preventCounter);
}

void AvatarInputController::ResetPreventCounter() {
  *preventCounter = 0;
  log::Info("ResetPreventCounter={}", *preventCounter);
}

bool AvatarInputController::IsPrevented() { return *preventCounter > 0; }

KAVEL_COMPONENT(AvatarInputController) {}

}  // namespace kavel
