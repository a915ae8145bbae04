#pragma once
// Footsteps: the walk animation calls Emit at each footfall, which leaves marks (particles) and plays a
// step sound while the walker walks. Areas of the ground (sand, water, a wooden floor) swap the marks and
// sounds for walkers inside them; overlapping areas stack, the last entered one wins.
//
//   TriggerEmitFromAnimation:                  # on the walker, beside its Animator
//     myAnimator: .
//     particles: Prints
//     defaultEmission: {particles: Prints, audioPlayer: Steps}
//     overrides: {Sand: {particles: Sand Prints, audioPlayer: Sand Steps, particleCount: 3}}
//   Animator: {controller: {clips: [{name: Walk, events: [{time: 0.3, operation: Emit}], ...}]}}
//
// An area is a trigger collider with `FootstepsOverride: {overrideName: Sand}`; the walker needs a collider
// and a dynamic body for the area to notice it. The sound sets are RandomAudioClips with playOnStart off.
#include <map>
#include <string>
#include <vector>

#include "behaviours/sound/random_audio.h"
#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contacts.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace kavel {

/// The marks and sounds of a walker's steps.
struct EmissionOverride : Record {
  Ref<ParticleSystem> particles;
  Ref<RandomAudioClip> audioPlayer;  ///< none: silent steps
  int particleCount = 2;             ///< particles per step
};

/// On the walker's object (the animator's, whose events call Emit). It switches itself off when enabled:
/// it does nothing each frame, only when called.
class TriggerEmitFromAnimation : public Component {
 public:
  Ref<ParticleSystem> particles;     ///< the marks in use
  Ref<RandomAudioClip> audioPlayer;  ///< the sounds in use; none: silent
  Ref<Animator> myAnimator;          ///< its "IsWalking" says whether a step is a step
  int particleCount = 2;             ///< particles per step
  EmissionOverride defaultEmission;  ///< what the walker returns to when it has left every area
  std::map<std::string, EmissionOverride> overrides;  ///< by area name
  int overrideCount = 0;                              ///< how many areas hold the walker now

  /// One step: while walking, `particleCount` marks and one sound.
  void Emit();
  /// Another area holds the walker; its entry in `overrides`, if any, is used from now on.
  void ApplyOverride(std::string name);
  /// An area let go; with none left, the default emission is back.
  void RemoveOverride();
  void RestoreDefaultEmission();

 protected:
  void OnEnable() override { SetEnabled(false); }
};

/// An area of ground, a trigger collider on its object, whose name picks the walkers' override.
class FootstepsOverride : public Component, public ContactListener2D {
 public:
  std::string overrideName;

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D* other) override;

 protected:
  void OnEnable() override { overridden_.clear(); }

 private:
  std::vector<Ref<TriggerEmitFromAnimation>> overridden_;  ///< the walkers this area holds
};

}  // namespace kavel
