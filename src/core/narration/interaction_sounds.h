#pragma once
// Plain sound effects: a random clip, a random pitch, a source to play, and the single holder of the
// tap, walk and narration sounds.
#include <memory>
#include <vector>

#include "core/actors/avatar_sounds.h"
#include "engine/scene/app_static.h"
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

/// Plays a source, for stage data.
class PlayAudio : public Component {
 public:
  Ref<AudioSource> audioSource;  ///< the one on the same object when empty

  void Play();
};

/// The single holder of the sounds of tapping things, walking and the narration panels. A second one
/// destroys its own object. Not kept across stage changes: each stage brings its own.
class InteractionSounds : public Component, public AvatarSounds {
 public:
  Ref<AudioSource> entityInteractionSound;
  Ref<AudioSource> startNarrationSound;
  Ref<AudioSource> advanceNarrationSound;
  Ref<AudioSource> completeNarrationSound;

  /// The instance, or null.
  static InteractionSounds* Instance() { return instance->get(); }

  void PlayWalkSound() override;
  void PlayInteractionSound() override;
  void PlayStartNarrationSound();
  void PlayAdvanceNarrationSound();
  void PlayCompleteNarrationSound();

 private:
  void Awake() override;
  void OnEnable() override;

  Ref<RandomAudioClip> walkClips_;
  static inline AppStatic<Ref<InteractionSounds>> instance{nullptr};
};

}  // namespace kavel
