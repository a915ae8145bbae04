#include "engine/particles/canvas_particles.h"

#include "engine/particles/particle_system.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"

namespace kavel {

void CanvasParticles::TakeUp() {
  if (!ui::CanvasOf(object())) log::Warning("{}: holds particles but is on no canvas", Path());
  float s = scale > 0 ? scale : 1.f;
  transform().SetLocalScale({s, s, 1});
  for (ParticleSystem* ps : object().GetComponentsInChildren<ParticleSystem>(true)) {
    if (!taken_.insert(ps->Id()).second) continue;
    if (!absolutePositions) {
      ps->simulationSpace = ParticleSpace::Local;  // the holder's scale carries every unit
      continue;
    }
    ps->simulationSpace = ParticleSpace::World;
    // Born through the holder's transform, a particle's place is scaled already; what it carries on with
    // is not.
    ps->startSize = {ps->startSize.min * s, ps->startSize.max * s};
    ps->startSpeed = {ps->startSpeed.min * s, ps->startSpeed.max * s};
    ps->gravityModifier *= s;
  }
}

KAVEL_COMPONENT(CanvasParticles) {
  FIELD(scale);
  FIELD(absolutePositions);
  OPERATION(TakeUp);
}

}  // namespace kavel
