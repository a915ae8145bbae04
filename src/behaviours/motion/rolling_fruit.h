#pragma once
// A fruit that falls: enabling it moves `fruit` straight to this object's place, and from there it hops
// once to `targetRollPosition` (when set). Its state machine hears "Fell" on landing and "Rolled" at the
// end of the hop; `onComplete` fires when the fruit comes to rest.
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/states/state_machine.h"

namespace kavel {

class RollingFruit : public Component {
 public:
  Ref<Object> fruit;               ///< what falls; nothing happens on enabling without it
  Ref<Object> targetRollPosition;  ///< where it rolls after landing; empty: it stays where it fell
  EventList<> onComplete;
  float speedMultiplier = 1;       ///< world units per second, of the fall and of the roll
  float jumpPower = 1;             ///< world units: the height of the hop
  Ref<StateMachine> stateMachine;  ///< hears "Fell" and "Rolled" (when set)

  /// The second half of the fall: tells "Fell", then rolls to targetRollPosition or comes to rest at once.
  /// It runs by itself when the fall ends.
  void PerformRoll();

 protected:
  void OnEnable() override;

 private:
  /// Seconds to cover the distance from a to b at speedMultiplier.
  float TimeFor(const glm::vec3& a, const glm::vec3& b) const;
  void Rolled();
};

}  // namespace kavel
