#pragma once
// Turning gestures. A TwistGesture tells how far fingers turn: two fingers turning about each other, or
// one finger circling the pivot (so that a mouse can twist too). A DragRotateAroundPivot also turns its
// target by as much, about the pivot.
//
//   TwistGesture: {onTwist: ["/Dial:TimeSpinner RotateByAngle"]}
//   DragRotateAroundPivot: {onRotate: ["/Tiles:WordPuzzle OnRotate"]}
//
// Angles are degrees, counter-clockwise positive as seen on the screen (a clockwise twist is negative).
// The first finger must go down on the object (with `requireHit`); a second finger anywhere joins it.
// Angles are read in the update after the input, once a frame, and only their changes are told, so a
// turn adds up to the same total at any frame rate.
#include <glm/glm.hpp>

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

class TwistGesture : public Component {
 public:
  Ref<Object> pivot;  ///< what one finger circles; empty: this object
  bool requireHit = true;
  bool ignoreStartedOverGui = true;
  bool oneFinger = true;   ///< one finger circling the pivot twists
  bool twoFingers = true;  ///< two fingers turning about each other twist
  /// Fraction of the screen's height: a single finger nearer the pivot than this is not read (its angle
  /// would jump about as it crosses the middle).
  float minRadius = 0.03f;
  EventList<> onTwistStart;
  EventList<float> onTwist;  ///< degrees turned since the last telling
  EventList<> onTwistEnd;

  bool IsTwisting() const { return !fingers_.empty(); }
  /// Degrees turned since the twist began.
  float Angle() const { return total_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// Called with every change of angle; tells onTwist.
  virtual void Turned(float degrees);
  glm::vec3 PivotPosition() const;

 private:
  void Down(const Finger& f);
  void End();
  /// The angle the fingers make now, and whether it can be read.
  bool Read(float& angle) const;
  std::vector<int> fingers_;  ///< at most two, the first being the one that started the twist
  int readWith_ = 0;          ///< how many fingers the last angle was read with (a change starts afresh)
  float last_ = 0;
  float total_ = 0;
};

/// Turns `target` about the pivot as the twist turns (a word tile turned upright, a wheel).
class DragRotateAroundPivot : public TwistGesture {
 public:
  Ref<Object> target;         ///< what turns; empty: this object
  EventList<float> onRotate;  ///< degrees it turned, after turning

 protected:
  void Turned(float degrees) override;
};

}  // namespace kavel
