/*
 * Passes one call on to each figure in the list, either to turn it or to fire its animator's
 * trigger.
 */
#include "core/actors/multi_character_controller.h"

#include "core/actors/entity.h"
#include "engine/animation/animator.h"
#include "engine/tween/tween.h"

namespace kavel {
namespace {
constexpr float kLookSeconds = 0.2f;
}

void MultiCharacterController2D::LookTowards(Ref<Object> target) {
  if (!target) return;
  for (const Ref<Object>& child : childObjects) {
    Object* o = child.get();
    if (!o) continue;
    // The rotation is worked out from each figure's own transform, so figures standing apart end
    // at different angles, all facing the target.
    tween::Rotate(*o, Actor::FindLookRotation(o->transform(), target->transform()), kLookSeconds,
                  RotateMode::Fast);
  }
}

void MultiCharacterController2D::SetAnimatorTrigger(std::string name) {
  for (const Ref<Object>& child : childObjects)
    if (Object* o = child.get())
      if (Animator* a = o->GetComponent<Animator>()) a->SetTrigger(name);
}

KAVEL_COMPONENT(MultiCharacterController2D) {
  FIELD(childObjects);
  OPERATION(LookTowards);
  OPERATION(SetAnimatorTrigger);
}

}  // namespace kavel
