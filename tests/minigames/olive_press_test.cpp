/*
 * Drives an olive press through simulated frames and checks its roller, its olives and its
 * juicings. Each test starts with a fresh App and a temporary content root holding small
 * templates, and some call Restart again to repeat their steps at another frame rate or collider
 * offset. An olive is first dropped into the press, then squashed, which puts a mark beside the
 * press and raises a count; every four counted lead to one delayed callback. Delays pass only
 * while Run or Frame advances the App, so checks placed straight after a call see its immediate
 * effects.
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
#include "engine/data/content.h"
#include "engine/physics/colliders.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/sound/audio_source.h"
#include "minigames/olive_press/gethsemane_olive.h"
#include "minigames/olive_press/olive_press.h"

namespace kavel {
namespace {

// A press under a "Garden" object, with its sound and squashing area on objects of their own (both off),
// a juice animator with the integer DripSize, and a squashed olive template.
class OlivePressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seed, test name and process id together keep tests that run at the same time in separate
    // processes from sharing a directory, which matters because TearDown deletes the whole tree.
    dir_ =
        std::filesystem::temp_directory_path() /
        ("kavel-olive-press-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "templates");
    std::ofstream(dir_ / "templates" / "squashed.yaml") << "name: Squashed\nSpriteRenderer: {}\n";
    std::ofstream(dir_ / "templates" / "plain.yaml") << "name: Plain\n";
    previous_ = content::Root();
    // Has to come before SetRoot, since the link points into the previous root. On removal
    // remove_all deletes the link itself and leaves the real shaders alone.
    std::filesystem::create_directory_symlink(std::filesystem::path(previous_) / "shaders", dir_ / "shaders");
    content::SetRoot(dir_.string());
    Restart();
  }
  void TearDown() override {
    // The App goes first, while the content root and its files still exist.
    app.reset();
    content::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  // Also called in the middle of tests. It replaces the App and refills garden, press and
  // animator, so pointers kept from before the call must not be used after it.
  void Restart(int fps = 60) {
    app.reset();
    app = std::make_unique<App>();
    fps_ = fps;
    juiced = 0;
    garden = Object::Create("Garden");
    garden->transform().SetPosition(glm::vec3(10, 0, 0));
    Object* p = Object::Create("Press", garden);
    // Kept off until all references are set, so the press first becomes active fully wired.
    p->SetActive(false);
    // Under the garden at x = 10 this puts the press at (11, 2, 0) in the world with scale 2, so
    // mixing up local and world values shows in the tests.
    p->transform().SetLocalPosition(glm::vec3(1, 2, 0));
    p->transform().SetLocalScale(glm::vec3(2));
    press = p->AddComponent<OlivePress>();
    Object* sound = Object::Create("Rolling", p);
    sound->SetActive(false);
    press->rotateSound = sound->AddComponent<AudioSource>();
    Object* area = Object::Create("Squasher", p);
    area->SetActive(false);
    press->squasher = area;
    animator = p->AddComponent<Animator>();
    AnimatorParameter drip;
    drip.name = "DripSize";
    drip.type = ParameterType::Int;
    animator->controller.parameters = {drip};
    press->juiceAnimator = animator;
    press->squashedOlivePrefab = TemplateRef("templates/squashed");
    press->rollerMaterial = Material::Create("sprite");
    press->onJuicedCallback.AddListener(p, [this] { ++juiced; });
    p->SetActive(true);
    Run(0.05);
  }
  void Run(double seconds) {
    // Time is rounded to whole frames: 0.9 s at 30 fps is 27 frames, and the 0.05 s in Restart is
    // 3 frames at 60 fps.
    for (int i = 0, n = int(std::lround(seconds * fps_)); i < n; ++i) app->Frame(1.0 / fps_);
  }
  GethsemaneOlive* MakeOlive(const std::string& name = "Olive") {
    Object* o = Object::Create(name);
    o->transform().SetPosition(glm::vec3(-3, 4, 0));
    o->AddComponent<SpriteRenderer>()->sortingLayerName = "Foreground";
    return o->AddComponent<GethsemaneOlive>();
  }
  /// A fresh olive dropped in and squashed at once.
  void Squash() {
    GethsemaneOlive* olive = MakeOlive();
    olive->DropOlive();
    press->SquashOlive(&olive->object());
  }
  int Marks() const {
    int n = 0;
    // Marks are looked for under the garden, as siblings of the press. Matching by prefix still
    // counts a name with something appended.
    for (Object* c : garden->Children()) n += c->Name().starts_with("Squashed") && !c->IsDestroyed();
    return n;
  }
  // True only when both are on, so its negation would pass with one still running; tests for
  // stopping therefore check the two separately.
  bool Rolling() const { return press->squasher->ActiveSelf() && press->rotateSound->object().ActiveSelf(); }

  std::unique_ptr<App> app;
  Object* garden = nullptr;
  OlivePress* press = nullptr;
  Animator* animator = nullptr;
  int juiced = 0;
  int fps_ = 60;

 private:
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(OlivePressTest, TurningRollsTheRollerAndRunsTheAreaAndSoundUntilAMomentAfterTheLastStep) {
  // Two frame rates show that the stop delay is measured in seconds and not in frames.
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Restart(fps);
    EXPECT_EQ(press->rollerMaterial->GetFloat("_Offset"), 0);
    press->OnRotate(0);
    Run(0.05);
    EXPECT_FALSE(press->squasher->ActiveSelf());
    EXPECT_FALSE(press->rotateSound->object().ActiveSelf());

    // Steps for half a second, then none: both stop 0.2 s after the last step that turned.
    int turns = 0;
    for (int i = 0; i < fps / 2; ++i) {
      // Every other step is a zero turn, which must neither stop the rolling nor add to the
      // offset. At 30 fps there are 15 steps, 8 of them turning, so the offset ends at 8 * 9 / 360
      // = 0.2.
      press->OnRotate(i % 2 ? 0 : 9);
      turns += i % 2 ? 0 : 1;
      app->Frame(1.0 / fps);
      ASSERT_TRUE(Rolling()) << "frame " << i;
    }
    Run(0.1);
    EXPECT_TRUE(Rolling());
    Run(0.2);
    EXPECT_FALSE(press->squasher->ActiveSelf());
    EXPECT_FALSE(press->rotateSound->object().ActiveSelf());
    EXPECT_FLOAT_EQ(press->rollerOffset, float(turns) * 9.f / 360.f);
    EXPECT_FLOAT_EQ(press->rollerMaterial->GetFloat("_Offset"), press->rollerOffset);
  }
}

TEST_F(OlivePressTest, ARollerFactorOfZeroRollsNothingButTheAreaStillRuns) {
  press->rollerFactor = 0;
  press->OnRotate(30);
  EXPECT_TRUE(Rolling());
  EXPECT_EQ(press->rollerOffset, 0);
  // Dividing by the zero factor would give infinity or NaN here.
  EXPECT_TRUE(std::isfinite(press->rollerMaterial->GetFloat("_Offset")));
}

TEST_F(OlivePressTest, DisablingThePressWhileItRollsStopsTheAreaAndTheSound) {
  press->OnRotate(20);
  ASSERT_TRUE(Rolling());
  press->object().SetActive(false);
  // Far longer than the 0.2 s delay, all of it with the press off.
  Run(1);
  EXPECT_FALSE(press->squasher->ActiveSelf());
  EXPECT_FALSE(press->rotateSound->object().ActiveSelf());
}

TEST_F(OlivePressTest, DroppedOlivesLandOnTheRingAboutTheCollidersCentre) {
  for (glm::vec2 offset : {glm::vec2(0), glm::vec2(0.4f, -0.2f)}) {
    SCOPED_TRACE(offset.x);
    Restart();
    // In the first pass there is no collider, and the ring is measured about the press's own
    // origin.
    if (offset != glm::vec2(0)) press->object().AddComponent<CircleCollider2D>()->offset = offset;
    float nearest = 1e9f, furthest = 0;
    for (int i = 0; i < 300; ++i) {
      GethsemaneOlive* olive = MakeOlive();
      press->DropOlive(&olive->object());
      ASSERT_EQ(olive->object().Parent(), &press->object());
      glm::vec3 local = olive->object().transform().localPosition();
      EXPECT_EQ(local.z, 0);
      // Measured in the press's local space, so the 0.33 to 0.82 ring is twice as large in the
      // world.
      float r = glm::length(glm::vec2(local) - offset);
      nearest = std::min(nearest, r);
      furthest = std::max(furthest, r);
      // It keeps its size in the world, under a press of scale 2.
      EXPECT_FLOAT_EQ(olive->object().transform().lossyScale().x, 1.f);
      // Removed at once so that 300 olives don't pile up in the press.
      Object::DestroyImmediate(&olive->object());
    }
    EXPECT_GE(nearest, 0.33f - 1e-5f);
    EXPECT_LE(furthest, 0.82f + 1e-5f);
    EXPECT_LT(nearest, 0.4f);  // the whole ring is used
    EXPECT_GT(furthest, 0.75f);
  }
}

TEST_F(OlivePressTest, AnOliveGoesIntoTheActivePressOnceAndTakesOnItsLookThere) {
  GethsemaneOlive* olive = MakeOlive();
  Object* glow = Object::Create("Glow", &olive->object());
  olive->glowObject = glow;
  olive->sortingLayerInPress = "Default";
  olive->materialInPress = Material::Create("sprite");
  Object* thud = Object::Create("Thud", &press->object());
  // With this and playOnStart off, the clip checked below can only have been set by the drop. A
  // single clip makes the random choice certain.
  thud->AddComponent<AudioSource>()->playOnAwake = false;
  auto* clips = thud->AddComponent<RandomAudioClip>();
  clips->playOnStart = false;
  clips->clips = {std::make_shared<AudioClip>()};

  olive->DropOlive();
  EXPECT_TRUE(olive->isInPress);
  EXPECT_EQ(olive->object().Parent(), &press->object());
  EXPECT_FALSE(glow->ActiveSelf());
  auto* sprite = olive->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sprite->sortingLayerName, "Default");
  EXPECT_EQ(sprite->sharedMaterial, olive->materialInPress);
  EXPECT_EQ(thud->GetComponent<AudioSource>()->clip, clips->clips[0]);  // the drop sound was played

  // A second drop leaves it where it lies.
  glm::vec3 at = olive->object().transform().localPosition();
  // Drops land at varying places on the ring, so an unchanged position shows that the second call
  // did nothing.
  olive->DropOlive();
  EXPECT_EQ(olive->object().transform().localPosition(), at);

  // No active press: nothing happens, and an empty layer name keeps the sprite's own.
  GethsemaneOlive* another = MakeOlive("Another");
  press->object().SetActive(false);
  another->DropOlive();
  EXPECT_FALSE(another->isInPress);
  EXPECT_EQ(another->object().Parent(), nullptr);
  press->object().SetActive(true);
  another->DropOlive();
  EXPECT_EQ(another->GetComponent<SpriteRenderer>()->sortingLayerName, "Foreground");
}

TEST_F(OlivePressTest, ASquashedOliveLeavesAMarkAndFourMakeAJuicingASecondLater) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Restart(fps);
    GethsemaneOlive* olive = MakeOlive();
    olive->DropOlive();
    // Taken in world space before the squash, because the mark has a different parent from the
    // olive.
    glm::vec3 at = olive->object().transform().position();
    press->SquashOlive(&olive->object());
    EXPECT_TRUE(olive->object().IsDestroyed());
    ASSERT_EQ(Marks(), 1);
    Object* mark = nullptr;
    for (Object* c : garden->Children())
      if (c->Name().starts_with("Squashed")) mark = c;
    EXPECT_NEAR(glm::distance(mark->transform().position(), at), 0, 1e-4);
    EXPECT_EQ(press->olivesJuiced, 1);
    EXPECT_EQ(animator->GetInteger("DripSize"), 1);

    Squash();
    Squash();
    Squash();
    EXPECT_EQ(animator->GetInteger("DripSize"), 4);
    // 0.9 s and then 0.2 s more bracket the one-second wait from both sides.
    Run(0.9);
    EXPECT_EQ(juiced, 0);
    Run(0.2);
    EXPECT_EQ(juiced, 1);
    EXPECT_EQ(press->olivesJuiced, 0);
    EXPECT_EQ(animator->GetInteger("DripSize"), 0);
    EXPECT_EQ(Marks(), 4);
    Run(3);
    EXPECT_EQ(juiced, 1);
  }
}

TEST_F(OlivePressTest, AnOliveSquashedWhileAJuicingWaitsCountsTowardsTheNext) {
  for (int i = 0; i < 4; ++i) Squash();
  Run(0.5);
  Squash();
  // The juicing takes four off the count instead of clearing it: 5 - 4 leaves 1, and three more
  // olives make up the next four.
  EXPECT_EQ(press->olivesJuiced, 5);
  Run(0.6);
  EXPECT_EQ(juiced, 1);
  EXPECT_EQ(press->olivesJuiced, 1);
  EXPECT_EQ(animator->GetInteger("DripSize"), 1);
  for (int i = 0; i < 3; ++i) Squash();
  Run(1.1);
  EXPECT_EQ(juiced, 2);
  EXPECT_EQ(press->olivesJuiced, 0);

  // Eight at once: two juicings, one after the other.
  for (int i = 0; i < 8; ++i) Squash();
  // The first juicing leaves 8 - 4 = 4, enough for another, which waits its own second; hence one
  // callback by 1.1 s and the other by 2.2 s.
  Run(1.1);
  EXPECT_EQ(juiced, 3);
  Run(1.1);
  EXPECT_EQ(juiced, 4);
  EXPECT_EQ(press->olivesJuiced, 0);
}

TEST_F(OlivePressTest, OnlyOlivesAreSquashedAndEachOnlyOnce) {
  GethsemaneOlive* olive = MakeOlive();
  olive->DropOlive();
  press->SquashOlive(&olive->object());
  // No frame runs between the two calls, so the olive is already marked destroyed but its pointer
  // can still be passed.
  press->SquashOlive(&olive->object());  // a second contact in the same frame
  EXPECT_EQ(press->olivesJuiced, 1);
  EXPECT_EQ(Marks(), 1);

  // The press itself, a stone in it, or nothing at all, handed over by a careless trigger.
  Object* stone = Object::Create("Stone", &press->object());
  press->SquashOlive(stone);
  press->SquashOlive(&press->object());
  press->SquashOlive(nullptr);
  // Gives any delayed destruction time to take effect before the stone and the press are checked.
  Run(0.1);
  EXPECT_FALSE(stone->IsDestroyed());
  EXPECT_FALSE(press->object().IsDestroyed());
  EXPECT_EQ(press->olivesJuiced, 1);
}

TEST_F(OlivePressTest, WithoutAUsableTemplateTheOliveStillCounts) {
  press->squashedOlivePrefab = {};
  Squash();
  // The count must not depend on a mark being made, or juicings would stop without a template.
  EXPECT_EQ(press->olivesJuiced, 1);
  EXPECT_EQ(Marks(), 0);
}

TEST_F(OlivePressTest, AJuicingCutShortByThePressGoingAwayIsToldWhenItComesBack) {
  for (int i = 0; i < 4; ++i) Squash();
  Run(0.5);
  press->object().SetActive(false);
  // The wait would have ended 0.5 s into this stretch, yet nothing may be told while the press is
  // off.
  Run(2);
  EXPECT_EQ(juiced, 0);
  press->object().SetActive(true);
  // Long enough even if the full second starts again on return, so the test doesn't fix whether
  // the wait resumes or restarts.
  Run(1.1);
  EXPECT_EQ(juiced, 1);
  EXPECT_EQ(press->olivesJuiced, 0);
}

}  // namespace
}  // namespace kavel
