/*
 * Runs particle behaviours inside a real App, frame by frame, and checks what they leave in the
 * scene. The fixture points the content root at a scratch folder of small templates, and each test
 * hangs its objects under `holder`. Most tests build an object inactive, set its fields, then
 * activate it, because activation is when these behaviours read their settings and start work.
 * Time passes only through frames, so results are checked after a stated span, often at two frame
 * rates. Fresh() starts a new world within a test, after which object and component pointers from
 * the old one must not be used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "behaviours/particles/particle_controllers.h"
#include "behaviours/particles/prefab_canon.h"
#include "behaviours/particles/prefab_spawner.h"
#include "behaviours/particles/star_trek_controller.h"
#include "behaviours/relays/particle_relays.h"
#include "engine/data/content.h"
#include "engine/particles/water.h"
#include "engine/physics/physics.h"
#include "engine/platform/device.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

/// Content of the test's own: three small templates to copy, in a scratch folder that goes with it.
class ParticlesBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("kavel-particles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "templates");
    for (const char* n : {"a", "b", "c"}) {
      std::ofstream(dir_ / "templates" / (std::string(n) + ".yaml"))
          << "name: " << n << "\nSpriteRenderer: {color: \"#ffffff\"}\n";
    }
    // The old root must be read before SetRoot replaces it: the symlink below is built from it and
    // TearDown puts it back.
    previous_ = content::Root();
    // Drawing the water needs the game's shaders.
    std::filesystem::create_directory_symlink(std::filesystem::path(previous_) / "shaders", dir_ / "shaders");
    content::SetRoot(dir_.string());
    Fresh();
  }
  // Runs in the reverse order of SetUp: the app goes while its content folder still exists.
  // remove_all deletes the shaders symlink itself and does not follow it, so the game's real
  // shaders stay.
  void TearDown() override {
    app.reset();
    content::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  // The explicit reset destroys the old App before the new one is constructed; assigning
  // make_unique alone would have both alive for a moment. `holder` is made anew because the
  // previous one belonged to the old world.
  void Fresh() {
    app.reset();
    app = std::make_unique<App>();
    holder = Object::Create("Holder");
  }
  /// Runs frames of 1/fps seconds for `seconds` of game time.
  void Run(double seconds, int fps) {
    // Rounds to the nearest whole frame, so a product that lands just under an integer does not
    // lose one: 0.95 s at 120 fps is 114 frames.
    int frames = static_cast<int>(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) app->Frame(1.0 / fps);
  }
  /// The names of the holder's children that are copies, in order.
  std::vector<std::string> Copies() const {
    std::vector<std::string> out;
    for (Object* o : holder->Children())
      if (o->Name().ends_with("(copy)")) out.push_back(o->Name());
    return out;
  }
  // Returns the spawner inactive, with a period of 1 s, so that the caller can still change its
  // fields. Activating it makes the first copy at once, without waiting for a frame.
  PrefabSpawner* MakeSpawner() {
    Object* o = Object::Create("Spawner", holder);
    o->SetActive(false);
    auto* s = o->AddComponent<PrefabSpawner>();
    s->prefab = TemplateRef("templates/a");
    s->period = 1;
    return s;
  }

  std::unique_ptr<App> app;
  Object* holder = nullptr;

 private:
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(ParticlesBehaviourTest, SpawnerKeepsItsTimesAndLimitAtAnyFrameRate) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Fresh();
    PrefabSpawner* s = MakeSpawner();
    s->maxSpawned = 3;
    s->object().SetActive(true);
    EXPECT_EQ(s->spawnedSoFar, 1) << "at once";
    // Stops short of the 1 s mark, and the next run crosses it: at 120 fps that is 114 frames,
    // then 12 more, ending at 1.05 s. The margins keep the checks away from the exact frame of a
    // spawn.
    Run(0.95, fps);
    EXPECT_EQ(s->spawnedSoFar, 1);
    Run(0.1, fps);
    EXPECT_EQ(s->spawnedSoFar, 2) << "at 1 s";
    Run(1.0, fps);
    EXPECT_EQ(s->spawnedSoFar, 3) << "at 2 s";
    EXPECT_FALSE(s->Spawning()) << "the routine ends at the limit";
    Run(3, fps);
    EXPECT_EQ(s->spawnedSoFar, 3);
    EXPECT_EQ(Copies().size(), 3u) << "copies go beside the spawner";
  }
}

TEST_F(ParticlesBehaviourTest, SpawnExtraSetsOrRaisesTheLimit) {
  // No limit, five made: the limit becomes 2 and nothing more comes.
  PrefabSpawner* s = MakeSpawner();
  s->object().SetActive(true);
  // Copies come at 0, 1, 2, 3 and 4 s, which makes five; the extra 0.05 s carries the clock past
  // the last of them.
  Run(4.05, 30);
  ASSERT_EQ(s->spawnedSoFar, 5);
  s->SpawnExtra(2);
  EXPECT_EQ(s->maxSpawned, 2);
  Run(3, 30);
  EXPECT_EQ(s->spawnedSoFar, 5);

  // Limited to 3 and done: two more, and the routine ends again.
  Fresh();
  s = MakeSpawner();
  s->maxSpawned = 3;
  s->object().SetActive(true);
  Run(3, 30);
  ASSERT_FALSE(s->Spawning());
  // Zero extra must leave a finished spawner as it is. The next call adds to the present limit, 3
  // + 2 = 5, and has to start a new routine because the first one has ended.
  s->SpawnExtra(0);
  EXPECT_EQ(s->maxSpawned, 3);
  s->SpawnExtra(2);
  EXPECT_EQ(s->maxSpawned, 5);
  Run(3, 30);
  EXPECT_EQ(s->spawnedSoFar, 5);
  EXPECT_FALSE(s->Spawning());

  // A limit of 0 starts nothing until SpawnExtra.
  Fresh();
  s = MakeSpawner();
  s->maxSpawned = 0;
  s->object().SetActive(true);
  Run(2, 30);
  EXPECT_EQ(s->spawnedSoFar, 0);
  // The copy is expected straight after the call, with no frame run in between.
  s->SpawnExtra(1);
  EXPECT_EQ(s->spawnedSoFar, 1);
}

TEST_F(ParticlesBehaviourTest, SpawnerCyclesTemplatesInTurnAndRestartsOnEnabling) {
  PrefabSpawner* s = MakeSpawner();
  s->prefabs = {TemplateRef("templates/a"), TemplateRef("templates/b"), TemplateRef("templates/c")};
  s->spawnSequentially = true;
  s->object().SetActive(true);
  // Four spawns, at 0, 1, 2 and 3 s, over three templates, so the last one shows the wrap back to
  // the first.
  Run(3.05, 30);
  EXPECT_EQ(Copies(), (std::vector<std::string>{"a (copy)", "b (copy)", "c (copy)", "a (copy)"}));
  // Enabling must reset both the place in the list and the count. Had they carried on, the next
  // copy would be "b (copy)" and the count 5.
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_EQ(Copies().back(), "a (copy)") << "every enabling starts again at the first";
  EXPECT_EQ(s->spawnedSoFar, 1);
}

TEST_F(ParticlesBehaviourTest, SpawnerRunsOneRoutineThroughAQuickDisableAndEnable) {
  PrefabSpawner* s = MakeSpawner();
  s->object().SetActive(true);
  Run(0.5, 30);
  s->SetEnabled(false);
  s->SetEnabled(true);  // the old wait would wake at 1 s and spawn beside the new routine
  // Read after enabling, so it already includes the copy the new routine made at once.
  int before = s->spawnedSoFar;
  // Ends at 1.3 s, past the old routine's wake-up at 1 s but before the new one's at 1.5 s. The
  // last run, to 1.6 s, crosses that.
  Run(0.8, 30);
  EXPECT_EQ(s->spawnedSoFar, before) << "only the new routine's wait runs, ending at 1.5 s";
  Run(0.3, 30);
  EXPECT_EQ(s->spawnedSoFar, before + 1);
}

TEST_F(ParticlesBehaviourTest, SpawnerPlacesCopiesInsideItsBoxesAndCountsNothingWithoutATemplate) {
  PrefabSpawner* s = MakeSpawner();
  // A short period gives about twenty copies in 2 s, so the bounds are checked against many
  // positions.
  s->period = 0.1f;
  // The box belongs to a child of the spawner. Its centre is at x = 10 + 1 = 11 and y = 5, so
  // copies must lie in x 10 to 12 and y 4.5 to 5.5, at the child's z of 2. If the scale of 4
  // counted, x could reach 18.
  Object* area = Object::Create("Area", &s->object());
  area->transform().SetPosition(glm::vec3(10, 5, 2));
  area->transform().SetLocalScale(glm::vec3(4));  // the box's own size counts, not its object's scale
  auto* box = area->AddComponent<BoxCollider2D>();
  box->offset = {1, 0};
  box->size = {2, 1};
  s->object().SetActive(true);
  Run(2, 30);
  ASSERT_GT(Copies().size(), 10u);
  for (Object* o : holder->Children()) {
    // The spawner is a child of `holder` too and must not be measured.
    if (!o->Name().ends_with("(copy)")) continue;
    glm::vec3 p = o->transform().position();
    EXPECT_GE(p.x, 10.f) << p.x;
    EXPECT_LE(p.x, 12.f) << p.x;
    EXPECT_GE(p.y, 4.5f);
    EXPECT_LE(p.y, 5.5f);
    EXPECT_EQ(p.z, 2.f);
  }

  Fresh();
  s = MakeSpawner();
  // An empty template reference: the routine's turns pass, but the count may rise only when a copy
  // is really made.
  s->prefab = {};
  s->object().SetActive(true);
  Run(2, 30);
  EXPECT_EQ(s->spawnedSoFar, 0);
}

TEST_F(ParticlesBehaviourTest, CanonLandsAtLaunchHeightAndDeactivatesItself) {
  for (bool destroy : {false, true}) {
    for (int fps : {30, 120}) {
      SCOPED_TRACE(::testing::Message() << "destroy " << destroy << " at " << fps);
      Fresh();
      Object* o = Object::Create("Canon", holder);
      o->SetActive(false);
      o->transform().SetPosition(glm::vec3(1, 2, 0));
      auto* c = o->AddComponent<PrefabCanon>();
      c->prefab = TemplateRef("templates/a");
      c->destroyOnLanding = destroy;
      o->SetActive(true);
      // A Ref tests false once its object is destroyed, so it can still be asked after landing,
      // where a raw pointer could not.
      Ref<Object> copy = c->instance;
      ASSERT_TRUE(copy);
      Run(0.7, fps);
      EXPECT_TRUE(o->ActiveSelf()) << "still in flight";
      EXPECT_GT(copy->transform().position().y, 2.f);
      Run(0.2, fps);  // lands about 0.8 s after launch
      EXPECT_FALSE(o->ActiveSelf());
      // One further frame lets a destruction that takes effect at the end of a frame finish before
      // the reference is tested.
      app->Frame(1.0 / fps);
      EXPECT_EQ(static_cast<bool>(copy), !destroy);
      if (!destroy) {
        // The copy leaves x = 1 at 2 units a second to the left for 0.8 s, so it should rest near
        // -0.6. One 30 fps frame of travel is 0.067, within the tolerance.
        EXPECT_NEAR(copy->transform().position().x, 1 - 2 * 0.8f, 0.1f);
      }
    }
  }
}

TEST_F(ParticlesBehaviourTest, WispsFlyOutwardsFacingTheMiddle) {
  Object* o = Object::Create("Tunnel", holder);
  o->SetActive(false);
  auto* t = o->AddComponent<StarTrekController>();
  t->wispPrefab = TemplateRef("templates/b");
  o->SetActive(true);
  struct Case {
    float degrees;
    // The expected sign of the wisp's x scale: negative means mirrored. The angles of 90 and -90
    // degrees sit on the border and count as not mirrored.
    float xSign;
  } cases[] = {{0, -1}, {45, -1}, {90, 1}, {-90, 1}, {180, 1}};
  std::vector<Ref<Object>> wisps;
  for (const Case& c : cases) wisps.emplace_back(t->MakeWisp(c.degrees, 2));
  // Stops just before the flight ends, so the wisps still exist and are close to their farthest
  // point; the 0.2 s run further down takes them past the end.
  Run(4.9, 30);
  for (size_t i = 0; i < wisps.size(); ++i) {
    SCOPED_TRACE(cases[i].degrees);
    ASSERT_TRUE(wisps[i]);
    glm::vec3 s = wisps[i]->transform().localScale();
    EXPECT_EQ(std::signbit(s.x), cases[i].xSign < 0);
    float a = glm::radians(cases[i].degrees);
    glm::vec3 p = wisps[i]->transform().localPosition();
    // The wisp lies on its own angle at distance 4.97 from the tunnel's middle: at 45 degrees,
    // about 3.51 along both x and y.
    EXPECT_NEAR(p.x, std::cos(a) * 4.97f, 0.05f);
    EXPECT_NEAR(p.y, std::sin(a) * 4.97f, 0.05f);
  }
  Run(0.2, 30);
  for (Ref<Object>& w : wisps) EXPECT_FALSE(w) << "a wisp goes when its flight ends";
}

TEST_F(ParticlesBehaviourTest, RingsComeEverySkyDelayEachBehindTheLast) {
  Object* o = Object::Create("Tunnel", holder);
  o->SetActive(false);
  auto* t = o->AddComponent<StarTrekController>();
  t->skyPrefab = TemplateRef("templates/c");
  o->SetActive(true);
  Run(5.05, 30);  // rings at 0, 2.5 and 5 s; the first has just gone
  std::vector<int> orders;
  for (Object* c : o->Children()) orders.push_back(c->GetComponent<SpriteRenderer>()->sortingOrder);
  // Each new ring has a sorting order one lower than the ring before, so it is drawn behind it.
  EXPECT_EQ(orders, (std::vector<int>{-2, -3}));
  t->SetEnabled(false);
  Run(10, 30);
  EXPECT_TRUE(o->Children().empty()) << "no new rings, and the old ones destroy themselves";

  // The stars slow from their present speed to a tenth over starsSlowDuration.
  auto* stars = holder->AddComponent<ParticleSystem>();
  stars->simulationSpeed = 2;
  // The controller is still disabled here, so the slowing must run without it being enabled. The
  // end value is 0.1 itself, not a tenth of the starting 2, which would be 0.2.
  t->SlowDownParticleSystem(stars);
  Run(1, 30);
  EXPECT_GT(stars->simulationSpeed, 0.1f);
  EXPECT_LT(stars->simulationSpeed, 2.f);
  Run(1.1, 30);
  EXPECT_FLOAT_EQ(stars->simulationSpeed, 0.1f);
}

TEST_F(ParticlesBehaviourTest, RateFollowsTheClampedPercentage) {
  auto* ps = holder->AddComponent<ParticleSystem>();
  auto* r = holder->AddComponent<ParticleSystemRateController>();
  r->ps = ps;
  // Relies on the controller's default range of 0 to 10. Percentages are clamped to 0 to 100
  // first: 150 gives the full 10 and -20 gives 0.
  for (auto [percent, rate] : {std::pair{150.f, 10.f}, {-20.f, 0.f}, {50.f, 5.f}, {100.f, 10.f}}) {
    r->SetPercentageRate(percent);
    EXPECT_EQ(ps->rateOverTime, rate) << percent;
  }
  r->minRate = 4;
  r->maxRate = 8;
  // A quarter of the way from 4 to 8: 4 + 0.25 * 4 = 5.
  r->SetPercentageRate(25);
  EXPECT_EQ(ps->rateOverTime, 5.f);
}

TEST_F(ParticlesBehaviourTest, RainControllerSetsTheIntensityAndIgnoresAMissingRain) {
  Object* o = Object::Create("Rain", holder);
  auto* ps = o->AddComponent<ParticleSystem>();
  auto* rain = o->AddComponent<RainEffect>();
  auto* c = holder->AddComponent<RainController>();
  c->SetIntensity(0.7f);  // no rain set: nothing happens
  EXPECT_EQ(rain->intensity, 0.5f);
  c->rain = rain;
  c->SetIntensity(1);
  EXPECT_EQ(rain->intensity, 1.f);
  // No frame has run, so setting the intensity must write the emission rate within the call
  // itself.
  EXPECT_EQ(ps->rateOverTime, rain->maxRate);
  c->SetIntensity(0);
  EXPECT_EQ(ps->rateOverTime, 0.f);
}

TEST_F(ParticlesBehaviourTest, TiltTurnsTheForceFieldAndWarnsWithoutAGyroscope) {
  std::vector<std::string> warnings;
  // The token is declared after `warnings`, so it is destroyed first and the lambda never writes
  // to a dead vector. It also outlives Fresh(), which replaces only the app and holder.
  log::SinkToken sink = log::AddSink(
      [&](log::Level level, std::string_view line) {
        if (level == log::Level::Warning) warnings.emplace_back(line);
      },
      false);
  Object* o = Object::Create("Tilt", holder);
  o->SetActive(false);
  auto* field = o->AddComponent<ParticleForceField>();
  field->direction = {0, 0, 0.5f};
  auto* tilt = o->AddComponent<OrientationParticleController>();
  o->SetActive(true);
  EXPECT_EQ(warnings, std::vector<std::string>{"Gyroscope no available!"});
  app->Frame(0.1);
  EXPECT_EQ(field->direction, glm::vec3(0, 0, 0.5f)) << "left alone";

  Fresh();
  platform::detail::SetSensors(std::nullopt, glm::vec3(3, -4, 0.2f));
  o = Object::Create("Tilt", holder);
  o->SetActive(false);
  field = o->AddComponent<ParticleForceField>();
  field->direction = {0, 0, 0.5f};
  tilt = o->AddComponent<OrientationParticleController>();
  o->SetActive(true);
  EXPECT_TRUE(platform::GyroscopeEnabled());
  app->Frame(0.1);
  // The x and y of the reading are scaled to length 1: (3, -4) has length 5, giving 0.6 and -0.8.
  // The z of the reading plays no part.
  EXPECT_NEAR(field->direction.x, 0.6f, 1e-5);
  EXPECT_NEAR(field->direction.y, -0.8f, 1e-5);
  EXPECT_EQ(field->direction.z, 0.5f) << "only x and y follow the tilt";
  platform::detail::SetSensors(std::nullopt, glm::vec3(0, 0, -1));  // face up: no direction
  app->Frame(0.1);
  // With x and y both zero there is no length to divide by; the result must be zero and not NaN.
  EXPECT_EQ(field->direction, glm::vec3(0, 0, 0.5f));
  tilt->SetEnabled(false);
  EXPECT_FALSE(platform::GyroscopeEnabled());
  EXPECT_FALSE(tilt->gyro());
}

TEST_F(ParticlesBehaviourTest, AttachedCopiesFollowTheLiveParticles) {
  for (ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
    SCOPED_TRACE(space == ParticleSpace::Local ? "local" : "world");
    Fresh();
    Object* o = Object::Create("Motes", holder);
    o->SetActive(false);
    // Moved off the origin so that mixing up local and world positions would show as an error of 5
    // units.
    o->transform().SetPosition(glm::vec3(5, 0, 0));
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    // Varied lifetimes make particles die at different times during the 2 s of frames, so the live
    // count falls and copies have to be switched off. With no emission of its own, the system
    // holds just the 20 emitted below.
    ps->startLifetime = RandomFloat(0.5f, 3);
    ps->simulationSpace = space;
    ps->maxParticles = 40;
    auto* attach = o->AddComponent<AttachGameObjectsToParticles>();
    attach->m_Prefab = TemplateRef("templates/a");
    o->SetActive(true);
    EXPECT_EQ(attach->maxParticles, 40);
    ps->Emit(20);
    for (int frame = 0; frame < 60; ++frame) {
      app->Frame(1.0 / 30);
      int n = ps->particleCount();
      // There may be more copies than live particles: spare ones stay in the list, inactive. Copy
      // i goes with particle i, which the loop below relies on.
      ASSERT_GE(attach->instances().size(), static_cast<size_t>(n));
      int live = 0;
      for (size_t i = 0; i < attach->instances().size(); ++i) {
        Object* copy = attach->instances()[i].get();
        ASSERT_TRUE(copy);
        if (!copy->ActiveSelf()) continue;
        ++live;
        glm::vec3 want = ps->WorldPosition(ps->particles()[i]);
        EXPECT_NEAR(glm::distance(copy->transform().position(), want), 0, 1e-4);
      }
      EXPECT_EQ(live, n);
    }
    EXPECT_EQ(attach->instances().size(), 20u) << "never fewer copies than the most particles seen";
    attach->SetEnabled(false);
    // The copies are children of the particle object; a frame passes before they are counted, so
    // that their destruction can complete.
    app->Frame(1.0 / 30);
    int copies = 0;
    for (Object* c : o->Children()) copies += c->Name().ends_with("(copy)") ? 1 : 0;
    EXPECT_EQ(copies, 0);
  }
}

TEST_F(ParticlesBehaviourTest, StoppedCallbackFiresOnlyForItsStopActionAndWhileEnabled) {
  struct Case {
    ParticleStopAction action;
    bool enabled;
    int calls;
  } cases[] = {{ParticleStopAction::Callback, true, 1},
               {ParticleStopAction::Callback, false, 0},
               {ParticleStopAction::None, true, 0}};
  for (const Case& c : cases) {
    Fresh();
    Object* o = Object::Create("Dust", holder);
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->stopAction = c.action;
    ps->startLifetime = 0.5f;
    auto* cb = o->AddComponent<ParticleSystemStoppedCallback>();
    int calls = 0;
    cb->onStoppedCallback.AddListener(holder, [&] { ++calls; });
    // Set while the object is inactive, so the disabled case never has an enabled moment.
    cb->SetEnabled(c.enabled);
    o->SetActive(true);
    ps->Play();
    ps->Emit(3);
    // Stopping ends emission but the three particles live for 0.5 s. The 1 s run outlasts them,
    // and the exact count also catches a callback that fires twice.
    ps->Stop();
    Run(1, 30);
    EXPECT_EQ(calls, c.calls) << static_cast<int>(c.action) << " " << c.enabled;
  }
}

/// A pool of water over a catcher: drops that touch the catcher go out, whether it is enabled or not
/// decides for the WaterCatcher, never for DeleteParticles; other bodies are left alone.
TEST_F(ParticlesBehaviourTest, CatchersSwitchOffTheWaterDropsThatTouchThem) {
  struct Case {
    bool deleter;
    bool enabled;
    bool catches;
  } cases[] = {{false, true, true}, {false, false, false}, {true, true, true}, {true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.deleter ? "DeleteParticles" : "WaterCatcher") << " " << c.enabled);
    Fresh();
    Object* floor = Object::Create("Floor", holder);
    floor->transform().SetPosition(glm::vec3(0, -1, 0));
    floor->AddComponent<BoxCollider2D>()->size = {6, 0.5f};
    // The cast gives both branches of the conditional one type, Component*, since the two
    // component types differ.
    Component* catcher = c.deleter ? static_cast<Component*>(floor->AddComponent<DeleteParticles>())
                                   : floor->AddComponent<WaterCatcher>();
    catcher->SetEnabled(c.enabled);
    // An ordinary body that can fall on the same floor, whose top is at y = -0.75 and which
    // reaches from x = -3 to 3. It must stay active in every case.
    Object* rock = Object::Create("Rock", holder);
    rock->transform().SetPosition(glm::vec3(2, 0, 0));
    rock->AddComponent<Rigidbody2D>();
    rock->AddComponent<CircleCollider2D>()->radius = 0.2f;

    Object* spout = Object::Create("Spout", holder);
    spout->transform().SetPosition(glm::vec3(0, 1, 0));
    auto* water = spout->AddComponent<WaterEffect2D>();
    // With its own emission off, the spout holds exactly the five drops emitted next, so the
    // counts can be exact.
    water->emitting = false;
    water->Emit(5);
    EXPECT_EQ(water->liveCount(), 5);
    Run(1.5, 60);
    EXPECT_EQ(water->liveCount(), c.catches ? 0 : 5);
    EXPECT_TRUE(rock->ActiveSelf());
  }
}

}  // namespace
}  // namespace kavel
