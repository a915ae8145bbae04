#pragma once
// Spline triggers: percents on a spline that fire event lists when a follower (with useTriggers) passes
// them. A group only fires while it is enabled on an active object.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/scene/type.h"

namespace kavel {

class Spline;

KAVEL_ENUM(SplineTriggerDirection, Forward, Backward, Both)

struct SplineTrigger : Record {
  float percent = 0;  ///< 0..1 along the group's spline
  /// Which way of passing fires: Forward is towards percent 1.
  SplineTriggerDirection direction = SplineTriggerDirection::Both;
  bool enabled = true;
  /// Called with the object of the follower that passed.
  EventList<Ref<Object>> onCross;
};

class SplineTriggerGroup : public Component {
 public:
  /// The spline the triggers lie on; empty: the Spline on this object.
  Ref<Spline> spline;
  std::vector<SplineTrigger> triggers;

  /// Fires, in the order they are met, every enabled trigger of every enabled group on `spline` that a
  /// move from one percent to another passes (see SplinePasses: arriving on a trigger fires it, leaving it
  /// does not). On a closed spline percents 0 and 1 are the same place. Followers call this.
  static void FirePassed(const Spline& spline, double from, double to, Object& follower);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<Spline> registeredOn_;
};

}  // namespace kavel
