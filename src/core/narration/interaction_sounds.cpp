/*
 * Plays the shared walk, tap and narration sounds on request, each call doing nothing when its
 * sound is unset. Awake claims the single instance slot and registers the holder as the current
 * AvatarSounds, which is how walking and tapping can reach it.
 */
#include "core/narration/interaction_sounds.h"

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

void PlayIfSet(const Ref<AudioSource>& source) {
  if (AudioSource* s = source.get()) s->Play();
}

}  // namespace

void InteractionSounds::Awake() {
  InteractionSounds* current = instance->get();
  if (current && current != this) {
    log::Warning("A second InteractionSounds on {}: {} holds the sounds; this one is removed", Path(),
                 current->Path());
    // Leaving before SetCurrent keeps the avatar's sounds with the first holder.
    Object::Destroy(&object());
    return;
  }
  *instance = Ref<InteractionSounds>(this);
  AvatarSounds::SetCurrent(this);
}

void InteractionSounds::OnEnable() {
  // Looked up at each enabling on this same object; if none is found, the earlier reference stays.
  if (RandomAudioClip* clips = GetComponent<RandomAudioClip>()) walkClips_ = clips;
}

void InteractionSounds::PlayWalkSound() {
  if (RandomAudioClip* clips = walkClips_.get()) clips->PlaySound();
}
void InteractionSounds::PlayInteractionSound() { PlayIfSet(entityInteractionSound); }
void InteractionSounds::PlayStartNarrationSound() { PlayIfSet(startNarrationSound); }
void InteractionSounds::PlayAdvanceNarrationSound() { PlayIfSet(advanceNarrationSound); }
void InteractionSounds::PlayCompleteNarrationSound() { PlayIfSet(completeNarrationSound); }

KAVEL_COMPONENT(InteractionSounds) {
  FIELD(entityInteractionSound);
  FIELD(startNarrationSound);
  FIELD(advanceNarrationSound);
  FIELD(completeNarrationSound);
  OPERATION(PlayWalkSound);
  OPERATION(PlayInteractionSound);
  OPERATION(PlayStartNarrationSound);
  OPERATION(PlayAdvanceNarrationSound);
  OPERATION(PlayCompleteNarrationSound);
}

}  // namespace kavel
