#pragma once
// Dials that a twist of the finger turns to drive an animation.
//
// A TimeSpinner scrubs one animator state by how far it has been twisted: clockwise turns (negative
// angles) add up, and after `rotationsRequired` whole turns the state stands at its end and the dial is
// done. A TimeSpinnerConstantSpeed lets the state play at its own speed while the finger keeps turning,
// and holds it still once the finger stops or turns the other way.
//
// Both keep the robin from walking from the moment they are enabled until they are done or disabled, so
// that the finger that turns them does not walk it too. The scrubbed state takes its speed from the float
// parameter "speedmultiplier" (0 holds it still, 1 lets it play), which the dials set:
//
//   - name: Dial
//     CircleCollider2D: {radius: 1.4}
//     TwistGesture: {onTwist: [".:TimeSpinner RotateByAngle"]}
//     TimeSpinner: {rotationsRequired: 3, animator: /Dawn, animationClipName: Time,
//                   onComplete: ["/Story:StateMachine TriggerByLabel Turned"]}
//
//   - name: Winch
//     TwistGesture: {onTwist: [".:TimeSpinnerConstantSpeed RotateByAngle"]}
//     TimeSpinnerConstantSpeed: {animator: /Bucket, animationClipName: WindUp, objectsToActivate: [Rope
//     Sound],
//                                onComplete: ["/Well:StateMachine TriggerByLabel BucketUp"]}
//
// The animator's state must be named `animationClipName` and take "speedmultiplier" as its speed
// parameter; a constant-speed state should play once, so that its time passes 1 at its end.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"

namespace kavel {

class Animator;

/// The animator parameter that a scrubbed state plays at: 0 holds it still, 1 plays it.
inline constexpr const char* kSpeedMultiplier = "speedmultiplier";

class TimeSpinner : public Component {
 public:
  int rotationsRequired = 5;  ///< whole clockwise turns to the end of the state; 0 or less: any turn ends it
  Ref<Animator> animator;     ///< none: the dial only counts and completes
  std::string animationClipName = "Time";  ///< the state played on every layer that has it
  EventList<> onComplete;                  ///< once per enabling

  // Run-time values.
  float rotationAngle = 0;  ///< degrees counted since enabling
  float lastUpdatedAt = 0;  ///< game seconds of the last counted twist
  bool isCompleted = false;
  bool isPreventingWalking = false;  ///< holds one count of the walk-prevent counter

  /// Bound to a twist: degrees turned since the last telling (clockwise negative). Only clockwise turns
  /// count, and at most 360 degrees for each second since the previous one, so that a jumping finger
  /// cannot race the dial.
  virtual void RotateByAngle(float angle);
  /// Plays the state on every layer at a normalised time, 0..1.
  void SetTime(float normalizedTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  /// Marks the dial done, tells onComplete and gives the walk back.
  void Complete();
  void ReleaseWalking();
};

/// A dial that lets its state run while the finger keeps turning clockwise. The objects of
/// `objectsToActivate` (a sound, a turning wheel) show while it runs. A counter-clockwise turn stops it at
/// once; otherwise it stops 1.2 seconds after the last clockwise turn. It is done when the state has
/// played to its end.
class TimeSpinnerConstantSpeed : public TimeSpinner {
 public:
  std::vector<Ref<Object>> objectsToActivate;

  // Run-time values.
  bool isAnimating = false;

  /// Replaces the dial's counting: a clockwise turn runs the state, a counter-clockwise one stops it.
  void RotateByAngle(float angle) override;
  /// Shows or hides `objectsToActivate` and runs or holds the state.
  void ActivateObjects(bool active);
  /// After `seconds` without a further clockwise turn, stops the objects and the state. A newer call
  /// replaces a pending one.
  void DisableSoon(float seconds);

 protected:
  void Update() override;

 private:
  Routine SwitchOffAfter(float seconds);
  RoutineHandle switchOff_;
};

}  // namespace kavel
