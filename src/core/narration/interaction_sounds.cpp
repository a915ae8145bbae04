#include "core/narration/interaction_sounds.h"

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

AudioSource* SourceOrOwn(const Ref<AudioSource>& source, const Component& owner) {
  if (AudioSource* s = source.get()) return s;
  return owner.GetComponent<AudioSource>();
}

void PlayIfSet(const Ref<AudioSource>& source) {
  if (AudioSource* s = source.get()) s->Play();
}

}  // namespace

void RandomAudioClip::Start() {
  if (playOnStart) PlaySound();
}

void RandomAudioClip::PlaySound() {
  AudioSource* source = GetComponent<AudioSource>();
  if (!source || clips.empty()) return;
  int index = random().Range(0, static_cast<int>(clips.size()));
  const std::shared_ptr<AudioClip>& chosen = clips[static_cast<size_t>(index)];
  source->clip = chosen;
  source->Play();
  log::Info("Chosen audio clip {}: {}", index, chosen ? chosen->name : std::string("None"));
}

KAVEL_COMPONENT(RandomAudioClip) {
  FIELD(clips);
  FIELD(playOnStart);
  OPERATION(PlaySound);
}

void RandomAudioPitch::PlaySound() {
  AudioSource* source = SourceOrOwn(audioSource, *this);
  if (!source) return;
  source->pitch = random().Range(minPitch, maxPitch);
  source->Play();
}

KAVEL_COMPONENT(RandomAudioPitch) {
  FIELD(audioSource);
  FIELD(minPitch);
  FIELD(maxPitch);
  OPERATION(PlaySound);
}

void PlayAudio::Play() {
  if (AudioSource* source = SourceOrOwn(audioSource, *this)) source->Play();
}

KAVEL_COMPONENT(PlayAudio) {
  FIELD(audioSource);
  OPERATION(Play);
}

void InteractionSounds::Awake() {
  InteractionSounds* current = instance->get();
  if (current && current != this) {
    log::Warning("A second InteractionSounds on {}: {} holds the sounds; this one is removed", Path(),
                 current->Path());
    Object::Destroy(&object());
    return;
  }
  *instance = Ref<InteractionSounds>(this);
  AvatarSounds::SetCurrent(this);
}

void InteractionSounds::OnEnable() {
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
