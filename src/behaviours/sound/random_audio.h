#pragma once
// Plain sound effects for stage data: a random clip, a random pitch, a source to play.
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/sound/audio_source.h"

namespace kavel {

/// Plays one of its clips, chosen at random, through the audio source on the same object.
class RandomAudioClip : public Component {
 public:
  std::vector<std::shared_ptr<AudioClip>> clips;
  bool playOnStart = true;  ///< plays a clip on its first frame

  void PlaySound();

 private:
  void Start() override;
};

/// Plays its source at a random pitch between minPitch and maxPitch, both included.
class RandomAudioPitch : public Component {
 public:
  Ref<AudioSource> audioSource;  ///< the one on the same object when empty
  float minPitch = 1;            ///< playback speed
  float maxPitch = 1;

  void PlaySound();
};

/// Plays a source, and sends a camera shake with the sound, for stage data.
class PlayAudio : public Component {
 public:
  Ref<AudioSource> audioSource;  ///< the one on the same object when empty

  void Play();
  /// One shake of the CameraShakeSource on this object, with that source's own settings; nothing
  /// without one.
  void GenerateStandardImpulse();
};

}  // namespace kavel
