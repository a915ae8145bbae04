/*
 * Moves an actor to this object's position when enabled, by a straight move, a walk over splines
 * or a tween, and runs onComplete on arrival. Older walks can be cancelled first, and a spline
 * walk can be stopped on disabling. LookAtTarget turns the actor, or its whole group, one frame
 * later.
 */
#include "core/actors/walk_actor_to_target.h"

#include "core/actors/avatar_input_controller.h"
#include "core/actors/multi_character_controller.h"
#include "core/actors/walk_spline.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/tween/tween.h"

namespace kavel {

void StopSplineWalk(Actor& actor) {
  for (WalkSpline* w : actor.object().GetComponents<WalkSpline>()) {
    if (w->IsDestroyed()) continue;
    // Disabled at once, so that it takes no further step before the end of the frame removes it.
    w->SetEnabled(false);
    Object::Destroy(w);
  }
}

void WalkActorToTarget::OnEnable() {
  Actor* a = actor.get();
  if (!a) return;
  if (cancelExistingWalks) {
    // Stopped here only for the two methods that do not go through WalkTo.
    if (method != WalkMethod::WalkToPosition) StopSplineWalk(*a);
    if (a->object().CompareTag(kPlayerTag))
      if (AvatarInputController* input = AvatarInputController::Instance()) input->HideTargetSprite();
  }
  const glm::vec3 destination = transform().position();
  // The straight move and the tween use this product; WalkTo is given the bare multiplier instead.
  const float speed = a->walkSpeed * speedMultiplier;
  switch (method) {
    case WalkMethod::MoveToPosition:
      a->MoveTowards(destination, onComplete, speed);
      break;
    case WalkMethod::WalkToPosition: {
      // Stays empty when onComplete holds no calls at enabling, so calls added during the walk are
      // not run. The tween below checks at arrival instead.
      std::function<void()> done;
      if (!onComplete.Empty()) {
        Ref<WalkActorToTarget> self(this);
        done = [self] {
          if (self) self->onComplete();
        };
      }
      a->WalkTo(destination, std::move(done), speedMultiplier);
      break;
    }
    case WalkMethod::TweenToPosition: {
      const float distance = glm::length(destination - a->transform().position());
      // A zero speed would divide by nothing: such a tween arrives at once.
      const float seconds = speed > 0 ? distance / speed : 0.f;
      Ref<WalkActorToTarget> self(this);
      tween::Move(a->object(), destination, seconds).SetEase(Ease::Linear).OnComplete(this, [self] {
        if (self && !self->onComplete.Empty()) self->onComplete();
      });
      break;
    }
  }
}

void WalkActorToTarget::OnDisable() {
  if (Actor* a = actor.get(); a && stopOnDisable) StopSplineWalk(*a);
}

void WalkActorToTarget::LookAtTarget(Ref<Object> target) { StartRoutine(LookSoon(actor, target)); }

// Both references are taken by value, so they live in the coroutine across the wait, and setting
// `actor` to another one meanwhile does not change who turns.
Routine WalkActorToTarget::LookSoon(Ref<Actor> who, Ref<Object> target) {
  co_await NextFrame();
  // The actor may have been destroyed during the frame of waiting.
  if (!who) co_return;
  // A group component on the actor's object takes the turn over, so its figures turn and the
  // actor's own LookTowards is not called.
  if (auto* group = who->object().GetComponent<MultiCharacterController2D>()) {
    group->LookTowards(target);
  } else {
    who->LookTowards(target);
  }
}

void ActorNotifier::SetActor(Ref<Actor> actor) {
  // Only sets the field: the walker reads it at its next enabling, so a walk under way keeps its
  // actor.
  if (WalkActorToTarget* w = walker.get()) w->actor = actor;
}

KAVEL_COMPONENT(WalkActorToTarget) {
  FIELD(actor);
  FIELD(onComplete);
  FIELD(speedMultiplier);
  FIELD(method);
  FIELD(stopOnDisable);
  FIELD(cancelExistingWalks);
  OPERATION(LookAtTarget);
}

KAVEL_COMPONENT(ActorNotifier) {
  FIELD(walker);
  OPERATION(SetActor);
}

}  // namespace kavel
