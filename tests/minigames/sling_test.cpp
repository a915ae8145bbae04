/*
 * Tests Catapult, from handle pull to flying seed, and SowerParable, from landed seed to crow,
 * roots or tree, in Apps that load their templates from a temporary content folder. SlingContent
 * writes that folder and captures the log, where the tests read played clips, warnings and the
 * labels sent to the state machine. The two derived fixtures build a scene in Restart, which also
 * clears the captured log; a test must call it before using the scene pointers, and set any fields
 * it wants changed afterwards. Run and Pull then advance the frames.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "behaviours/sound/random_audio.h"
#include "engine/animation/animator.h"
#include "engine/camera/follow_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/data/content.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/audio_source.h"
#include "engine/spline/spline.h"
#include "engine/states/state_machine.h"
#include "engine/touch/select_by_finger.h"
#include "minigames/sling/catapult.h"
#include "minigames/sling/sower_parable.h"

namespace kavel {
namespace {

constexpr float kPi = 3.14159265f;

// A content folder of small templates: a seed (a body with gravity), a crow that hides itself when it is
// done, roots with a bool property and a camera switched off, and things that cannot serve.
class SlingContent : public ::testing::Test {
 protected:
  // Seed, test name and process id together keep runs side by side out of one another's folder.
  // The old root is read before it is replaced, since the shaders link has to point into it.
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() /
        ("kavel-sling-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "templates");
    auto write = [&](const char* name, const char* text) {
      std::ofstream(dir_ / "templates" / name) << text;
    };
    write("seed.yaml", "name: Seed\nRigidbody2D: {mass: 2}\nCircleCollider2D: {radius: 0.1}\n");
    write("plain.yaml", "name: Plain\n");
    write("crow.yaml", "name: Crow\nSowerParableCrow: {onComplete: ['. SetActive false']}\n");
    write("roots.yaml",
          "name: Roots\n"
          "Animator: {controller: {parameters: [{name: Choked, type: Bool}]}}\n"
          "SetAnimatorBoolProperty: {animator: ., property: Choked}\n"
          "children:\n"
          "  - {name: Look, children: [{name: Camera, active: false, VirtualCamera: {priority: 1}}]}\n");
    previous_ = content::Root();
    std::filesystem::create_directory_symlink(std::filesystem::path(previous_) / "shaders", dir_ / "shaders");
    content::SetRoot(dir_.string());
    // An error line fails the running test at once, while warnings are only gathered for tests
    // that count them. Lines are copied into strings because a string_view does not own its text.
    sink_ = log::AddSink(
        [this](log::Level level, std::string_view line) {
          lines.emplace_back(line);
          if (level == log::Level::Warning) warnings.emplace_back(line);
          if (level == log::Level::Error) ADD_FAILURE() << line;
        },
        true);
  }
  // The order matters: the App goes while its content root still exists, the former root is
  // restored, and only then is the folder deleted. remove_all removes the shaders link itself and
  // does not follow it into the real shaders.
  void TearDown() override {
    app.reset();
    content::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  void Run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds * fps)); i < n; ++i) app->Frame(1.0 / fps);
  }
  int Count(std::string_view text) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  /// The labels a machine without transitions was sent, in order.
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    // The labels are cut out of the log text between the quotes, so a line containing no
    // transition "OnRocks" yields OnRocks. This ties the label checks to the wording of that
    // message.
    const std::string mark = "no transition \"";
    for (const std::string& l : lines)
      if (size_t at = l.find(mark); at != std::string::npos) {
        at += mark.size();
        out.push_back(l.substr(at, l.find('"', at) - at));
      }
    return out;
  }
  /// Live children of `parent` whose names start with `name`.
  static int Live(const Object& parent, std::string_view name) {
    // Destroyed children are skipped because an object can be marked destroyed and still be
    // listed. The prefix match leaves room for an instance name with something added after the
    // template's name.
    int n = 0;
    for (Object* c : parent.Children()) n += c->Name().starts_with(name) && !c->IsDestroyed();
    return n;
  }

  std::unique_ptr<App> app;
  int fps = 60;
  std::vector<std::string> lines, warnings;

 private:
  std::filesystem::path dir_;
  std::string previous_;
  // Declared after lines and warnings, so it is destroyed before them; the sink it stands for
  // writes to both.
  log::SinkToken sink_;
};

// A sling at (2, 1) in a field: the handle rests 0.3 behind the exit point, two bands of length 0.5 and
// 0.4 stand either side of it, the seed in the sling rides on the handle, and both curves are there.
class CatapultTest : public SlingContent {
 protected:
  // The sling is wired while inactive, so that it starts with its parts in place; the 0.05 s after
  // activation let it take its rest values. That is 3 frames at 60 fps, 2 at 30 (1.5 rounded up)
  // and 6 at 120.
  void Restart(int framesPerSecond = 60) {
    app.reset();
    app = std::make_unique<App>();
    fps = framesPerSecond;
    lines.clear();
    warnings.clear();
    fired = 0;
    field = Object::Create("Field");
    Object* s = Object::Create("Sling", field);
    s->SetActive(false);
    s->transform().SetPosition(glm::vec3(2, 1, 0));
    sling = s->AddComponent<Catapult>();
    Object* h = Object::Create("Handle", s);
    h->transform().SetLocalPosition(glm::vec3(-0.3f, 0, 0));
    handle = h->AddComponent<Selectable>();
    sling->controlPoint = handle;
    Object* inSling = Object::Create("Seed", h);
    sling->seedInSling = inSling->AddComponent<SpriteRenderer>();
    Object* exit = Object::Create("Exit", s);
    sling->exitPosition = exit;
    sling->slingBone1 = Band(s, "Band Back", glm::vec3(0, 0.6f, 0), 0.5f);
    sling->slingBone2 = Band(s, "Band Front", glm::vec3(0, -0.6f, 0), 0.4f);
    sling->pathPreviewSpline = Object::Create("Preview", s)->AddComponent<Spline>();
    sling->previousPathSpline = Object::Create("Previous", field)->AddComponent<Spline>();
    sling->seedPrefab = TemplateRef("templates/seed");
    Object* pull = Object::Create("Pull Sound", s);
    pull->AddComponent<AudioSource>()->playOnAwake = false;
    pullSound = pull->AddComponent<RandomAudioClip>();
    pullSound->playOnStart = false;
    pullSound->clips = {std::make_shared<AudioClip>()};
    pullSound->clips[0]->name = "stretch";
    sling->pullBackSound = pullSound;
    sling->onFire.AddListener(s, [this] { ++fired; });
    s->SetActive(true);
    Run(0.05);
  }
  // Puts an End child at the band's unstretched length along x. The catapult's slingBoneLength
  // values are expected to match this, and the tests find the band's tip through it.
  static Object* Band(Object* parent, const char* name, glm::vec3 at, float length) {
    Object* b = Object::Create(name, parent);
    b->transform().SetLocalPosition(at);
    Object::Create("End", b)->transform().SetLocalPosition(glm::vec3(length, 0, 0));
    return b;
  }
  glm::vec3 Exit() const { return sling->exitPosition->transform().position(); }
  /// Takes the handle with a finger and puts it `length` from the exit point, pulled back along `degrees`
  /// (the shot goes the opposite way), for a frame.
  void Pull(float length, float degrees) {
    // Selecting only when not yet held makes successive pulls one continuous drag. The half turn
    // puts the handle opposite the shot: Pull(0.8, 45) sets it 0.8 from the exit along 225
    // degrees.
    if (!handle->IsSelected()) handle->SelectBy(Finger{});
    const float r = glm::radians(degrees + 180);
    handle->transform().SetPosition(Exit() + length * glm::vec3(std::cos(r), std::sin(r), 0));
    app->Frame(1.0 / fps);
  }
  void Release() {
    handle->Deselect();
    sling->FireCatapult();
  }
  // The seed in the sling hangs under the handle, so a seed found directly under the field is one
  // that was fired.
  Object* Shot() const {
    for (Object* c : field->Children())
      if (c->Name().starts_with("Seed") && !c->IsDestroyed()) return c;
    return nullptr;
  }

  Object* field = nullptr;
  Catapult* sling = nullptr;
  Selectable* handle = nullptr;
  RandomAudioClip* pullSound = nullptr;
  int fired = 0;
};

TEST_F(CatapultTest, StartTakesTheRestPlaceTheRestPullAndTheBandsAndHidesBothCurves) {
  Restart();
  EXPECT_EQ(sling->restPosition, glm::vec3(1.7f, 1, 0));
  EXPECT_NEAR(sling->offsetAtRest, 0.3f, 1e-6f);
  EXPECT_NEAR(sling->slingBoneLength1, 0.5f, 1e-6f);
  EXPECT_NEAR(sling->slingBoneLength2, 0.4f, 1e-6f);
  EXPECT_FALSE(sling->pathPreviewSpline->object().ActiveSelf());
  EXPECT_FALSE(sling->previousPathSpline->object().ActiveSelf());
  // Both start values lie outside what a reading can give, force being 0 to 1, so the first pull
  // read counts as a change.
  EXPECT_EQ(sling->lastForce, -1);
  EXPECT_EQ(sling->lastAngle, 1000);
  // The first frame bent the bands to the seed in the sling, though nothing moved.
  const glm::vec3 seed = sling->seedInSling->transform().position();
  for (Object* band : {sling->slingBone1.get(), sling->slingBone2.get()})
    EXPECT_NEAR(glm::distance(band->Children().front()->transform().position(), seed), 0, 1e-4f);
  EXPECT_EQ(sling->lastControlPosition, sling->restPosition);
}

TEST_F(CatapultTest, TheForceIsThePullBeyondTheRestPullOverTheFullPull) {
  // Pulls measured from the exit point, whose rest pull is 0.3; a full pull is 1 beyond that.
  struct Case {
    // Force is (pull - 0.3) / max, held to 0 to 1: with a full pull of 2, a pull of 1.3 gives 1 /
    // 2 = 0.5. A full pull of 0 must act as a step at the rest pull instead of dividing by zero.
    float max, pull, force;
  } cases[] = {
      {1, 0.1f, 0}, {1, 0.3f, 0},    {1, 0.8f, 0.5f},     {1, 1.29f, 0.99f}, {1, 1.3f, 1},
      {1, 4, 1},    {2, 1.3f, 0.5f}, {0.5f, 0.55f, 0.5f}, {0, 0.29f, 0},     {0, 0.31f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "full pull " << c.max << ", pull " << c.pull);
    Restart();
    sling->MAX_DISTANCE = c.max;
    Pull(c.pull, 30);
    EXPECT_NEAR(sling->lastForce, c.force, 1e-5f);
    EXPECT_NEAR(sling->lastAngle, 30, 1e-3f);
  }
}

TEST_F(CatapultTest, AHeldPullIsLoggedAndPreviewedOnlyWhenItChanges) {
  Restart();
  const int before = Count("Catapult force=");
  Pull(0.8f, 45);
  EXPECT_EQ(Count("Catapult force="), before + 1);
  EXPECT_EQ(Count("; angle="), before + 1);
  Pull(0.8f, 45);
  Run(0.2);
  EXPECT_EQ(Count("Catapult force="), before + 1);

  Spline* preview = sling->pathPreviewSpline.get();
  EXPECT_TRUE(preview->object().ActiveSelf());
  ASSERT_EQ(preview->PointCount(), 3);
  const glm::vec3 exit = Exit();
  // Pull 0.8 gives force 0.5. The middle point lies on the shot's line, 1.25 out and with no drop;
  // only the last, 2.5 out, is lowered by 0.5.
  const float c = std::cos(kPi / 4), s = std::sin(kPi / 4);
  EXPECT_NEAR(glm::distance(preview->PointPosition(0), exit), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(preview->PointPosition(1), exit + glm::vec3(1.25f * c, 1.25f * s, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(preview->PointPosition(2), exit + glm::vec3(2.5f * c, 2.5f * s - 0.5f, 0)), 0,
              1e-5f);

  // Not held, the handle is not read, wherever it is.
  handle->Deselect();
  // One unit behind the exit would read as force 0.7, so an unchanged 0.5 shows that the position
  // was ignored.
  handle->transform().SetPosition(exit + glm::vec3(-1, 0, 0));
  Run(0.1);
  EXPECT_NEAR(sling->lastForce, 0.5f, 1e-5f);
}

TEST_F(CatapultTest, ThePullSoundPlaysEachTimeTheForceRisesToTheThresholdAndNotWhileItStays) {
  Restart();
  // As forces these are 0.2, 1, 1, 1, 1, 0.6, 1, 0, 1. The clip plays at the three rises to 1 and
  // is armed again by the dips to 0.6 and 0.
  for (float pull : {0.5f, 1.3f, 1.6f, 2.f, 1.3f, 0.9f, 1.4f, 0.3f, 1.3f}) Pull(pull, 20);
  EXPECT_EQ(Count("Chosen audio clip 0: stretch"), 3);

  Restart();
  sling->pullBackSoundThreshold = 0.5f;
  // The forces are 0.49, 0.5, 0.51, 0 and 0.8: 0.5 and 0.51 share one play, and the return from 0
  // brings the second.
  for (float pull : {0.79f, 0.8f, 0.81f, 0.3f, 1.1f}) Pull(pull, 20);
  EXPECT_EQ(Count("Chosen audio clip 0: stretch"), 2);
}

TEST_F(CatapultTest, TheBandsStretchFromTheirPostsToTheSeedAsTheHandleMoves) {
  Restart();
  Pull(1.0f, 10);
  const glm::vec3 seed = sling->seedInSling->transform().position();
  for (auto [band, length] :
       {std::pair{sling->slingBone1.get(), 0.5f}, std::pair{sling->slingBone2.get(), 0.4f}}) {
    SCOPED_TRACE(band->Name());
    const glm::vec3 d = seed - band->transform().position();
    // The tip sits at local x = length, so a scale of distance / length carries it to the seed.
    // For the back band, with its post at (2, 1.6) and the seed near (1.015, 0.826), the distance
    // is about 1.25 and the scale about 2.5.
    EXPECT_NEAR(band->transform().localScale().x, glm::length(d) / length, 1e-5f);
    // The band's far end now lies on the seed.
    EXPECT_NEAR(glm::distance(band->Children().front()->transform().position(), seed), 0, 1e-4f);
  }
  EXPECT_EQ(sling->lastControlPosition, handle->transform().position());

  // A band of no length turns, but keeps its scale.
  sling->slingBoneLength2 = 0;
  Object* front = sling->slingBone2.get();
  const float scale = front->transform().localScale().x;
  Pull(0.6f, -30);
  EXPECT_EQ(front->transform().localScale().x, scale);
  EXPECT_TRUE(std::isfinite(front->transform().eulerAngles().z));
}

TEST_F(CatapultTest, AShotFliesFromTheExitAlongThePullAndTheSlingIsMadeReady) {
  for (int rate : {30, 120}) {
    SCOPED_TRACE(rate);
    Restart(rate);
    Pull(0.8f, 40);
    Release();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Count("Fire!"), 1);
    Object* seed = Shot();
    ASSERT_TRUE(seed);
    EXPECT_NEAR(glm::distance(seed->transform().position(), Exit()), 0, 1e-5f);
    EXPECT_NEAR(seed->transform().eulerAngles().z, 40, 1e-3f);
    EXPECT_FALSE(sling->seedInSling->enabled());
    EXPECT_FALSE(sling->pathPreviewSpline->object().ActiveSelf());
    Spline* previous = sling->previousPathSpline.get();
    EXPECT_TRUE(previous->object().ActiveSelf());
    const float r = glm::radians(40.f);
    EXPECT_NEAR(glm::distance(previous->PointPosition(2),
                              Exit() + glm::vec3(2.5f * std::cos(r), 2.5f * std::sin(r) - 0.5f, 0)),
                0, 1e-5f);

    // One physics step of 900 N x 0.5 on 2 kg: 4.5 units a second along the pull, then gravity, and a
    // clockwise spin.
    Run(0.25);
    auto* body = seed->GetComponent<Rigidbody2D>();
    // Gravity leaves the horizontal speed alone, so x can be checked closely. At 4.5 x cos 40,
    // about 3.45 units a second, a quarter of a second covers about 0.86; the bound of 0.7 below
    // leaves slack for the step in which the force acts.
    EXPECT_NEAR(body->velocity().x, 4.5f * std::cos(r), 1e-3f);
    EXPECT_LT(body->angularVelocity(), 0);
    EXPECT_GT(seed->transform().position().x, Exit().x + 0.7f);
    // The handle is home after a quarter of a second.
    EXPECT_NEAR(glm::distance(handle->transform().position(), sling->restPosition), 0, 1e-5f);
    // The sling stays empty after the handle is home; the seed reappears some time between 0.25 s
    // and about 1.05 s after the shot.
    EXPECT_FALSE(sling->seedInSling->enabled());
    Run(0.8);
    EXPECT_TRUE(sling->seedInSling->enabled());
  }
}

TEST_F(CatapultTest, AReleaseBeforeAnyPullWasReadDropsTheSeedRatherThanThrowingItBack) {
  Restart();
  ASSERT_EQ(sling->lastForce, -1);
  // lastForce still holds its start value of -1. Used as it stands, it would push the seed
  // backwards, so it has to count as no force, leaving gravity alone to move the seed.
  sling->FireCatapult();
  Object* seed = Shot();
  ASSERT_TRUE(seed);
  Run(0.3);
  const glm::vec2 v = seed->GetComponent<Rigidbody2D>()->velocity();
  EXPECT_NEAR(v.x, 0, 1e-4f);
  EXPECT_LT(v.y, 0);
  EXPECT_EQ(fired, 1);
}

TEST_F(CatapultTest, ASlingWithoutItsPartsStillFiresAndSaysWhatIsMissing) {
  Restart();
  sling->seedPrefab = TemplateRef("templates/plain");
  sling->pathPreviewSpline = {};
  sling->previousPathSpline = {};
  sling->seedInSling = {};
  Pull(0.8f, 10);
  Release();
  EXPECT_EQ(fired, 1);
  // The single warning is for the template without a body; the absent curves and the absent seed
  // sprite must pass without one.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("has no Rigidbody2D"), std::string::npos);

  // Taken again on its way home, the handle stays with the finger.
  Pull(0.5f, 10);
  // Half a second is twice the handle's way home, so a return that kept running after the new pull
  // would show as a handle at rest.
  Run(0.5);
  EXPECT_NEAR(glm::distance(handle->transform().position(),
                            Exit() + glm::vec3(-0.5f * std::cos(glm::radians(10.f)),
                                               -0.5f * std::sin(glm::radians(10.f)), 0)),
              0, 1e-5f);
}

// A parable under a "Field" object, with its machine (states only, so every label it is sent shows in
// the log), the thorns' and the sun's animators with their triggers, the tree (hidden), the sun, and a
// camera target group.
class SowerParableTest : public SlingContent {
 protected:
  void Restart(int framesPerSecond = 60) {
    app.reset();
    app = std::make_unique<App>();
    fps = framesPerSecond;
    lines.clear();
    warnings.clear();
    field = Object::Create("Field");
    Object* m = Object::Create("Story", field);
    machine = m->AddComponent<StateMachine>();
    // With no transitions, a sent label is logged as unmatched and leaves the state as it was, so
    // ForceEnterState fixes the state for the rest of a scenario.
    for (const char* id : {"PathState", "RocksState", "ThornsState", "GoodSoilState", "Done"}) {
      MachineState s;
      s.id = id;
      machine->states.push_back(s);
    }
    Object* p = Object::Create("Parable", field);
    parable = p->AddComponent<SowerParable>();
    parable->crowPrefab = TemplateRef("templates/crow");
    parable->shallowRootsPrefab = TemplateRef("templates/roots");
    parable->stateMachine = machine;
    parable->thornsAnimator = Animated("Thorns", "Choke");
    parable->sunAnimator = Animated("Sun", "Beam");
    parable->sun = &parable->sunAnimator->object();
    tree = Object::Create("Tree", field);
    tree->SetActive(false);
    parable->fruitfulTree = tree;
    Run(0.05);
  }
  Animator* Animated(const char* name, const char* trigger) {
    Object* o = Object::Create(name, field);
    o->SetActive(false);
    auto* a = o->AddComponent<Animator>();
    AnimatorParameter p;
    p.name = trigger;
    p.type = ParameterType::Trigger;
    a->controller.parameters = {p};
    o->SetActive(true);
    return a;
  }
  Object* Seed(glm::vec3 at = glm::vec3(3, -2, 0)) {
    Object* s = Object::Create("Seed", field);
    s->transform().SetPosition(at);
    auto* body = s->AddComponent<Rigidbody2D>();
    body->SetVelocity(glm::vec2(2, -3));
    body->SetAngularVelocity(-90);
    return s;
  }
  void Land(int ground, Object* seed) {
    switch (ground) {
      case 0:
        return parable->LandOnPath(seed);
      case 1:
        return parable->LandOnRockyGround(seed);
      case 2:
        return parable->LandInThorns(seed);
      default:
        return parable->LandInGoodSoil(seed);
    }
  }
  Object* Roots() const {
    for (Object* c : parable->object().Children())
      if (c->Name().starts_with("Roots") && !c->IsDestroyed()) return c;
    return nullptr;
  }

  Object* field = nullptr;
  StateMachine* machine = nullptr;
  SowerParable* parable = nullptr;
  Object* tree = nullptr;
};

TEST_F(SowerParableTest, EachGroundTakesASeedOnlyOnItsTurnAndClearsItAwayBefore) {
  // ground: 0 path, 1 rocks, 2 thorns, 3 good soil. "grows": roots (rocks, thorns) or the tree.
  struct Case {
    // A ground's turn has come once the machine is in that ground's state or a later one, which is
    // why rocks still take root in GoodSoilState. Before their turn, rocks and thorns still send
    // their Landed label; good soil sends nothing.
    int ground;
    const char* state;
    bool grows;
    std::vector<std::string> labels;  // sent, the first at once and the second 4 s later
  } cases[] = {
      {1, "PathState", false, {"RocksLanded"}},
      {1, "RocksState", true, {"RocksLanded", "OnRocks"}},
      {1, "GoodSoilState", true, {"RocksLanded", "OnRocks"}},
      {2, "PathState", false, {"ThornsLanded"}},
      {2, "RocksState", false, {"ThornsLanded"}},
      {2, "ThornsState", true, {"ThornsLanded", "OnThorns"}},
      {3, "PathState", false, {}},
      {3, "ThornsState", false, {}},
      {3, "GoodSoilState", true, {"OnGoodSoil"}},
  };
  for (const Case& c : cases) {
    for (int rate : {30, 120}) {
      SCOPED_TRACE(testing::Message() << "ground " << c.ground << " in " << c.state << " at " << rate);
      Restart(rate);
      machine->ForceEnterState(c.state);
      Object* seed = Seed();
      // The Ref turns false once the object is gone, whereas the raw pointer must not be read
      // after that; so the check after the full second goes through the Ref.
      Ref<Object> seedRef(seed);
      Land(c.ground, seed);
      auto* body = seed->GetComponent<Rigidbody2D>();
      // These are read before any frame, so the landing itself must stop the body. Gravity has to
      // go too, or the seed would sink during its second on the ground and the roots would come up
      // below (3, -2).
      EXPECT_EQ(body->velocity(), glm::vec2(0));
      EXPECT_EQ(body->angularVelocity(), 0);
      EXPECT_EQ(body->gravityScale, 0);
      if (!c.grows) {
        EXPECT_TRUE(seed->IsDestroyed());
        Run(5);
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_FALSE(Roots());
        EXPECT_FALSE(tree->ActiveSelf());
        continue;
      }
      Run(0.9);
      EXPECT_FALSE(seed->IsDestroyed());  // it lies there a second first
      Run(0.2);
      EXPECT_FALSE(seedRef);
      if (c.ground == 3) {
        EXPECT_TRUE(tree->ActiveSelf());
      } else {
        Object* roots = Roots();
        ASSERT_TRUE(roots);
        EXPECT_NEAR(glm::distance(roots->transform().position(), glm::vec3(3, -2, 0)), 0, 1e-5f);
      }
      // Time since landing is 1.1 s here, 3.9 s after this run and 4.2 s after the next, which
      // brackets the label due at 4 s.
      Run(2.8);
      EXPECT_EQ(Labels().size(), c.labels.size() - 1);
      Run(0.3);
      EXPECT_EQ(Labels(), c.labels);
    }
  }
}

TEST_F(SowerParableTest, RootsAmongThornsWiltAsTheThornsChokeAndOnRocksTheyLookUpAtTheBeamingSun) {
  Restart();
  machine->ForceEnterState("ThornsState");
  Land(2, Seed());
  Run(1.1);
  Object* roots = Roots();
  ASSERT_TRUE(roots);
  EXPECT_TRUE(roots->GetComponent<Animator>()->GetBool("Choked"));
  // The argument true takes in inactive objects; the template's camera is switched off and would
  // not be found otherwise.
  auto* camera = roots->GetComponentInChildren<VirtualCamera>(true);
  EXPECT_FALSE(camera->follow);

  Restart();
  machine->ForceEnterState("RocksState");
  Land(1, Seed());
  Run(1.1);
  roots = Roots();
  ASSERT_TRUE(roots);
  EXPECT_FALSE(roots->GetComponent<Animator>()->GetBool("Choked"));
  camera = roots->GetComponentInChildren<VirtualCamera>(true);
  EXPECT_EQ(camera->follow.get(), parable->sun.get());

  // The sun's animator is only for the beam: without it the roots still grow and are told of.
  Restart();
  parable->sunAnimator = {};
  machine->ForceEnterState("RocksState");
  Land(1, Seed());
  Run(4.2);
  EXPECT_TRUE(Roots());
  EXPECT_EQ(Labels(), (std::vector<std::string>{"RocksLanded", "OnRocks"}));
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SowerParableTest, WithoutARootsTemplateTheSeedGoesButNoOnLabelIsSent) {
  for (int ground : {1, 2}) {
    SCOPED_TRACE(ground);
    Restart();
    parable->shallowRootsPrefab = {};
    machine->ForceEnterState(ground == 1 ? "RocksState" : "ThornsState");
    Ref<Object> seed(Seed());
    Land(ground, seed.get());
    Run(5);
    EXPECT_FALSE(seed);
    EXPECT_EQ(Labels(), std::vector<std::string>{ground == 1 ? "RocksLanded" : "ThornsLanded"});
  }
}

TEST_F(SowerParableTest, ACrowComesForASeedOnThePathTakesItAndTellsTheMachineOnceDone) {
  Restart();
  machine->ForceEnterState("PathState");
  Object* seed = Seed(glm::vec3(-1, -2.5f, 0));
  Land(0, seed);
  EXPECT_EQ(Labels(), std::vector<std::string>{"PathLanded"});
  ASSERT_EQ(Live(parable->object(), "Crow"), 1);
  Object* crowObject = parable->object().Children().back();
  auto* crow = crowObject->GetComponent<SowerParableCrow>();
  EXPECT_EQ(crow->seed.get(), seed);
  EXPECT_EQ(crowObject->transform().position(), glm::vec3(-1, -2.5f, 0));
  EXPECT_FALSE(seed->IsDestroyed());
  // The landing leaves the seed alive for the crow; TakeSeed is what destroys it, and a second
  // call with the seed gone must do nothing. OnPath hangs on Complete, not on the taking.
  crow->TakeSeed();
  EXPECT_TRUE(seed->IsDestroyed());
  crow->TakeSeed();  // nothing left to take
  crow->Complete();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"PathLanded", "OnPath"}));
  // The template's own call was replaced by the label.
  EXPECT_TRUE(crowObject->ActiveSelf());

  // Without a machine the crow keeps its template's calls, and nothing is sent.
  Restart();
  parable->stateMachine = {};
  Land(0, Seed());
  crowObject = parable->object().Children().back();
  crowObject->GetComponent<SowerParableCrow>()->Complete();
  EXPECT_FALSE(crowObject->ActiveSelf());
  EXPECT_TRUE(Labels().empty());
}

TEST_F(SowerParableTest, ASeedOnThePathThatNoCrowCanTakeIsClearedAway) {
  // The plain template makes an object without a SowerParableCrow. That object has to be removed
  // as well as the seed, so none is left under the parable.
  for (const char* crow : {"", "templates/plain"}) {
    SCOPED_TRACE(crow);
    Restart();
    parable->crowPrefab = TemplateRef(crow);
    Object* seed = Seed();
    Land(0, seed);
    EXPECT_TRUE(seed->IsDestroyed());
    Run(0.1);
    EXPECT_EQ(Live(parable->object(), "Plain"), 0);
  }
}

TEST_F(SowerParableTest, ASeedLandsOnceThoughTwoGroundsMeetUnderIt) {
  Restart();
  machine->ForceEnterState("RocksState");
  Object* seed = Seed();
  // In RocksState either ground would accept this seed, so only the first landing's claim keeps
  // roots from growing. OnPath is absent below because nothing in the test completes the crow.
  Land(0, seed);  // the path's edge and the rocks' edge, in one step
  Land(1, seed);
  Run(5);
  EXPECT_EQ(Live(parable->object(), "Crow"), 1);
  EXPECT_FALSE(Roots());
  EXPECT_EQ(Labels(), std::vector<std::string>{"PathLanded"});

  // Nothing at all, or a seed already gone, lands nowhere.
  parable->LandInGoodSoil(nullptr);
  Object* gone = Seed();
  Object::Destroy(gone);
  parable->LandInThorns(gone);
  Run(5);
  EXPECT_EQ(Labels(), std::vector<std::string>{"PathLanded"});
}

TEST_F(SowerParableTest, TheSeedBecomesTheCameraGroupsSecondMemberEvenInAGroupTooSmall) {
  Restart();
  parable->SetCameraTarget(Seed());  // no group: nothing
  parable->SetCameraTargetRadius(2);
  auto* group = Object::Create("Group", field)->AddComponent<FollowGroup>();
  parable->cameraTargetGroup = group;
  Object* sling = Object::Create("Sling", field);
  group->AddMember(sling, 1, 1);

  Object* first = Seed();
  // With a single member this call must not fall back on the sling: its radius is still 1 at the
  // end.
  parable->SetCameraTargetRadius(2);  // no second member yet: nothing
  parable->SetCameraTarget(first);
  ASSERT_EQ(group->targets.size(), 2u);
  EXPECT_EQ(group->targets[0].target.get(), sling);
  EXPECT_EQ(group->targets[1].target.get(), first);
  Object* second = Seed();
  // Replaces the second member instead of adding a third, so a new seed takes over from the last
  // one and the sling stays first.
  parable->SetCameraTarget(second);
  parable->SetCameraTargetRadius(2.5f);
  ASSERT_EQ(group->targets.size(), 2u);
  EXPECT_EQ(group->targets[1].target.get(), second);
  EXPECT_EQ(group->targets[1].radius, 2.5f);
  EXPECT_EQ(group->targets[0].radius, 1);
}

}  // namespace
}  // namespace kavel
