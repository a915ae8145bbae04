#pragma once
// A quick sideways slash of the finger: more than `kCutDistance` world units across, never straying more
// than `kMaxRise` up or down from where it started, done within `kMaxSlashSeconds` of its first movement.
// A slash that strays, dawdles or lifts is given up; the next finger down starts a new one.
//
// A slash started by a finger is judged by that finger alone: bound to the finger events, the moves and
// lifts of other fingers are not heard (two fingers held level side by side are not a slash).
//
//   - name: Slash
//     SwishToCut: {onCut: ["'/Reeds Story:StateMachine' TriggerByLabel Cut"]}
//     FingerEvents: {onDown: [".:SwishToCut OnTouchDown"], onUpdate: [".:SwishToCut OnTouchMoved"],
//                    onUp: [".:SwishToCut OnTouchUp"]}
//
// The distances are world units, so they mean the same share of the view on every screen (the camera
// shows 10 units of height): a cut is a fifth of the screen's height across.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

class SwishToCut : public Component {
 public:
  static constexpr float kCutDistance = 2;         ///< world units across, exceeded: a cut
  static constexpr float kMaxRise = 0.75f;         ///< world units up or down, exceeded: given up
  static constexpr float kMaxSlashSeconds = 0.5f;  ///< game seconds from the first movement
  /// Squared world units: a smaller movement is not yet a start of the slash (a finger's jitter).
  static constexpr float kFirstMoveSquared = 0.001f;

  EventList<> onCut;
  glm::vec3 startPoint{0};  ///< world units, z kept 0
  bool isValid = false;     ///< a slash is under way
  float firstMovedAt = 0;   ///< game seconds of the first movement; 0: not moving yet

  /// Starts a slash where the finger is (on the plane z = 0).
  void OnTouchDown(const Finger& finger);
  /// Starts a slash at a world point.
  void OnTouchDown(glm::vec3 start);
  void OnTouchMoved(glm::vec3 point);
  /// The finger's last world position judged, when it is the finger that started the slash.
  void OnTouchMoved(const Finger& finger);
  /// Gives up a slash under way.
  void OnTouchUp();
  /// Gives up the slash under way when this is the finger that started it.
  void OnTouchUp(const Finger& finger);

 private:
  bool Heard(const Finger& finger) const { return finger_ < 0 || finger.index == finger_; }

  int finger_ = -1;  ///< the finger that started the slash; -1: started at a point, any finger is heard
};

}  // namespace kavel
