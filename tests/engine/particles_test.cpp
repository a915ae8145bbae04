/*
 * Runs particle systems, force fields, collisions, water, rain and a canvas holder through
 * simulated frames and compares the outcome with values worked out by hand. ParticleTest needs no
 * window: a test builds its objects, sets their fields, plays or emits, advances the App and then
 * reads the particles. Table-driven tests call Fresh so that one row's objects cannot reach the
 * next, and several repeat at different frame rates, where a result that depends on the step
 * length would fail. ParticleOffscreenTest draws into a small offscreen window instead and checks
 * pixels read back from it. Loading of start values is tested without an App, through a
 * LoadContext that just gathers errors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/offscreen.h"

#include "engine/camera/camera.h"
#include "engine/data/yaml.h"
#include "engine/particles/canvas_particles.h"
#include "engine/particles/force_field.h"
#include "engine/particles/particle_collision.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/rain.h"
#include "engine/particles/water.h"
#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"

namespace kavel {
namespace {

/// A headless App and a particle system that does nothing until told: no rate, no gravity, long lives.
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // There is no window here to supply a size, and the canvas test lays its canvas out at the
    // screen.
    platform::SetScreenSize({1280, 720});
    Fresh();
  }
  /// Starts the game anew, for each row of a table.
  void Fresh() {
    // The old App must be gone before the next is built. Assigning the new one directly would
    // construct it while the old one was still alive.
    app.reset();
    app = std::make_unique<App>();
  }
  // With a rate of 0 and lives of 100 seconds, the particle count changes only through what a test
  // asks for, so counts can be compared with plain arithmetic. A test that needs deaths or steady
  // emission overrides these values.
  ParticleSystem* Make(const char* name = "Sparks", Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->startLifetime = 100;
    return ps;
  }
  /// Runs frames of 1/fps seconds for `seconds` of game time.
  void Run(double seconds, int fps) {
    // Rounds rather than truncates, because a product such as 0.55 * 60 may land a hair under 33
    // and would then lose a frame.
    int frames = static_cast<int>(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) app->Frame(1.0 / fps);
  }
  std::unique_ptr<App> app;
};

TEST_F(ParticleTest, AHolderPlaysAWorldEffectOnTheCanvasAndLeavesItsParticlesWhereTheyWereBorn) {
  for (bool absolute : {true, false}) {
    SCOPED_TRACE(absolute);
    Fresh();
    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    Object* holder = Object::Create("Holder", canvas);
    holder->transform().SetLocalPosition(glm::vec3(300, 200, 0));
    // The holder stays off while its own fields and its child system are set up, so that switching
    // it on meets the finished arrangement.
    holder->SetActive(false);
    auto* hold = holder->AddComponent<CanvasParticles>();
    hold->scale = 90;
    hold->absolutePositions = absolute;
    ParticleSystem* ps = Make("Puff", holder);
    ps->shape = ParticleShape::Point;
    ps->startSpeed = 1;  // world units a second, as made for the world
    ps->startSize = 0.2f;
    holder->SetActive(true);
    app->Frame(1.0 / 60);  // the canvas lays itself out at the screen
    ps->Emit(1);
    // A particle's raw position depends on the simulation space, which differs between the two
    // modes. WorldPosition brings both to the same space, so the checks below can be shared.
    glm::vec3 born = ps->WorldPosition(ps->particles()[0]);
    EXPECT_NEAR(glm::distance(born, holder->transform().position()), 0, 1e-3);  // the holder's place
    Run(0.5, 60);
    glm::vec3 later = ps->WorldPosition(ps->particles()[0]);
    // Measures distance and not a direction, so the check holds whichever way the shape sends the
    // particle: 1 unit/s * 0.5 s * 90 = 45.
    EXPECT_NEAR(glm::distance(later, born), 45, 1);  // half a second at 90 canvas units a unit
    // In canvas units either way: 0.2 units across is 18.
    float drawnSize = absolute ? ps->particles()[0].size : ps->particles()[0].size * 90;
    EXPECT_NEAR(drawnSize, 18, 1e-3);
    // Moves the holder 300 canvas units to the right with no frame in between, so any change in
    // WorldPosition comes from the transform and not from the simulation.
    holder->transform().SetLocalPosition(glm::vec3(600, 200, 0));
    glm::vec3 moved = ps->WorldPosition(ps->particles()[0]);
    if (absolute) {
      EXPECT_NEAR(glm::distance(moved, later), 0, 1e-3);  // left where it was
    } else {
      EXPECT_NEAR(moved.x - later.x, 300, 1e-2);  // carried along with the holder
    }
    hold->TakeUp();  // taking up again changes nothing
    // In absolute mode the scale is written into the system's own values: 0.2 * 90 = 18. Applied a
    // second time it would give 1620. In the other mode startSize keeps its 0.2 and the scaling
    // happens elsewhere.
    EXPECT_NEAR(float(ps->startSize.min), absolute ? 18.f : 0.2f, 1e-4);
  }
}

// Make sets the rate to 0, so only bursts and Emit add to the count. The first burst gives 30 at
// the start; the second gives 4 at 0.5, 0.6 and 0.7 s. The clock reads about 0.57 s at the second
// check (30 + 4 = 34) and 0.87 s at the third (34 + 8 = 42).
TEST_F(ParticleTest, BurstsAndEmitMakeExactlyTheirCountUpToTheLimit) {
  ParticleSystem* ps = Make();
  ps->bursts = {ParticleBurst{}, ParticleBurst{}};
  ps->bursts[0].count = 30;
  ps->bursts[1].time = 0.5f;  // three repeats of 4, 0.1 s apart
  ps->bursts[1].count = 4;
  ps->bursts[1].cycles = 3;
  ps->bursts[1].interval = 0.1f;
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 0);  // the simulation makes them, in the next frame
  app->Frame(1.0 / 60);
  EXPECT_EQ(ps->particleCount(), 30);
  Run(0.55, 60);
  EXPECT_EQ(ps->particleCount(), 34);
  Run(0.3, 60);
  EXPECT_EQ(ps->particleCount(), 42);
  ps->Emit(7);
  EXPECT_EQ(ps->particleCount(), 49);
  // The limit is set with 49 alive, so just one of the next five fits.
  ps->maxParticles = 50;
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 50);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

// No particle dies within the run, so the count equals the births: rate * speed * seconds, for
// example 10 * 0.5 * 3 = 15. The tolerance of 1 allows for a birth that falls right at the end of
// the run.
TEST_F(ParticleTest, EmissionOverTimeGivesTheSameCountAtAnyFrameRate) {
  struct Case {
    float rate, speed, seconds;
    int expected;
  };
  for (Case c : {Case{37, 1, 2, 74}, Case{10, 0.5f, 3, 15}, Case{3.3f, 1, 10, 33}}) {
    // At 47 fps the frame length is no neat fraction of the emission interval, so fractions of a
    // particle have to be carried from frame to frame.
    for (int fps : {30, 120, 47}) {
      SCOPED_TRACE(testing::Message() << c.rate << "/s at speed " << c.speed << ", " << fps << " fps");
      Fresh();
      ParticleSystem* ps = Make();
      ps->rateOverTime = c.rate;
      ps->simulationSpeed = c.speed;
      // The 10 second case passes seven cycle ends, at 1.3, 2.6 and so on up to 9.1. Losing the
      // carried fraction at each of them would show in the count.
      ps->duration = 1.3f;  // loops across cycle ends
      ps->Play();
      Run(c.seconds, fps);
      EXPECT_NEAR(ps->particleCount(), c.expected, 1);
    }
  }
}

// Covers three ways to end: a non-looping system reaching its duration, Stop, which lets living
// particles finish, and StopAndClear, which removes them. Each is paired with a different stop
// action.
TEST_F(ParticleTest, StoppedFiresOnceAfterTheLastParticleDies) {
  struct Case {
    const char* how;
    ParticleStopAction action;
  };
  for (Case c : {Case{"runs out", ParticleStopAction::None}, Case{"stop", ParticleStopAction::Disable},
                 Case{"stop and clear", ParticleStopAction::Destroy}}) {
    SCOPED_TRACE(c.how);
    Fresh();
    ParticleSystem* ps = Make();
    // A Ref reads as false once its object is destroyed, so the Destroy case can be checked at the
    // end without touching a dead pointer.
    Ref<Object> owner = &ps->object();
    ps->startLifetime = RandomFloat(0.4f, 0.5f);
    ps->rateOverTime = 20;
    ps->stopAction = c.action;
    // Held as a std::string so that the comparisons below go by content and not by pointer.
    std::string how = c.how;
    ps->looping = how != "runs out";
    ps->duration = 1;
    int fired = 0;
    double firedAt = 0;
    ps->stopped.AddListener(ps, [&] {
      ++fired;
      firedAt = clock::Time();
    });
    ps->Play();
    Run(1, 60);
    EXPECT_GT(ps->particleCount(), 0);
    if (how == "stop") ps->Stop();
    if (how == "stop and clear") ps->StopAndClear();
    double stoppedAt = clock::Time();
    // Lives last 0.4 to 0.5 s, so a particle born right at the stop is dead by this time at the
    // latest.
    double lastDeath = stoppedAt + 0.5;
    Run(0.2, 60);
    // After StopAndClear the Destroy action may already have removed the system, so ps must not be
    // used in that case.
    if (how != "stop and clear") {
      EXPECT_EQ(fired, 0);
      // Emission has ended, but a system with living particles still counts as playing.
      EXPECT_TRUE(ps->isPlaying());
    }
    // Runs well past the longest life, so that a second firing would be counted too.
    Run(2, 60);
    EXPECT_EQ(fired, 1);
    if (how != "stop and clear") {
      EXPECT_GE(firedAt, lastDeath - 0.1);
      // The 0.02 leaves room for one frame of 1/60 s, since the event can only fire on a frame.
      EXPECT_LE(firedAt, lastDeath + 0.02);
    }
    switch (c.action) {
      case ParticleStopAction::None:
      case ParticleStopAction::Callback:
        EXPECT_TRUE(ps->isStopped());
        EXPECT_TRUE(owner->ActiveSelf());
        break;
      case ParticleStopAction::Disable:
        EXPECT_FALSE(owner->ActiveSelf());
        break;
      case ParticleStopAction::Destroy:
        EXPECT_FALSE(owner);
        break;
    }
  }
}

TEST_F(ParticleTest, ParticlesMoveInTheirSimulationSpaceAndColourOverTheirLives) {
  for (ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
    SCOPED_TRACE(space == ParticleSpace::Local ? "local" : "world");
    Fresh();
    ParticleSystem* ps = Make();
    ps->transform().SetPosition(glm::vec3(3, 0, 0));
    ps->simulationSpace = space;
    ps->shape = ParticleShape::Edge;
    // An edge of no length starts the particle exactly at the system's origin, while the shape
    // still gives it the upward direction that the expected height relies on.
    ps->radius = 0;
    ps->startSpeed = 2;
    ps->startLifetime = 4;
    ps->gravityModifier = 0.5f;
    ps->startColor = RandomColor({1, 0, 0, 1});
    ps->colorOverLifetime = Gradient({{0, glm::vec3(1)}, {1, glm::vec3(0)}}, {{0, 1}, {1, 0}});
    ps->Emit(1);
    Run(1, 30);
    // The system moves after the last frame, so only WorldPosition can reflect it: a local
    // particle follows to x = 5, a world one stays at 3.
    ps->transform().SetPosition(glm::vec3(5, 0, 0));
    ASSERT_EQ(ps->particles().size(), 1u);
    const Particle& p = ps->particles()[0];
    // Up at 2 per second, falling at half of 9.81 per second squared: 2 - 0.5 * 4.905 after a second.
    float y = 2 - 0.5f * 0.5f * 9.81f;
    glm::vec3 expected(space == ParticleSpace::Local ? 5 : 3, y, 0);
    glm::vec3 at = ps->WorldPosition(p);
    EXPECT_NEAR(at.x, expected.x, 1e-4);
    EXPECT_NEAR(at.y, expected.y, 1e-4);
    EXPECT_NEAR(p.normalizedAge(), 0.25f, 1e-4);
    EXPECT_NEAR(p.color.x, 0.75f, 1e-3);  // red times a quarter of the way from white to black
    EXPECT_NEAR(p.color.y, 0, 1e-3);
    EXPECT_NEAR(p.color.w, 0.75f, 1e-3);
  }
}

// With evenly spread picks, the chance that 200 samples all miss the lowest or the highest tenth
// is about 0.9^200, less than one in a billion, so the bounds on lo and hi are in practice stable.
TEST_F(ParticleTest, StartValuesPickBetweenTheirPair) {
  ParticleSystem* ps = Make();
  ps->startSize = RandomFloat(1, 2);
  ps->startColor = RandomColor({1, 0, 0, 1}, {0, 0, 1, 1});
  ps->Emit(200);
  // Both start outside the range 1 to 2, so the first particle replaces them.
  float lo = 10, hi = 0;
  for (const Particle& p : ps->particles()) {
    lo = std::min(lo, p.startSize);
    hi = std::max(hi, p.startSize);
    EXPECT_NEAR(p.startColor.x + p.startColor.z, 1, 1e-5);  // a blend of the two, never another colour
  }
  EXPECT_GE(lo, 1);
  EXPECT_LE(hi, 2);
  EXPECT_LT(lo, 1.1f);
  EXPECT_GT(hi, 1.9f);
}

/// Collects load faults; nothing else of loading is needed for a value.
class FaultList final : public LoadContext {
 public:
  // Records the message and returns, so loading carries on and the test can ask afterwards whether
  // anything was wrong.
  void Error(const Node&, std::string message) override { faults.push_back(std::move(message)); }
  void ResolveObject(const Node&, std::string, std::function<void(Object&)>) override {}
  void Later(std::function<void()>) override {}
  std::shared_ptr<void> LoadAsset(const Node&, std::type_index, std::string_view) override { return nullptr; }
  Object* Current() const override { return nullptr; }
  std::vector<std::string> faults;
};

// A list is ambiguous for colours: two entries are a pair to pick between, four numbers are a
// single colour. A size list of three fits neither form and must report a fault.
TEST(ParticleData, StartValuesLoadAsAConstantOrAPair) {
  struct Case {
    const char* yaml;
    RandomFloat size;
    RandomColor color;
    bool fault;
  };
  const Color white{1}, red{1, 0, 0, 1}, clearBlue{0, 0, 1, 0};
  for (const Case& c : {
           Case{"{size: 2, color: \"#ff0000\"}", {2}, {red}, false},
           Case{"{size: [1, 3], color: [\"#ff0000\", \"#0000ff00\"]}", {1, 3}, {red, clearBlue}, false},
           Case{"{size: 1.5, color: [1, 0, 0, 1]}", {1.5f}, {red}, false},  // four numbers: one colour
           Case{"{size: [1, 2, 3], color: \"#ffffff\"}", {0}, {white}, true},
       }) {
    SCOPED_TRACE(c.yaml);
    YamlResult r = ParseYaml(c.yaml, "stages/sparks.yaml");
    ASSERT_TRUE(r.root) << r.error;
    FaultList ctx;
    RandomFloat size;
    RandomColor color;
    for (auto& [key, value] : r.root->Entries()) {
      if (key == "size") FieldTraits<RandomFloat>::Load(value, size, ctx);
      if (key == "color") FieldTraits<RandomColor>::Load(value, color, ctx);
    }
    EXPECT_EQ(!ctx.faults.empty(), c.fault) << (ctx.faults.empty() ? "" : ctx.faults[0]);
    // After a fault the loaded values are not compared, so the expected size and colour in that
    // row have no effect.
    if (c.fault) continue;
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(color, c.color);
  }
}

class ParticleOffscreenTest : public OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    // The skip in the base class only returns from the base's SetUp. Without this check the camera
    // would be created with no App.
    if (IsSkipped()) return;
    Object* camObj = Object::Create("Camera");
    camObj->transform().SetPosition(glm::vec3(0, 0, -10));
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 4.5f;  // 10 pixels a unit; world (x, y) is pixel (80 + 10x, 45 + 10y)
    cam->backgroundColor = {0, 0, 0, 1};
  }
  // Four bytes a pixel, row after row: in a picture 160 wide, (50, 45) starts at byte (45 * 160 +
  // 50) * 4 = 29000. The coordinates are not checked against the picture's size.
  static glm::ivec4 At(const render::Image& im, int x, int y) {
    const uint8_t* p = &im.pixels[(size_t(y) * im.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // The dots have no speed and stay where they are emitted, so a test knows which pixel to look
  // at. Rate and lifetime keep the component's defaults.
  ParticleSystem* Dots(const char* name, Color color, float size, Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->shape = ParticleShape::Point;
    ps->startSpeed = 0;
    ps->startSize = size;
    ps->startColor = RandomColor(color);
    return ps;
  }
};

// Three systems separate the two conditions: Deaf is in range but leaves externalForces at its
// default, while Far feels forces but stands 10 units from a field that reaches 5.
TEST_F(ParticleTest, ForceFieldsPullOnlyTheSystemsThatFeelThemWithinRange) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Fresh();
    Object* fieldAt = Object::Create("Wind");
    auto* field = fieldAt->AddComponent<ParticleForceField>();
    field->direction = {1, 0, 0};
    field->strength = 2;
    field->range = 5;
    ParticleSystem* feels = Make("Feels");
    feels->simulationSpace = ParticleSpace::World;
    feels->startSpeed = 0;
    feels->externalForces = 1;
    ParticleSystem* deaf = Make("Deaf");
    deaf->startSpeed = 0;
    ParticleSystem* far = Make("Far");
    far->startSpeed = 0;
    far->externalForces = 1;
    far->transform().SetPosition(glm::vec3(10, 0, 0));
    for (ParticleSystem* ps : {feels, deaf, far}) {
      ps->shape = ParticleShape::Point;
      ps->Emit(1);
    }
    // Adding the whole frame's velocity change before moving would end at 1 + 1/30 = 1.033 when
    // run at 30 fps, far outside the tolerance of 0.001. The step has to account for the
    // acceleration within the frame.
    Run(1, fps);
    // Half of 2 units/s^2 over one second squared, whatever the frame rate.
    EXPECT_NEAR(feels->particles()[0].position.x - feels->transform().position().x, 1.f, 1e-3);
    EXPECT_NEAR(deaf->particles()[0].position.x, 0.f, 1e-6);
    // Far stands at x = 10, yet its particle reads 0, because its position is kept relative to the
    // system.
    EXPECT_NEAR(far->particles()[0].position.x, 0.f, 1e-6);
    field->SetEnabled(false);
    // Copied by value before the run. Exact equality is meant: the speed already gained stays, and
    // nothing more is added.
    glm::vec3 v = feels->particles()[0].velocity;
    Run(0.5, fps);
    EXPECT_EQ(feels->particles()[0].velocity, v) << "a disabled field pulls nothing";
  }
}

TEST_F(ParticleTest, CollidingParticlesDieOrBounceOnCollidersAtAnyFrameRate) {
  struct Case {
    float lifetimeLoss, bounce;
    bool survives;
  } cases[] = {{1, 0, false}, {0, 0.5f, true}};
  for (const Case& c : cases) {
    for (int fps : {30, 120}) {
      SCOPED_TRACE(::testing::Message() << c.lifetimeLoss << " at " << fps);
      Fresh();
      Object* floor = Object::Create("Floor");
      floor->transform().SetPosition(glm::vec3(0, -2, 0));
      floor->AddComponent<BoxCollider2D>()->size = {10, 0.2f};  // thin: a fast drop would pass it by a step
      ParticleSystem* ps = Make("Rain");
      ps->simulationSpace = ParticleSpace::World;
      ps->shape = ParticleShape::Point;
      ps->startSpeed = 0;
      ps->gravityModifier = 3;
      ps->collision = true;
      ps->lifetimeLoss = c.lifetimeLoss;
      ps->bounce = c.bounce;
      std::vector<glm::vec3> hits;
      ps->collided.AddListener(ps, [&](glm::vec3 at) { hits.push_back(at); });
      ps->Emit(1);
      Run(1, fps);
      // Dying, it hits once; bouncing with half its speed, a few times over the second.
      ASSERT_EQ(hits.size() == 1, !c.survives) << hits.size();
      // The reported point lies on the surface, not where the frame's move would have ended.
      EXPECT_NEAR(hits[0].y, -1.9f, 1e-3);
      ASSERT_EQ(ps->particleCount(), c.survives ? 1 : 0);
      if (c.survives) {
        EXPECT_GE(ps->particles()[0].position.y, -1.9f) << "it never sinks through";
      }
    }
  }
}

// In the world the box spans x from -0.5 to 0.5 and y from -1 to 1, and the ball has radius 1
// around (5, 0). A cast that begins inside a shape reports no hit. The edge has no inside, so its
// normal points back to the side the cast came from.
TEST_F(ParticleTest, MovesMeetTheShapesOfCollidersWhereThePhysicsWorldHasThem) {
  Object* box = Object::Create("Box");  // a unit box, scaled to 2 x 1 and turned a quarter: 1 wide, 2 high
  box->transform().SetPosition(glm::vec3(0, 0, 0));
  box->transform().SetLocalScale(glm::vec3(2, 1, 1));
  box->transform().SetLocalEulerAngles({0, 0, 90});
  box->AddComponent<BoxCollider2D>();
  Object* ball = Object::Create("Ball");
  ball->transform().SetPosition(glm::vec3(5, 0, 0));
  ball->transform().SetLocalScale(glm::vec3(2));
  ball->AddComponent<CircleCollider2D>()->radius = 0.5f;  // 1 across the world, scaled
  Object* line = Object::Create("Line");
  line->transform().SetPosition(glm::vec3(10, 0, 0));
  line->AddComponent<EdgeCollider2D>()->points = {{0, -1}, {0, 1}};
  particles::ColliderSnapshot snapshot;
  // No frame runs between creating the colliders and this call, so the snapshot must find them
  // where their transforms put them without a physics step first.
  snapshot.Gather({-20, -20}, {20, 20}, LayerMask::Everything());
  struct Case {
    const char* what;
    glm::vec2 a, b;
    bool hits;
    glm::vec2 point, normal;
  } cases[] = {
      {"box from the left", {-3, 0.5f}, {3, 0.5f}, true, {-0.5f, 0.5f}, {-1, 0}},
      {"box from above", {0.2f, 4}, {0.2f, 0}, true, {0.2f, 1}, {0, 1}},
      {"box passed by", {-3, 1.5f}, {3, 1.5f}, false, {}, {}},
      {"inside the box", {0, 0}, {0.2f, 0}, false, {}, {}},
      {"short of the box", {-3, 0}, {-0.6f, 0}, false, {}, {}},
      {"ball from the left", {3, 0}, {5, 0}, true, {4, 0}, {-1, 0}},
      {"ball from below", {5, -3}, {5, 0}, true, {5, -1}, {0, -1}},
      {"edge from the right", {12, 0.5f}, {9, 0.5f}, true, {10, 0.5f}, {1, 0}},
      {"edge from the left", {9, 0}, {11, 0}, true, {10, 0}, {-1, 0}},
      {"over the edge", {9, 1.5f}, {11, 1.5f}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    particles::SegmentHit hit = snapshot.Cast(c.a, c.b);
    ASSERT_EQ(static_cast<bool>(hit), c.hits);
    if (!c.hits) continue;
    EXPECT_NEAR(glm::distance(hit.point, c.point), 0, 1e-4);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 1e-4);
  }
  // Only what the mask and the box let through.
  snapshot.Gather({4, -1}, {6, 1}, LayerMask::Everything());
  // Gathering again replaces what was held before. The box ends at x = 0.5, outside the new bounds
  // that start at 4, so only the ball is left to hit.
  EXPECT_FALSE(snapshot.Cast({-3, 0.5f}, {3, 0.5f}));
  EXPECT_TRUE(snapshot.Cast({3, 0}, {5, 0}));
  ball->SetLayer(layer::kWater);
  // The ball now lies within the bounds but on the water layer, so a mask of just the default
  // layer leaves it out.
  snapshot.Gather({-20, -20}, {20, 20}, LayerMask::Of(layer::kDefault));
  EXPECT_FALSE(snapshot.Cast({3, 0}, {5, 0}));
}

// At 20 drops a second, one second gives 20; two more would bring 60, so the limit of 30 is what
// stops the pour. The spout is 1 wide and centred over a basin 2 wide, which keeps the drops
// between the walls.
TEST_F(ParticleTest, WaterPoursAtItsRateUpToItsLimitAndPoolsOnTheGround) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Fresh();
    Object* ground = Object::Create("Ground");  // a basin 2 wide with its floor at y = -2
    ground->AddComponent<PolygonCollider2D>()->points = {{-3, -3}, {3, -3},  {3, 1},  {1, 1},
                                                         {1, -2},  {-1, -2}, {-1, 1}, {-3, 1}};
    Object* spout = Object::Create("Spout");
    spout->transform().SetPosition(glm::vec3(0, 0.5f, 0));
    auto* water = spout->AddComponent<WaterEffect2D>();
    water->rate = 20;
    water->maxParticles = 30;
    water->width = 1;
    Run(1, fps);
    EXPECT_NEAR(water->liveCount(), 20, 1);
    Run(2, fps);
    EXPECT_EQ(water->liveCount(), 30) << "never more than the limit";
    EXPECT_EQ(water->drops().size(), 30u);
    float level = water->SurfaceHeight(-1, 1);
    EXPECT_GT(level, -1.9f) << "drops stack up in the basin";
    EXPECT_LT(level, -0.5f) << "and stay in it";
    for (const Ref<Object>& d : water->drops()) {
      EXPECT_EQ(d->Layer(), layer::kWater);
      EXPECT_GE(d->transform().position().y, -2.f) << "none falls through the floor";
    }
    // A span with no drops in it has no surface and yields NaN. That needs isnan, since NaN
    // compares unequal even to itself.
    EXPECT_TRUE(std::isnan(water->SurfaceHeight(5, 6)));

    // Drops switched off from outside are born again from the spout, and counted as caught; those
    // that end their lives are not.
    water->drops()[0]->SetActive(false);
    water->drops()[1]->SetActive(false);
    // Time for about four births at 20 a second, enough to refill the two places just freed.
    Run(0.2, fps);
    EXPECT_EQ(water->liveCount(), 30);
    EXPECT_EQ(water->caughtCount(), 2);
    // The shorter lifetime also applies to drops already in the pool: with emission stopped, they
    // are gone within the next second.
    water->lifetime = 0.5f;
    water->StopEmitting();
    Run(1, fps);
    EXPECT_EQ(water->liveCount(), 0);
    // Pouring again reuses drops whose lives ran out, and the count must stay at the 2 that were
    // switched off by hand.
    water->StartEmitting();
    Run(0.2, fps);
    EXPECT_EQ(water->caughtCount(), 2);
  }
}

TEST_F(ParticleTest, LiveParticlesCanBeReadAndWrittenAndTheSystemLeavesItsParent) {
  Object* parent = Object::Create("Parent");
  parent->transform().SetPosition(glm::vec3(2, 3, 0));
  ParticleSystem* ps = Make("Sparks", parent);
  ps->startSpeed = 0;
  ps->maxParticles = 3;
  ps->Emit(2);
  std::vector<Particle> buffer(5);
  // The buffer has room for five but two are alive. The return value tells how many entries were
  // filled; the other three remain default particles.
  ASSERT_EQ(ps->GetParticles(buffer), 2);
  buffer[0].position = {1, 1, 0};
  buffer[1].age = buffer[1].lifetime;
  ps->SetParticles(buffer);  // five given, three kept
  EXPECT_EQ(ps->particleCount(), 3);
  app->Frame(0.01);
  // The limit of 3 kept both edited particles and one default entry. The second, with its age set
  // to its lifetime, dies in this frame, which leaves two.
  EXPECT_EQ(ps->particleCount(), 2) << "the one given its whole life dies";
  EXPECT_NEAR(ps->particles()[0].position.x, 1, 1e-6);
  glm::vec3 seen = ps->WorldPosition(ps->particles()[0]);

  // Detaching must keep the world position: the system sat at its parent's origin, so its own
  // position becomes (2, 3, 0) and its particles do not jump.
  ps->DetachFromParent();
  EXPECT_EQ(ps->object().Parent(), nullptr);
  EXPECT_EQ(ps->transform().position(), glm::vec3(2, 3, 0));
  EXPECT_NEAR(glm::distance(ps->WorldPosition(ps->particles()[0]), seen), 0, 1e-5);
  Object::DestroyImmediate(parent);
  EXPECT_EQ(ps->particleCount(), 2) << "it lives on without its old parent";
}

// The rate grows with the square of the intensity: 400 * 0.5 * 0.5 = 100 a second, so 200 after
// two seconds. At zero intensity births stop, but the living particles remain, as their lives last
// 100 seconds.
TEST_F(ParticleTest, RainMakesItsRateAtAnyFrameRateAndStopsBirthsAtZero) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Fresh();
    ParticleSystem* ps = Make("Rain");
    ps->startLifetime = 100;
    auto* rain = ps->object().AddComponent<RainEffect>();
    rain->maxRate = 400;
    rain->SetIntensity(0.5f);
    ps->Play();
    Run(2, fps);
    EXPECT_NEAR(ps->particleCount(), 200, 1) << "a quarter of the rate at half the intensity";
    rain->intensity = 0;
    Run(1, fps);
    EXPECT_NEAR(ps->particleCount(), 200, 1);
    rain->intensity = 3;  // clamped
    // Read without running a frame: an intensity of 3 counts as 1, which gives the full maxRate.
    EXPECT_EQ(rain->Rate(), 400.f);
  }
}

TEST_F(ParticleOffscreenTest, ParticlesDrawAsOneBatchInTheWorldAndInsideACanvas) {
  ParticleSystem* red = Dots("Red", {1, 0, 0, 1}, 3);
  red->transform().SetPosition(glm::vec3(-3, 0, 0));
  red->Emit(40);  // all at one spot: the soft dot's middle is opaque
  app->Frame(1.0 / 60);
  render::Image im = render::Renderers().ReadPixels();
  ASSERT_EQ(im.width, 160);
  // Forty particles in one draw call show that the system is batched and not drawn one by one.
  EXPECT_EQ(render::Renderers().stats().drawCalls, 1);
  EXPECT_EQ(At(im, 50, 45), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(At(im, 80, 45), glm::ivec4(0, 0, 0, 255));
  // A size of 3 units is 30 pixels across, so the dot ends 15 pixels from its middle and this
  // sample lies 2 pixels inside that.
  glm::ivec4 rim = At(im, 50 + 13, 45);  // near the dot's edge it fades
  EXPECT_GT(rim.x, 0);
  EXPECT_LT(rim.x, 200);

  // Inside a canvas, positions and sizes are canvas units (pixels here), around the canvas's middle.
  Object* canvas = Object::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  ParticleSystem* green = Dots("Green", {0, 1, 0, 1}, 12, canvas);
  green->transform().SetLocalPosition(glm::vec3(30, 20, 0));
  green->Emit(10);
  app->Frame(1.0 / 60);
  im = render::Renderers().ReadPixels();
  // The middle of the 160 by 90 picture is (80, 45), so the local position (30, 20) lands on pixel
  // (110, 65).
  EXPECT_EQ(At(im, 80 + 30, 45 + 20), glm::ivec4(0, 255, 0, 255));
  // The world's dot is still in the picture, so drawing the canvas adds to the frame instead of
  // clearing it. That makes one draw for each of the two systems.
  EXPECT_EQ(At(im, 50, 45), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(render::Renderers().stats().drawCalls, 2);
}

}  // namespace
}  // namespace kavel
