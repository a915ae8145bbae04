/*
 * Finds entities by number, places and highlights them, and moves actors either straight or along
 * walk splines. A walk to an entity resolves its id to a position and then picks one of three
 * ways: along the splines, onto the nearest spline first, or straight when there is none. Straight
 * moves are carried by a temporary component that steps each frame, spline walks by a walker whose
 * updates are polled for the end. Both finish by running the caller's completion, which for the
 * id-only calls sends a label to the state machine. Animation completion takes a separate path,
 * through a table of registered animators shared by all actors.
 */
#include "core/actors/entity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/actors/avatar_input_controller.h"
#include "core/actors/walk_spline.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/app_static.h"
#include "engine/scene/log.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
// A straight move this near its target does not move any more (world units).
constexpr float kArrivedDistance = 1e-5f;
// An actor this near a walk spline walks along it; further away it first moves onto it (world units).
constexpr float kOnSplineDistance = 0.5f;
constexpr float kHighlightFadeSeconds = 0.5f;
constexpr float kLookSeconds = 0.2f;
// Degrees per radian, about 57.3, for the result of atan2.
constexpr float kDegrees = 180.f / 3.14159265358979f;

// Lets the callers log a search result before they test it for null: nothing found becomes an
// empty text.
std::string EntityText(const Entity* e) { return e ? e->Name() : std::string(); }

// fmod keeps the sign of its input, hence the correction: 450 gives 90, and -90 stays -90 until
// 360 is added, giving 270.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  return d < 0 ? d + 360.f : d;
}
}  // namespace

// ---- Entity ----

glm::vec3 Entity::positionToWalkTo() const {
  glm::vec3 at = transform().position();
  return isZeroedOffset ? at : at + offset;
}

Entity* Entity::FindByEntityID(int id) {
  Entity* lastInactive = nullptr;
  for (Entity* e : App::Current().FindObjectsOfType<Entity>(true)) {
    if (e->entityId != id) continue;
    if (e->object().ActiveInHierarchy()) return e;
    lastInactive = e;
  }
  return lastInactive;
}

WalkToPosition* Entity::MoveTowards(glm::vec3 position, EventList<> onComplete, float speed) {
  // A replaced move must not report an arrival, so its listeners are cleared. Marking it done also
  // keeps its Update from moving the object against the new move, should it still run once more.
  if (WalkToPosition* old = LiveComponent<WalkToPosition>(object())) {
    old->onComplete.Clear();
    old->done_ = true;
    Object::Destroy(old);
  }
  auto* move = object().AddComponent<WalkToPosition>();
  move->speed = speed;
  move->targetPosition = position;
  move->onComplete = std::move(onComplete);
  move->SetEnabled(true);
  const glm::vec3 at = transform().position();
  log::Info(">>>>Entity {0} MoveTowards {1}\n from {2}", Name(),
            fmt::format("({}, {}, {})", position.x, position.y, position.z),
            fmt::format("({}, {}, {})", at.x, at.y, at.z));
  return move;
}

Spline* Entity::NearestPointOnPath(glm::vec3 target, float& closestDistance, glm::vec3& closestPoint,
                                   float& closestValue) {
  NearestPointToSpline::Nearest best =
      NearestPointToSpline::FindNearest(RouteFinder::TaggedSplines(), target);
  closestDistance = best.spline ? best.distance : std::numeric_limits<float>::max();
  closestPoint = best.point;
  closestValue = best.percent;
  return best.spline;
}

void Entity::PositionOnPathNearest(glm::vec3 target) {
  float distance, percent;
  glm::vec3 point;
  // Without any walk spline the entity is put on the requested point itself.
  transform().SetPosition(NearestPointOnPath(target, distance, point, percent) ? point : target);
}

void Entity::SetPositionByEntity(int id, bool ignoreInitialPosition) {
  Entity* found = FindByEntityID(id);
  log::Info("SetPositionByEntity {} found: {}", id, EntityText(found));
  if (!found) return;
  transform().SetPosition(found->positionToWalkTo());
  if (!ignoreInitialPosition) SnapAvatar();
}

void Entity::SetPositionToTarget(Ref<Object> target) {
  if (!target) return;
  transform().SetPosition(target->transform().position());
  SnapAvatar();
}

// Only an object with the player tag has its controller work out its position anew; for others the
// position just set is all there is. Callers set the position first, as the controller has to
// start from the new one.
void Entity::SnapAvatar() {
  if (!object().CompareTag(kPlayerTag)) return;
  if (AvatarInputController* c = AvatarInputController::Instance()) c->DetermineInitialPosition();
}

void Entity::SetRotationZ(float z) {
  glm::vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x, e.y, z});
}

void Entity::SetRotationY(float y) {
  glm::vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x, y, e.z});
}

void Entity::SetScaleXYZ(float scale) { transform().SetLocalScale(glm::vec3(scale)); }

void Entity::ShowMyHighlight() {
  Object* h = highlightObject.get();
  if (!h) return;
  h->transform().SetPosition(transform().position() + highlightOffset);
  h->SetParent(&object());
  h->SetActive(true);
  if (auto* r = h->GetComponentInChildren<SpriteRenderer>(true)) {
    Ref<SpriteRenderer> ref(r);
    // The fade in starts from fully transparent. Killing the tweens on this renderer first keeps a
    // fade out still under way from driving the same colour.
    r->color.w = 0;
    tween::Kill(*r);
    tween::Fade(
        r, [ref] { return ref->color; }, [ref](Color c) { ref->color = c; }, 1, kHighlightFadeSeconds);
  }
}

void Entity::HideMyHighLight() {
  Object* h = highlightObject.get();
  if (!h) return;
  auto* r = h->GetComponentInChildren<SpriteRenderer>(true);
  if (!r) return;
  Ref<SpriteRenderer> ref(r);
  // The fade outlasts this call, so its callbacks hold handles instead of raw pointers. The
  // highlight is switched off only when the fade has ended, otherwise it would vanish at once.
  Ref<Object> highlight(h);
  tween::Kill(*r);
  tween::Fade(
      r, [ref] { return ref->color; }, [ref](Color c) { ref->color = c; }, 0, kHighlightFadeSeconds)
      .OnComplete(h, [highlight] {
        if (highlight) highlight->SetActive(false);
      });
}

// ---- WalkToPosition ----

void WalkToPosition::Update() {
  if (done_) return;
  const float step = clock::DeltaTime() * speed;
  const glm::vec3 at = transform().position();
  const glm::vec3 to = targetPosition - at;
  // At speed 2 a frame of 0.02 s gives a step of 0.04; with 0.03 left, 0.0009 < 0.0016 and the
  // move lands on the target instead of overshooting. A distance equal to the step is walked
  // normally, and the arrival is noticed in the next frame.
  if (glm::dot(to, to) < step * step) {
    transform().SetPosition(targetPosition);
    done_ = true;
    Ref<WalkToPosition> self(this);
    // The list is moved out before it runs because a listener may call MoveTowards on the same
    // entity, which clears the list of the move it replaces. The listener may also destroy this
    // component, hence the handle.
    EventList<> complete = std::move(onComplete);
    complete();
    if (self) Object::Destroy(this);
    return;
  }
  const float length = glm::length(to);
  // The length check also prevents a division by zero when the object already rests on the target
  // and the step is 0.
  if (length > kArrivedDistance) transform().SetPosition(at + to / length * step);
}

// ---- Actor ----

void Actor::Label(const std::string& suffix) {
  if (StateMachine* m = stateMachine.get()) m->TriggerByLabel(Name() + suffix);
}

void Actor::WalkTo(int targetEntityId) {
  // The walk may outlast the actor, so the callback holds a handle and sends no label once the
  // actor is gone.
  WalkTo(targetEntityId, [self = Ref<Actor>(this), targetEntityId] {
    if (self) self->Label("_Reached_" + std::to_string(targetEntityId));
  });
}

void Actor::WalkTo(int targetEntityId, std::function<void()> onComplete) {
  Entity* e = FindByEntityID(targetEntityId);
  log::Info("WalkTo Entity {} found: {}", targetEntityId, EntityText(e));
  // An unknown id ends the call without running onComplete, so no arrival label follows.
  if (!e) return;
  WalkTo(e->positionToWalkTo(), std::move(onComplete), 1);
}

void Actor::MoveTowardsEntit(int entityId) {
  MoveTowardsEntity(entityId, [self = Ref<Actor>(this), entityId] {
    if (self) self->Label("_MovedTo_" + std::to_string(entityId));
  });
}

void Actor::MoveTowardsEntity(int entityId, std::function<void()> onComplete) {
  Entity* e = FindByEntityID(entityId);
  log::Info("MoveTo Entity {} found: {}", entityId, EntityText(e));
  if (!e) return;
  EventList<> done;
  if (onComplete) done.AddListener(this, std::move(onComplete));
  MoveTowards(e->positionToWalkTo(), std::move(done), walkSpeed);
}

// The way is chosen from where the actor stands now. At 0.3 units from a spline it walks along the
// splines at once; at 2 units it first glides to the nearest point, which takes 1 s at a walkSpeed
// of 2, and then calls this method again, now close enough for the first branch.
void Actor::WalkTo(glm::vec3 position, std::function<void()> onComplete, float speedMultiplier) {
  AvatarInputController::FindWalkSplines(nullptr);
  float distance, percent;
  glm::vec3 point;
  Spline* nearest = NearestPointOnPath(transform().position(), distance, point, percent);
  if (nearest && distance < kOnSplineDistance) {
    log::Info("Found current spline");
    WalkDestination target;
    // Without a destination on the splines the actor stays where it is and onComplete is not run.
    if (!AvatarInputController::FindTargetFor3DPosition(position, target)) return;
    Spline* to = target.destinationSpline.get();
    log::Info("- walk from {} to {}.{}", percent, to->Name(), target.destinationValue);
    StartSplineWalk(*to, SnapToStepPoint(*to, target.destinationValue), std::move(onComplete),
                    speedMultiplier);
    return;
  }
  if (nearest) {
    log::Info("Current spline but not near");
    Ref<Actor> self(this);
    // The approach runs at plain walkSpeed; the multiplier is passed on and takes effect when the
    // call is repeated.
    tween::Move(object(), point, walkSpeed)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .OnComplete(this, [self, position, onComplete, speedMultiplier] {
          if (self) self->WalkTo(position, onComplete, speedMultiplier);
        });
    return;
  }
  log::Info("No current spline");
  EventList<> done;
  if (onComplete) done.AddListener(this, std::move(onComplete));
  MoveTowards(position, std::move(done), walkSpeed * speedMultiplier);
}

void Actor::StartSplineWalk(Spline& target, float targetPercent, std::function<void()> onComplete,
                            float speedMultiplier) {
  float distance, percent;
  glm::vec3 point;
  // The route starts at the spline point nearest to the actor, looked up here again for its
  // percent, which FindRoute needs along with the spline.
  Spline* from = NearestPointOnPath(transform().position(), distance, point, percent);
  WalkSpline* walker = LiveComponent<WalkSpline>(object());
  if (!walker) {
    walker = object().AddComponent<WalkSpline>();
    walker->rotate = false;
  }
  // Without the player tag or UseTriggers, walking past a spline trigger does not set it off.
  walker->useTriggers = object().CompareTag(kPlayerTag) || UseTriggers;
  Ref<WalkSpline> tracer(walker);
  walker->onUpdate.AddListener(this, [self = Ref<Actor>(this), tracer, onComplete](double p) {
    if (self && tracer) self->UpdateWalking(*tracer, p, onComplete);
  });
  walker->speed = walkSpeed * speedMultiplier;
  walker->FindRoute(from, percent, &target, targetPercent, true);
  // Enabled last, when listener, speed and route are in place. The handle covers the case that the
  // walker has gone while the route was being set.
  if (tracer) tracer->SetEnabled(true);
}

void Actor::UpdateWalking(WalkSpline& tracer, double percent, std::function<void()> onComplete) {
  if (tracer.HasFinished()) FinishWalking(std::move(onComplete));
}

// The walker is destroyed before onComplete runs, since that may start the next walk, and
// StartSplineWalk looks for an existing walker on this same object.
void Actor::FinishWalking(std::function<void()> onComplete) {
  log::Info("Actor finished walking");
  if (WalkSpline* w = LiveComponent<WalkSpline>(object())) Object::Destroy(w);
  if (onComplete) onComplete();
}

void Actor::LookTowards(Ref<Object> target) {
  if (!target) return;
  tween::Rotate(object(), FindLookRotation(transform(), target->transform()), kLookSeconds, RotateMode::Fast);
}

glm::vec3 Actor::FindLookRotation(const Transform& source, const Transform& target) {
  const glm::vec3 up = target.position() - source.position();
  // The limit is a squared length, so it means 0.01 units: closer than that the direction is
  // meaningless and the source keeps its rotation.
  if (glm::dot(up, up) < 1e-4f) return source.eulerAngles();
  // Forward is +z; the up axis is the direction to the target projected off z.
  const float angle = std::atan2(-up.x, up.y) * kDegrees;
  // A target straight above gives 0, one to the left 90, and one to the right atan2(-1, 0) = -90,
  // wrapped to 270.
  return {0, 0, Wrap360(angle)};
}

void Actor::TriggerAnimation(std::string trigger) {
  Animator* a = animator.get();
  if (!a) return;
  log::Info("Triggering animation {} on {}", trigger, Name());
  a->SetTrigger(trigger);
}

void Actor::SetAnimatorBoolPropertyTrue(std::string property) {
  Animator* a = animator.get();
  if (!a) return;
  // Registered before the value changes, so that the state entry caused by the change already
  // finds the animator in the table.
  AnimationMonitor::RegisterListener(*a, property);
  a->SetBool(property, true);
}

void Actor::SetAnimatorBoolPropertyFalse(std::string property) {
  Animator* a = animator.get();
  if (!a) return;
  AnimationMonitor::RegisterListener(*a, property);
  a->SetBool(property, false);
}

// With a sorting group only the group's order moves; otherwise each sprite is shifted by the same
// amount, which keeps their order among themselves.
void Actor::ShiftOrder(int delta) {
  if (auto* group = GetComponent<SortingGroup>()) {
    group->sortingOrder += delta;
    return;
  }
  // Sprites only: lines, trails and particles below an actor keep the order the stage gave them.
  for (SpriteRenderer* r : object().GetComponentsInChildren<SpriteRenderer>(true)) r->sortingOrder += delta;
}

void Actor::OnEnterWalkPath(Ref<WalkPath> walkPath) {
  WalkPath* path = walkPath.get();
  if (!path) return;
  if (!path->sortLayerName.empty()) {
    for (SpriteRenderer* r : object().GetComponentsInChildren<SpriteRenderer>(true))
      r->sortingLayerName = path->sortLayerName;
    if (auto* group = GetComponent<SortingGroup>()) group->sortingLayerName = path->sortLayerName;
  }
  if (path->orderOffset != 0) ShiftOrder(path->orderOffset);
}

// Takes back the shift made on entering: with an offset of 5, order 2 becomes 7 and then 2 again.
// This relies on orderOffset staying the same in between. The sorting layer set on entering is
// left as it is.
void Actor::OnExitWalkPath(Ref<WalkPath> walkPath) {
  WalkPath* path = walkPath.get();
  if (path && path->orderOffset != 0) ShiftOrder(-path->orderOffset);
}

void Actor::ZeroLocalPosition() { transform().SetLocalPosition(glm::vec3(0)); }

// ---- AnimationMonitor ----

namespace {
// Animator ids (slot and generation) to the name they were registered under.
AppStatic<std::map<uint64_t, std::string>> g_listeners;
// The index fills the upper 32 bits and the generation the lower ones, so index 3 with generation
// 2 gives 12884901890. An animator that later reuses the slot gets a different key.
uint64_t Key(const Animator& a) { return (uint64_t(a.Id().index) << 32) | a.Id().generation; }
}  // namespace

// There is one entry per animator: registering again before a state is entered replaces the name,
// and both requests end in a single label.
void AnimationMonitor::RegisterListener(Animator& animator, std::string animation) {
  (*g_listeners)[Key(animator)] = std::move(animation);
}

void AnimationMonitor::OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {
  auto it = g_listeners->find(Key(animator));
  if (it == g_listeners->end()) return;
  log::Info("AnimationMonitor on {}", animator.Name());
  // Erased before the label is sent, because the state machine's reaction may register the same
  // animator again, and that new entry must survive.
  g_listeners->erase(it);
  Actor* actor = animator.object().GetComponentInParent<Actor>(true);
  if (actor && actor->stateMachine)
    actor->stateMachine->TriggerByLabel(actor->Name() + "_Animation_Complete");
}

// ---- GenerateEntityID ----

void GenerateEntityID::Update() {
  // Checked every frame, but an entity that has a number keeps it. With ids 3 and 7 present the
  // new one is 8; with none it is 1. Two unnumbered entities get different ids, because the second
  // search already sees the number given by the first.
  Entity* mine = GetComponent<Entity>();
  if (!mine || mine->entityId != 0) return;
  int largest = 0;
  for (Entity* e : App::Current().FindObjectsOfType<Entity>(true))
    if (e != mine) largest = std::max(largest, e->entityId);
  mine->entityId = largest + 1;
}

KAVEL_COMPONENT(Entity) {
  FIELD(entityId);
  FIELD(offset);
  FIELD(highlightOffset);
  FIELD(highlightObject);
  FIELD(onDoubleTap);
  FIELD(onDoubleTapImmediate);
  OPERATION(ZeroOffset);
  OPERATION(RestoreOffset);
  OPERATION(PositionOnPathNearest);
  // The name is overloaded, so each form is registered by its signature.
  OPERATION_AS(SetPositionByEntity, void(int));
  OPERATION_AS(SetPositionByEntity, void(int, bool));
  OPERATION(SetPositionIgnoringSplines);
  OPERATION(SetPositionToTarget);
  OPERATION(SetRotationZ);
  OPERATION(SetRotationY);
  OPERATION(SetScaleXYZ);
  OPERATION(ShowMyHighlight);
  OPERATION(HideMyHighLight);
}

KAVEL_COMPONENT(WalkToPosition) {
  FIELD(speed);
  FIELD(targetPosition);
  FIELD(onComplete);
}

KAVEL_COMPONENT(Actor) {
  BASE(Entity);
  FIELD(walkSpeed);
  FIELD(UseTriggers);
  FIELD(animator);
  FIELD(stateMachine);
  OPERATION(SetWalkSpeed);
  // Of the three overloads only the one taking an id is registered; the others need a callback
  // from code.
  OPERATION_AS(WalkTo, void(int));
  OPERATION(MoveTowardsEntit);
  OPERATION(LookTowards);
  OPERATION(TriggerAnimation);
  OPERATION(SetAnimatorBoolPropertyTrue);
  OPERATION(SetAnimatorBoolPropertyFalse);
  OPERATION(OnEnterWalkPath);
  OPERATION(OnExitWalkPath);
  OPERATION(ZeroLocalPosition);
}

KAVEL_STATE_BEHAVIOUR(AnimationMonitor);

KAVEL_COMPONENT(GenerateEntityID) {}

}  // namespace kavel
