/*
 * Builds small scenes by hand and checks what actors do in them: finding routes over joined
 * splines, walking to an entity or a tapped point, choosing a facing, sorting by depth, casting a
 * ground shadow and pulsing a colour. WalkLine and Join make the network of splines that the
 * route, walk and tap tests share, and WalkAt runs one whole walk so that two frame rates can be
 * compared. A test that needs a scene declares its App before it creates objects. Time moves on by
 * calls to Frame with a fixed step, so the expected times can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/pulse/pulse_colour.h"
#include "core/actors/avatar_input_controller.h"
#include "core/actors/character_controller.h"
#include "core/actors/entity.h"
#include "core/actors/ground_shadow.h"
#include "core/actors/sorting_group_layer_by_position.h"
#include "core/actors/walk_spline.h"
#include "core/fixtures.h"
#include "engine/animation/animator.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline_node.h"
#include "engine/states/state_machine.h"

namespace kavel {
namespace {

// The linear shape keeps the line straight between its points, so lengths can be added up by hand.
// A's three points are evenly spaced, so 0.25 on A is (1,0).
Spline* WalkLine(const char* name, std::vector<glm::vec3> at) {
  Object* o = Object::Create(name);
  o->SetTag(kWalkRouteTag);
  auto* s = o->AddComponent<Spline>();
  s->shape = SplineShape::Linear;
  for (const glm::vec3& p : at) s->points.push_back(SplinePoint{.position = p});
  return s;
}

// The indices count a spline's points from 0, and both must name points at the same place: J1 ties
// A's point 2 at (4,0) to B's point 0 at (4,0).
void Join(const char* name, Spline* a, int pa, Spline* b, int pb) {
  auto* node = Object::Create(name)->AddComponent<SplineNode>();
  node->Connect(a, pa);
  node->Connect(b, pb);
}

// A (0,0)-(4,0), B (4,0)-(4,4), C (4,4)-(8,4): two junctions in a row, 10 units from A's start to C's middle.
struct Network {
  Network() {
    a = WalkLine("A", {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    b = WalkLine("B", {{4, 0, 0}, {4, 4, 0}});
    c = WalkLine("C", {{4, 4, 0}, {8, 4, 0}});
    Join("J1", a, 2, b, 0);
    Join("J2", b, 1, c, 0);
  }
  // Plain pointers to components: Network does not delete them, and they are of use only while the
  // App declared before it lives.
  Spline *a, *b, *c;
};

// Writes each node as name, @, percent and a space, which is why the expected texts end in a
// space. A node without a spline shows as "-", and an empty route gives an empty text.
std::string Describe(const std::vector<WalkSpline::WalkNode>& route) {
  std::string s;
  for (const auto& n : route) s += fmt::format("{}@{} ", n.spline ? n.spline->Name() : "-", n.percent);
  return s;
}

TEST(ActorsRoutes, FindsARouteAcrossTwoJunctionsBothWays) {
  App app;
  Network n;
  // A node's percent is where the walker leaves that spline, not where it enters: A to its end at
  // 1, B to its end at 1, then C as far as the goal at 0.5. The starting 0.25 does not appear.
  EXPECT_EQ(Describe(RouteFinder::FindRoute(n.a, 0.25, n.c, 0.5, false)), "A@1 B@1 C@0.5 ");
  // Walked the other way, C and B are left at their starts, so both show 0.
  EXPECT_EQ(Describe(RouteFinder::FindRoute(n.c, 0.5, n.a, 0.25, false)), "C@0 B@0 A@0.25 ");
  EXPECT_EQ(Describe(RouteFinder::FindRoute(n.b, 0.5, n.b, 0.75, false)), "B@0.75 ");
  // An inactive spline is never part of a route.
  n.b->object().SetActive(false);
  // B is the one link between A and C. Without it the result is empty rather than the part of the
  // route that could still be walked.
  EXPECT_EQ(Describe(RouteFinder::FindRoute(n.a, 0.25, n.c, 0.5, false)), "");
  EXPECT_THROW(RouteFinder::FindRoute(nullptr, 0, n.c, 0.5, false), std::invalid_argument);
}

// The arrival stays at -1 until a state change is heard, so a walk that never arrives fails the
// time checks instead of passing by chance.
struct WalkResult {
  double arrival = -1;
  int labels = 0;
  glm::vec3 at{0};
};

// Walks an actor from A's start to the entity at C's middle at `fps` frames a second.
WalkResult WalkAt(float fps) {
  App app;
  Network n;
  Object* well = Object::Create("Well");
  well->transform().SetPosition(glm::vec3(6, 4, 0));
  // The same 7 is passed to WalkTo and ends the label in both transitions below.
  well->AddComponent<Entity>()->entityId = 7;

  Object* walker = Object::Create("Walker");
  auto* machine = walker->AddComponent<StateMachine>();
  // A first label leads from Idle to There, and a second one would lead on to Twice. A label sent
  // twice therefore counts as 2 instead of going unnoticed in a state that has no way out.
  for (const char* id : {"Idle", "There", "Twice"}) machine->states.push_back(MachineState{.id = id});
  machine->transitions.push_back(
      MachineTransition{.label = "Walker_Reached_7", .from = "Idle", .to = "There"});
  machine->transitions.push_back(
      MachineTransition{.label = "Walker_Reached_7", .from = "There", .to = "Twice"});
  auto* actor = walker->AddComponent<Actor>();
  actor->stateMachine = machine;
  WalkResult result;
  machine->onStateChanged.AddListener(walker, [&](std::string state) {
    // Entering the first state is no arrival and must not be counted.
    if (state == "Idle") return;
    ++result.labels;
    // Keeps the time of the first change, so a repeated label could not move the arrival.
    if (result.arrival < 0) result.arrival = clock::Time();
  });
  // One frame passes before the walk begins, which is why the expected arrival is 5 s plus one
  // frame.
  app.Frame(1.0 / fps);
  actor->WalkTo(7);
  // Seven seconds of frames, 210 at 30 a second, leave about two seconds after the arrival in
  // which a second label would show.
  const int frames = static_cast<int>(7 * fps);
  for (int i = 0; i < frames; ++i) app.Frame(1.0 / fps);
  result.at = walker->transform().position();
  EXPECT_FALSE(LiveComponent<WalkSpline>(*walker)) << "the walker is removed when the walk ends";
  return result;
}

TEST(ActorsWalk, ArrivesAtTheSameTimeAtAnyFrameRateAndSendsItsLabelOnce) {
  WalkResult slow = WalkAt(30), fast = WalkAt(120);
  // 10 units at 2 units a second, after the first frame.
  EXPECT_NEAR(slow.arrival, 5 + 1.0 / 30, 1.0 / 30 + 1e-6);
  EXPECT_NEAR(fast.arrival, 5 + 1.0 / 120, 1.0 / 120 + 1e-6);
  // An arrival is noticed during a frame, so the two runs may differ by up to one frame of the
  // slower one.
  EXPECT_NEAR(slow.arrival, fast.arrival, 1.0 / 30 + 1e-6);
  EXPECT_EQ(slow.labels, 1);
  EXPECT_EQ(fast.labels, 1);
  // C runs from (4,4) to (8,4), so its middle is (6,4).
  for (const WalkResult& r : {slow, fast}) {
    EXPECT_NEAR(r.at.x, 6, 1e-3);
    EXPECT_NEAR(r.at.y, 4, 1e-3);
  }
}

TEST(ActorsAvatar, ATapIsIgnoredWhileTheCounterIsUp) {
  App app;
  Network n;
  std::vector<std::string> lines;
  // The sink writes into lines by reference. Because lines is declared first, it is destroyed
  // after the token.
  log::SinkToken sink = log::AddSink([&](log::Level, std::string_view s) { lines.emplace_back(s); }, true);
  AvatarInputController* input = fixtures::MakeAvatar();
  Object* robin = input->character.get();
  app.Frame(1.0 / 60);

  // The counter belongs to the class and not to one avatar, and each increment needs its decrement
  // before taps count again.
  AvatarInputController::IncrementPreventCounter();
  Finger tap;
  tap.screenPosition = {2, 0};  // until a camera is set, the screen is the world
  input->TapListener(tap);
  EXPECT_FALSE(LiveComponent<WalkSpline>(*robin));
  // The log line shows that the tap was refused because of the counter, and not because no route
  // was found.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Not walking due to prevent counter"), lines.end());

  AvatarInputController::DecrementPreventCounter();
  input->TapListener(tap);
  // The WalkSpline is there as soon as the tap has been handled, before another frame runs.
  EXPECT_TRUE(LiveComponent<WalkSpline>(*robin));
  for (int i = 0; i < 90; ++i) app.Frame(1.0 / 60);
  EXPECT_NEAR(robin->transform().position().x, 2, 1e-3);
  EXPECT_FALSE(LiveComponent<WalkSpline>(*robin));
  // The counter outlives this App, so it is set back for tests that run later in the same process.
  AvatarInputController::ResetPreventCounter();
}

// Each of the eight sectors is 45 degrees wide and includes its lower bound but not its upper one:
// 24.9 still faces right, and 25 is already diagonal. Angles outside 0 to 360 wrap round, so -90
// faces as 270 does and 405 as 45 does.
TEST(ActorsFacing, SectorsAtTheirBoundaries) {
  struct Row {
    float angle;
    glm::vec2 facing;
  };
  const Row rows[] = {{0, {1, 0}},       {24.9f, {1, 0}}, {25, {1, 1}},      {45, {1, 1}},
                      {69.9f, {1, 1}},   {70, {0, 1}},    {90, {0, 1}},      {115, {-1, 1}},
                      {159.9f, {-1, 1}}, {160, {-1, 0}},  {205, {-1, -1}},   {250, {0, -1}},
                      {294.9f, {0, -1}}, {295, {1, -1}},  {339.9f, {1, -1}}, {340, {1, 0}},
                      {360, {1, 0}},     {-90, {0, -1}},  {405, {1, 1}}};
  // Facings are made of -1, 0 and 1, so an exact comparison works. Diagonals are not scaled to
  // length 1.
  for (const Row& r : rows) EXPECT_EQ(CharacterController2D::AngleToDirection(r.angle), r.facing) << r.angle;
  // A full turn stays 360 and does not become 0, so code that uses the result has to accept both
  // ends of the range.
  EXPECT_EQ(CharacterController2D::LimitAngleWithinRange(360), 360);
  EXPECT_EQ(CharacterController2D::LimitAngleWithinRange(-10), 350);
}

// Counts how often it is asked to refresh. The test never calls the method itself: the calls come
// from the groups made beneath the stage.
class SortHub : public Component {
 public:
  void RefreshSortingGroups() { ++refreshes; }
  int refreshes = 0;
};
KAVEL_COMPONENT(SortHub) { OPERATION(RefreshSortingGroups); }

TEST(ActorsDepth, OrdersByHeightThenX) {
  App app;
  Object* stage = Object::Create("Stage");
  auto* hub = stage->AddComponent<SortHub>();
  auto make = [&](const char* name, glm::vec2 at) {
    Object* o = Object::Create(name, stage);
    o->transform().SetPosition(glm::vec3(at, 0));
    o->AddComponent<SortingGroup>();
    return Ref<SortingGroupLayerByPosition>(o->AddComponent<SortingGroupLayerByPosition>());
  };
  std::vector<Ref<SortingGroupLayerByPosition>> groups = {make("Low", {1, 0}), make("High", {0, 2}),
                                                          make("LowRight", {3, 0})};
  // One refresh for each group added, before anything has been sorted.
  EXPECT_EQ(hub->refreshes, 3);
  SortingGroupLayerByPosition::SortAll(groups);
  auto order = [&](const char* name) {
    return stage->Find(name)->GetComponent<SortingGroup>()->sortingOrder;
  };
  // Orders count up from 0 at the back, so the object with the greatest y is drawn first and lower
  // ones cover it.
  EXPECT_EQ(order("High"), 0);
  EXPECT_EQ(order("LowRight"), 1);  // same height: the one further right is drawn behind
  EXPECT_EQ(order("Low"), 2);
}

TEST(ActorsDepth, AWalkPathShiftsTheSpritesOrTheGroupOfAnActorAndShiftsThemBackOnLeaving) {
  App app;
  Object* path = Object::Create("Path");
  auto* walkPath = path->AddComponent<WalkPath>();
  walkPath->sortLayerName = "Front";
  walkPath->orderOffset = 3;

  Object* robin = Object::Create("Robin");
  auto* actor = robin->AddComponent<Actor>();
  Object* body = Object::Create("Body", robin);
  body->SetActive(false);  // inactive sprites are shifted too
  auto* sprite = body->AddComponent<SpriteRenderer>();
  sprite->sortingOrder = 2;
  // A line renderer on a child shows that the shift reaches sprite renderers and leaves other
  // kinds alone.
  auto* line = Object::Create("Trail", robin)->AddComponent<LineRenderer>();
  line->sortingOrder = 7;
  line->sortingLayerName = "Back";

  actor->OnEnterWalkPath(walkPath);
  // The offset is added to the sprite's own order, 2 + 3 = 5, and taken off again on leaving. This
  // keeps the order of sprites among themselves.
  EXPECT_EQ(sprite->sortingOrder, 5);
  EXPECT_EQ(sprite->sortingLayerName, "Front");
  EXPECT_EQ(line->sortingOrder, 7);
  EXPECT_EQ(line->sortingLayerName, "Back");
  actor->OnExitWalkPath(walkPath);
  EXPECT_EQ(sprite->sortingOrder, 2);
  EXPECT_EQ(sprite->sortingLayerName, "Front");  // the layer stays

  // With a sorting group the group takes the offset, and the sprites keep theirs.
  auto* group = robin->AddComponent<SortingGroup>();
  // The group was added after the first visit to the path, so the choice between group and sprites
  // has to be made anew at each entry. Here 1 + 3 = 4, and back to 1.
  group->sortingOrder = 1;
  actor->OnEnterWalkPath(walkPath);
  EXPECT_EQ(group->sortingOrder, 4);
  EXPECT_EQ(group->sortingLayerName, "Front");
  EXPECT_EQ(sprite->sortingOrder, 2);
  actor->OnExitWalkPath(walkPath);
  EXPECT_EQ(group->sortingOrder, 1);
}

TEST(ActorsShadow, ShrinksAndPalesWithTheHopOfTheLastActivePose) {
  App app;
  Object* bird = Object::Create("Bird");
  // The bird stays inactive until its animator parameter, references and poses are filled in.
  bird->SetActive(false);
  auto* animator = bird->AddComponent<Animator>();
  animator->controller.parameters.push_back(
      AnimatorParameter{.name = "IsWalking", .type = ParameterType::Bool});
  auto* shadow = Object::Create("Shadow", bird)->AddComponent<SpriteRenderer>();
  auto* ground = bird->AddComponent<BirdGroundShadow>();
  ground->shadowSpriteRenderer = shadow;
  ground->myAnimator = animator;
  // Each pose hops 0.15 up from its own rest height: 0, -0.197 and (any other name) -0.2.
  Object* poses[] = {Object::Create("Robin Side", bird), Object::Create("Robin 3Q Front", bird),
                     Object::Create("Robin Back", bird)};
  for (Object* pose : poses) ground->birdTransforms.emplace_back(pose);
  bird->SetActive(true);

  // The expected hop is the height above the pose's rest divided by 0.15, held within 0 to 1. For
  // the three-quarter pose at -0.122 that is (-0.122 + 0.197) / 0.15 = 0.5.
  struct Row {
    const char* name;
    bool walking;
    bool active[3];
    float y[3];
    float hop;  // expected, 0..1
  } rows[] = {
      {"side halfway: 81 % of the size, alpha 0.185", true, {true, false, false}, {0.075f, 0, 0}, 0.5f},
      {"side resting", true, {true, false, false}, {0, 0, 0}, 0},
      {"side at the top", true, {true, false, false}, {0.15f, 0, 0}, 1},
      {"side above the top", true, {true, false, false}, {0.4f, 0, 0}, 1},
      {"side below its rest", true, {true, false, false}, {-0.1f, 0, 0}, 0},
      {"three-quarter halfway", true, {false, true, false}, {0, -0.122f, 0}, 0.5f},
      {"three-quarter resting", true, {false, true, false}, {0, -0.197f, 0}, 0},
      {"other name halfway", true, {false, false, true}, {0, 0, -0.125f}, 0.5f},
      {"other name at the top", true, {false, false, true}, {0, 0, -0.05f}, 1},
      {"standing, though lifted", false, {true, false, false}, {0.15f, 0, 0}, 0},
      {"no pose showing", true, {false, false, false}, {0.15f, 0, 0}, 0},
      {"the last active pose wins", true, {true, false, true}, {0.15f, 0, -0.2f}, 0},
      {"an inactive pose is passed over", true, {true, false, false}, {0.15f, -0.197f, -0.2f}, 1},
  };
  // The rows share one scene, so each sets the walking flag and all three poses and inherits
  // nothing from the row before.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    animator->SetBool("IsWalking", r.walking);
    for (int k = 0; k < 3; ++k) {
      poses[k]->SetActive(r.active[k]);
      poses[k]->transform().SetLocalPosition(glm::vec3(0, r.y[k], 0));
    }
    app.Frame(1.0 / 60);
    // Size falls from 1 at rest to 0.62 at the top. Half a hop gives 1 - 0.19 = 0.81, applied to
    // width and height alike.
    const float size = 1 - 0.38f * r.hop;
    const glm::vec3 scale = shadow->transform().localScale();
    EXPECT_NEAR(scale.x, size * 0.55806f, 1e-5);
    EXPECT_NEAR(scale.y, size * 0.1325392f, 1e-5);
    // Alpha runs from 0.3 at rest to 0.07 at the top: 0.3 - 0.23 x 0.5 = 0.185 half-way.
    EXPECT_NEAR(shadow->color.w, 0.3f + (0.07f - 0.3f) * r.hop, 1e-5);
    EXPECT_EQ(glm::vec3(shadow->color), glm::vec3(1));
  }
}

TEST(ActorsPulse, ColourOverTime) {
  App app;
  Object* o = Object::Create("Marker");
  auto* sprite = o->AddComponent<SpriteRenderer>();
  o->SetActive(false);
  auto* pulse = o->AddComponent<PulseColour>();
  // Red at 0 and blue at 1, so the red and blue channels tell how far along the gradient a colour
  // was taken.
  pulse->gradient = Gradient({{0, {1, 0, 0}}, {1, {0, 0, 1}}}, {{0, 1}, {1, 1}});
  o->SetActive(true);  // enabled at game time 0: fades in until 0.5

  // Activation alone makes the sprite transparent; no frame has run yet, so the full colour cannot
  // flash up first.
  EXPECT_FLOAT_EQ(sprite->color.w, 0);
  Color c = pulse->ColourAt(0.25);
  EXPECT_FLOAT_EQ(c.x, 1);  // the fade-in holds the gradient's start
  EXPECT_FLOAT_EQ(c.w, 0.5);
  c = pulse->ColourAt(1.25);  // a quarter of the way round the second cycle
  // A quarter of the way from red to blue leaves 0.75 red and 0.25 blue.
  EXPECT_NEAR(c.x, 0.75, 1e-5);
  EXPECT_NEAR(c.z, 0.25, 1e-5);
  EXPECT_FLOAT_EQ(c.w, 1);

  for (int i = 0; i < 75; ++i) app.Frame(1.0 / 60);  // to 1.25 s
  EXPECT_NEAR(sprite->color.x, pulse->ColourAt(clock::Time()).x, 1e-6);
  EXPECT_NEAR(sprite->color.x, 0.75, 0.02);

  // Without a frequency there is no cycle, and the colour rests at the gradient's start at
  // whatever time it is asked for.
  pulse->frequency = 0;
  EXPECT_EQ(pulse->ColourAt(7.3), Color(1, 0, 0, 1));

  // Fading out deactivates the object, and the next activation glows again.
  pulse->FadeOutAndDeactivate();
  EXPECT_FALSE(pulse->enabled());
  // The 40 frames last two thirds of a second, enough for the fade to end. The component is
  // disabled while it fades and enabled again at the end, so it is ready for the next activation.
  for (int i = 0; i < 40; ++i) app.Frame(1.0 / 60);
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_TRUE(pulse->enabled());
}

}  // namespace
}  // namespace kavel
