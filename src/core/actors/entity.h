#pragma once
// Entities and actors. An entity is a scene participant that can be found by a number, walked
// to, tapped and highlighted. An actor is an entity that moves by itself along the walk splines, or
// straight when it is away from them, and tells its state machine by labels when a walk or move has ended.
#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/spline/spline.h"
#include "engine/states/state_machine.h"

namespace kavel {

class WalkToPosition;
class WalkSpline;
class WalkPath;

class Entity : public Component {
 public:
  int entityId = 0;                  ///< 0: not yet numbered
  glm::vec3 offset{0};               ///< world units, from the position to the point a walker aims for
  glm::vec3 highlightOffset{0};      ///< world units, from the position to where the highlight is shown
  Ref<Object> highlightObject;       ///< shown while the avatar walks to the entity
  EventList<> onDoubleTap;           ///< the tap action, run when the avatar has walked here
  EventList<> onDoubleTapImmediate;  ///< run at once when the entity is tapped
  bool isZeroedOffset = false;       ///< set by the program: positionToWalkTo ignores `offset`

  /// The entity's world position plus `offset` (without it while the offset is zeroed). Exits override it.
  virtual glm::vec3 positionToWalkTo() const;

  /// Among all entities of the loaded scenes: the first active one with that id, else the last inactive one.
  static Entity* FindByEntityID(int entityId);
  void ZeroOffset() { isZeroedOffset = true; }
  void RestoreOffset() { isZeroedOffset = false; }
  /// Moves straight to `position` at `speed` world units per second, replacing a straight move under way.
  WalkToPosition* MoveTowards(glm::vec3 position, EventList<> onComplete, float speed);
  /// The nearest walk spline to `target`, with the distance, point and percent there (none: null, the
  /// largest float, the origin and 0).
  static Spline* NearestPointOnPath(glm::vec3 target, float& closestDistance, glm::vec3& closestPoint,
                                    float& closestValue);
  void PositionOnPathNearest(glm::vec3 target);
  void SetPositionByEntity(int entityId) { SetPositionByEntity(entityId, false); }
  void SetPositionByEntity(int entityId, bool ignoreInitialPosition);
  void SetPositionIgnoringSplines(int entityId) { SetPositionByEntity(entityId, true); }
  void SetPositionToTarget(Ref<Object> target);
  void SetRotationZ(float z);  ///< degrees
  void SetRotationY(float y);  ///< degrees
  void SetScaleXYZ(float scale);
  void ShowMyHighlight();
  void HideMyHighLight();

 private:
  void SnapAvatar();
};

/// A straight move, added at run time by Entity::MoveTowards; removes itself on arrival.
class WalkToPosition : public Component {
 public:
  float speed = 1;  ///< world units per second
  glm::vec3 targetPosition{0};
  EventList<> onComplete;

 protected:
  void Update() override;

 private:
  friend class Entity;
  bool done_ = false;
};

class Actor : public Entity {
 public:
  float walkSpeed = 2;       ///< world units per second along splines and on straight moves
  bool UseTriggers = false;  ///< spline walks fire spline triggers (the walker tagged "Player" always does)
  Ref<Animator> animator;
  Ref<StateMachine> stateMachine;  ///< receives the labels

  void SetWalkSpeed(float speed) { walkSpeed = speed; }
  /// Walks to the entity; on arrival triggers name + "_Reached_" + id.
  void WalkTo(int targetEntityId);
  void WalkTo(int targetEntityId, std::function<void()> onComplete);
  /// Moves straight to the entity; on arrival triggers name + "_MovedTo_" + id.
  void MoveTowardsEntit(int entityId);
  void MoveTowardsEntity(int entityId, std::function<void()> onComplete);
  /// Walks to a world position along the walk splines (straight when there are none).
  void WalkTo(glm::vec3 position, std::function<void()> onComplete, float speedMultiplier);
  void LookTowards(Ref<Object> target);
  /// Euler angles in degrees (each 0..360) that face +z with the up axis pointing from source to target.
  static glm::vec3 FindLookRotation(const Transform& source, const Transform& target);
  void TriggerAnimation(std::string trigger);
  void SetAnimatorBoolPropertyTrue(std::string property);
  void SetAnimatorBoolPropertyFalse(std::string property);
  void FinishWalking(std::function<void()> onComplete);
  void UpdateWalking(WalkSpline& tracer, double percent, std::function<void()> onComplete);
  void OnEnterWalkPath(Ref<WalkPath> walkPath);
  void OnExitWalkPath(Ref<WalkPath> walkPath);
  void ZeroLocalPosition();

 private:
  void Label(const std::string& suffix);
  void StartSplineWalk(Spline& target, float targetPercent, std::function<void()> onComplete,
                       float speedMultiplier);
  void ShiftOrder(int delta);
};

/// Watches animator states: the next entry of such a state after an actor registered its animator sends the
/// actor's name + "_Animation_Complete" to its state machine, once.
class AnimationMonitor : public StateBehaviour {
 public:
  static void RegisterListener(Animator& animator, std::string animation);
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) override;
};

/// Numbers the Entity beside it when it has none: 1 plus the largest id of the loaded scenes.
class GenerateEntityID : public Component {
 protected:
  void Update() override;
};

}  // namespace kavel
