#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/fades/age_fade_controller.h"
#include "behaviours/fades/fade.h"
#include "behaviours/fades/random_sprites.h"
#include "behaviours/fades/scale_pulses.h"
#include "behaviours/fades/scale_tweens.h"
#include "behaviours/fades/sprite_fader.h"
#include "behaviours/pulse/pulse_colour.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

/// Frames of 1/fps seconds; the frame rate is the test's parameter where time matters.
class FadesTest : public ::testing::TestWithParam<int> {
 protected:
  void Run(double seconds) {
    const double step = 1.0 / GetParam();
    for (double t = 0; t < seconds - 1e-9; t += step) app.Frame(step);
  }
  /// A sprite renderer on a new object (under `parent`), of that alpha.
  SpriteRenderer* Sprite(const char* name, Object* parent = nullptr, float alpha = 1) {
    auto* r = Object::Create(name, parent)->AddComponent<SpriteRenderer>();
    r->color = {0.2f, 0.4f, 0.6f, alpha};
    return r;
  }
  App app;
};

INSTANTIATE_TEST_SUITE_P(FrameRates, FadesTest, ::testing::Values(30, 120));

TEST(FadesAgeTest, AlphaOfEachObjectByAge) {
  struct Case {
    int count;
    float age;
    std::vector<float> alphas;
  } cases[] = {
      {1, -3, {1}},
      {1, 0.5f, {1}},
      {1, 7, {1}},                     // one object shows at every age
      {4, 0.24f, {0.5f, 0.5f, 0, 0}},  // the crossover between the first two
      {4, 0.25f, {0, 1, 0, 0}},        // the second's slot begins
      {4, 0, {1, 0, 0, 0}},
      {4, 1, {0, 0, 0, 1}},
      {4, 1.01f, {0, 0, 0, 0}},      // above 1 hides all
      {4, -0.01f, {0.5f, 0, 0, 0}},  // just before 0: the first fading in
      {4, -0.03f, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    for (int i = 0; i < c.count; ++i)
      EXPECT_NEAR(AgeFadeController::AlphaAt(i, c.count, c.age, 0.02f), c.alphas[size_t(i)], 1e-4)
          << c.count << " objects, age " << c.age << ", object " << i;
}

TEST_P(FadesTest, AgeFadeControllerRunsToItsTargetAndJumpsBackAfterADisable) {
  Object* root = Object::Create("Ages");
  root->SetActive(false);
  auto* ages = root->AddComponent<AgeFadeController>();
  std::vector<SpriteRenderer*> young, old;
  for (int i = 0; i < 2; ++i) {
    Object* target = Object::Create("Age " + std::to_string(i), root);
    ages->targetObjects.emplace_back(target);
    young.push_back(Sprite("Leaf", target));
    Object* hidden = Object::Create("Hidden", target);
    hidden->SetActive(false);
    old.push_back(Sprite("Bud", hidden));  // inactive ones are faded too
  }
  ages->ageSpeed = 0.5f;
  root->SetActive(true);
  EXPECT_FLOAT_EQ(young[0]->color.w, 1);
  EXPECT_FLOAT_EQ(old[1]->color.w, 0);
  EXPECT_FLOAT_EQ(young[0]->color.x, 0.2f);  // the colour is kept

  ages->SetTargetAge(1);
  Run(0.5);  // 0.25 of age: still the first
  EXPECT_NEAR(ages->age, 0.25f, 1e-3);
  EXPECT_FLOAT_EQ(young[0]->color.w, 1);
  Run(1.6);  // 1.0 of age, and no further
  EXPECT_FLOAT_EQ(ages->age, 1);
  EXPECT_FLOAT_EQ(young[0]->color.w, 0);
  EXPECT_FLOAT_EQ(old[1]->color.w, 1);

  ages->SetEnabled(false);  // shows age 0, keeps the target
  EXPECT_FLOAT_EQ(old[0]->color.w, 1);
  EXPECT_FLOAT_EQ(young[1]->color.w, 0);
  ages->SetEnabled(true);
  EXPECT_FLOAT_EQ(ages->age, 1);
  EXPECT_FLOAT_EQ(young[1]->color.w, 1);

  // An age already applied is not applied again (nothing is logged).
  std::vector<std::string> lines;
  auto sink = log::AddSink([&](log::Level, std::string_view line) { lines.emplace_back(line); }, true);
  ages->SetAge(1);
  EXPECT_TRUE(lines.empty());
  ages->SetAge(0);
  EXPECT_EQ(lines, (std::vector<std::string>{"No sprite shapes 0", "No sprite shapes 1"}));
}

TEST_P(FadesTest, FadeModesFireOnCompleteAndDeactivateAsTheyShould) {
  struct Case {
    Fade::FadeMode mode;
    bool fadeOutAgain;
    float startAlpha;
    float alphaMidway;  ///< half-way through the first fade (out-quad: three quarters of the way)
    bool activeAfter;   ///< after both fades' time
    int completions;
  } cases[] = {
      {Fade::FadeMode::FadeInThenOut, false, 0.8f, 0.6f, true, 1},  // behaves as FadeInAndStay
      {Fade::FadeMode::FadeInAndStay, true, 0.8f, 0.6f, true, 1},
      {Fade::FadeMode::FadeInThenOut, true, 0.8f, 0.6f, false, 1},  // fires after the fade-in only
      {Fade::FadeMode::FadeOut, true, 0, 0.25f, false, 1},  // a transparent sprite is first made opaque
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Object* o = Object::Create("Faded");
    o->SetActive(false);
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    r->color.w = c.startAlpha;
    auto* f = o->AddComponent<Fade>();
    f->fadeMode = c.mode;
    f->fadeOutAgain = c.fadeOutAgain;
    f->duration = 1;
    int completions = 0;
    f->onComplete.AddListener(nullptr, [&] { ++completions; });
    o->SetActive(true);
    Run(0.5);
    EXPECT_NEAR(r->color.w, c.alphaMidway, 0.03);
    EXPECT_EQ(completions, 0);
    Run(0.52);
    EXPECT_EQ(completions, 1);
    Run(1.2);
    EXPECT_EQ(o->ActiveSelf(), c.activeAfter);
    EXPECT_EQ(completions, c.completions);
    EXPECT_FLOAT_EQ(r->color.x, 1);  // only the alpha moves
    if (c.activeAfter) {
      EXPECT_FLOAT_EQ(r->color.w, c.startAlpha);
    }
  }
}

TEST_P(FadesTest, FadeInAfterAFadeOutReturnsToTheDesignedAlpha) {
  Object* o = Object::Create("Faded");
  o->SetActive(false);
  SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
  r->color.w = 0.8f;
  auto* f = o->AddComponent<Fade>();
  f->duration = 0.5f;
  o->SetActive(true);
  Run(1.1);  // in, out, deactivated: the fade-out left alpha 0 behind
  ASSERT_FALSE(o->ActiveSelf());
  EXPECT_FLOAT_EQ(r->color.w, 0);
  o->SetActive(true);
  Run(0.45);  // near the end of the fade-in (its fade-out follows)
  EXPECT_NEAR(r->color.w, 0.8f, 0.02f);
}

TEST_P(FadesTest, SpriteFaderEndsItsFadeInAtOneHoweverLongTheLastFrame) {
  for (double lastFrame : {0.0, 0.3}) {
    SCOPED_TRACE(lastFrame);
    Object* root = Object::Create("Fader");
    root->SetActive(false);
    SpriteRenderer* own = root->AddComponent<SpriteRenderer>();
    Object* hidden = Object::Create("Hidden", root);
    hidden->SetActive(false);
    SpriteRenderer* below = Sprite("Below", hidden);
    auto* shape = Object::Create("Shape", root)->AddComponent<SpriteShapeRenderer>();
    auto* fader = root->AddComponent<SpriteFader>();
    fader->fadeInDuration = 0.55f;
    root->SetActive(true);
    EXPECT_FLOAT_EQ(own->color.w, 0);
    EXPECT_FLOAT_EQ(below->color.w, 0);
    Run(0.275);
    EXPECT_NEAR(own->color.w, 0.5f, 1.0f / GetParam() / 0.55f + 1e-3);
    EXPECT_FLOAT_EQ(shape->color.w, own->color.w);
    if (lastFrame > 0) app.Frame(lastFrame);  // one long frame that passes the end
    Run(0.3);
    EXPECT_FLOAT_EQ(own->color.w, 1);
    EXPECT_FLOAT_EQ(below->color.w, 1);
    EXPECT_FLOAT_EQ(shape->color.w, 1);
    // Written once: afterwards the alphas are the stage's own.
    own->color.w = 0.3f;
    Run(0.1);
    EXPECT_FLOAT_EQ(own->color.w, 0.3f);
    Object::DestroyImmediate(root);
  }
}

TEST_P(FadesTest, SpriteFaderWithoutADurationLeavesAlphasAndFadesOutOnRequest) {
  Object* root = Object::Create("Fader");
  root->SetActive(false);
  SpriteRenderer* own = root->AddComponent<SpriteRenderer>();
  own->color.w = 0.7f;
  SpriteRenderer* child = Sprite("Child", root);
  auto* shape = Object::Create("Shape", root)->AddComponent<SpriteShapeRenderer>();
  auto* fader = root->AddComponent<SpriteFader>();
  root->SetActive(true);
  Run(0.2);
  EXPECT_FLOAT_EQ(own->color.w, 0.7f);

  fader->FadeOut(0.5f);
  EXPECT_FALSE(fader->enabled());
  Run(0.3);
  EXPECT_GT(child->color.w, 0);
  EXPECT_TRUE(child->object().ActiveSelf());
  Run(0.25);
  EXPECT_FLOAT_EQ(child->color.w, 0);
  EXPECT_FALSE(child->object().ActiveSelf());
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_FLOAT_EQ(shape->color.w, 1);  // sprite shapes keep their alpha
}

TEST_P(FadesTest, PulseScaleBlendsInFromWhereItWasThenSwingsBetweenItsScales) {
  Object* o = Object::Create("Pulse");
  o->transform().SetLocalScale(glm::vec3(2));
  auto* p = o->AddComponent<PulseScale>();
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 2);  // the blend starts where the object was
  Run(0.25);
  const float midway = o->transform().localScale().x;
  EXPECT_LT(midway, 2);
  Run(0.25 + 1e-6);
  // Past the blend: the pulse itself, (0.5 + 1) / 2 + (1 - 0.5) * sin(2 pi t) / 2.
  const double t = clock::Time();
  ASSERT_GE(t, 0.5);
  EXPECT_NEAR(o->transform().localScale().x, 0.75f + 0.25f * std::sin(2 * 3.14159265 * t), 1e-4);
  float lo = 10, hi = 0;
  const double step = 1.0 / GetParam();
  for (double t = 0; t < 1; t += step) {
    app.Frame(step);
    lo = std::min(lo, o->transform().localScale().y);
    hi = std::max(hi, o->transform().localScale().y);
  }
  EXPECT_NEAR(lo, 0.5f, 0.01f);
  EXPECT_NEAR(hi, 1.f, 0.01f);

  // Shrinking to nothing fades the glows below and destroys the object.
  Object* glow = Object::Create("Glow", o);
  glow->AddComponent<SpriteRenderer>();
  auto* colour = glow->AddComponent<PulseColour>();
  Ref<Object> ref(o);
  p->ScaleToNothing();
  EXPECT_FALSE(colour->enabled());
  Run(0.45);
  EXPECT_TRUE(ref);
  Run(0.1);
  EXPECT_FALSE(ref);
}

TEST_P(FadesTest, ScaleFromZeroGrowsAndReverseScaleShrinksAtItsSpeed) {
  Object* o = Object::Create("Grow");
  o->transform().SetLocalScale(glm::vec3(1.5f));
  auto* grow = o->AddComponent<ScaleFromZero>();
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 0);
  Run(3.01);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 1.5f);
  grow->ReverseScale(2);  // 3 / 2 seconds
  Run(1.4);
  EXPECT_GT(o->transform().localScale().x, 0);
  Run(0.11);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 0);
}

TEST_P(FadesTest, PunchesComeAtTheirIntervalAndEndWhereTheyBegan) {
  Object* o = Object::Create("Punch");
  SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
  auto* pulse = o->AddComponent<PeriodicPulse>();
  pulse->doPulseColour = true;
  pulse->pulseColour = {1, 0, 0, 1};
  Object* other = Object::Create("Relative");
  other->AddComponent<ScalePulserRelative>();
  Run(0.95);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 1);  // nothing before the first delay
  Run(0.1);
  EXPECT_NE(o->transform().localScale().x, 1);
  EXPECT_LT(r->color.y, 1);  // going red
  Run(0.12);
  EXPECT_NE(other->transform().localScale().x, 1);
  Run(0.4);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 1);
  EXPECT_FLOAT_EQ(other->transform().localScale().x, 1);
  EXPECT_FLOAT_EQ(r->color.y, 1);  // and back to white
  // Disabled, it punches no more.
  pulse->SetEnabled(false);
  Run(1.2);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 1);
}

TEST_P(FadesTest, RandomSpritesChangesEveryDelayAndKeepsItsSpriteWithAnEmptyList) {
  auto a = std::make_shared<render::Sprite>(), b = std::make_shared<render::Sprite>();
  Object* o = Object::Create("Random");
  o->SetActive(false);
  SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
  r->sprite = a;
  auto* random = o->AddComponent<RandomSprites>();
  o->SetActive(true);
  Run(3);
  EXPECT_EQ(r->sprite, a);  // an empty list changes nothing

  random->sprites = {b};
  o->SetActive(false);
  o->SetActive(true);
  Run(0.9);
  EXPECT_EQ(r->sprite, a);  // the first change comes one delay after enabling
  Run(0.15);
  EXPECT_EQ(r->sprite, b);
}

}  // namespace
}  // namespace kavel
