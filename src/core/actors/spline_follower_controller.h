#pragma once
// Carrying things along splines for stage data: a controller that puts an object on a spline and tells of
// its arrival, and a callback that hears a spline trigger being crossed.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/scene/object.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/spline/spline_trigger.h"
#include "engine/states/state_machine.h"

namespace kavel {

/// Each time it is enabled, carries `target` along `spline` from its start to its end, then sends
/// `onCompleteStateLabel` to `stateMachine`, runs `onComplete`, and takes the follower off again (the
/// carried object stays where it ended).
class SplineFollowerController : public Component {
 public:
  Ref<Object> target;     ///< with none, nothing is carried
  float followSpeed = 1;  ///< world units per second; a change takes effect at the next enabling
  Ref<StateMachine> stateMachine;
  Ref<Spline> spline;
  /// Read at the end of the ride; sent only when it was non-empty at enabling.
  std::string onCompleteStateLabel;
  EventList<> onComplete;    ///< run only when it held calls at enabling
  bool useTriggers = false;  ///< the carried object fires the spline's triggers

  void SetFollowSpeed(float speed) { followSpeed = speed; }
  void SetOnCompleteStateLabel(std::string label) { onCompleteStateLabel = std::move(label); }

 protected:
  void OnEnable() override;

 private:
  void Arrived(Ref<SplineFollower> follower, bool sendLabel, bool runEvents);
};

/// Hears one trigger of the spline on its object: trigger `triggerIndex` of trigger group
/// `triggerGroupIndex` (in the order the groups joined the spline).
class SplineTriggerCallback : public Component {
 public:
  int triggerGroupIndex = 0;
  int triggerIndex = 0;
  /// With the object of the follower that crossed the trigger.
  EventList<Ref<Object>> onUserCross;

 protected:
  void OnEnable() override;

 private:
  void Crossed(Ref<Object> user);
  /// The group whose trigger this listens to, once listening: enabling again adds no second listener.
  Ref<SplineTriggerGroup> listening_;
};

}  // namespace kavel
