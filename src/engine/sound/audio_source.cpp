/*
 * Keeps one replaceable main voice and a list of overlapping one-shots, all started through
 * Sound::PlayClip. The public fields are read when a voice starts; Refresh later passes volume and
 * pitch to the main voice alone. Disabling or destroying the component stops and drops every
 * voice.
 */
#include "engine/sound/audio_source.h"

#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "engine/sound/sound.h"

namespace kavel {

void AudioSource::Play() {
  // The old voice goes before the clip is checked, so Play without a clip still silences the main
  // voice.
  if (main_) main_->Stop();
  main_.reset();
  if (!clip) {
    log::Warning("{}: AudioSource has no clip to play", Path());
    return;
  }
  main_ = Sound::Get().PlayClip(clip, volume, pitch, loop);
}

void AudioSource::Stop() {
  if (main_) main_->Stop();
  main_.reset();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    log::Warning("{}: AudioSource was given no clip to play once", Path());
    return;
  }
  // Finished voices are dropped here, or the list would grow with each one-shot.
  std::erase_if(oneShots_, [](const std::shared_ptr<ClipVoice>& v) { return !v->IsPlaying(); });
  oneShots_.push_back(Sound::Get().PlayClip(std::move(oneShot), volume * volumeScale, pitch, false));
}

bool AudioSource::IsPlaying() const { return main_ && main_->IsPlaying(); }

float AudioSource::ClipLength() const { return clip ? static_cast<float>(clip->Length()) : 0.f; }

void AudioSource::Refresh() {
  if (main_) {
    main_->SetVolume(volume);
    main_->SetPitch(pitch);
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  for (auto& v : oneShots_) v->Stop();
  oneShots_.clear();
}

void AudioSource::OnDestroy() { OnDisable(); }

KAVEL_COMPONENT(AudioSource) {
  FIELD(clip);
  FIELD(volume);
  FIELD(pitch);
  FIELD(loop);
  FIELD(playOnAwake);
  OPERATION(Play);
  OPERATION(Stop);
  type.Operation("PlayOneShot", &AudioSource::PlayClipOnce);
  OPERATION(Refresh);
}

}  // namespace kavel
