#pragma once
// A one-button flight game on a ScrollingVine: the avatar flies inside the vine's band while the vine
// scrolls past. Each tap gives it a flap upwards, after which it sinks. Touching an edge of the band costs
// a life: the background flashes, the avatar is pulled back to the band's middle, and with the last life
// lost it tumbles and falls, and the game starts again after a pause. A countdown (3, 2, 1) opens each
// run. Over the run the vine narrows; then the vine ends, the final content rides in on its end and the
// avatar glides to it, which completes the game.
//
// Each run lost is counted and told to a difficulty machine as "Death" and the count ("Death1",
// "Death2", ...), whose states can widen the vine for the next run (SetVineWidthAdjustment). The skip,
// EnterDemoMode, lets the avatar follow the vine's middle by itself and brings the ending on.
//
// Taps reach Tap through the stage data's binding of the screen's fingers.
#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/data/template.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/states/state_machine.h"
#include "engine/text/text_base.h"
#include "minigames/vine/scrolling_vine.h"

namespace kavel {

class AbideInMeGame : public Component {
 public:
  float maxVelocity = 1;          ///< world units per second: a flap's upward speed; sinking is its negative
  float maintainVelocityFor = 1;  ///< seconds a flap holds its upward speed
  float acceleration = 1;         ///< world units per second², towards the target speed
  float finalTweenSpeed = 2.5f;   ///< world units per second of the glide to the final content
  int startingLives = 3;
  int remainingLives = 0;                  ///< run time
  std::shared_ptr<Template> uiLifePrefab;  ///< one life indicator
  Ref<Object> uiLifesContainer;            ///< one child per life left
  Ref<ScrollingVine> vine;
  Ref<SpriteRenderer> background;  ///< tinted on hits and when a run is lost
  Ref<Object> avatar;
  float avatarRadius = 1;                  ///< world units: the avatar's circle for the edge test
  Ref<Animator> avatarAnimator;            ///< optional: gets the triggers "Flap" and "Crash"
  glm::vec3 deathFallOffset{3.5f, -8, 0};  ///< world units: the fall when the last life is lost
  glm::vec3 avatarStartPos{0};             ///< the avatar's position when the game first started
  float timeToRestart = 3;  ///< seconds from the last life lost to the next run; also the fall's length
  float vineWidthStart = 3, vineWidthEnd = 2.19f;  ///< world units: the band at a run's start and end
  float vineWidthConclusion = 1;                   ///< world units: the band handed to the vine when it ends
  float vineWidthAdjustment = 0;                   ///< world units added to the band throughout
  float gameDuration = 60;                         ///< seconds of a run
  double gameStartedAt = 0;  ///< frame clock seconds: the run's start (reset when the countdown ends)
  float targetVelocity = 0, currentVelocity = 0;  ///< world units per second, up positive
  double maintainVelocityUntil = 0;               ///< frame clock seconds
  bool isOutsideVine = false;                     ///< the avatar touches an edge and has paid for it
  bool isDemoMode = false;                        ///< the avatar follows the vine's middle by itself
  float recoveryTime = 1.5f;  ///< seconds of the pull back after a hit, and of the hit's spin
  double robinTweeningSince = 0, robinTweeningUntil = 0;  ///< frame clock seconds: the pull back
  glm::vec3 robinTweeningFrom{0};
  Ref<Object> finalContent;  ///< optional: what waits at the vine's end
  EventList<> onFlap;        ///< a tap that flaps
  EventList<> onHit;         ///< a life lost, with lives left
  EventList<> onDie;         ///< the last life lost
  EventList<> onComplete;    ///< the final content arrived
  bool hasFinished = false;
  Ref<Object> instructionsEnabler;     ///< optional: shown during the countdown
  Ref<text::TextBase> countdownLabel;  ///< shows 3, 2, 1; may carry a PulseColour
  bool hasOnboarded = false;           ///< this run's countdown has ended
  Color defaultBackgroundColor{1, 1, 1, 1};
  Color hitEdgesColor{1, 0, 1, 1};
  Color lostAllLivesColor{1, 0, 0, 1};
  Ref<StateMachine> difficultyStateMachine;  ///< optional: told "Death" and the count of runs lost
  int totalDeaths = 0;
  bool hasSkipped = false;  ///< EnterDemoMode was called; taps do nothing from then on

  /// A flap.
  void Tap();
  /// Starts a new run.
  void Restart();
  void SetVineWidthAdjustment(float adjustment) { vineWidthAdjustment = adjustment; }
  /// The skip: the avatar follows the vine's middle by itself, and the run's time is up.
  void EnterDemoMode();

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void RefreshLives();
  Routine Countdown();
  Routine RestartAfter(float seconds);
  void Fly();
  void Penalty();
  void EndRun();
  glm::vec3 AvatarAt() const { return avatar ? avatar->transform().position() : glm::vec3(0); }
  void PlaceAvatar(glm::vec3 at) {
    if (avatar) avatar->transform().SetPosition(at);
  }

  RoutineHandle countdown_;
};

}  // namespace kavel
