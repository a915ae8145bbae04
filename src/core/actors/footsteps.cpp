/*
 * Leaves marks and plays a sound at each step, and swaps both while the walker is in an area with
 * an override. An area's enter and exit callbacks call ApplyOverride and RemoveOverride on the
 * walker, which counts its holds and keeps no stack of earlier emissions. The defaults come back
 * only when that count is down to zero, so each hold needs one matching release.
 */
#include "core/actors/footsteps.h"

#include <algorithm>

#include "engine/scene/log.h"

namespace kavel {

void TriggerEmitFromAnimation::Emit() {
  Animator* a = myAnimator.get();
  if (!a || !a->GetBool("IsWalking")) return;
  if (ParticleSystem* p = particles.get()) p->Emit(particleCount);
  if (RandomAudioClip* s = audioPlayer.get()) s->PlaySound();
}

void TriggerEmitFromAnimation::ApplyOverride(std::string name) {
  // Counted before the lookup, so that an area with an unknown name still balances the
  // RemoveOverride that its exit brings.
  ++overrideCount;
  auto it = overrides.find(name);
  if (it == overrides.end()) {
    log::Info("Footsteps Override ignored {} [{}]", name, overrideCount);
    return;
  }
  particles = it->second.particles;
  audioPlayer = it->second.audioPlayer;
  particleCount = it->second.particleCount;
  log::Info("Footsteps Override applied {} [{}]", name, overrideCount);
}

void TriggerEmitFromAnimation::RemoveOverride() {
  --overrideCount;
  ParticleSystem* p = particles.get();
  log::Info("Footsteps Override removed {} [{}]", p ? p->Name() : std::string("Unknown"), overrideCount);
  // While another area holds the walker, the emission in use stays: going from 2 to 1 restores
  // nothing. A surplus release, 0 to -1, passes this line and is set back to 0.
  if (overrideCount > 0) return;
  overrideCount = 0;
  RestoreDefaultEmission();
}

void TriggerEmitFromAnimation::RestoreDefaultEmission() {
  particles = defaultEmission.particles;
  audioPlayer = defaultEmission.audioPlayer;
  particleCount = defaultEmission.particleCount;
}

void FootstepsOverride::OnTriggerEnter2D(Collider2D& other) {
  auto* walker = other.object().GetComponent<TriggerEmitFromAnimation>();
  if (!walker) return;
  log::Info("Footsteps Override {}", other.Name());
  walker->ApplyOverride(overrideName);
  // A walker whose enter comes twice is listed twice, and each exit takes off one entry.
  overridden_.push_back(walker);
}

void FootstepsOverride::OnTriggerExit2D(Collider2D* other) {
  auto* walker = other ? other->object().GetComponent<TriggerEmitFromAnimation>() : nullptr;
  auto it = walker ? std::find(overridden_.begin(), overridden_.end(), Ref<TriggerEmitFromAnimation>(walker))
                   : overridden_.end();
  // An exit without a listed walker must not lower the walker's count. Past this check `other` is
  // not null.
  if (it == overridden_.end()) {
    log::Info("Footsteps Override exit ignored {}", other ? other->Name() : std::string("(gone)"));
    return;
  }
  log::Info("Footsteps Override exit {}", other->Name());
  walker->RemoveOverride();
  overridden_.erase(it);
}

KAVEL_RECORD(EmissionOverride) {
  FIELD(particles);
  FIELD(audioPlayer);
  FIELD(particleCount);
}

KAVEL_COMPONENT(TriggerEmitFromAnimation) {
  FIELD(particles);
  FIELD(audioPlayer);
  FIELD(myAnimator);
  FIELD(particleCount);
  FIELD(defaultEmission);
  FIELD(overrides);
  FIELD(overrideCount);
  OPERATION(Emit);
  OPERATION(ApplyOverride);
  OPERATION(RemoveOverride);
  OPERATION(RestoreDefaultEmission);
}

KAVEL_COMPONENT(FootstepsOverride) { FIELD(overrideName); }

}  // namespace kavel
