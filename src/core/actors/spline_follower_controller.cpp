/*
 * Puts an object on a spline with a SplineFollower added for the ride, and reports when it arrives
 * or when a trigger on the way is crossed. The controller's OnEnable replaces any follower already
 * on the object and hooks the new one's end event to Arrived. The callback component attaches
 * itself to one trigger of the spline and passes the crossing object on.
 */
#include "core/actors/spline_follower_controller.h"

#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

void SplineFollowerController::OnEnable() {
  Object* carried = target.get();
  if (!carried) return;
  for (SplineFollower* old : carried->GetComponents<SplineFollower>()) {
    // Destroyed followers can still be listed until the frame ends.
    if (old->IsDestroyed()) continue;
    old->SetEnabled(false);  // no further step before the end of the frame removes it
    Object::Destroy(old);
  }
  auto* follower = carried->AddComponent<SplineFollower>();
  follower->spline = spline;
  follower->speed = followSpeed;
  follower->rotate = false;
  follower->useTriggers = useTriggers;
  follower->SetEnabled(true);
  // Whether there is a label to send and calls to run is decided now; the label itself at the end.
  const bool sendLabel = stateMachine && !onCompleteStateLabel.empty();
  const bool runEvents = !onComplete.Empty();
  Ref<SplineFollowerController> self(this);
  Ref<SplineFollower> ride(follower);
  // The listener holds references that it tests, because the controller may be gone before the
  // ride ends; the follower is then still removed, but no label or calls go out.
  follower->onEndReached.AddListener(follower, [self, ride, sendLabel, runEvents] {
    if (self) {
      self->Arrived(ride, sendLabel, runEvents);
    } else if (ride) {
      Object::Destroy(ride.get());
    }
  });
}

// The label goes out before onComplete runs, and the follower is removed last. A label changed
// from "A" to "B" during the ride sends "B"; one that was empty at enabling sends nothing, even if
// set later.
void SplineFollowerController::Arrived(Ref<SplineFollower> follower, bool sendLabel, bool runEvents) {
  if (sendLabel)
    if (StateMachine* m = stateMachine.get()) m->TriggerByLabel(onCompleteStateLabel);
  if (runEvents) onComplete();
  if (follower) Object::Destroy(follower.get());
}

void SplineTriggerCallback::OnEnable() {
  if (listening_) return;
  auto* s = object().GetComponent<Spline>();
  if (!s) return;
  const auto& groups = s->TriggerGroups();
  // Valid indices run from 0 to size - 1: with 2 groups, index 2 is refused. An entry in range may
  // also be empty.
  if (triggerGroupIndex < 0 || triggerGroupIndex >= static_cast<int>(groups.size()) ||
      !groups[triggerGroupIndex]) {
    log::Warning("SplineTriggerCallback on {}: the spline has no trigger group {} (it has {})", Name(),
                 triggerGroupIndex, groups.size());
    return;
  }
  SplineTriggerGroup& group = *groups[triggerGroupIndex];
  if (triggerIndex < 0 || triggerIndex >= static_cast<int>(group.triggers.size())) {
    log::Warning("SplineTriggerCallback on {}: trigger group {} has no trigger {} (it has {})", Name(),
                 triggerGroupIndex, triggerIndex, group.triggers.size());
    return;
  }
  group.triggers[triggerIndex].onCross.AddListener(this, &SplineTriggerCallback::Crossed);
  // Set only on success, so after a warning the next enabling tries again.
  listening_ = &group;
}

void SplineTriggerCallback::Crossed(Ref<Object> user) { onUserCross(user); }

KAVEL_COMPONENT(SplineFollowerController) {
  FIELD(target);
  FIELD(followSpeed);
  FIELD(stateMachine);
  FIELD(spline);
  FIELD(onCompleteStateLabel);
  FIELD(onComplete);
  FIELD(useTriggers);
  OPERATION(SetFollowSpeed);
  OPERATION(SetOnCompleteStateLabel);
}

KAVEL_COMPONENT(SplineTriggerCallback) {
  FIELD(triggerGroupIndex);
  FIELD(triggerIndex);
  FIELD(onUserCross);
}

}  // namespace kavel
