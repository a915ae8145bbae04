#pragma once
// The single holder of the tap, walk and narration sounds.
#include <memory>
#include <vector>

#include "behaviours/sound/random_audio.h"
#include "core/actors/avatar_sounds.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/sound/audio_source.h"

namespace kavel {

/// The single holder of the sounds of tapping things, walking and the narration panels. A second one
/// destroys its own object. Not kept across scene loads: the game scene holds the run's one, and a
/// scene loaded again brings its own.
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
