/*
 * Answers particle and contact callbacks. Both collision components hand over to one helper, which
 * knows water by its WaterParticle2D component and deactivates the drop instead of destroying it,
 * so the object still exists afterwards.
 */
#include "behaviours/relays/particle_relays.h"

#include "engine/particles/water.h"
#include "engine/scene/object.h"

namespace kavel {

namespace {
/// Switches the collision's other object off when it is a water drop.
void SwitchOffDrop(const Collision2D& collision) {
  // Empty when the other object is gone; the call then does nothing.
  Object* other = collision.object.get();
  if (other && other->GetComponent<WaterParticle2D>()) other->SetActive(false);
}
}  // namespace

void ParticleSystemStoppedCallback::OnParticleSystemStopped() {
  if (enabled()) onStoppedCallback();
}

void WaterCatcher::OnCollisionEnter2D(const Collision2D& collision) {
  if (enabled()) SwitchOffDrop(collision);
}

void DeleteParticles::OnCollisionEnter2D(const Collision2D& collision) { SwitchOffDrop(collision); }

KAVEL_COMPONENT(ParticleSystemStoppedCallback) { FIELD(onStoppedCallback); }

KAVEL_COMPONENT(WaterCatcher) {}

KAVEL_COMPONENT(DeleteParticles) {}

}  // namespace kavel
