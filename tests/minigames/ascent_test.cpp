#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "behaviours/pulse/pulse_colour.h"
#include "engine/animation/animator.h"
#include "engine/camera/camera.h"
#include "engine/fixtures.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/sound/audio_clip.h"
#include "engine/sound/audio_source.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_emitter.h"
#include "engine/ui/image.h"
#include "minigames/ascent/tree_of_life_game.h"
#include "minigames/ascent/tree_of_life_leaf.h"

namespace kavel {
namespace {

// A 1280 x 720 screen under a camera of orthographic size 5 at the origin: the view runs from x = -80/9
// to 80/9 and from y = -5 to 5. The game starts inactive, with its avatar and background.
class AscentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1280, 720});
    app = std::make_unique<App>();
    fixtures::MakeMainCamera();
    gameObject = Object::Create("Game");
    gameObject->SetActive(false);
    game = gameObject->AddComponent<TreeOfLifeGame>();
    avatar = Object::Create("Avatar");
    background = Object::Create("Background");
    background->transform().SetPosition(glm::vec3(2, 0, 3));
    game->avatar = avatar;
    game->background = background;
    completions = 0;
    game->onComplete.AddListener(nullptr, [this] { ++completions; });
  }
  void TearDown() override { app.reset(); }

  /// A leaf under the game, optionally with an inactive burst of particles below it.
  TreeOfLifeLeaf* Leaf(bool withBurst = false) {
    Object* o = Object::Create("Leaf " + std::to_string(leafCount++), gameObject);
    o->transform().SetLocalPosition(glm::vec3(1, 2, 0));
    auto* leaf = o->AddComponent<TreeOfLifeLeaf>();
    if (withBurst) {
      Object* burst = Object::Create("Burst", o);
      burst->transform().SetLocalPosition(glm::vec3(0.5f, 0, 0));
      burst->SetActive(false);
      leaf->particleSystem = burst->AddComponent<ParticleSystem>();
    }
    return leaf;
  }
  /// Taps a fresh leaf (a leaf is gone once tapped).
  void TapALeaf() { Leaf()->Tap(); }

  void Run(double seconds, int fps) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * fps)); i < n; ++i) app->Frame(1.0 / fps);
  }
  /// Taps `n` leaves, `gap` seconds apart, playing the frames between.
  void TapLeaves(int n, double gap, int fps) {
    for (int i = 0; i < n; ++i) {
      TapALeaf();
      Run(gap, fps);
    }
  }
  /// Plays until the energy has drained to nothing.
  void Drain(int fps) {
    for (int i = 0; i < 60 * fps && game->totalEnergy > 0; ++i) app->Frame(1.0 / fps);
    ASSERT_EQ(game->totalEnergy, 0);
  }

  std::unique_ptr<App> app;
  Object* gameObject = nullptr;
  TreeOfLifeGame* game = nullptr;
  Object* avatar = nullptr;
  Object* background = nullptr;
  int completions = 0;
  int leafCount = 0;
};

constexpr float kHalfWidth = 80.f / 9.f;

// Leaves tapped in quick succession (each well within the hold of the last) fill the energy with exactly
// requiredLeaves taps, for every count: the shares of a third or a seventh, added up, must not fall short
// of 100 by a rounding error and leave the game one leaf from its end.
TEST_F(AscentTest, RequiredLeavesQuickTapsCompleteForEveryCount) {
  for (int fps : {30, 120}) {
    for (int required = 1; required <= 24; ++required) {
      SCOPED_TRACE(fps * 1000 + required);
      TearDown();
      SetUp();
      game->requiredLeaves = required;
      gameObject->SetActive(true);
      TapLeaves(required - 1, 0.3, fps);
      EXPECT_FALSE(game->hasCompleted);
      EXPECT_EQ(completions, 0);
      TapALeaf();
      EXPECT_TRUE(game->hasCompleted);
      EXPECT_EQ(game->totalEnergy, 100);
      EXPECT_EQ(completions, 1);
      // Complete, the energy no longer drains.
      Run(3, fps);
      EXPECT_EQ(game->totalEnergy, 100);
    }
  }
}

// The (requiredLeaves + 10)-th tap of an enabling switches on the easy ascent, once: the hold doubles and
// three quarters of the leaves (never fewer than one) fill the energy; that many quick taps then complete.
TEST_F(AscentTest, EasyAscentSwitchesOnOnceAndStaysWinnable) {
  struct Case {
    int required, easy;
  } cases[] = {{10, 7}, {4, 3}, {3, 2}, {2, 1}, {1, 1}};
  for (int fps : {30, 120}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fps * 1000 + c.required);
      TearDown();
      SetUp();
      game->requiredLeaves = c.required;
      gameObject->SetActive(true);
      // Slow taps: each drains away before the next (a single leaf completes at once, and then nothing
      // drains: the taps count all the same).
      for (int i = 0; i < c.required + 9; ++i) {
        TapALeaf();
        if (!game->hasCompleted) Drain(fps);
      }
      EXPECT_FALSE(game->EasyAscent());
      EXPECT_FLOAT_EQ(game->maintainEnergyDuration, 0.6f);
      EXPECT_EQ(game->requiredLeaves, c.required);
      TapALeaf();
      EXPECT_TRUE(game->EasyAscent());
      EXPECT_FLOAT_EQ(game->maintainEnergyDuration, 1.2f);
      EXPECT_EQ(game->requiredLeaves, c.easy);
      EXPECT_FLOAT_EQ(game->EnergyPerLeaf(), 100.f / static_cast<float>(c.easy));
      // From the next tap on the hold is 1.2 s (the switching tap was held as before): the energy of a
      // tap is still there after a second.
      if (!game->hasCompleted) {
        Drain(fps);
        TapALeaf();
        const float energy = game->totalEnergy;
        Run(1.0, fps);
        EXPECT_EQ(game->totalEnergy, energy);
      }
      // Many taps more switch nothing on again.
      for (int i = 0; i < 3 * c.required + 20; ++i) TapALeaf();
      EXPECT_EQ(game->requiredLeaves, c.easy);
      EXPECT_FLOAT_EQ(game->maintainEnergyDuration, 1.2f);
      // The next enabling keeps the easy settings and counts afresh; from empty, `easy` taps complete.
      gameObject->SetActive(false);
      gameObject->SetActive(true);
      EXPECT_FALSE(game->hasCompleted);
      EXPECT_EQ(game->totalTappedLeaves, 0);
      Drain(fps);
      completions = 0;
      TapLeaves(c.easy - 1, 0.5, fps);
      EXPECT_FALSE(game->hasCompleted);
      TapALeaf();
      EXPECT_TRUE(game->hasCompleted);
      EXPECT_EQ(completions, 1);
    }
  }
}

TEST_F(AscentTest, FewerThanOneRequiredLeafIsAFaultOfTheData) {
  std::vector<DataFault> faults;
  game->CheckRequiredLeaves(faults);
  EXPECT_TRUE(faults.empty());
  for (int bad : {0, -3}) {
    faults.clear();
    game->requiredLeaves = bad;
    game->CheckRequiredLeaves(faults);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].field, "requiredLeaves");
    // Set at run time all the same, one leaf fills the energy: nothing divides by zero.
    EXPECT_FLOAT_EQ(game->EnergyPerLeaf(), 100);
  }
}

// The energy holds for maintainEnergyDuration after a tap, then drains at losePowerSpeed; the shown
// height rises at 25 a second and falls at losePowerSpeed, never past the energy; the avatar stands at
// three quarters across the view, from a tenth of the view below its bottom (0) to its top (100); the
// animator's float follows the flying power at one unit a second.
TEST_F(AscentTest, HeightFollowsTheEnergyAndPlacesTheAvatar) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    TearDown();
    SetUp();
    avatar->SetActive(false);
    auto* animator = avatar->AddComponent<Animator>();
    AnimatorParameter blend;
    blend.name = "Blend";
    animator->controller.parameters.push_back(blend);
    avatar->SetActive(true);
    game->requiredLeaves = 4;
    game->maintainEnergyDuration = 2;
    gameObject->SetActive(true);
    EXPECT_EQ(game->avatarAnimator.get(), animator);
    EXPECT_NEAR(avatar->transform().position().x, kHalfWidth * 0.5f, 1e-4f);
    EXPECT_NEAR(avatar->transform().position().y, -6, 1e-4f);
    EXPECT_EQ(avatar->transform().position().z, 0);

    TapALeaf();  // 25 energy, held for two seconds
    EXPECT_EQ(game->totalEnergy, 25);
    Run(0.5, fps);
    EXPECT_NEAR(game->avatarPosition, 12.5f, 25.f / fps + 1e-3f);
    EXPECT_NEAR(animator->GetFloat("Blend"), 0.5f, 1.f / fps + 1e-3f);
    Run(0.6, fps);
    EXPECT_EQ(game->avatarPosition, 25);
    EXPECT_EQ(game->totalEnergy, 25);
    EXPECT_NEAR(animator->GetFloat("Blend"), 1, 1e-6f);
    EXPECT_NEAR(avatar->transform().position().y, -6 + 0.25f * 11, 1e-4f);
    // The hold ends at 2 s; at 4 s the energy has lost 20 and the height has followed it down.
    Run(2.9, fps);
    EXPECT_NEAR(game->totalEnergy, 5, 10.f / fps + 1e-3f);
    EXPECT_NEAR(game->avatarPosition, game->totalEnergy, 1e-4f);
    EXPECT_NEAR(animator->GetFloat("Blend"), 0, 1e-6f);
    Run(1, fps);
    EXPECT_EQ(game->totalEnergy, 0);
    EXPECT_EQ(game->avatarPosition, 0);
  }
}

// The white overlay shows from height 75 up to maximumFadeOpacity at the top; completing fades it to 1
// in half a second.
TEST_F(AscentTest, TheOverlayWhitensTowardsTheTop) {
  Object* white = Object::Create("White");
  auto* image = white->AddComponent<ui::Image>();
  image->color = Color{1, 1, 1, 0};
  game->fadeToWhite = image;
  game->maximumFadeOpacity = 0.8f;
  game->requiredLeaves = 8;  // 12.5 a leaf
  game->maintainEnergyDuration = 100;
  gameObject->SetActive(true);
  const float expected[] = {0, 0, 0, 0, 0, 0, 0, 0.4f};
  for (int leaves = 0; leaves <= 7; ++leaves) {
    SCOPED_TRACE(leaves);
    Run(0.6, 60);  // rises 15 at most: each leaf's height is reached
    EXPECT_NEAR(image->color.w, expected[leaves], 1e-4f);
    if (leaves < 7) TapALeaf();
  }
  // The white-out goes past the height's 0.8, all the way to 1.
  TapALeaf();
  EXPECT_EQ(completions, 1);
  float brightest = 0;
  for (int i = 0; i < 36; ++i) {
    app->Frame(1.0 / 60);
    brightest = std::max(brightest, image->color.w);
  }
  EXPECT_NEAR(brightest, 1, 1e-4f);
  EXPECT_EQ(image->color.x, 1);
}

// The prompt is shown 6 s after enabling only if no leaf was tapped; the first tap fades it out.
TEST_F(AscentTest, ThePromptShowsOnlyToThoseWhoHaveNotTapped) {
  for (double tapAt : {-1.0, 2.0, 7.0}) {
    SCOPED_TRACE(tapAt);
    TearDown();
    SetUp();
    Object* hand = Object::Create("Hand");
    hand->SetActive(false);
    hand->AddComponent<ui::Image>();
    auto* pulse = hand->AddComponent<PulseColour>();
    pulse->fadeInDuration = 0.25f;
    game->tapPrompt = pulse;
    gameObject->SetActive(true);
    for (int frame = 1; frame <= 60 * 9; ++frame) {
      app->Frame(1.0 / 60);
      const double t = frame / 60.0;
      if (std::abs(t - tapAt) < 1e-6) TapALeaf();
      if (std::abs(t - 5.9) < 1e-6) {
        EXPECT_FALSE(hand->ActiveSelf());
      }
    }
    if (tapAt > 0 && tapAt < 6) {
      EXPECT_FALSE(hand->ActiveSelf());
    } else if (tapAt > 6) {
      // Shown, then faded out by the tap: still active, its pulse off and its image clear.
      EXPECT_TRUE(hand->ActiveSelf());
      EXPECT_FALSE(pulse->enabled());
      EXPECT_NEAR(hand->GetComponent<ui::Image>()->color.w, 0, 1e-4f);
    } else {
      EXPECT_TRUE(hand->ActiveSelf());
      EXPECT_TRUE(pulse->enabled());
    }
  }
}

// The tap sounds are played in turn, each on a copy of the sound source beside it that goes when its clip
// has played; the turn wraps after the last.
TEST_F(AscentTest, TapSoundsCycleInOrderAndTheirCopiesGo) {
  Object* sounds = Object::Create("Sounds");
  Object* source = Object::Create("Tap", sounds);
  source->AddComponent<AudioSource>()->playOnAwake = false;
  game->audioSource = source->GetComponent<AudioSource>();
  for (int i = 0; i < 3; ++i)
    game->tapSounds.push_back(AudioClip::FromSamples("clip" + std::to_string(i), 1, 1000,
                                                     std::vector<float>(static_cast<size_t>(100 * (i + 1)))));
  gameObject->SetActive(true);
  std::vector<std::string> played;
  for (int tap = 0; tap < 7; ++tap) {
    TapALeaf();
    Object* copy = sounds->Children().back();
    ASSERT_NE(copy, source);
    played.push_back(copy->GetComponent<AudioSource>()->clip->name);
  }
  EXPECT_EQ(played,
            (std::vector<std::string>{"clip0", "clip1", "clip2", "clip0", "clip1", "clip2", "clip0"}));
  EXPECT_EQ(game->soundIndex, 1);
  // The longest clip lasts 0.3 s: after it, only the source is left.
  Run(0.2, 60);
  EXPECT_GT(sounds->Children().size(), 1u);
  Run(0.2, 60);
  EXPECT_EQ(sounds->Children().size(), 1u);
}

// A tapped leaf is destroyed and its burst let loose at the root where it was; a second finger on the
// same leaf in that frame gives nothing more.
TEST_F(AscentTest, ATappedLeafGoesAndItsBurstStays) {
  gameObject->SetActive(true);
  TreeOfLifeLeaf* leaf = Leaf(true);
  Object* burst = &leaf->particleSystem->object();
  const glm::vec3 at = burst->transform().position();
  Ref<Object> leafObject(&leaf->object());
  leaf->Tap();
  leaf->Tap();
  EXPECT_EQ(game->totalTappedLeaves, 1);
  EXPECT_FLOAT_EQ(game->totalEnergy, 10);
  EXPECT_EQ(burst->Parent(), nullptr);
  EXPECT_TRUE(burst->ActiveInHierarchy());
  EXPECT_NEAR(glm::distance(burst->transform().position(), at), 0, 1e-5f);
  app->Frame(1.0 / 60);
  EXPECT_FALSE(leafObject);
  EXPECT_TRUE(Ref<Object>(burst));
}

// The background slides down while the energy holds and back while it drains, but never past its start:
// there its speed target is held at 0, so that it rests where it began.
TEST_F(AscentTest, TheBackgroundRestsAtItsStart) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    TearDown();
    SetUp();
    game->maxVelocity = 20;
    game->backgroundAcceleration = 40;
    game->maxBackgroundOffset = 8;
    game->maintainEnergyDuration = 1.5f;
    gameObject->SetActive(true);
    Run(2, fps);  // nobody taps: the energy drains from nothing, and the background does not stir
    EXPECT_EQ(game->bgPosition, 0);
    EXPECT_EQ(game->bgVelocity, 0);
    EXPECT_EQ(background->transform().position(), glm::vec3(2, 0, 3));
    TapLeaves(3, 1, fps);
    EXPECT_GT(game->bgPosition, 20);
    EXPECT_NEAR(background->transform().position().y, -8 * game->bgPosition / 100, 1e-4f);
    EXPECT_EQ(background->transform().position().x, 2);
    EXPECT_EQ(background->transform().position().z, 3);
    // Draining, it slides back, and comes to rest at its start.
    float highest = -1e9f;
    for (int i = 0; i < 15 * fps; ++i) {
      app->Frame(1.0 / fps);
      highest = std::max(highest, background->transform().position().y);
    }
    EXPECT_EQ(game->bgVelocity, 0);
    EXPECT_EQ(game->targetBGVelocity, 0);
    EXPECT_LE(highest, 0);
    EXPECT_EQ(background->transform().position().y, 0);
    EXPECT_LT(std::abs(game->bgPosition), 15);
  }
}

// The music's "Intensity" follows the energy, from 0 to 50 at the top, and falls as the energy drains.
TEST_F(AscentTest, TheMusicGrowsWithTheEnergy) {
  Sound::Get().SetOutput(Sound::Output::None);
  Object* music = Object::Create("Music");
  music->SetActive(false);
  auto* emitter = music->AddComponent<SoundEmitter>();
  emitter->event = "sound/ascent";
  music->SetActive(true);
  game->music = emitter;
  game->requiredLeaves = 4;
  game->maintainEnergyDuration = 3;
  gameObject->SetActive(true);
  Run(0.5, 60);
  EXPECT_EQ(emitter->Instance().GetParameter("Intensity"), 0);
  TapALeaf();
  TapALeaf();
  Run(2, 60);  // the parameter seeks its value at 20 a second
  EXPECT_NEAR(emitter->Instance().GetParameter("Intensity"), 25, 1e-3f);
  Run(2, 60);  // the hold is over: a second of draining at 10 a second
  EXPECT_NEAR(emitter->Instance().GetParameter("Intensity"), 20, 0.5f);
  for (int i = 0; i < 4; ++i) TapALeaf();
  Run(3, 60);
  EXPECT_NEAR(emitter->Instance().GetParameter("Intensity"), 50, 1e-3f);
}

}  // namespace
}  // namespace kavel
