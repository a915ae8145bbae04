#pragma once
// Scripted walks: an actor walks or moves to a marker when the marker is enabled, and a notifier lets
// whoever hands actors out (a pen of sheep) say which actor that is.
#include "core/actors/entity.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"

namespace kavel {

/// Sends `actor` to this object's world position each time it is enabled.
class WalkActorToTarget : public Component {
 public:
  /// MoveToPosition: a straight move. WalkToPosition: over the walk splines (straight when off them).
  /// TweenToPosition: a linear position tween at the same speed.
  KAVEL_NESTED_ENUM(WalkMethod, MoveToPosition, WalkToPosition, TweenToPosition)

  Ref<Actor> actor;           ///< with none, nothing happens
  EventList<> onComplete;     ///< on arrival
  float speedMultiplier = 1;  ///< times the actor's walk speed
  WalkMethod method = WalkMethod::MoveToPosition;
  bool stopOnDisable = false;  ///< disabling stops a spline walk under way (not a straight move or tween)
  /// Stops the actor's spline walk first (unless this walk is one), and hides the tap marker of the avatar.
  bool cancelExistingWalks = false;

  /// Waits a frame, then turns the actor to face `target` (all of its figures, with a
  /// MultiCharacterController2D on it).
  void LookAtTarget(Ref<Object> target);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine LookSoon(Ref<Actor> who, Ref<Object> target);
};

/// Lets stage code choose the actor of a WalkActorToTarget before enabling it.
class ActorNotifier : public Component {
 public:
  Ref<WalkActorToTarget> walker;

  void SetActor(Ref<Actor> actor);
};

/// Removes the walk spline follower of an actor, which stops its spline walk (at the end of the frame).
void StopSplineWalk(Actor& actor);

}  // namespace kavel
