#include "kavel-dev/leftovers.h"

#include <gtest/gtest.h>

#include "core/fixtures.h"
#include "kavel-dev/tally.h"

namespace kavel::dev {
namespace {

TEST(Leftovers, ACountWithNothingHoldingItIsLeftRaisedAndOneHeldIsNot) {
  App app;
  // A stage's own hold on walking: it counts as long as it is enabled on an active object.
  Object* stage = Object::Create("Stage");
  auto* hold = stage->AddComponent<PreventWalk>();
  Leftovers left = LookForLeftovers(app);
  EXPECT_EQ(left.preventCounter, 1);
  ASSERT_EQ(left.holders.size(), 1u);
  EXPECT_NE(left.holders[0].find("Stage"), std::string::npos) << left.holders[0];
  EXPECT_TRUE(left.Clean()) << left.Describe();

  // A count raised by something that went without lowering it.
  AvatarInputController::IncrementPreventCounter();
  left = LookForLeftovers(app);
  EXPECT_TRUE(left.CounterLeftRaised()) << left.Describe();

  // The hold let go: the stray count is still there, and nothing holds it.
  AvatarInputController::DecrementPreventCounter();
  stage->SetActive(false);
  EXPECT_TRUE(LookForLeftovers(app).Clean());
  AvatarInputController::IncrementPreventCounter();
  left = LookForLeftovers(app);
  EXPECT_TRUE(left.holders.empty());
  EXPECT_TRUE(left.CounterLeftRaised());
  // Fewer counts than holders (a stage change lets every count go at once) hold nothing up.
  stage->SetActive(true);
  EXPECT_EQ(LookForLeftovers(app).preventCounter, 2);
  AvatarInputController::ResetPreventCounter();
  EXPECT_TRUE(hold->IsActiveAndEnabled());
  EXPECT_FALSE(LookForLeftovers(app).CounterLeftRaised());
}

TEST(Leftovers, BarsClosedPastAStoryMomentAreShutAndOpenOrLetterboxedAreNot) {
  App app;
  EXPECT_FALSE(LookForLeftovers(app).hasBars);
  Letterboxing* bars = fixtures::MakeLetterbox();
  bars->object().SetActive(true);
  auto frames = [&](double seconds) {
    for (int i = 0; i < int(seconds * 60) + 2; ++i) app.Frame(1.0 / 60);
  };
  EXPECT_FALSE(LookForLeftovers(app).BarsShut());
  bars->TriggerNow();
  frames(bars->timeToAnimateIn);
  Leftovers left = LookForLeftovers(app);
  EXPECT_GT(left.barHeight, 0);
  EXPECT_FALSE(left.BarsShut()) << left.Describe();
  // Closed for a stage change, and never opened again.
  bars->BlinkIn([] {}, 0.2f);
  frames(0.1);
  EXPECT_TRUE(LookForLeftovers(app).BarsShut()) << "half way closed";
  frames(0.2);
  left = LookForLeftovers(app);
  EXPECT_TRUE(left.BarsShut()) << left.Describe();
  EXPECT_NE(left.Describe().find("shut"), std::string::npos);
  bars->BlinkOut({}, 0.2f);
  frames(0.3);
  EXPECT_FALSE(LookForLeftovers(app).BarsShut());
}

TEST(Tally, TexturesAreCountedWhereverTheyAreHeldAndUntilTheLastHolderLetsGo) {
  App app;
  const Tally before = Count(app);
  auto a = Texture::Create(4, 4);
  auto b = Texture::Create(2, 2);
  auto held = a;
  EXPECT_EQ(Count(app).textures, before.textures + 2);
  EXPECT_FALSE(Count(app).SameAs(before));
  a.reset();
  b.reset();
  EXPECT_EQ(Count(app).textures, before.textures + 1);
  held.reset();
  EXPECT_TRUE(Count(app).SameAs(before)) << Count(app).Describe() << " / " << before.Describe();
}

}  // namespace
}  // namespace kavel::dev
