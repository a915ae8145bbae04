/*
 * Plays small scenes frame by frame at a fixed step and checks how actors, props and crowds move:
 * walks to a marker, straight movers, wandering, carrying along a spline, and people sent along
 * splines in turn. A test builds its objects in code or from test templates, lets an App advance
 * the game clock, then compares positions, call times and counts with numbers worked out from
 * speed and distance. Components that start work on activation are mostly set up on an inactive
 * object that is switched on last, so they see their fields complete. Calls made by event lists
 * are counted by a small component registered like those of the game, and crowds are watched by a
 * helper that polls the crowd object's children after each frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/actors/avatar_input_controller.h"
#include "core/actors/character_appearance.h"
#include "core/actors/character_controller.h"
#include "core/actors/constant_movement.h"
#include "core/actors/crowd_controller.h"
#include "core/actors/entity.h"
#include "core/actors/multi_character_controller.h"
#include "core/actors/random_walk.h"
#include "core/actors/spline_follower_controller.h"
#include "core/actors/walk_actor_to_target.h"
#include "core/actors/walk_spline.h"
#include "engine/data/content.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline_trigger.h"

namespace kavel {
namespace {

/// Counts the calls that event lists bound to it make, as stage data binds them.
class CallCounter : public Component {
 public:
  void Hit() {
    ++hits;
    at.push_back(clock::Time());
  }
  int hits = 0;
  std::vector<double> at;  ///< game time of each call
};
// Registration makes Hit findable by name, which Bind relies on when it looks the operation up.
KAVEL_COMPONENT(CallCounter) { OPERATION(Hit); }

// Builds the call from the counter's id and the operation found by name, not from a pointer or a
// lambda. front() needs at least one match, so Hit must stay registered under that very name.
void Bind(EventList<>& list, CallCounter* counter) {
  BoundCall call;
  call.target = counter->Id();
  call.operation = TypeOf<CallCounter>().FindOperations("Hit").front();
  call.text = "Counter Hit";
  list.AddCall(call);
}

/// Points the content at the test data while it lives. Frames run without it: drawing reads the game's
/// shaders.
struct TestContent {
  // The old root is saved in the initializer list, before the body replaces it, so nested or
  // repeated use puts back whatever was set before.
  TestContent() : previous(content::Root()) { content::SetRoot(KAVEL_TEST_DATA); }
  ~TestContent() { content::SetRoot(previous); }
  std::string previous;
};

// The content root is switched only for the duration of the load; the returned shared pointer
// keeps the template usable after the root has been put back.
std::shared_ptr<Template> LoadTestTemplate(const char* key) {
  TestContent content;
  return Assets::Get().Load<Template>(key);
}

// Builds a spline of straight segments, so its length is the plain distance between its points and
// travel times can be worked out by hand. Pass walkRoute for a path that WalkTo or a
// WalkToPosition walk should follow; the tag is set before the spline component is added.
Spline* Line(const char* name, std::vector<glm::vec3> at, bool walkRoute = false) {
  Object* o = Object::Create(name);
  if (walkRoute) o->SetTag(kWalkRouteTag);
  auto* s = o->AddComponent<Spline>();
  s->shape = SplineShape::Linear;
  for (const glm::vec3& p : at) s->points.push_back(SplinePoint{.position = p});
  return s;
}

Actor* MakeActor(const char* name, glm::vec3 at, float walkSpeed = 2) {
  Object* o = Object::Create(name);
  o->transform().SetPosition(at);
  auto* a = o->AddComponent<Actor>();
  a->walkSpeed = walkSpeed;
  return a;
}

// Runs whole frames of equal length. Adding 0.5 rounds to the nearest count, so that 4.0 / 30
// seconds at 30 frames a second gives 4 frames even if the product comes out a hair under 4.
void Play(App& app, double seconds, double fps = 60) {
  for (int i = 0, n = static_cast<int>(seconds * fps + 0.5); i < n; ++i) app.Frame(1.0 / fps);
}

// ---- Walking an actor to a marker --------------------------------------------------------------

TEST(CrowdsWalkActorToTarget, EveryMethodArrivesAfterDistanceOverSpeedAndCompletesOnce) {
  using Method = WalkActorToTarget::WalkMethod;
  // Walk speed 2, multiplier 1, 6 units away: 3 s. Without walk splines a walk over them is straight.
  for (Method method : {Method::MoveToPosition, Method::WalkToPosition, Method::TweenToPosition}) {
    SCOPED_TRACE(static_cast<int>(method));
    App app;
    Actor* actor = MakeActor("Sheep", {0, 0, 0});
    auto* counter = Object::Create("Counter")->AddComponent<CallCounter>();
    Object* marker = Object::Create("Marker");
    // Inactive while its fields are filled in: switching the marker on is what starts the walk,
    // and the start time is read just before that.
    marker->SetActive(false);
    marker->transform().SetPosition(glm::vec3(6, 0, 0));
    auto* walk = marker->AddComponent<WalkActorToTarget>();
    walk->actor = actor;
    walk->method = method;
    Bind(walk->onComplete, counter);
    app.Frame(1.0 / 60);
    const double start = clock::Time();
    marker->SetActive(true);
    // One second longer than the walk of 3 s, so a second completion would show up in the hit
    // count.
    Play(app, 4);
    ASSERT_EQ(counter->hits, 1);
    // The tolerance is two frames, because arrival can only be noticed on a frame boundary.
    EXPECT_NEAR(counter->at[0] - start, 3, 2.0 / 60);
    EXPECT_NEAR(actor->transform().position().x, 6, 1e-4);
  }
}

TEST(CrowdsWalkActorToTarget, CancellingOnTheAvatarHidesTheMarkerAndStopsItsSplineWalkFirst) {
  // Held for the whole test, since the input names its sprite template by a content key. Declared
  // before the app, it is also destroyed after it.
  TestContent content;
  App app;
  Line("Path", {{0, 0, 0}, {10, 0, 0}}, true);
  Actor* robin = MakeActor("Robin", {0, 0, 0});
  robin->object().SetTag(kPlayerTag);
  Object* holder = Object::Create("Input");
  holder->SetActive(false);
  auto* input = holder->AddComponent<AvatarInputController>();
  input->character = &robin->object();
  input->targetSpriteObject = TemplateRef("templates/marker");
  input->interactionHighlight = {};
  holder->SetActive(true);
  app.Frame(1.0 / 60);

  robin->WalkTo(glm::vec3(10, 0, 0), nullptr, 1);
  input->ShowTargetSprite(glm::vec3(10, 0, 0));
  Play(app, 0.5);
  // Both preconditions are asserted, because the checks further down that the spline walk and the
  // marker sprite are gone would prove nothing if neither had been there.
  ASSERT_TRUE(LiveComponent<WalkSpline>(robin->object()));
  ASSERT_TRUE(AvatarInputController::TargetSpriteObject()->ActiveSelf());

  Object* marker = Object::Create("Nest");
  marker->SetActive(false);
  marker->transform().SetPosition(glm::vec3(1, 2, 0));
  auto* walk = marker->AddComponent<WalkActorToTarget>();
  walk->actor = robin;
  walk->cancelExistingWalks = true;
  // No frame runs between this and the next two checks: activation itself must hide the sprite and
  // end the spline walk.
  marker->SetActive(true);
  EXPECT_FALSE(AvatarInputController::TargetSpriteObject()->ActiveSelf());
  EXPECT_FALSE(LiveComponent<WalkSpline>(robin->object()));
  // After half a second at speed 2 the actor is near x 1, so the marker at (1, 2) is about 2 units
  // away and takes about 1 s. In the remaining 2 s a spline walk still running would drag it
  // towards x 10.
  Play(app, 3);
  EXPECT_NEAR(glm::length(robin->transform().position() - glm::vec3(1, 2, 0)), 0, 1e-4)
      << "the spline walk no longer pulls the robin along";
}

TEST(CrowdsWalkActorToTarget, AWalkOverTheSplinesStopsWhereItIsWhenDisabledWithStopOnDisable) {
  App app;
  Line("Path", {{0, 0, 0}, {10, 0, 0}}, true);
  Actor* sheep = MakeActor("Sheep", {0, 0, 0});
  auto* counter = Object::Create("Counter")->AddComponent<CallCounter>();
  Object* marker = Object::Create("Gate");
  marker->SetActive(false);
  marker->transform().SetPosition(glm::vec3(8, 0, 0));
  auto* walk = marker->AddComponent<WalkActorToTarget>();
  walk->actor = sheep;
  walk->method = WalkActorToTarget::WalkMethod::WalkToPosition;
  walk->stopOnDisable = true;
  Bind(walk->onComplete, counter);
  app.Frame(1.0 / 60);
  marker->SetActive(true);
  // At speed 2 the actor covers about 2 of the 8 units, so the marker is switched off well before
  // the arrival due at 4 s.
  Play(app, 1);
  ASSERT_TRUE(LiveComponent<WalkSpline>(sheep->object())) << "it walks along the path";
  marker->SetActive(false);
  // One frame passes before the resting place is noted, so the later exact comparison starts from
  // a settled position.
  app.Frame(1.0 / 60);
  const float stopped = sheep->transform().position().x;
  EXPECT_NEAR(stopped, 2, 0.1);
  // The walk had about 3 s to go, so 5 s would be enough to arrive and fire the completion if it
  // had carried on.
  Play(app, 5);
  EXPECT_EQ(sheep->transform().position().x, stopped);
  EXPECT_EQ(counter->hits, 0);
}

TEST(CrowdsWalkActorToTarget, ANotifierHandsTheWalkItsActorAndAFingerMovesOneStraight) {
  App app;
  Actor* ewe = MakeActor("Ewe", {0, 0, 0}, 2);
  Actor* lamb = MakeActor("Lamb", {0, -1, 0}, 1);
  Object* gate = Object::Create("Gate");
  gate->SetActive(false);
  gate->transform().SetPosition(glm::vec3(4, 0, 0));
  auto* walk = gate->AddComponent<WalkActorToTarget>();
  auto* notifier = Object::Create("Pen")->AddComponent<ActorNotifier>();
  notifier->walker = walk;
  // The test sets no actor on the walk directly; it gets one through the notifier, and must have
  // it by the time the gate is activated.
  notifier->SetActor(ewe);  // as the pen does before it opens the gate
  gate->SetActive(true);
  auto* finger = Object::Create("Finger")->AddComponent<MoveTowardsFinger>();
  finger->actor = lamb;
  // Two units upwards from y -1, at the lamb's speed of 1: after 1.5 s it is at -1 + 1.5 = 0.5,
  // and it arrives after 2 s. The ewe needs 2 s as well, for 4 units at speed 2, so both are there
  // by 2.5 s.
  finger->MoveTowardsPoint({0, 1, 0});
  Play(app, 1.5);
  EXPECT_NEAR(ewe->transform().position().x, 3, 0.05) << "2 units a second";
  EXPECT_NEAR(lamb->transform().position().y, 0.5, 0.05) << "at its own walk speed, 1";
  Play(app, 1);
  EXPECT_NEAR(ewe->transform().position().x, 4, 1e-4);
  EXPECT_NEAR(lamb->transform().position().y, 1, 1e-4);
}

TEST(CrowdsWalkActorToTarget, LookingTurnsEveryFigureOfAGroupAfterAFrame) {
  App app;
  Actor* pair = MakeActor("Oxen", {0, 0, 0});
  auto* group = pair->object().AddComponent<MultiCharacterController2D>();
  for (float x : {-1.f, 1.f}) {
    Object* ox = Object::Create(x < 0 ? "Left" : "Right", &pair->object());
    ox->transform().SetLocalPosition(glm::vec3(x, 0, 0));
    group->childObjects.push_back(ox);
  }
  Object* target = Object::Create("Trough");
  target->transform().SetPosition(glm::vec3(0, 1, 0));
  auto* walk = Object::Create("Marker")->AddComponent<WalkActorToTarget>();
  walk->actor = pair;
  app.Frame(1.0 / 60);
  // The call only begins the turn. The angles are read straight after it, with no frame in
  // between, and must still be 0.
  walk->LookAtTarget(target);
  for (Object* ox : pair->object().Children())
    EXPECT_EQ(ox->transform().eulerAngles().z, 0) << "a frame first";
  Play(app, 0.5);
  // Each turns from where it stands: the left one to its right, the right one to its left, 45 degrees.
  EXPECT_NEAR(pair->object().Find("Left")->transform().eulerAngles().z, 315, 1e-3);
  // With up as the facing direction, the figure at x 1 sees the target at (0, 1) along (-1, 1),
  // which is 45 degrees anticlockwise. The figure at x -1 sees it along (1, 1), 45 degrees
  // clockwise, which reads as 315 since angles are reported from 0 to 360.
  EXPECT_NEAR(pair->object().Find("Right")->transform().eulerAngles().z, 45, 1e-3);
  EXPECT_NEAR(pair->transform().eulerAngles().z, 0, 1e-6) << "the group itself stays";
}

// ---- Straight movers ---------------------------------------------------------------------------

TEST(CrowdsConstantMovement, MovesAStepAFrameSnapsWithinAStepThenDoesWhatItWasToldTo) {
  using Behaviour = ConstantMovementTowardsTarget::CompletionBehaviour;
  struct Row {
    Behaviour behaviour;
    int completions;  ///< by frame 20
  };
  // Arrival falls on frame 16. A mover that stays active completes again on each frame it remains
  // at the target, so frames 16 to 20 give 5 calls; one that is disabled or destroyed gives 1.
  for (Row row : {Row{Behaviour::kStayActive, 5}, Row{Behaviour::kDisableOnComplete, 1},
                  Row{Behaviour::kDestroyOnComplete, 1}}) {
    SCOPED_TRACE(static_cast<int>(row.behaviour));
    App app;
    auto* counter = Object::Create("Counter")->AddComponent<CallCounter>();
    Object* target = Object::Create("Target");
    target->transform().SetPosition(glm::vec3(1.05f, 0, 0));
    Object* prop = Object::Create("Boat");
    auto* mover = prop->AddComponent<ConstantMovementTowardsTarget>();
    mover->speed = 2;
    mover->target = target;
    mover->completionBehaviour = row.behaviour;
    Bind(mover->onComplete, counter);
    // A Ref turns false once its component is destroyed, so it can be tested later where the raw
    // pointer could not.
    Ref<ConstantMovementTowardsTarget> ref(mover);
    // Speed 2 at 30 frames a second: 1 unit in 15 frames, and the 0.05 left is less than a step.
    Play(app, 0.5, 30);
    EXPECT_NEAR(prop->transform().position().x, 1, 1e-5);
    EXPECT_EQ(counter->hits, 0);
    app.Frame(1.0 / 30);
    // Compared exactly: the last step, 2 / 30 or about 0.067, is longer than the 0.05 left, so the
    // mover must land on the target's own coordinate and not overshoot it or stop near it.
    EXPECT_EQ(prop->transform().position().x, 1.05f);
    EXPECT_EQ(counter->hits, 1);
    Play(app, 4.0 / 30, 30);
    EXPECT_EQ(counter->hits, row.completions);
    EXPECT_EQ(static_cast<bool>(ref), row.behaviour != Behaviour::kDestroyOnComplete);
    if (ref) {
      EXPECT_EQ(ref->enabled(), row.behaviour == Behaviour::kStayActive);
    }
  }
}

// ---- Wandering ---------------------------------------------------------------------------------

TEST(CrowdsRandomWalk, WandersInsideItsBoxRestingBetweenWalksAndFinishesItsWalkWhenDisabled) {
  App app;
  Object* pen = Object::Create("Pen");
  pen->transform().SetPosition(glm::vec3(10, 0, 0));
  auto* box = pen->AddComponent<BoxCollider2D>();
  box->size = {4, 2};
  box->offset = {1, 0};  // the box spans x 9..13, y -1..1
  Actor* sheep = MakeActor("Sheep", {11, 0, 0}, 2);
  Object* holder = Object::Create("Wander");
  holder->SetActive(false);
  auto* wander = holder->AddComponent<RandomWalk>();
  wander->box = box;
  wander->actor = sheep;
  wander->delay = 1;
  holder->SetActive(true);

  int restingFrames = 0, moves = 0;
  glm::vec3 last = sheep->transform().position();
  // Starts as true so that a walk already under way on the first frame is not counted as one that
  // followed a rest.
  bool wasMoving = true;
  for (int i = 0; i < 60 * 20; ++i) {
    app.Frame(1.0 / 60);
    const glm::vec3 at = sheep->transform().position();
    ASSERT_TRUE(at.x >= 9 - 1e-4f && at.x <= 13 + 1e-4f && at.y >= -1 - 1e-4f && at.y <= 1 + 1e-4f)
        << at.x << ", " << at.y;
    const bool moving = at != last;
    // Counts only changes from resting to moving, so a walk of many frames adds one.
    if (moving && !wasMoving) ++moves;
    if (!moving) ++restingFrames;
    wasMoving = moving;
    last = at;
  }
  EXPECT_GE(moves, 3) << "it goes on after each rest";
  // One move is left out, since only the rests between counted walks are sure to have been full
  // ones: 3 moves demand at least 2 rests, or 120 frames.
  EXPECT_GE(restingFrames, 60 * (moves - 1)) << "a second's rest between walks";

  // Disabled mid-walk: the walk goes on to its end, and no other follows.
  while (!LiveComponent<WalkToPosition>(sheep->object())) app.Frame(1.0 / 60);
  // The loop above has just seen a walk in progress, so this lands in the middle of one.
  wander->SetEnabled(false);
  // The box's diagonal is about 4.5 units, some 2.2 s at speed 2, so whichever walk was under way
  // has ended after 4 s.
  Play(app, 4);
  const glm::vec3 rest = sheep->transform().position();
  EXPECT_FALSE(LiveComponent<WalkToPosition>(sheep->object()));
  // Five times the delay of 1 s, ample time for another walk to begin if disabling had not ended
  // the wandering.
  Play(app, 5);
  EXPECT_EQ(sheep->transform().position(), rest);
}

TEST(CrowdsRandomWalk, APushWithoutABodyNeverMoves) {
  App app;
  auto* box = Object::Create("Pen")->AddComponent<BoxCollider2D>();
  box->size = {4, 4};
  Actor* sheep = MakeActor("Sheep", {0, 0, 0});
  auto* wander = Object::Create("Wander")->AddComponent<RandomWalk>();
  wander->method = RandomWalk::WalkMethod::RigidBodyForce;
  wander->box = box;
  wander->actor = sheep;
  // The component was added to an active object and so was enabled before its fields were set;
  // switching it off and on again lets it begin with them in place.
  wander->SetEnabled(false);
  wander->SetEnabled(true);
  Play(app, 5);
  EXPECT_EQ(sheep->transform().position(), glm::vec3(0));
}

// ---- Carrying along a spline -------------------------------------------------------------------

TEST(CrowdsSplineFollowerController, SendsTheLabelHeldAtTheEndThenRunsItsCallsAndLetsGo) {
  App app;
  Spline* path = Line("River", {{0, 0, 0}, {4, 0, 0}});
  Object* basket = Object::Create("Basket");
  basket->AddComponent<SplineFollower>()->spline = path;  // an earlier ride, replaced
  auto* machine = Object::Create("Story")->AddComponent<StateMachine>();
  for (const char* id : {"Waiting", "Old", "New"}) machine->states.push_back(MachineState{.id = id});
  // The two labels lead from the same state to different ones, so the final state tells which
  // label was sent: "Old" for the one set at the start, "New" for the one set during the ride.
  machine->transitions.push_back(MachineTransition{.label = "Early", .from = "Waiting", .to = "Old"});
  machine->transitions.push_back(MachineTransition{.label = "Landed", .from = "Waiting", .to = "New"});
  auto* counter = Object::Create("Counter")->AddComponent<CallCounter>();
  Object* holder = Object::Create("Carry");
  holder->SetActive(false);
  auto* carry = holder->AddComponent<SplineFollowerController>();
  carry->target = basket;
  carry->spline = path;
  carry->followSpeed = 2;
  carry->stateMachine = machine;
  carry->onCompleteStateLabel = "Early";
  Bind(carry->onComplete, counter);
  holder->SetActive(true);
  app.Frame(1.0 / 60);
  const double start = clock::Time();
  // The basket already had a follower, so a count of exactly one shows that the controller
  // replaced it and did not add a second.
  EXPECT_EQ(basket->GetComponents<SplineFollower>().size(), 1u);
  Play(app, 1);
  carry->SetOnCompleteStateLabel("Landed");
  // By now the basket is 2 units along. At speed 10 the other 2 would take 0.2 s and the ride
  // would end after 1.2 s; the expected 2 s shows that the running ride keeps its speed.
  carry->SetFollowSpeed(10);  // for the next ride only
  Play(app, 1.5);
  EXPECT_EQ(machine->CurrentState(), "New");
  ASSERT_EQ(counter->hits, 1);
  EXPECT_NEAR(counter->at[0] - start, 2, 2.0 / 60);
  EXPECT_TRUE(basket->GetComponents<SplineFollower>().empty());
  EXPECT_NEAR(basket->transform().position().x, 4, 1e-4);
}

// ---- Crowds ------------------------------------------------------------------------------------

struct Sent {
  // Game time of the first frame on which the person was seen.
  double at;
  std::string who;
  std::string spline;
  std::string layer;  ///< its sorting layer when it set off
};

struct CrowdRun {
  std::vector<Sent> sent;
  std::map<std::string, std::set<std::string>> layersSeen;  ///< by person: every layer it was on
  // The highest number of people not yet destroyed after any one frame.
  int mostAlive = 0;
};

// Plays the crowd fixture for `seconds` at 60 frames a second and notes who set off when and where.
CrowdRun PlayCrowd(App& app, Object* crowd, double seconds) {
  CrowdRun run;
  // Remembers who has been seen, by both index and generation, so two ids count as one person only
  // if both match. The set lives for one call: a person still walking when a run ends would be
  // noted as sent again by the next run.
  std::set<ThingId, bool (*)(ThingId, ThingId)> known([](ThingId a, ThingId b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
  });
  for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) {
    app.Frame(1.0 / 60);
    int alive = 0;
    for (Object* person : crowd->Children()) {
      // A destroyed person may still be listed among the children and must not count as alive.
      if (person->IsDestroyed()) continue;
      ++alive;
      auto* group = person->GetComponent<SortingGroup>();
      // Copies of one template share a name, so the id is added to keep each person's layers
      // apart.
      const std::string key =
          fmt::format("{}#{}.{}", person->Name(), person->Id().index, person->Id().generation);
      // Recorded on every frame, ahead of the check for newcomers, so that a layer change along
      // the way is caught too.
      run.layersSeen[key].insert(group ? group->sortingLayerName : "-");
      if (!known.insert(person->Id()).second) continue;
      auto* follower = person->GetComponent<SplineFollower>();
      run.sent.push_back({clock::Time(), person->Name(),
                          follower && follower->spline ? follower->spline->Name() : "-",
                          group ? group->sortingLayerName : "-"});
    }
    run.mostAlive = std::max(run.mostAlive, alive);
  }
  return run;
}

TEST(CrowdsCrowd, SendsWomenAndMenInTurnAlongEachSplineInTurnEveryPeriodAndEachLeavesAtItsEnd) {
  App app;
  auto stage = LoadTestTemplate("stages/crowd");
  ASSERT_TRUE(stage);
  Object* root = stage->Instantiate();
  Object* crowdObject = root->Find("Crowd");
  auto* crowd = crowdObject->GetComponent<CrowdController>();
  // A callback enabled twice still hears its trigger once.
  auto* callback = root->Find("FromBottomSpline")->GetComponent<SplineTriggerCallback>();
  int crossings = 0;
  callback->onUserCross.AddListener(callback, [&](Ref<Object>) { ++crossings; });
  callback->SetEnabled(false);
  callback->SetEnabled(true);

  CrowdRun run = PlayCrowd(app, crowdObject, 3);
  // The period drops from 6 to 3, but the wait in progress keeps its length: people set off at 6,
  // 9, 12 and 15 s. The runs add up to 17 s, ending before the fifth at 18 s.
  crowd->SpeedUp(2);  // during the first wait: it still ends at 6 s, and the waits after it last 3 s
  CrowdRun rest = PlayCrowd(app, crowdObject, 14);
  run.sent.insert(run.sent.end(), rest.sent.begin(), rest.sent.end());

  const std::vector<double> times = {6, 9, 12, 15};
  const std::vector<std::string> who = {"Woman (copy)", "Man (copy)", "Woman (copy)", "Man (copy)"};
  const std::vector<std::string> splines = {"OverTheHill", "FromBottomSpline", "OverTheHill",
                                            "FromBottomSpline"};
  const std::vector<std::string> layers = {"Background", "Near Foreground", "Background", "Near Foreground"};
  ASSERT_EQ(run.sent.size(), times.size());
  for (size_t i = 0; i < times.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(run.sent[i].at, times[i], 2.0 / 60);
    EXPECT_EQ(run.sent[i].who, who[i]);
    EXPECT_EQ(run.sent[i].spline, splines[i]);
    EXPECT_EQ(run.sent[i].layer, layers[i]);
  }
  // Each path is 2 units long, walked at 0.9 to 1 a second: everyone has left before the next one comes.
  EXPECT_EQ(rest.mostAlive, 1);
  // The trigger halfway up the bottom path brings its walkers to the default layer.
  EXPECT_EQ(crossings, 2);
  // A walker counts only if the same person was seen on both layers. The second run alone is
  // enough here, as nobody sets off in the first 3 s.
  int broughtForward = 0;
  for (const auto& [person, seen] : rest.layersSeen)
    if (seen.count("Near Foreground") && seen.count("Default")) ++broughtForward;
  EXPECT_EQ(broughtForward, 2);
}

TEST(CrowdsCrowd, NobodyIsSentWithoutSplinesOrPeopleAndNoIndexLeavesItsList) {
  App app;
  auto man = LoadTestTemplate("templates/people/man");
  auto woman = LoadTestTemplate("templates/people/woman");
  ASSERT_TRUE(man && woman);
  // The splines differ in y, so a starting position is enough to tell which one a person was
  // given.
  Spline* a = Line("A", {{0, 0, 0}, {1, 0, 0}});
  Spline* b = Line("B", {{0, 1, 0}, {1, 1, 0}});
  Spline* c = Line("C", {{0, 2, 0}, {1, 2, 0}});
  auto* crowd = Object::Create("Crowd")->AddComponent<CrowdController>();

  // Women alone are not enough: sending still returns null while the list of person templates is
  // empty.
  crowd->femaleTemplates = {woman};
  crowd->splines = {a};
  EXPECT_FALSE(crowd->SendPerson()) << "no person templates";
  crowd->personTemplates = {man};
  crowd->splines = {};
  EXPECT_FALSE(crowd->SendPerson()) << "no splines";

  // A factor that would stop the crowd or turn its waits negative is refused.
  crowd->SpeedUp(0);
  crowd->SpeedUp(-2);
  EXPECT_EQ(crowd->period, 6);

  // Without women, the women's turns send nobody and the men's go on.
  crowd->splines = {a};
  crowd->femaleTemplates = {};
  // Even turns are the women's and return null, odd ones send a man. After four turns it is a
  // woman's turn again, which is why the person sent after the next lookup is expected to be a
  // man.
  for (int i = 0; i < 4; ++i) {
    Object* sent = crowd->SendPerson();
    EXPECT_EQ(sent ? sent->Name() : "nobody", i % 2 ? "Man (copy)" : "nobody");
  }
  crowd->femaleTemplates = {woman};

  // An index that stage data put beyond the list starts it again.
  crowd->splines = {a, b};
  // With two splines, 7 is out of range and counts as 0, so the person gets the first spline and
  // the index moves on to 1.
  crowd->splineIndex = 7;
  Object* person = crowd->SendPerson();
  ASSERT_TRUE(person);
  EXPECT_EQ(person->GetComponent<SplineFollower>()->spline.get(), a);
  EXPECT_EQ(crowd->splineIndex, 1);
  // A person wakes already at the start of its spline.
  Object* next = crowd->SendPerson();
  ASSERT_EQ(next->Name(), "Man (copy)");
  // No frame has run since the person was made, so this position can only come from its creation.
  // Index 1 picked the second spline, which starts at (0, 1, 0).
  EXPECT_EQ(next->GetComponent<CharacterController2D>()->lastPosition, glm::vec3(0, 1, 0));

  // Shuffled: each round of three still uses each spline once.
  crowd->splines = {a, b, c};
  // Starting from 0 lines the rounds up with the groups of three collected below; from another
  // index a group would straddle two shuffles.
  crowd->splineIndex = 0;
  crowd->randomiseOrder = true;
  std::vector<std::vector<const Spline*>> rounds(4);
  for (auto& round : rounds)
    for (int i = 0; i < 3; ++i)
      round.push_back(crowd->SendPerson()->GetComponent<SplineFollower>()->spline.get());
  std::vector<const Spline*> all = {a, b, c};
  // The order of the pointers themselves means nothing. Sorting both sides alike turns the
  // comparison into "the same three splines, each once", whatever order they were drawn in.
  std::sort(all.begin(), all.end());
  for (auto& round : rounds) {
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, all);
  }
}

TEST(CrowdsCrowd, EnablingAgainStartsTheOrderAndTheWaitAfreshWithOneLoop) {
  App app;
  auto man = LoadTestTemplate("templates/people/man");
  auto woman = LoadTestTemplate("templates/people/woman");
  Spline* a = Line("A", {{0, 0, 0}, {0.5f, 0, 0}});
  Spline* b = Line("B", {{0, 1, 0}, {0.5f, 1, 0}});
  Object* holder = Object::Create("Crowd");
  holder->SetActive(false);
  auto* crowd = holder->AddComponent<CrowdController>();
  crowd->splines = {a, b};
  crowd->personTemplates = {man};
  crowd->femaleTemplates = {woman};
  holder->SetActive(true);
  CrowdRun first = PlayCrowd(app, holder, 8);  // one person, at 6 s
  crowd->SetEnabled(false);
  // At 8 s, 2 s into the second wait. A fresh wait sends people at 8 + 6 = 14 s and at 20 s,
  // within the 21 s played; an old loop still running would add one at 12 s and make the count too
  // high.
  crowd->SetEnabled(true);  // during the wait for the second
  CrowdRun second = PlayCrowd(app, holder, 13);
  ASSERT_EQ(first.sent.size(), 1u);
  ASSERT_EQ(second.sent.size(), 2u) << "one loop, not two";
  EXPECT_NEAR(second.sent[0].at, 14, 2.0 / 60);
  EXPECT_NEAR(second.sent[1].at, 20, 2.0 / 60);
  // Without a fresh start the second run would begin with a man on B, the turn after the first
  // run's only person. Both runs must open with a woman on A.
  for (const CrowdRun* run : {&first, &second}) {
    EXPECT_EQ(run->sent[0].who, "Woman (copy)");
    EXPECT_EQ(run->sent[0].spline, "A");
  }
}

TEST(CrowdsCrowd, PeopleOfOneTemplateLookDifferentButAlwaysShowOneFeatureAndTheirColours) {
  App app;
  auto man = LoadTestTemplate("templates/people/man");
  ASSERT_TRUE(man);
  std::set<int> chosen;
  for (int i = 0; i < 12; ++i) {
    Object* person = man->Instantiate();
    auto* group = person->GetComponent<CharacterTraitGroup>();
    chosen.insert(group->chosenTrait);
    int shown = 0;
    for (const char* feature : {"Beard/Hair", "Staff/Stick", "Staff/Hand"})
      shown += person->Find(feature)->ActiveSelf() ? 1 : 0;
    // The list is indexed by the chosen trait and tells how many of the three objects above are
    // switched on: 1 for trait 0, 2 for trait 1 and none for trait 2.
    EXPECT_EQ(shown, std::vector<int>({1, 2, 0})[group->chosenTrait]);
    // The robe is coloured as a robe; the skin, the hand and the beard as skin.
    EXPECT_EQ(person->Find("Robe")->GetComponent<SpriteRenderer>()->color,
              Color(0x33 / 255.f, 0x55 / 255.f, 0x77 / 255.f, 1));
    for (const char* skin : {"Face", "Beard/Hair", "Staff/Hand"})
      EXPECT_EQ(person->Find(skin)->GetComponent<SpriteRenderer>()->color,
                Color(0x8a / 255.f, 0x5a / 255.f, 0x3a / 255.f, 1));
    // Destroyed at once, since no frame runs in this test to clear away objects marked for later.
    Object::DestroyImmediate(person);
  }
  EXPECT_EQ(chosen.size(), 3u) << "twelve men show every feature at least once";
}

}  // namespace
}  // namespace kavel
