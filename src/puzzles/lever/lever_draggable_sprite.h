#pragma once
// A token of the lever puzzle, dragged by one finger along the board's straight paths. It first decides
// which path the drag means, then follows the finger's projection on it; it is held back (with a shake on
// both tokens) when it presses toward an end that another token holds, turns onto the next path at a
// corner, and on release moves on by itself to the end it was heading for, or goes back to the end it
// came from. For the whole automatic move the board is locked: no token of it reacts.
//
// The token sits beside a Selectable whose events are bound to it (the finger that lifts is passed on
// by onSelectedUp), with deselectOnUp so that the next press selects it afresh:
//
//   Selectable: {deselectOnUp: true, onSelected: [".:LeverDraggableSprite OnSelected"],
//                onSelectedUp: [".:LeverDraggableSprite OnDeselected"]}
//   LeverDraggableSprite: {closePointThreshold: 0.6, _stayAwayEffect: Shake, stayAwaySound: sound/bump}
//
// Traps: every "near" test of the token (candidate paths, occupied points, corners, being at a home)
// reaches `closePointThreshold`, so keep it below half of the shortest path. A finger that lifts while the
// board is locked is not forgotten: the token settles as if released once the board is free, so that it
// can be taken again. A token whose path has both ends held settles where it stands and keeps that path,
// to be dragged along it later.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/sound/sound.h"
#include "engine/touch/finger.h"
#include "engine/touch/point_path.h"
#include "engine/touch/select_by_finger.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_animation.h"
#include "puzzles/lever/lever_puzzle_manager.h"

namespace kavel {

class LeverDraggableSprite : public Component {
 public:
  /// World units: reach of every "near" test (candidate paths, occupied points, corners, homes).
  float closePointThreshold = 10;
  Ref<TweenAnimation> _stayAwayEffect;  ///< played when held back, on a child object (a shake)
  std::string stayAwaySound;            ///< sound event started with the effect; empty: none
  Ref<Camera> _myCamera;                ///< empty: the main camera

  // Set by the board on each token it makes.
  Ref<LeverPuzzleManager> leverPuzzleManager;
  std::vector<LeverPuzzleManager::LeverPath> leverPaths;
  int myTeam = 0;

  /// Keeps only the entries of `leverPaths` whose path object is active, and lists their paths.
  void PullInPaths();

  void OnSelected(const Finger& finger);
  void OnDeselected(const Finger& finger);
  void OnFingerUpdated(const Finger& finger);
  /// One drag step toward the finger along the current path.
  void AttemptMoveToClosestPoint(const Finger& finger);

  bool IsAtThisHome(const Object& home) const;
  /// Whether the end the token heads for is held by another token, and by which.
  bool IsTargetOccupied(Ref<LeverDraggableSprite>* by = nullptr) const;
  void AbortScrubToEndPoint();
  void ScrubToEndpoint();
  void ScrubToStartPoint();
  void StayAwayFrom(Ref<LeverDraggableSprite> other);
  void RemoteStayAwayFX();
  void StopStayAway();
  void ClearTokenVariables(glm::vec3 point);

  // What the token is doing, for tests and walkthroughs to look at.
  Ref<PointPath> CurrentPath() const { return currentPath_; }
  Ref<PointPath> PickedPath() const { return pickedPath_; }
  bool HasFinger() const { return myFinger_.has_value(); }
  glm::vec3 StartPoint() const { return startObjectPosition_; }
  glm::vec3 EndPoint() const { return endObjectPosition_; }
  const std::vector<Ref<PointPath>>& UsablePaths() const { return paths_; }
  /// The path a token stopped on between two held ends (it goes on along it when dragged next).
  Ref<PointPath> RestingPath() const { return restingPath_; }
  float DragDistance() const { return dragDistance_; }
  float TouchAngle() const { return touchAngle_; }

  static constexpr float kMinDragPixels = 3;   ///< the drag-angle choice waits for this much drag
  static constexpr int kSamplesToChoose = 10;  ///< finger updates the screen-distance choice samples
  static constexpr float kRewindPause = 0.1f;  ///< seconds before a rewind starts
  static constexpr float kSamePointSquared = 1e-10f;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool Locked() const;
  bool IsMyFinger(const Finger& f) const;
  /// Whether that finger (as the token took it) is still down.
  bool MyFingerStillDown() const;
  /// The first other token of the board nearer than closePointThreshold to `point`.
  Ref<LeverDraggableSprite> OccupiedBy(glm::vec3 point) const;
  Camera* Cam() const;
  glm::vec3 Position() const;
  static void Ends(const PointPath& path, glm::vec3& a, glm::vec3& b);
  /// The usable paths with a point within closePointThreshold of `at`.
  std::vector<Ref<PointPath>> PathsNear(glm::vec3 at, const PointPath* except) const;
  void SampleDistances(const Finger& finger);
  Ref<PointPath> IdentifyPathV2();
  Ref<PointPath> IdentifyPath(const Finger& finger);
  void GetPathVariables(const Finger& finger);
  float LogDistanceOffPath(const PointPath& path, const Finger& finger) const;
  void Release();
  /// Both ends held: stays where it is, keeping its path, and frees the board.
  void SettleBetweenHeldEnds();
  Routine ScrubFix();
  void PlayStayAway();

  std::vector<Ref<PointPath>> paths_;
  std::optional<Finger> myFinger_;
  bool releasePending_ = false;  ///< its finger lifted while the board was locked
  Ref<PointPath> currentPath_, pickedPath_, restingPath_;
  glm::vec3 startObjectPosition_{0}, endObjectPosition_{0};
  float totalPathLength_ = 0;
  glm::vec3 newPosition_{0};
  bool processNewPosition_ = false;
  float lastDistanceFromEndPoint_ = 0;
  std::vector<Ref<PointPath>> qualifiedPaths_;
  std::vector<float> pathDistances_[2];
  float dragDistance_ = 0;
  glm::vec2 dragDirection_{0};
  float touchAngle_ = 0;
  Ref<LeverDraggableSprite> otherTokenEffected_;
  EventInstance stayAwayInstance_;
  bool isStayAwayEffectNull_ = true;
  bool stopping_ = false;  ///< inside StopStayAway: a pair of tokens must not hand it back and forth
  Ref<Selectable> selectable_;
  Tween move_;
  RoutineHandle rewind_;
};

}  // namespace kavel
