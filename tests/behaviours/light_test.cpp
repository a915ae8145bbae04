#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviours/light/color_setters.h"
#include "behaviours/light/color_tweener.h"
#include "behaviours/light/light_color_controller.h"
#include "behaviours/light/light_intensity_controller.h"
#include "behaviours/light/visible_during_time_frame.h"
#include "engine/particles/particle_system.h"
#include "engine/render/shader.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

/// Records every position it is handed.
class RecordingSetter : public Component, public ColorSetterInterface {
 public:
  std::vector<float> seen;
  int refreshes = 0;
  void Refresh() override { ++refreshes; }
  void SetColor(float time) override { seen.push_back(time); }
};

class LightTimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Object::Create("Timeline");
    root->SetActive(false);
    controller = root->AddComponent<LightColorController>();
    own = root->AddComponent<RecordingSetter>();
    below = Object::Create("Below", root)->AddComponent<RecordingSetter>();
    Object* hidden = Object::Create("Hidden", root);
    hidden->SetActive(false);
    inactive = hidden->AddComponent<RecordingSetter>();
  }
  void Frames(int n, double seconds = 0.1) {
    for (int i = 0; i < n; ++i) app.Frame(seconds);
  }
  App app;
  Object* root = nullptr;
  LightColorController* controller = nullptr;
  RecordingSetter *own = nullptr, *below = nullptr, *inactive = nullptr;
};

TEST_F(LightTimelineTest, RunsToTheTargetAtItsRateAndCallsSettersOnlyWhenItMoves) {
  controller->fadeDuration = 2;
  root->SetActive(true);
  // Enabling gathers the setters of active objects, in hierarchy order, and shows the target (0).
  ASSERT_EQ(controller->setters.size(), 2u);
  EXPECT_EQ(own->refreshes, 1);
  EXPECT_EQ(inactive->refreshes, 0);
  EXPECT_EQ(own->seen, std::vector<float>{0});

  controller->SetTargetTime(1);
  Frames(10);  // one second of game time at 2 s per 1.0
  EXPECT_NEAR(controller->timeValue(), 0.5f, 1e-4);
  EXPECT_NEAR(below->seen.back(), 0.5f, 1e-4);
  Frames(30);
  EXPECT_EQ(controller->time, 1.f);  // never beyond the target
  size_t calls = own->seen.size();
  EXPECT_EQ(calls, 21u);  // the enabling and 20 moving frames; none once it rests
  for (float t : own->seen) EXPECT_LE(t, 1.f);

  // Backwards too, not clamped to 0..1.
  controller->SetTargetTime(-0.5f);
  Frames(40);
  EXPECT_EQ(controller->timeValue(), -0.5f);

  // An immediate jump to where it already is calls nobody; elsewhere it calls everybody once.
  calls = own->seen.size();
  controller->SetTimeImmediate(-0.5f);
  EXPECT_EQ(own->seen.size(), calls);
  controller->SetTimeImmediate(0.3f);
  EXPECT_EQ(own->seen.size(), calls + 1);
  EXPECT_EQ(below->seen.back(), 0.3f);
  EXPECT_EQ(controller->targetTime, 0.3f);
}

TEST_F(LightTimelineTest, DisablingShowsZeroAndEnablingJumpsBackToTheTarget) {
  root->SetActive(true);
  controller->SetTargetTime(0.8f);
  Frames(20);
  controller->SetEnabled(false);
  EXPECT_EQ(own->seen.back(), 0.f);
  EXPECT_EQ(below->seen.back(), 0.f);
  EXPECT_EQ(controller->targetTime, 0.8f);
  controller->SetEnabled(true);
  EXPECT_EQ(own->seen.back(), 0.8f);
  EXPECT_EQ(controller->timeValue(), 0.8f);

  // Setters that appeared since are found on the next enabling only.
  inactive->object().SetActive(true);
  controller->SetTargetTime(0.2f);
  Frames(1);
  EXPECT_TRUE(inactive->seen.empty());
  controller->SetEnabled(false);
  controller->SetEnabled(true);
  EXPECT_EQ(inactive->seen.back(), 0.2f);
}

TEST_F(LightTimelineTest, ImmediateBeforeGatheringCallsNobody) {
  controller->SetTimeImmediate(0.4f);
  EXPECT_TRUE(own->seen.empty());
  EXPECT_EQ(controller->time, 0.4f);
}

TEST_F(LightTimelineTest, WrappedIncrementsKeepTheSignOfTheSum) {
  struct Case {
    float target, inc, expected;
  } cases[] = {{0.875f, 0.25f, 0.125f}, {-0.5f, 0.25f, -0.25f}, {1.f, 0.25f, 0.25f}, {0.9f, 0.2f, 0.1f}};
  for (const Case& c : cases) {
    controller->targetTime = c.target;
    controller->IncrementTargetTimeWrap(c.inc);
    EXPECT_NEAR(controller->targetTime, c.expected, 1e-6) << c.target << " + " << c.inc;
  }
  // Only the target wraps: the position runs back through the gradient to it.
  root->SetActive(true);
  controller->SetTimeImmediate(0.9f);
  controller->IncrementTargetTimeWrap(0.2f);
  Frames(3);
  EXPECT_LT(controller->time, 0.9f);
  EXPECT_GT(controller->time, 0.1f);
}

TEST_F(LightTimelineTest, IncrementOnlyRestartsFromZeroInsteadOfRunningBack) {
  std::vector<std::string> lines;
  log::SinkToken sink =
      log::AddSink([&](log::Level, std::string_view line) { lines.emplace_back(line); }, true);
  root->SetActive(true);
  controller->SetTimeImmediate(0.5f);
  controller->SetTargetTimeIncrementOnly(0.5f);
  EXPECT_EQ(controller->time, 0.f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "SetTargetTimeIncrementOnly to 0.5 having got to 0.5");
  EXPECT_EQ(lines[1], "- SetTargetTimeIncrementOnly to 0.5 reset time");
  // The setters see the restart one step after 0, and the position runs up to 0.5 again.
  Frames(1);
  EXPECT_NEAR(own->seen.back(), 0.1f, 1e-5);
  Frames(10);
  EXPECT_EQ(own->seen.back(), 0.5f);

  controller->SetTimeImmediate(0.2f);
  lines.clear();
  controller->SetTargetTimeIncrementOnly(0.5f);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(controller->time, 0.2f);
  Frames(1);
  EXPECT_NEAR(own->seen.back(), 0.3f, 1e-5);
}

TEST_F(LightTimelineTest, ZeroDurationJumpsAndAGoneSetterIsSkipped) {
  controller->fadeDuration = 0;
  root->SetActive(true);
  Object::DestroyImmediate(&below->object());
  controller->SetTargetTime(0.7f);
  Frames(1, 0);  // a frame of no time must not turn the position into NaN
  Frames(1);
  EXPECT_EQ(controller->timeValue(), 0.7f);
  EXPECT_EQ(own->seen.back(), 0.7f);
}

/// Black to white in the colours, alpha from 0 to 1.
Gradient Ramp() { return Gradient({{0, {0, 0, 0}}, {1, {1, 1, 1}}}, {{0, 0}, {1, 1}}); }

TEST(LightSettersTest, EachSetterMapsThePositionOntoWhatItDrives) {
  App app;
  Object* root = Object::Create("Timeline");
  root->SetActive(false);
  auto* controller = root->AddComponent<LightColorController>();
  auto* colours = root->AddComponent<LightColorSetter>();
  colours->gradient = Gradient({{0, {1, 0, 0}}, {1, {0, 0, 1}}}, {{0, 1}, {1, 0}});
  auto* own = root->AddComponent<Light2D>();
  auto* child = Object::Create("Child", root)->AddComponent<Light2D>();
  Object* off = Object::Create("Off", root);
  off->SetActive(false);
  auto* hidden = off->AddComponent<Light2D>();
  Object* dimmer = Object::Create("Dimmer", root);
  auto* intensities = dimmer->AddComponent<LightIntensitySetter>();
  intensities->gradient = Ramp();
  intensities->multiplier = 3;
  auto* dimmed = dimmer->AddComponent<Light2D>();

  auto* sprite = Object::Create("Sprite")->AddComponent<SpriteRenderer>();
  sprite->color = {0.2f, 0.4f, 0.6f, 1};
  auto* alphas = root->AddComponent<SpriteAlphaSetter>();
  alphas->gradient = Ramp();
  alphas->spriteRenderers = {sprite, nullptr};

  // Materials: a renderer on the default material gets its own copy; a shared one is driven for all.
  auto* plain = Object::Create("Plain")->AddComponent<SpriteRenderer>();
  auto shared = std::make_shared<Material>(render::Shader::Find("sprite"));
  auto* first = Object::Create("First")->AddComponent<SpriteRenderer>();
  auto* second = Object::Create("Second")->AddComponent<SpriteRenderer>();
  first->sharedMaterial = second->sharedMaterial = shared;
  auto* tints = root->AddComponent<MaterialColorSetter>();
  tints->gradient = Ramp();
  tints->colorName = "_Tint";
  tints->renderers = {plain, first, nullptr};
  auto* values = root->AddComponent<MaterialValueSetter>();
  values->gradient = Ramp();
  values->valueName = "_FillAmount";
  auto extra = std::make_shared<Material>(render::Shader::Find("sprite"));
  values->materials = {extra, nullptr};
  values->renderers = {second};

  controller->targetTime = 0.25f;
  root->SetActive(true);
  EXPECT_EQ(colours->lights.size(), 3u);  // its own and the active descendants', not the inactive one's
  EXPECT_EQ(intensities->lights.size(), 1u);
  EXPECT_EQ(own->color, Color(0.75f, 0, 0.25f, 0.75f));
  EXPECT_EQ(child->color, own->color);
  EXPECT_EQ(hidden->color, Color(1));
  EXPECT_FLOAT_EQ(dimmed->intensity, 0.75f);
  EXPECT_EQ(sprite->color, Color(0.2f, 0.4f, 0.6f, 0.25f));
  EXPECT_EQ(plain->effectiveMaterial().GetColor("_Tint"), Color(0.25f));
  EXPECT_NE(plain->sharedMaterial, render::DefaultMaterial());
  EXPECT_FALSE(render::DefaultMaterial()->HasProperty("_Tint"));
  EXPECT_EQ(second->effectiveMaterial().GetColor("_Tint"), Color(0.25f));  // shared with First
  EXPECT_FLOAT_EQ(extra->GetFloat("_FillAmount"), 0.25f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_FillAmount"), 0.25f);
}

TEST(LightSettersTest, FlashRisesAndFallsOverItsDurationAndPulsesUntilStopped) {
  App app;
  auto* r = Object::Create("Glow")->AddComponent<SpriteRenderer>();
  auto* flash = r->object().AddComponent<MaterialColorSetter>();
  flash->gradient = Ramp();
  flash->renderers = {r};
  auto level = [&] { return r->effectiveMaterial().GetColor("_Color").x; };
  flash->Flash(1);
  std::vector<float> seen;
  for (int i = 0; i < 12; ++i) {
    app.Frame(0.1);
    seen.push_back(level());
  }
  // Game time 0.1 ... 1.2: up to 1 at 0.5, down to 0 at 1, and it stays there.
  EXPECT_NEAR(seen[1], 0.4f, 1e-4);
  EXPECT_NEAR(seen[3], 0.8f, 1e-4);
  EXPECT_NEAR(seen[6], 0.6f, 1e-4);
  EXPECT_EQ(seen[9], 0.f);
  EXPECT_EQ(seen[11], 0.f);
  for (size_t i = 1; i < 4; ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(app.RoutineCount(), 0u);

  // A pulse begins again after each fall; stopped, it ends after the fall under way. Even a pulse of no
  // length must leave the frame.
  flash->StartPulse(0.4f);
  for (int i = 0; i < 10; ++i) app.Frame(0.1);
  EXPECT_EQ(app.RoutineCount(), 1u);
  flash->StopPulse();
  for (int i = 0; i < 5; ++i) app.Frame(0.1);
  EXPECT_EQ(app.RoutineCount(), 0u);
  EXPECT_EQ(level(), 0.f);
  flash->StartPulse(0);
  for (int i = 0; i < 3; ++i) app.Frame(0.1);
  flash->StopPulse();
  app.Frame(0.1);
  EXPECT_EQ(app.RoutineCount(), 0u);
}

TEST(LightSettersTest, TweensRunTheGradientOnceToItsEnd) {
  App app;
  auto* sprite = Object::Create("Fading")->AddComponent<SpriteRenderer>();
  sprite->color = {0.5f, 0.5f, 0.5f, 1};
  auto* alpha = sprite->object().AddComponent<SpriteAlphaSetter>();
  alpha->gradient = Ramp();
  alpha->spriteRenderers = {sprite};
  alpha->TweenGradient(1);
  EXPECT_EQ(sprite->color.w, 0.f);
  for (int i = 0; i < 5; ++i) app.Frame(0.1);
  EXPECT_NEAR(sprite->color.w, 0.5f, 1e-4);
  for (int i = 0; i < 6; ++i) app.Frame(0.1);
  EXPECT_EQ(sprite->color, Color(0.5f, 0.5f, 0.5f, 1));

  auto* tweener = sprite->object().AddComponent<ColorTweener>();
  tweener->gradient = Gradient({{0, {1, 0, 0}}, {1, {0, 1, 0}}}, {{0, 1}, {1, 1}});
  tweener->TweenSpriteRenderer(1);
  for (int i = 0; i < 5; ++i) app.Frame(0.1);
  EXPECT_GT(sprite->color.y, 0.5f);  // eased out: past half way at half time
  EXPECT_LT(sprite->color.y, 1.f);
  for (int i = 0; i < 6; ++i) app.Frame(0.1);
  EXPECT_EQ(sprite->color, Color(0, 1, 0, 1));
}

TEST(LightSettersTest, VisibleOnlyWithinTheWindowBothEndsIncluded) {
  App app;
  Object* star = Object::Create("Star");
  auto* sprite = star->AddComponent<SpriteRenderer>();
  auto* window = star->AddComponent<VisibleOnlyDuringTimeFrame>();
  window->minTime = 0.25f;
  window->maxTime = 0.5f;
  app.Frame(0.1);  // no controller in the scenes yet: nothing happens
  EXPECT_TRUE(sprite->enabled());

  auto* controller = Object::Create("Timeline")->AddComponent<LightColorController>();
  Object* embers = Object::Create("Embers");
  auto* particles = embers->AddComponent<ParticleSystem>();
  particles->Stop();
  particles->Clear();
  auto* emberWindow = embers->AddComponent<VisibleOnlyDuringTimeFrame>();
  emberWindow->minTime = 0.25f;
  emberWindow->maxTime = 0.5f;
  star->SetActive(false);
  star->SetActive(true);  // finds the controller on enabling
  struct Case {
    float t;
    bool visible;
  } cases[] = {{0.24f, false}, {0.25f, true}, {0.4f, true}, {0.5f, true}, {0.51f, false}, {-1, false}};
  for (const Case& c : cases) {
    controller->SetTimeImmediate(c.t);
    app.Frame(0.1);
    EXPECT_EQ(sprite->enabled(), c.visible) << c.t;
    EXPECT_EQ(particles->isEmitting(), c.visible) << c.t;
    EXPECT_TRUE(particles->enabled());  // played and stopped, never switched off
  }
}

TEST(LightSettersTest, FlickerStaysInItsRangeAndDrivesSubControllersInStep) {
  App app;
  Object* fire = Object::Create("Fire");
  fire->SetActive(false);
  auto* light = fire->AddComponent<Light2D>();
  light->intensity = 3;
  auto* driver = fire->AddComponent<LightIntensityController>();
  driver->Reset();
  EXPECT_FLOAT_EQ(driver->minIntensity, 2.25f);
  EXPECT_FLOAT_EQ(driver->maxIntensity, 3.75f);
  driver->minIntensity = 2;
  driver->maxIntensity = 4;
  Object* glow = Object::Create("Glow");
  auto* glowLight = glow->AddComponent<Light2D>();
  auto* sub = glow->AddComponent<LightIntensityController>();
  sub->minIntensity = 0;
  sub->maxIntensity = 1;
  driver->subControllers = {sub, nullptr};
  float before = glowLight->intensity;
  app.Frame(1.0 / 60);
  EXPECT_NE(glowLight->intensity, before);  // free, the sub flickers on its own

  fire->SetActive(true);
  EXPECT_EQ(sub->myController.get(), driver);
  float low = 10, high = -10;
  for (int i = 0; i < 300; ++i) {
    app.Frame(1.0 / 60);
    ASSERT_GE(light->intensity, 2.f);
    ASSERT_LE(light->intensity, 4.f);
    EXPECT_NEAR(glowLight->intensity, (light->intensity - 2) / 2, 1e-5);
    low = std::min(low, light->intensity), high = std::max(high, light->intensity);
  }
  EXPECT_LT(low, 2.6f);  // it really moves about its range
  EXPECT_GT(high, 3.4f);

  // Disabled, the driver lets go, and the sub flickers on its own again.
  driver->SetEnabled(false);
  EXPECT_FALSE(sub->myController);
  float held = light->intensity;
  std::vector<float> own;
  for (int i = 0; i < 60; ++i) {
    app.Frame(1.0 / 60);
    own.push_back(glowLight->intensity);
  }
  EXPECT_EQ(light->intensity, held);
  EXPECT_NE(own.front(), own.back());

  // With its light gone and nothing to drive, a controller switches itself off.
  Object::DestroyImmediate(light);
  driver->subControllers.clear();
  driver->SetEnabled(true);
  EXPECT_TRUE(driver->lights2D.empty());
  Object::DestroyImmediate(glowLight);
  for (int i = 0; i < 60; ++i) app.Frame(1.0 / 60);
  EXPECT_FALSE(sub->enabled());
}

}  // namespace
}  // namespace kavel
