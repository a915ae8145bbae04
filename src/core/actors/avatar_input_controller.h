#pragma once
// The tap-to-walk controller of a stage's avatar. A tap on a puzzle goes to the puzzle, a tap
// on an entity walks the avatar to it and then runs its tap action, any other tap walks the avatar to the
// nearest point of a walk spline and shows the tap marker there. Taps do nothing while the walk-prevent
// counter, a process-wide count that narration panels, stage transitions and puzzles raise and lower, is
// above zero.
#include <glm/glm.hpp>

#include <vector>

#include "core/actors/journal_menu.h"
#include "core/actors/walk_spline.h"
#include "engine/data/template.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/audio_source.h"
#include "engine/touch/finger.h"

namespace kavel {

class Entity;

class AvatarInputController : public Component {
 public:
  Ref<Object> character;  ///< the avatar: tagged "Player", with an Entity
  float walkSpeed = 2;    ///< world units per second along splines and on the entry walk
  Ref<AudioSource> audioSource;
  std::shared_ptr<AudioClip> doubleTapAudio;   ///< played once when a tap starts a walk
  EventList<> onFirstWalk;                     ///< the first tap walk of this controller
  EventList<> onWalk;                          ///< every tap walk
  bool shouldDetermineInitialPosition = true;  ///< snap the avatar onto the walk network when enabled
  /// The built-in resources: the tap marker (with a PulseColour) and the entity highlight.
  TemplateRef targetSpriteObject{"templates/tap-marker"};
  TemplateRef interactionHighlight{"templates/highlight"};

  Ref<Spline> mCurrentSpline;         ///< the walk spline the avatar is on
  float mCurrentSplineValue = 0;      ///< the avatar's percent on it
  glm::vec3 mLastPlayerPosition{0};   ///< the avatar's position when its spline position was recorded
  glm::vec2 lastScreenWalkTarget{0};  ///< screen pixels of the last tap that found a walk point
  EventList<> onCompleteCallback;     ///< run when the present walk ends
  bool hasWalked = false;
  bool hasEnteredScene = false;
  Ref<JournalMenu> journalButton;
  Ref<WalkSpline> follow;
  bool preventPCInteract = false;  ///< a puzzle has locked tap-walking until it releases it
  Ref<Entity> oldEntity;           ///< the entity whose highlight is shown

  // The walk-prevent counter.
  static void IncrementPreventCounter();
  /// Never below 0.
  static void DecrementPreventCounter();
  static void ResetPreventCounter();
  static bool IsPrevented();
  static int PreventCounter() { return *preventCounter; }

  /// The controller enabled last.
  static AvatarInputController* Instance() { return instance->get(); }
  /// Set during the entry walk: exits passed then are not used.
  static bool IsEnteringFromPreviousLocation() { return *isEnteringFromPreviousLocation; }
  /// Lets the exit under the avatar be used again although the entry walk has not ended.
  static void ClearEnteringFromPreviousLocation() { *isEnteringFromPreviousLocation = false; }
  static Object* TargetSpriteObject() { return targetSprite->get(); }
  static const std::vector<Ref<Spline>>& WalkSplines() { return *mWalkSplines; }

  void TapListener(const Finger& finger);
  void HoldListener(const Finger&) {}
  void HoldUpListener(const Finger&) {}
  void WalkTo(const WalkDestination& target, bool showTargetSprite, float speedMultiplier,
              bool canChangeDirection);
  void WalkToNode(Ref<SplineNode> node);
  void InstanceDecrementPreventCounter() { DecrementPreventCounter(); }
  void OverRideWalkSpeed(float newSpeed) { walkSpeed = newSpeed; }
  void KeepInitialPosition();
  void DetermineInitialPosition();
  /// Puts the avatar on a spawn point; the stage hub calls it on entry.
  void SetAvatarPosV2(const WalkDestination& spawnPoint, const WalkDestination* spawnTarget,
                      Object* entranceCamera);
  /// The entry walk: from the spawn point straight to the target, with taps refused until it ends.
  void EnterStage(const WalkDestination& spawnPoint, const WalkDestination* spawnTarget);
  void ShowTargetSprite(glm::vec3 position);
  void HideTargetSprite();
  void ClearPuzzleOverride();
  void RecalculateWalkRoute();
  void UpdateWalking(WalkSpline& tracer, double value);
  void FinishWalking();
  /// Sends the avatar to a screen position (pixels): an entity there, else the nearest walk point.
  void SendAvatarTo(glm::vec2 screen);

  static void FindWalkSplines(Spline* from);
  static bool FindTargetForRay(const ScreenRay& ray, WalkDestination& target);
  static bool FindTargetFor3DPosition(glm::vec3 position, WalkDestination& target);

 protected:
  void OnEnable() override;

 private:
  std::shared_ptr<Template> highlightTemplate_;  ///< interactionHighlight, once loaded

  void MoveTo(glm::vec2 screen);
  void PlayTapAudio();
  void HideOldHighlight();
  Routine RestartMarker();
  Routine EntityCallback(Ref<Entity> entity);
  Routine LowerCounterAfter(double seconds);

  static inline AppStatic<int> preventCounter{0};
  static inline AppStatic<std::vector<Ref<Spline>>> mWalkSplines{std::vector<Ref<Spline>>()};
  static inline AppStatic<Ref<Object>> targetSprite{Ref<Object>()};
  static inline AppStatic<bool> isEnteringFromPreviousLocation{false};
  static inline AppStatic<Ref<AvatarInputController>> instance{Ref<AvatarInputController>()};
};

}  // namespace kavel
