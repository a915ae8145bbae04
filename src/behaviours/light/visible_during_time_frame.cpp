/*
 * Looks up the timeline controller, the particle system and the first other renderer once on
 * enabling, then switches the last two each frame by the timeline's value.
 */
#include "behaviours/light/visible_during_time_frame.h"

#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {

void VisibleOnlyDuringTimeFrame::OnEnable() {
  controller_ = App::Current().FindObjectOfType<LightColorController>();
  particles_ = GetComponent<ParticleSystem>();
  // A particle system is a renderer too; switching it off would freeze it rather than stop it.
  renderer_ = nullptr;
  for (Renderer* r : object().GetComponents<Renderer>())
    if (!dynamic_cast<ParticleSystem*>(r)) {
      renderer_ = r;
      break;
    }
}

void VisibleOnlyDuringTimeFrame::Update() {
  LightColorController* c = controller_.get();
  // Without a controller nothing is touched, so renderer and particles keep their last state.
  if (!c) return;
  const float t = c->timeValue();
  const bool visible = minTime <= t && t <= maxTime;
  if (Renderer* r = renderer_.get()) r->SetEnabled(visible);
  if (ParticleSystem* p = particles_.get()) {
    // Acts only on a change of state, so a playing system is not started again every frame.
    if (visible && p->isStopped()) {
      p->Play();
    } else if (!visible && !p->isStopped()) {
      p->Stop();
    }
  }
}

KAVEL_COMPONENT(VisibleOnlyDuringTimeFrame) {
  FIELD(minTime);
  FIELD(maxTime);
}

}  // namespace kavel
