/*
 * Hands each sheep that enters one of the pen's places, then tracks the walking ones until the pen
 * can report itself complete. OnSheepEnters takes a place from ChoosePlace and starts the walk;
 * the walk's callbacks lead through Arrived, and LookThenSettle if there is something to face, to
 * Settled. Two pieces of state decide the end: complete_, set when the last place goes out, and
 * onTheirWay_, the sheep still walking. Sheep without an Actor skip the walk and go straight to
 * CompleteWhenSettled.
 */
#include "minigames/sheep_pen/sheep_pen.h"

#include <algorithm>
#include <limits>

#include "core/actors/entity.h"
#include "core/actors/multi_character_controller.h"
#include "core/actors/random_walk.h"
#include "core/actors/walk_actor_to_target.h"
#include "core/actors/walk_spline.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {

// The two modes keep separate books: usedTargets for nearness, insideCount for list order.
// `complete` is cleared first, so an early null return reports false.
Object* SheepPen::ChoosePlace(const Object& sheep, bool& complete) {
  complete = false;
  if (chooseClosestTarget) {
    const glm::vec3 at = sheep.transform().position();
    Object* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ref<Object>& ref : insideObjects) {
      Object* place = ref.get();
      if (!place || std::find(usedTargets.begin(), usedTargets.end(), ref) != usedTargets.end()) continue;
      // Strictly nearer only: on a tie the first in list order keeps it.
      const glm::vec3 d = place->transform().position() - at;
      // Squared distances order places just as true ones do, so no root is needed.
      if (const float distance = glm::dot(d, d); distance < bestDistance) {
        best = place;
        bestDistance = distance;
      }
    }
    if (!best) return nullptr;
    usedTargets.push_back(best);
    complete = usedTargets.size() >= insideObjects.size();
    return best;
  }
  if (insideCount >= static_cast<int>(insideObjects.size())) return nullptr;
  Object* place = insideObjects[static_cast<size_t>(insideCount)].get();
  ++insideCount;
  complete = insideCount == static_cast<int>(insideObjects.size());
  return place;
}

void SheepPen::OnSheepEnters(Ref<Object> sheepRef) {
  Object* sheep = sheepRef.get();
  if (!sheep) return;
  bool complete = false;
  Object* place = ChoosePlace(*sheep, complete);
  if (!place) {
    log::Info("SheepPen {}: no place left for {}", Name(), sheep->Name());
    return;
  }
  Actor* actor = sheep->GetComponent<Actor>();
  if (chooseClosestTarget && actor)
    if (auto* notifier = place->GetComponent<ActorNotifier>()) notifier->SetActor(actor);
  log::Info("SheepPen {}: {} goes to {}", Name(), sheep->Name(), place->Name());
  if (complete) complete_ = true;

  // Without an Actor there is no walk to wait for, so this sheep never enters onTheirWay_ and
  // completion is checked at once.
  if (!actor) {
    sheep->SetActive(false);
    place->SetActive(true);
    if (Object* target = finalLookTarget.get())
      place->transform().SetEulerAngles(Actor::FindLookRotation(place->transform(), target->transform()));
    CompleteWhenSettled();
    return;
  }

  if (auto* wander = sheep->GetComponent<RandomWalk>()) wander->SetEnabled(false);
  // A straight move of its wandering would go on pulling it away while it walks to the pen.
  if (auto* move = LiveComponent<WalkToPosition>(*sheep)) {
    move->onComplete.Clear();
    move->SetEnabled(false);
    Object::Destroy(move);
  }
  // With physics and collider off, neither other bodies nor the pen's own walls can hold the sheep
  // up on its way.
  if (auto* body = sheep->GetComponent<Rigidbody2D>()) body->SetSimulated(false);
  if (auto* collider = sheep->GetComponent<Collider2D>()) collider->SetEnabled(false);

  // The walk may outlast the pen or the sheep, so the callbacks hold Refs and test them before
  // use.
  Ref<SheepPen> self(this);
  Ref<Actor> who(actor);
  if (std::find(onTheirWay_.begin(), onTheirWay_.end(), who) == onTheirWay_.end()) onTheirWay_.push_back(who);
  const glm::vec3 spot = place->transform().position();
  std::function<void()> arrived = [self, who] {
    if (self) self->Arrived(who);
  };
  if (Object* gate = safeEntryPoint.get()) {
    // The second leg starts from the first one's callback; `arrived` goes only with the last leg,
    // so reaching the gate doesn't count as settling.
    actor->WalkTo(
        gate->transform().position(),
        [who, spot, arrived] {
          if (who) who->WalkTo(spot, arrived, 1);
        },
        1);
  } else {
    actor->WalkTo(spot, arrived, 1);
  }
}

void SheepPen::Arrived(Ref<Actor> sheep) {
  if (finalLookTarget) {
    StartRoutine(LookThenSettle(sheep));
    return;
  }
  Settled(sheep);
}

Routine SheepPen::LookThenSettle(Ref<Actor> sheep) {
  // The sheep may be gone after this wait, hence the fresh look-up; Settled runs either way, so
  // the pen's count still moves on.
  co_await NextFrame();
  if (Actor* a = sheep.get()) {
    if (auto* group = a->GetComponent<MultiCharacterController2D>()) {
      group->LookTowards(finalLookTarget);
    } else {
      a->LookTowards(finalLookTarget);
    }
  }
  Settled(sheep);
}

void SheepPen::Settled(Ref<Actor> sheep) {
  std::erase(onTheirWay_, sheep);
  CompleteWhenSettled();
}

void SheepPen::CompleteWhenSettled() {
  // A sheep destroyed on its way will never arrive: it is not waited for.
  std::erase_if(onTheirWay_, [](const Ref<Actor>& a) { return !a; });
  if (!complete_ || !onTheirWay_.empty()) return;
  // Cleared before the listeners run, so a call that leads back here cannot announce the same
  // completion twice.
  complete_ = false;
  log::Info("SheepPen {}: every sheep is in", Name());
  onComplete();
}

KAVEL_COMPONENT(SheepPen) {
  FIELD(insideObjects);
  FIELD(onComplete);
  FIELD(safeEntryPoint);
  FIELD(chooseClosestTarget);
  FIELD(finalLookTarget);
  FIELD(usedTargets);
  FIELD(insideCount);
  OPERATION(OnSheepEnters);
}

}  // namespace kavel
