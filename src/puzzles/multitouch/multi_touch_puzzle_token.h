#pragma once
// The two-token path puzzle: two MultiTouchPuzzleTokens, each dragged along a straight PuzzlePath from its
// start point to its end point, where its home stands. When both stand at their ends together the puzzle
// completes, both homes fill, and a fanfare follows once the slower fill is done.
//
// A token's start and end points in the world are the path's local points plus the path object's world
// position: the path object's rotation and scale are not applied to them.
//
// The completion belongs to the pair of tokens: once it is raised neither token checks again nor follows
// a finger, until a token is enabled anew, which clears its own mark (a puzzle shown again can be solved
// again).
#include <glm/glm.hpp>

#include "engine/camera/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"
#include "engine/touch/point_path.h"
#include "engine/touch/select_by_finger.h"
#include "engine/tween/tween.h"

namespace kavel {

class PuzzlePath : public PointPath {
 public:
  int _startPointIndex = 0;
  int _endPointIndex = 1;

  /// Point `index` (clamped to the path) as the puzzle reads it: local point plus the object's world
  /// position. An empty path gives the object's position.
  glm::vec3 PuzzlePoint(int index) const;
  glm::vec3 StartPoint() const { return PuzzlePoint(_startPointIndex); }
  glm::vec3 EndPoint() const { return PuzzlePoint(_endPointIndex); }
};

class MultiTouchPuzzleToken : public Component {
 public:
  Ref<PuzzlePath> _associatedPath;
  Ref<Object> _myHomeObject;  ///< the home at the path's end
  Ref<MultiTouchPuzzleToken> _otherToken;
  float _endPointRange = 0.1f;  ///< world units: within this of its end point a token is at its end
  bool _continuousCheckWinState = true;
  EventList<> _onPuzzleStart;
  EventList<> _onPuzzleComplete;
  EventList<> _onPuzzleReset;
  EventList<> _onPuzzleFanfareComplete;
  int _chosenFinger = -1;  ///< index of the finger that drags the token; -1: none
  Ref<Camera> _myCamera;   ///< empty: the main camera, taken when enabled
  glm::vec2 _touchStartPos{0};
  bool _puzzleComplete = false;  ///< this pair has completed (cleared when the token is enabled)

  /// Seconds of the slide back to the start.
  static constexpr float kResetSeconds = 1;
  /// Seconds a home takes to fill when the token has none to ask.
  static constexpr float kHomeFillSeconds = 1;

  void OnSelected(const Finger& finger);
  void OnDeselected();
  void CheckWinState(bool reset);
  void CallFanfareComplete();
  /// Whether the token stands within `_endPointRange` of its end point.
  bool AtEnd() const;
  bool FollowsFingers() const { return subscribed_; }

 protected:
  void OnEnable() override;

 private:
  void FingerUpdate(const Finger& finger);
  void Unsubscribe();
  /// Fills the home (true), or clears its token flag, which empties it (false).
  void SetHomeMatched(Object* home, bool matched);
  /// The home's fill duration: its `fillSpeed`, or kHomeFillSeconds without one.
  static float HomeFillSeconds(const Object* home);
  Routine FanfareAfter(float seconds);

  Ref<Selectable> selectable_;
  Tween reset_;
  bool subscribed_ = false;
};

}  // namespace kavel
