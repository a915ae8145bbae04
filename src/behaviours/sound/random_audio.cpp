/*
 * Plays sounds through an audio source, with the clip or the pitch drawn at random for two of the
 * three components. The clip player uses the source on its own object; the other two take an
 * assigned source first and fall back to their own.
 */
#include "behaviours/sound/random_audio.h"

#include "engine/camera/shake.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

AudioSource* SourceOrOwn(const Ref<AudioSource>& source, const Component& owner) {
  if (AudioSource* s = source.get()) return s;
  return owner.GetComponent<AudioSource>();
}

}  // namespace

void RandomAudioClip::Start() {
  if (playOnStart) PlaySound();
}

void RandomAudioClip::PlaySound() {
  AudioSource* source = GetComponent<AudioSource>();
  if (!source || clips.empty()) return;
  // The index must stay below clips.size(), so this relies on the integer Range leaving out its
  // upper end.
  int index = random().Range(0, static_cast<int>(clips.size()));
  const std::shared_ptr<AudioClip>& chosen = clips[static_cast<size_t>(index)];
  source->clip = chosen;
  source->Play();
  // A slot in the list may hold no clip, hence the test before its name is read.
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
  // The pitch stays on the source afterwards.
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

void PlayAudio::GenerateStandardImpulse() {
  if (CameraShakeSource* shake = GetComponent<CameraShakeSource>()) shake->Shake();
}

KAVEL_COMPONENT(PlayAudio) {
  FIELD(audioSource);
  OPERATION(Play);
  OPERATION(GenerateStandardImpulse);
}

}  // namespace kavel
