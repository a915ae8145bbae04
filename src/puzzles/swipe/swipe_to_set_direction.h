#pragma once
// Finger movement turned into steps up, down, left and right, and short taps into a world point. One entry
// takes every finger event, so a stage binds it three times:
//
//   - name: Steering
//     FingerEvents:
//       onDown: [".:SwipeToSetDirection OnFinger"]
//       onUpdate: [".:SwipeToSetDirection OnFinger"]
//       onUp: [".:SwipeToSetDirection OnFinger"]
//     SwipeToSetDirection:
//       minMagnitude: 40                      # pixels of movement for each step
//       onUp: ["/River:RiverBasketMiniGame SwipeUp"]
//       onDown: ["/River:RiverBasketMiniGame SwipeDown"]
//       onTapWorld: ["/Marker:TweenAnimation Restart"]
//
// A long drag keeps stepping: every further `minMagnitude` of movement fires again, measured from where it
// last fired, so a drag that turns a corner fires the new direction.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

class SwipeToSetDirection : public Component {
 public:
  /// A press shorter than this (game seconds) that stays within `minMagnitude` of its start is a tap.
  static constexpr float kTapSeconds = 0.2f;

  EventList<> onUp;
  EventList<> onDown;
  EventList<> onLeft;
  EventList<> onRight;
  EventList<glm::vec3> onTapWorld;  ///< with the world point under the lifted finger (z = 0)
  float minMagnitude = 10;          ///< screen pixels of movement for a step; also the reach of a tap
  glm::vec2 startPoint{0};          ///< screen pixels: where the next step is measured from
  glm::vec2 originalStartPoint{0};  ///< screen pixels: where the gesture began
  float startTime = 0;              ///< game seconds at which the gesture began
  bool isValid = false;             ///< a gesture is under way
  int lastTapFrame = -1;            ///< frame of the last tap fired (-1: none yet)

  /// Every finger event: a finger that went down this frame starts a gesture, one that lifted ends it,
  /// any other moves it.
  void OnFinger(const Finger& finger);
  void OnTouchDown(glm::vec2 start);
  void OnTouchUpdate(glm::vec2 point);
  void OnTouchUp(glm::vec2 end, glm::vec3 worldPoint);
};

}  // namespace kavel
