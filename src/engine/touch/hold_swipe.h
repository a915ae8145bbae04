#pragma once
// A finger held still (HoldGesture) and a quick stroke (SwipeGesture).
//
//   HoldGesture: {onHoldStart: [".:HoldToAnimate StartHold"], onHold: [".:HoldToAnimate UpdateHold"],
//                 onHoldEnd: [".:HoldToAnimate ReleaseHold"]}
//   SwipeGesture: {requireHit: false, onSwipeRight: ["/Door:DoorLock Swipe"]}
//
// Distances are fractions of the screen's height; times are game seconds for a hold (it drives game
// things frame by frame) and the finger's own age for a swipe.
#include <glm/glm.hpp>

#include <optional>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/touch/finger.h"

namespace kavel {

/// A finger held on the object: it starts once the finger has stayed `delay` seconds within `slop` of
/// where it went down, is told every frame while it stays, and ends when the finger lifts or strays
/// beyond `slop`. After `holdTime` seconds (when above 0) onHoldComplete is told, once per hold.
class HoldGesture : public Component {
 public:
  bool requireHit = true;
  bool ignoreStartedOverGui = true;
  float delay = 0.15f;  ///< game seconds before a still finger counts as holding (a tap never holds)
  float slop = 0.04f;   ///< fraction of the screen's height the finger may wander
  float holdTime = 0;   ///< game seconds of holding for onHoldComplete; 0: never told
  EventList<> onHoldStart;
  EventList<> onHold;  ///< every frame while it is held, the first included
  EventList<> onHoldEnd;
  EventList<> onHoldComplete;

  bool IsHolding() const { return holding_; }
  /// Game seconds it has been held, counted from the start of the hold (0 when not holding).
  float HeldTime() const { return holding_ ? held_ : 0.f; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Down(const Finger& f);
  void End();
  std::optional<int> finger_;
  float waited_ = 0;  ///< game seconds since the finger went down
  float held_ = 0;    ///< game seconds held
  bool holding_ = false;
  bool completed_ = false;
};

/// A stroke at least `minDistance` long, made within `maxTime` at `minSpeed` or faster. It is told as
/// soon as the stroke qualifies (or at the lift), once per finger, with the stroke's direction on the
/// screen (unit, y up) and one of the four direction events, the larger axis winning (ties go across).
class SwipeGesture : public Component {
 public:
  bool requireHit = true;
  bool ignoreStartedOverGui = true;
  float minDistance = 0.1f;  ///< fraction of the screen's height from where the finger went down
  float maxTime = 0.5f;      ///< seconds from the finger's down; a slower stroke is no swipe
  float minSpeed = 0.5f;     ///< screen heights per second, on average since the down
  EventList<glm::vec2> onSwipe;
  EventList<> onSwipeUp;
  EventList<> onSwipeDown;
  EventList<> onSwipeLeft;
  EventList<> onSwipeRight;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Down(const Finger& f);
  void Moved(const Finger& f);
  std::optional<int> finger_;
};

}  // namespace kavel
