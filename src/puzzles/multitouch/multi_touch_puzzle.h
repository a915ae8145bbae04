#pragma once
// The spline hold puzzle: several tokens, each on a spline of its own, dragged to their target points and
// held there at the same time.
//
//   MultiTouchPuzzleManager  draws the splines and raises puzzleCompleteEvents while no token is off its
//                            target
//   MultiTouchToken          a spline positioner that follows its selecting finger along its spline,
//                            lights its slot at the target, and slides home when let go too soon
//   MultiTouchSlot           the target's light, shown through the fill shader
//   MakeMeTheActiveTouch     makes the puzzle's own touch instance the only enabled one while it shows
//
// A token is at its target when it stands nearer than kTargetRange to the target point. A finger moves it
// to the point of the spline nearest to the finger, so a target at an end of its spline is reached by any
// finger past that end.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/touch/finger.h"
#include "engine/touch/select_by_finger.h"
#include "engine/touch/touch_input.h"
#include "engine/tween/tween.h"

namespace kavel {

class MultiTouchToken;

/// A board of splines with no behaviour of its own: a marker for the objects that hold them.
class SplineBasedPuzzle : public Component {};

/// Draws every spline of `_splineComputers` as straight lines between its points, one copy of
/// `_segmentTemplate` (a PointPath with a line) per segment, all under the child "VisualPaths".
class MultiTouchPuzzleManager : public Component {
 public:
  std::vector<Ref<Spline>> _splineComputers;
  Ref<Object> _segmentTemplate;   ///< a PointPath with a PointPathLine and a LineRenderer
  Ref<Object> _segmentContainer;  ///< found or made: the child "VisualPaths"
  EventList<> puzzleCompleteEvents;
  std::vector<Ref<MultiTouchToken>> _tokens;

  /// Tokens whose AmAtTarget is false (missing entries are not counted).
  int tokensNotInCorrectPosition() const;
  void DoWinEvents();
  /// Makes the lines anew from the splines as they stand now.
  void RebuildVisualPaths();

 protected:
  void Start() override { RebuildVisualPaths(); }
};

/// The light of a token's target, moved to its spline point when enabled.
class MultiTouchSlot : public Component {
 public:
  Ref<Spline> _splineComputer;
  int _splinePointIndex = 0;
  std::vector<std::shared_ptr<Material>> fillMaterials;  ///< need "_FillAmount"
  std::vector<Ref<SpriteRenderer>> _mySpriteRenderers;   ///< renderer i shows material i

  static constexpr float kFillSeconds = 1;

  void InitSlot();
  /// Fills (1) or empties (0) over a second, stopping any fill that runs.
  void LerpTheFillFeedback(int value);

 protected:
  void OnEnable() override { InitSlot(); }

 private:
  std::vector<Tween> fills_;
};

class MultiTouchToken : public SplinePositioner {
 public:
  int _startingPointIndex = 0;  ///< control point of the token's home
  int _targetPointIndex = 0;    ///< control point of its target
  Ref<MultiTouchSlot> _targetSlot;
  Ref<SpriteRenderer> _visualToken;  ///< faded out while at the target
  Ref<Selectable> selectable;
  Ref<MultiTouchPuzzleManager> _multiTouchPuzzleManager;
  bool _whenDeselectedReturnToHome = true;
  bool _fadeOutWhenAtTarget = true;
  bool AmAtTarget = false;
  bool oldAmAtTarget = false;

  /// World units: nearer than this to the target point is at it.
  static constexpr float kTargetRange = 0.1f;
  /// Seconds for the fade of the visual and the slide home.
  static constexpr float kMoveSeconds = 0.5f;
  /// World units in front of the main camera at which a finger is read.
  static constexpr float kFingerDepth = 10;

  void CheckAndUpdateMyPosition();
  void Selected(const Finger& finger);
  void DeSelected();
  /// Whether the token is sliding home after a release.
  bool ReturningHome() const { return homing_.IsActive(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  /// Stands the token at a percent of its spline now.
  void StandAt(double percent);
  Tween homing_;
  Tween fade_;
};

/// While enabled, the touch instance on its object is the only enabled one; the others get back the state
/// they had when it is disabled.
class MakeMeTheActiveTouch : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::pair<Ref<TouchInput>, bool>> recorded_;
};

}  // namespace kavel
