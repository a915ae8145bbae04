#pragma once
// A tapping game in which the avatar rises up the tree of life. Each leaf tapped (a TreeOfLifeLeaf below
// this object) vanishes and gives the avatar 100 / requiredLeaves energy; the energy holds for a moment
// after a tap and then drains. The avatar's height on the screen follows the energy, the background slides
// down while the energy holds, the music's "Intensity" grows with the energy (0 to 50), and the white
// overlay fades in over the top quarter of the climb. At full energy the game is complete.
//
// A player who has needed ten taps more than requiredLeaves without finishing gets the easy ascent: the
// hold doubles and three quarters as many leaves fill the energy.
//
//   - name: Game
//     TreeOfLifeGame:
//       requiredLeaves: 12
//       avatar: /Flight
//       background: /Scenery
//       music: /Music
//       fadeToWhite: /Light Canvas/White
//       tapPrompt: /Game UI/Hand
//       onComplete: ["/Story:StateMachine TryTriggerByLabel Risen"]
#include <memory>
#include <string>
#include <vector>

#include "behaviours/pulse/pulse_colour.h"
#include "engine/animation/animator.h"
#include "engine/camera/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/audio_source.h"
#include "engine/sound/sound_emitter.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace kavel {

class TreeOfLifeGame : public Component {
 public:
  /// Energy when the game is complete, and the top of the avatar's height.
  static constexpr float kFullEnergy = 100;
  /// Seconds after enabling at which the tap prompt shows, when no leaf has been tapped.
  static constexpr float kPromptDelay = 6;
  /// Height a second at which the avatar rises towards the energy.
  static constexpr float kRiseSpeed = 25;
  /// The music's "Intensity" at full energy (it runs from 0).
  static constexpr float kMaxIntensity = 50;
  /// Height from which the white overlay fades in; it is at maximumFadeOpacity at the top.
  static constexpr float kFadeFrom = 75;
  /// Seconds of the white-out when the game completes.
  static constexpr float kWhiteOutSeconds = 0.5f;

  int requiredLeaves = 10;  ///< leaves that fill the energy from empty; at least 1
  Ref<Object> avatar;
  Ref<Object> background;         ///< optional: slid down as the climb goes on
  float maxBackgroundOffset = 5;  ///< world units the background slides down at the most
  Ref<SoundEmitter> music;        ///< optional: gets the parameter "Intensity"
  EventList<> onComplete;         ///< the energy reached 100 (again on every tap after)
  Ref<ui::Image> fadeToWhite;     ///< optional: white overlay near the top
  Ref<PulseColour> tapPrompt;     ///< optional: shown kPromptDelay s after enabling if no leaf was tapped
  float maxVelocity = 1;          ///< background percent a second: its speed target, negative while draining
  float losePowerSpeed = 10;      ///< energy a second: the drain, and the avatar's fall in height
  float maintainEnergyDuration = 0.6f;     ///< seconds the energy holds after a tap
  float backgroundAcceleration = 1;        ///< percent a second²: how fast the background's speed follows
  std::string animatorProperty = "Blend";  ///< the avatar animator's float for flying power, 0..1
  float maximumFadeOpacity = 1;            ///< the overlay's alpha at the top, 0..1
  Ref<AudioSource> audioSource;            ///< optional: copied for each tap sound
  std::vector<std::shared_ptr<AudioClip>> tapSounds;  ///< played in turn, one a tap

  float totalEnergy = 0;           ///< run time: 0..100
  float avatarPosition = 0;        ///< run time: the avatar's shown height, 0..100, following the energy
  float bgPosition = 0;            ///< run time: background percent (0..100 shown; may run past either end)
  float bgVelocity = 0;            ///< run time: percent a second
  float targetBGVelocity = 0;      ///< run time: percent a second
  Ref<Camera> cameraToUse;         ///< places the avatar; the main camera when empty
  double maintainEnergyUntil = 0;  ///< run time: frame clock seconds, the end of the hold
  float targetFlyPower = 0;        ///< run time: 0 or 1, where the animator's float is going
  bool hasCompleted = false;       ///< run time: the energy reached 100
  bool hasEverTapped = false;      ///< run time: a leaf was tapped since enabling
  Ref<Animator> avatarAnimator;    ///< the avatar's, taken on enabling
  int soundIndex = 0;              ///< run time: the next entry of tapSounds
  int totalTappedLeaves = 0;       ///< run time: leaves tapped since enabling

  /// A tapped leaf: it is destroyed and its energy given. A leaf already destroyed counts no more.
  void TapLeaf(Ref<Object> leaf);
  /// Sets the energy with its effects: completion at 100 or more, and the music's intensity.
  void SetEnergy(float newEnergy);

  /// Energy that one leaf gives now.
  float EnergyPerLeaf() const;
  /// Whether the easy ascent has switched on since enabling.
  bool EasyAscent() const { return easyAscent_; }

  void CheckRequiredLeaves(std::vector<DataFault>& faults) const;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  Routine ShowPromptSoon();
  void PlaceAvatar();
  void PlaceBackground();
  void PlayTapSound();
  Camera* ViewCamera();

  RoutineHandle prompt_;
  Tween whiteOut_;
  bool easyAscent_ = false;
  bool warnedNoParameter_ = false;
};

}  // namespace kavel
