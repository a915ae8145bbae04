/*
 * Flips a bird's wing flag and sets off a wind source that its circle collider touches at that
 * moment. The wind source in turn can change the radius of the player's circle, which decides from
 * how far off the next flap reaches it.
 */
#include "behaviours/animator/wings.h"

#include "engine/physics/colliders.h"
#include "engine/physics/layers.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
void SetRadius(const Ref<Object>& player, float radius) {
  Object* o = player.get();
  if (!o) return;
  if (auto* circle = o->GetComponent<CircleCollider2D>()) circle->radius = radius;
}
}  // namespace

void WindActivator::IncreaseColliderSize(Ref<Object> player) { SetRadius(player, kIncreasedRadius); }
void WindActivator::ResetColliderSize(Ref<Object> player) { SetRadius(player, kNormalRadius); }

void WingsController::ToggleWings() {
  // The flag flips even when there is no collider or no wind in reach.
  TogglePropertyNoWait();
  auto* circle = object().GetComponent<CircleCollider2D>();
  if (!circle) return;
  ContactFilter2D everything;  // all layers, trigger areas included
  for (const Ref<Collider2D>& r : circle->Overlapping(everything)) {
    Collider2D* c = r.get();
    if (!c) continue;
    if (auto* wind = c->object().GetComponent<WindActivator>()) {
      wind->Activate();
      // One flap sets off one source at most, even where several overlap.
      return;
    }
  }
}

KAVEL_COMPONENT(WindActivator) {
  FIELD(onActivate);
  OPERATION(Activate);
  OPERATION(IncreaseColliderSize);
  OPERATION(ResetColliderSize);
}

KAVEL_COMPONENT(WingsController) {
  BASE(SetAnimatorBoolProperty);
  OPERATION(ToggleWings);
}

}  // namespace kavel
