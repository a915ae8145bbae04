#pragma once
// The temptation advancing, as an animation scrubbed by hand: it creeps forward, hovers about a quarter
// of the way until the player picks a word, is pushed back by each truth and forward by each lie, goes
// faster with every pick, and when it reaches its end the test has failed and the animation plays on by
// itself. A camera anchor draws in towards the other as the animation advances.
#include <glm/glm.hpp>

#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class TreeOfTestingSequence : public Component {
 public:
  /// Progress per second is speed x kProgressPerSpeed.
  static constexpr float kProgressPerSpeed = 0.05f;
  /// Progress at which the one hover begins, and whose framing the camera keeps after a failure.
  static constexpr float kHoverStartProgress = 0.25f;
  /// Seconds that a truth rewinds, that a lie rushes, and that the temptation stands still after a rewind.
  static constexpr float kTruthRewindSeconds = 2;
  static constexpr float kLieRushSeconds = 1;
  static constexpr float kPauseAfterRewind = 1;

  float speed = 1;  ///< forward speed of the temptation (progress per second x 20)
  std::string animationClipName = "TakeAndEat";  ///< the animator state that is scrubbed
  float penaltyForLies = 3;                      ///< speed factor for 1 s after a lie
  float hoverThreshold = 0.25f;                  ///< progress, 0..1, about which the animation hovers
  float hoverMagnitude = 0.1f;                   ///< progress: the hover's amplitude
  Ref<Object> leftCameraAnchor;                  ///< optional: the anchor that moves
  Ref<Object> rightCameraAnchor;                 ///< optional: the anchor that stays
  float finalAnchorFactor = 0.8f;                ///< share of the anchors' distance left at full progress
  float noTapThreshold = 5;                      ///< seconds of hovering before onNoTap
  EventList<> onNoTap;                           ///< once: nobody picked a word while it hovered
  EventList<> onFail;                            ///< the temptation reached its end

  glm::vec3 fullCameraDistance{0};   ///< at start: right anchor - left anchor, world units
  glm::vec3 finalCameraDistance{0};  ///< at start: fullCameraDistance x finalAnchorFactor
  float progress = 0;                ///< run time: the animation's normalised time, 0..1
  Ref<Animator> animator;            ///< its own, taken on enabling
  bool hasFailed = false;
  float timeFactorUntil = 0;  ///< seconds of the frame clock until which timeFactor holds
  float timeFactor = 1;       ///< a temporary speed
  float hoverStartTime = 0;   ///< seconds of the frame clock: the hover's start, then the last pick's
  bool isHovering = false;
  float speedIncreasePerRound = 0;  ///< half of speed on enabling: added per pick
  float originalSpeed = 0;          ///< speed on enabling: the rewind's speed after a truth
  bool hasDoneNoTap = false;

  /// A truth: rewinds for 2 s, stands still for 1 s, then goes on faster.
  void ChooseTruth();
  /// A lie: rushes on for 1 s at penaltyForLies times the speed, then goes on faster.
  void ChooseLie();

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  /// Puts the left anchor where the framing of progress `c` (clamped to 0..1) wants it.
  void PlaceLeftAnchor(float c);
  void StopHovering();
};

}  // namespace kavel
