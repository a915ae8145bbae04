/*
 * Turns taps into walks along splines. A tap goes to the puzzle under it, if there is one;
 * otherwise SendAvatarTo looks for an entity and, failing that, MoveTo takes the nearest spline
 * point. Both end in WalkTo, which gives the avatar a WalkSpline. The walker reports each step to
 * UpdateWalking, which tracks the current spline and value and calls FinishWalking at the end,
 * where the waiting arrival callback runs. A shared counter keeps taps from starting walks while
 * it is above zero, so each increment needs its own decrement.
 */
#include "core/actors/avatar_input_controller.h"

#include <cmath>

#include "behaviours/pulse/pulse_colour.h"
#include "core/actors/avatar_sounds.h"
#include "core/actors/character_controller.h"
#include "core/actors/entity.h"
#include "core/actors/puzzle_walk_override.h"
#include "core/camera/spline_callback.h"
#include "engine/physics/colliders.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/tween/tween.h"

namespace kavel {

namespace {
// WalkToNode holds the counter up this long after it starts the walk (seconds).
constexpr double kWalkToNodeLock = 0.2;
constexpr float kDegrees = 180.f / 3.14159265358979f;

std::string Vec(glm::vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
}  // namespace

// ---- the walk-prevent counter ----

void AvatarInputController::IncrementPreventCounter() {
  // A count rather than a flag: with two holds at once, the first release leaves walking blocked.
  ++*preventCounter;
  log::Info("IncrementPreventCounter={}", *preventCounter);
}

void AvatarInputController::DecrementPreventCounter() {
  // Kept from going below zero: at -1 the next increment would only reach 0 and block nothing.
  if (*preventCounter > 0) --*preventCounter;
  log::Info("DecrementPreventCounter={}", *preventCounter);
}

void AvatarInputController::ResetPreventCounter() {
  *preventCounter = 0;
  log::Info("ResetPreventCounter={}", *preventCounter);
}

bool AvatarInputController::IsPrevented() { return *preventCounter > 0; }

// ---- enabling and placing ----

void AvatarInputController::OnEnable() {
  *instance = Ref<AvatarInputController>(this);
  // The marker is shared between controllers, so it is made only when no live one exists, and it
  // stays hidden until a walk shows it.
  if (!*targetSprite && targetSpriteObject) {
    if (auto t = targetSpriteObject.LoadNow()) {
      Object* marker = t->Instantiate();
      marker->SetActive(false);
      *targetSprite = Ref<Object>(marker);
    }
  }
  // Held from here on, so that the first tap on an entity reads no file.
  if (!highlightTemplate_ && interactionHighlight)
    interactionHighlight.LoadAsync(this, [this](std::shared_ptr<Template> t) { highlightTemplate_ = t; });
  // KeepInitialPosition has to be called before this point to prevent the snap to a spline.
  if (character && shouldDetermineInitialPosition) DetermineInitialPosition();
  // The first enabling places the avatar at the exit it came in by; the stage hub above does that.
  if (!hasEnteredScene) object().SendMessageUpwards("ScanTriggers");
  hasEnteredScene = true;
  if (auto buttons = App::Current().FindObjectsOfType<JournalMenu>(true); !buttons.empty())
    journalButton = buttons.front();
}

// Puts the avatar at spawnPoint at once. Given a spawnTarget, it then walks there through its
// Entity, not along the splines, with taps blocked until it arrives.
void AvatarInputController::EnterStage(const WalkDestination& spawnPoint,
                                       const WalkDestination* spawnTarget) {
  log::Info("About to set Avatar position");
  Object* avatar = character.get();
  if (!avatar) return;
  log::Info("Setting Avatar Position to {0}", Vec(spawnPoint.destinationPoint));
  mCurrentSpline = spawnPoint.destinationSpline;
  mCurrentSplineValue = spawnPoint.destinationValue;
  // This is the position before the move. Unless a walk step updates it first, the next WalkTo
  // sees that the avatar has been moved and looks for its nearest spline again.
  mLastPlayerPosition = avatar->transform().position();
  avatar->transform().SetPosition(spawnPoint.destinationPoint);
  if (!spawnTarget) return;
  IncrementPreventCounter();
  log::Info("Starting Avatar Entry Walk to {0}", Vec(spawnTarget->destinationPoint));
  *isEnteringFromPreviousLocation = true;
  auto* entity = avatar->GetComponent<Entity>();
  if (!entity) {
    log::Warning("Scene error: Avatar has no Entity component");
    *isEnteringFromPreviousLocation = false;
    // The hold was taken before the Entity was looked up, so this way out has to release it.
    DecrementPreventCounter();
    return;
  }
  EventList<> done;
  // Arrival undoes both the flag and the hold. Both are static, so the listener captures nothing.
  done.AddListener(this, [] {
    *isEnteringFromPreviousLocation = false;
    DecrementPreventCounter();
  });
  entity->MoveTowards(spawnTarget->destinationPoint, std::move(done), walkSpeed);
}

void AvatarInputController::SetAvatarPosV2(const WalkDestination& spawnPoint,
                                           const WalkDestination* spawnTarget, Object* entranceCamera) {
  if (entranceCamera) log::Info(">>Moving Camera to {}", entranceCamera->Name());
  Object* avatar = character.get();
  if (!avatar) return;
  mCurrentSpline = spawnPoint.destinationSpline;
  mCurrentSplineValue = spawnPoint.destinationValue;
  mLastPlayerPosition = avatar->transform().position();
  avatar->transform().SetPosition(spawnPoint.destinationPoint);
  Spline* s = mCurrentSpline.get();
  log::Info(">>>>ResetAvatarPositionInstance:Setting {0} initial position to {1} ({2} / {3})", avatar->Name(),
            Vec(spawnPoint.destinationPoint), s ? s->Name() : std::string("null"), mCurrentSplineValue);
  if (spawnTarget)
    log::Info(">>>>ResetAvatarPositionInstance:Starting Avatar Entry Walk to {0} from {1}",
              Vec(spawnTarget->destinationPoint), Vec(spawnPoint.destinationPoint));
  // The spline's object may also carry a WalkPath. The avatar hears of it by message, since it was
  // set down here and did not walk on.
  if (s)
    if (auto* path = s->GetComponent<WalkPath>()) avatar->SendMessage("OnEnterWalkPath", Ref<WalkPath>(path));
}

void AvatarInputController::KeepInitialPosition() {
  log::Info("Do not DetermineInitialPosition");
  // Affects only the check in OnEnable; WalkTo still calls DetermineInitialPosition when the
  // avatar has been moved.
  shouldDetermineInitialPosition = false;
}

void AvatarInputController::DetermineInitialPosition() {
  log::Info("Calling DetermineInitialPosition");
  // Null asks for all tagged splines, because the avatar may now stand far from the spline last
  // recorded.
  FindWalkSplines(nullptr);
  Object* avatar = character.get();
  if (!avatar) return;
  WalkDestination target;
  // With no spline to be found, the avatar and the recorded place stay as they were.
  if (!FindTargetFor3DPosition(avatar->transform().position(), target)) return;
  mCurrentSpline = target.destinationSpline;
  mCurrentSplineValue = target.destinationValue;
  mLastPlayerPosition = avatar->transform().position();
  avatar->transform().SetPosition(target.destinationPoint);
}

// ---- walk targets ----

void AvatarInputController::FindWalkSplines(Spline* from) {
  // From an active spline only the connected ones are kept as candidates, so that a tap picks a
  // target the avatar has a route to.
  if (from && from->IsActiveAndEnabled()) {
    log::Info("Refreshing walk splines - starting from {}", from->Name());
    *mWalkSplines = RouteFinder::FindSplinesConnectedTo(from);
    return;
  }
  log::Info("Refreshing walk splines - find by tag");
  mWalkSplines->clear();
  for (Spline* s : RouteFinder::TaggedSplines()) mWalkSplines->push_back(s);
}

// Writes target only on success, so callers must check the result before they use it.
bool AvatarInputController::FindTargetForRay(const ScreenRay& ray, WalkDestination& target) {
  std::vector<Spline*> splines;
  for (const Ref<Spline>& ref : *mWalkSplines) splines.push_back(ref.get());
  NearestPointToSpline::Nearest best = NearestPointToSpline::FindNearest(splines, ray);
  if (!best.spline) {
    log::Info("No walk spline intersection");
    return false;
  }
  target = WalkDestination{best.spline, best.percent, best.point};
  return true;
}

bool AvatarInputController::FindTargetFor3DPosition(glm::vec3 position, WalkDestination& target) {
  // Reuses the tap search with a ray along +z through the point: for (3, 2, 0) it starts at (3, 2,
  // -1), as if the point had been tapped straight on.
  return FindTargetForRay(ScreenRay{position - glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)}, target);
}

// ---- taps ----

void AvatarInputController::TapListener(const Finger& finger) {
  log::Info("TapListener");
  if (auto* puzzle = screen::Find<BasePuzzleBehaviour>(finger.screenPosition)) {
    log::Info("Targetted {}", puzzle->Identify());
    puzzle->DoPuzzleTappedThing(*this);
    Ref<AvatarInputController> self(this);
    // KeepDisabled's answer decides whether taps stay blocked, and its callback lifts the block
    // later. The controller may be gone by then, hence the Ref.
    preventPCInteract = puzzle->KeepDisabled([self] {
      log::Info(">>>>Unlocking Input");
      if (self) self->preventPCInteract = false;
    });
    HideTargetSprite();
    return;
  }
  // Tested after the puzzles, so a puzzle still receives taps while walking is blocked.
  if (preventPCInteract) {
    log::Info("Prevent PC Interact is blocking!");
    return;
  }
  // A tap beside the puzzles drops the current puzzle and its walk override before the walk is
  // chosen.
  PuzzleWalkOverride::currentPuzzle->Reset();
  *PuzzleWalkOverride::PuzzleOverRideActivated = false;
  if (AvatarSounds* sounds = AvatarSounds::Current()) sounds->PlayWalkSound();
  SendAvatarTo(finger.screenPosition);
}

void AvatarInputController::SendAvatarTo(glm::vec2 screenPosition) {
  // The menu closes even when the counter then stops the walk.
  if (JournalMenu* journal = journalButton.get()) journal->HideMenu();
  if (IsPrevented()) {
    log::Info("Not walking due to prevent counter");
    return;
  }
  FindWalkSplines(mCurrentSpline.get());
  // On the first walk onFirstWalk runs before onWalk, and hasWalked is still false during both.
  // They fire before a target is looked for, so a tap that finds none counts too.
  if (!hasWalked) onFirstWalk();
  onWalk();
  hasWalked = true;

  // The first hit outside a canvas whose collider has an Entity decides the tap; later hits are
  // not looked at.
  for (const screen::Hit& hit : screen::PickAll(screenPosition)) {
    if (hit.canvas || !hit.collider) continue;
    Entity* entity = hit.collider->object().GetComponent<Entity>();
    if (!entity) continue;
    Ref<Entity> ref(entity);
    entity->onDoubleTapImmediate();
    // The event's listeners may have destroyed the entity, so the Ref is checked before the
    // pointer is used again.
    if (!ref) return;
    onCompleteCallback.Clear();
    WalkDestination target;
    // The offset shifts the place to walk to: an entity at x 4 with offset 1 is approached at the
    // spline point nearest x 5.
    if (!FindTargetFor3DPosition(entity->transform().position() + entity->offset, target)) return;
    PlayTapAudio();
    // Added before WalkTo, so that it is in place however soon the walk ends.
    onCompleteCallback.AddListener(this, [self = Ref<AvatarInputController>(this), ref] {
      if (self) self->StartRoutine(self->EntityCallback(ref));
    });
    HideTargetSprite();
    if (!entity->highlightObject && interactionHighlight) {
      // If the load begun in OnEnable has not arrived yet, the template is loaded on the spot. The
      // highlight then stays with the entity for later taps.
      if (auto t = highlightTemplate_ ? highlightTemplate_ : interactionHighlight.LoadNow()) {
        Object* h = t->Instantiate();
        h->SetActive(false);
        entity->highlightObject = h;
      }
    }
    // A second tap on the same entity leaves its highlight showing.
    if (oldEntity && oldEntity.get() != entity) HideOldHighlight();
    // A tap on the avatar itself gets no highlight and no interaction sound, but still walks and
    // runs the arrival callback.
    if (!entity->object().CompareTag(kPlayerTag)) {
      oldEntity = ref;
      entity->ShowMyHighlight();
      if (AvatarSounds* sounds = AvatarSounds::Current()) sounds->PlayInteractionSound();
    }
    WalkTo(target, false, 1, true);
    return;
  }
  MoveTo(screenPosition);
}

void AvatarInputController::MoveTo(glm::vec2 screenPosition) {
  // A new destination drops the arrival callback of the walk before it, so an entity the avatar
  // turned away from is not triggered.
  onCompleteCallback.Clear();
  WalkDestination target;
  if (!FindTargetForRay(screen::RayThrough(screenPosition), target)) {
    log::Warning("MoveTo could not find target position");
    return;
  }
  // Kept so that RecalculateWalkRoute can repeat this walk.
  lastScreenWalkTarget = screenPosition;
  PlayTapAudio();
  if (!IsPrevented() && oldEntity) HideOldHighlight();
  Spline* s = target.destinationSpline.get();
  log::Info("Move To specific point {} ({}, t={})", Vec(target.destinationPoint), s->Name(),
            target.destinationValue);
  // Only the value snaps to a step point; destinationPoint, where the marker goes, stays as found.
  target.destinationValue = SnapToStepPoint(*s, target.destinationValue);
  WalkTo(target, true, 1, true);
}

void AvatarInputController::HideOldHighlight() {
  if (Entity* e = oldEntity.get()) e->HideMyHighLight();
  oldEntity.Reset();
}

void AvatarInputController::PlayTapAudio() {
  if (!doubleTapAudio) return;
  if (AudioSource* source = audioSource.get()) source->PlayOneShot(doubleTapAudio);
}

// ---- walking ----

void AvatarInputController::WalkTo(const WalkDestination& target, bool showTargetSprite,
                                   float speedMultiplier, bool canChangeDirection) {
  Object* avatar = character.get();
  // UpdateWalking records the position after each step, so a difference means that something else
  // moved the avatar and the recorded spline and value no longer fit.
  if (avatar && avatar->transform().position() != mLastPlayerPosition) DetermineInitialPosition();
  // Without a usable current spline, the route starts at value 0 of the target's own spline.
  if (!mCurrentSpline || !mCurrentSpline->IsActiveAndEnabled()) {
    mCurrentSpline = target.destinationSpline;
    mCurrentSplineValue = 0;
  }
  if (!avatar || !target.destinationSpline) return;

  WalkSpline* walker = LiveComponent<WalkSpline>(*avatar);
  // A walk under way keeps its walker and is only given a new route. The listener is added on
  // creation alone, so each step is reported once.
  if (!walker) {
    walker = avatar->AddComponent<WalkSpline>();
    walker->rotate = false;
    walker->onUpdate.AddListener(
        this, [self = Ref<AvatarInputController>(this), w = Ref<WalkSpline>(walker)](double value) {
          if (self && w) self->UpdateWalking(*w, value);
        });
  }
  follow = walker;
  if (avatar->CompareTag(kPlayerTag)) {
    log::Info("Overriding The Use Triggers on {}", Name());
    walker->useTriggers = true;
  } else {
    log::Info("Not overriding the Use Triggers On {}", Name());
  }
  Ref<WalkSpline> ref(walker);
  walker->speed = walkSpeed * speedMultiplier;
  walker->FindRoute(mCurrentSpline.get(), mCurrentSplineValue, target.destinationSpline.get(),
                    target.destinationValue, canChangeDirection);
  // FinishWalking destroys the walker, so after FindRoute it is reached only through the Ref.
  if (!ref) return;
  ref->SetEnabled(true);
  // No marker is shown when there is nowhere to go: with startPosition 0, a tap at value 0.4 while
  // the avatar is at 0.4 shows none.
  if (showTargetSprite && (ref->startPosition != 0 || target.destinationValue != mCurrentSplineValue))
    ShowTargetSprite(target.destinationPoint);
}

void AvatarInputController::WalkToNode(Ref<SplineNode> node) {
  if (!node) return;
  WalkDestination target;
  if (!FindTargetFor3DPosition(node->Position(), target)) return;
  WalkTo(target, false, 1, true);
  // WalkTo does not look at the counter, so this holds back only taps, which could otherwise
  // redirect the walk as it begins.
  IncrementPreventCounter();
  StartRoutine(LowerCounterAfter(kWalkToNodeLock));
}

Routine AvatarInputController::LowerCounterAfter(double seconds) {
  co_await Seconds(seconds);
  DecrementPreventCounter();
}

void AvatarInputController::RecalculateWalkRoute() {
  Object* avatar = character.get();
  // Does nothing unless a walk is under way.
  if (!avatar || !LiveComponent<WalkSpline>(*avatar)) return;
  FindWalkSplines(nullptr);
  // The stored point is a screen position, so after a camera move it can lead to another place in
  // the world.
  MoveTo(lastScreenWalkTarget);
}

void AvatarInputController::UpdateWalking(WalkSpline& tracer, double value) {
  Spline* s = tracer.spline.get();
  if (!s) return;
  // The walked spline's zones: leaving a spline tells only its first callback, coming onto one tells
  // each of its callbacks. Held by Ref: a callback's event list may destroy any of them.
  std::vector<Ref<SplineCallback>> callbacks;
  for (SplineCallback* c : s->object().GetComponents<SplineCallback>()) callbacks.emplace_back(c);
  // On a change of spline the old one is told first, then the new one. mCurrentSpline changes only
  // after the callbacks, so during them it still names the old spline.
  if (s != mCurrentSpline.get()) {
    if (Spline* previous = mCurrentSpline.get())
      if (SplineCallback* first = previous->object().GetComponent<SplineCallback>()) first->OnSplineExit();
    for (Ref<SplineCallback>& c : callbacks)
      if (c) c->OnSplineEnter();
  }
  for (Ref<SplineCallback>& c : callbacks)
    if (c) c->SetSplineParameter(static_cast<float>(value));
  mCurrentSpline = s;
  mCurrentSplineValue = static_cast<float>(value);
  if (Object* avatar = character.get()) mLastPlayerPosition = avatar->transform().position();
  // Comes last, because FinishWalking destroys the walker that tracer refers to.
  if (tracer.HasFinished()) FinishWalking();
}

void AvatarInputController::FinishWalking() {
  HideTargetSprite();
  log::Info("Finish walking!");
  if (Object* avatar = character.get())
    if (WalkSpline* w = LiveComponent<WalkSpline>(*avatar)) Object::Destroy(w);
  follow.Reset();
  if (!onCompleteCallback.Empty()) {
    // Moved out and cleared before the call, so that a callback which starts another walk can add
    // its own arrival callback without losing it here.
    EventList<> callback = std::move(onCompleteCallback);
    onCompleteCallback.Clear();
    callback();
  }
  // Hidden once more in case the callback brought the marker back.
  HideTargetSprite();
}

Routine AvatarInputController::EntityCallback(Ref<Entity> entity) {
  // The wait lets FinishWalking complete before the entity acts; the entity may disappear
  // meanwhile, so it is fetched afterwards.
  co_await NextFrame();
  Entity* e = entity.get();
  if (!e) co_return;
  if (Object* avatar = character.get())
    if (auto* controller = avatar->GetComponent<CharacterController2D>())
      controller->FaceTowardsTransform(Ref<Object>(&e->object()));
  e->onDoubleTap();
  // onDoubleTap may destroy the entity, so the Ref is asked again.
  if (entity) entity->HideMyHighLight();
}

// ---- the tap marker ----

void AvatarInputController::ShowTargetSprite(glm::vec3 position) {
  Object* marker = targetSprite->get();
  if (!marker) return;
  marker->transform().SetPosition(position);
  if (Object* avatar = character.get()) {
    // An offset of (1, 1) gives 45 degrees, so the marker's +x axis points away from the avatar.
    // Equal positions have no direction, and the marker keeps its old angle.
    glm::vec3 d = position - avatar->transform().position();
    if (position != avatar->transform().position())
      marker->transform().SetEulerAngles({0, 0, std::atan2(d.y, d.x) * kDegrees});
  }
  StartRoutine(RestartMarker());
  marker->SetActive(true);
}

Routine AvatarInputController::RestartMarker() {
  Ref<Object> marker = *targetSprite;
  if (!marker) co_return;
  auto* pulse = marker->GetComponent<PulseColour>();
  // Stops the fade and the tweens of the previous showing, so that they do not carry on into this
  // one.
  if (pulse) pulse->CancelFadeOut = true;
  tween::Kill(*marker);
  co_await NextFrame();
  if (!marker) co_return;
  // Switched off here and on again a frame later, so that the pulse goes through its enabling
  // afresh.
  if (pulse) pulse->SetEnabled(false);
  co_await NextFrame();
  if (!marker) co_return;
  marker->SetActive(true);
  co_await NextFrame();
  // pulse is a plain pointer to a component of the marker, so the marker is checked after each
  // wait before it is used.
  if (marker && pulse) pulse->SetEnabled(true);
}

void AvatarInputController::HideTargetSprite() {
  if (Object* marker = targetSprite->get()) marker->SetActive(false);
}

void AvatarInputController::ClearPuzzleOverride() { *PuzzleWalkOverride::PuzzleOverRideActivated = false; }

KAVEL_COMPONENT(AvatarInputController) {
  FIELD(character);
  FIELD(walkSpeed);
  FIELD(audioSource);
  FIELD(doubleTapAudio);
  FIELD(onFirstWalk);
  FIELD(onWalk);
  FIELD(shouldDetermineInitialPosition);
  FIELD(targetSpriteObject);
  FIELD(interactionHighlight);
  // Stage data calls operations by these names, so renaming one means changing the data as well.
  OPERATION(TapListener);
  OPERATION(HoldListener);
  OPERATION(HoldUpListener);
  OPERATION(WalkToNode);
  OPERATION(InstanceDecrementPreventCounter);
  OPERATION(OverRideWalkSpeed);
  OPERATION(KeepInitialPosition);
  OPERATION(DetermineInitialPosition);
  OPERATION(ShowTargetSprite);
  OPERATION(HideTargetSprite);
  OPERATION(ClearPuzzleOverride);
  OPERATION(RecalculateWalkRoute);
  OPERATION(FinishWalking);
}

}  // namespace kavel
