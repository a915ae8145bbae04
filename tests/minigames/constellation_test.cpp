#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "minigames/constellation/constellation_star.h"
#include "minigames/constellation/star_constellation.h"

namespace kavel {
namespace {

// A constellation of stars two units apart along x, each at scale 0.5 with a sparkle child and, on a
// child object of its own, a line in world space.
class ConstellationTest : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<App>(); }
  void TearDown() override { app.reset(); }

  void Make(int stars, int fps = 60) {
    fps_ = fps;
    root = Object::Create("Constellation");
    root->SetActive(false);
    sky = root->AddComponent<StarConstellation>();
    for (int i = 0; i < stars; ++i) {
      Object* s = Object::Create("Star " + std::to_string(i + 1), root);
      s->transform().SetLocalPosition(glm::vec3(2.f * float(i), 0, 0));
      s->transform().SetLocalScale(glm::vec3(0.5f));
      auto* star = s->AddComponent<ConstellationStar>();
      Object* sparkle = Object::Create("Sparkle", s);
      star->sparkle = sparkle->AddComponent<SpriteRenderer>();
      Object* line = Object::Create("Line", s);
      star->line = line->AddComponent<LineRenderer>();
    }
    root->SetActive(true);
    Run(0.05);
  }
  void Run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds * fps_)); i < n; ++i) app->Frame(1.0 / fps_);
  }
  Object* StarObject(int i) const { return root->Children()[size_t(i)]; }
  ConstellationStar* Star(int i) const { return StarObject(i)->GetComponent<ConstellationStar>(); }
  float ScaleOf(int i) const { return StarObject(i)->transform().localScale().x; }
  bool LineShown(int i) const { return Star(i)->line->object().ActiveSelf(); }
  void Tap(int i) { sky->SelectStar(StarObject(i)); }

  std::unique_ptr<App> app;
  Object* root = nullptr;
  StarConstellation* sky = nullptr;
  int fps_ = 60;
};

TEST_F(ConstellationTest, StarsAreTakenInTheirOrderAndAWrongStarStartsOver) {
  struct Case {
    const char* what;
    int stars;
    std::vector<int> taps;
    int last;
    bool complete;
  } cases[] = {
      {"the first star twice", 3, {0, 0}, 0, false},
      {"the third after the first", 3, {0, 2}, -1, false},
      {"all three in order", 3, {0, 1, 2}, 2, true},
      {"one star alone", 1, {0}, 0, true},
      {"a wrong star before any", 4, {1}, -1, false},
      {"a selected star out of turn", 4, {0, 1, 2, 0}, -1, false},
      {"over again after a wrong star", 3, {0, 2, 0, 1}, 1, false},
      {"after completion, a star but the last", 3, {0, 1, 2, 1}, -1, true},
      {"after completion, the last again", 3, {0, 1, 2, 2}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.reset();
    app = std::make_unique<App>();
    Make(c.stars);
    for (int tap : c.taps) {
      Tap(tap);
      Run(0.05);
    }
    EXPECT_EQ(sky->lastStarIndex, c.last);
    EXPECT_EQ(sky->isComplete, c.complete);
    // Once every tween has ended, each star rests at its selected size or at its own.
    Run(2);
    for (int i = 0; i < c.stars; ++i)
      EXPECT_FLOAT_EQ(ScaleOf(i), i <= c.last ? 1.f : 0.5f) << "star " << i + 1;
  }
}

TEST_F(ConstellationTest, SomethingNotAChildIsPassedOverAndAChildWithoutAStarStillCounts) {
  Make(3);
  Object* stray = Object::Create("Stray");
  stray->AddComponent<ConstellationStar>();
  sky->SelectStar(stray);
  sky->SelectStar(nullptr);
  EXPECT_EQ(sky->lastStarIndex, -1);

  // A plain child in the middle of the order is stepped over by its turn, not skipped.
  Object::DestroyImmediate(static_cast<Component*>(Star(1)));
  Tap(0);
  Tap(2);
  EXPECT_EQ(sky->lastStarIndex, -1);
  Tap(0);
  Tap(1);
  Tap(2);
  EXPECT_TRUE(sky->isComplete);
}

TEST_F(ConstellationTest, TheLineIsDrawnOutToTheNextStarAndStaysAfterAWrongStar) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    app.reset();
    app = std::make_unique<App>();
    Make(3, fps);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(LineShown(i));
    Tap(0);
    EXPECT_FALSE(LineShown(0));  // the first star has no star before it
    Tap(1);
    ASSERT_TRUE(LineShown(0));
    LineRenderer& line = *Star(0)->line;
    ASSERT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.GetPosition(0), glm::vec3(0, 0, 0));
    // Two units apart: two seconds to reach the star, out-quad on the way.
    Run(1);
    EXPECT_GT(line.GetPosition(1).x, 1.f);
    EXPECT_LT(line.GetPosition(1).x, 2.f);
    Run(1.1);
    EXPECT_FLOAT_EQ(line.GetPosition(1).x, 2.f);
    EXPECT_FALSE(LineShown(1));

    Tap(0);  // out of turn: the figure starts over, the line stays
    EXPECT_EQ(sky->lastStarIndex, -1);
    EXPECT_TRUE(LineShown(0));
    EXPECT_FLOAT_EQ(line.GetPosition(1).x, 2.f);
    // Drawn again, it starts from the star before, not from where it stood.
    Tap(0);
    Tap(1);
    EXPECT_EQ(line.GetPosition(1), glm::vec3(0, 0, 0));
  }
}

TEST_F(ConstellationTest, ALineOnTheStarsOwnObjectIsEnabledRatherThanTakingTheStarAway) {
  Make(2);
  Object& first = *StarObject(0);
  Object::DestroyImmediate(&Star(0)->line->object());
  Star(0)->line = first.AddComponent<LineRenderer>();
  Star(0)->ShowLine(false);
  EXPECT_FALSE(Star(0)->line->enabled());
  Tap(0);
  Tap(1);
  EXPECT_TRUE(first.ActiveSelf());
  EXPECT_TRUE(Star(0)->line->enabled());
  EXPECT_TRUE(sky->isComplete);
}

TEST_F(ConstellationTest, ShakesInQuickSuccessionLeaveTheStarAtItsOwnSize) {
  // Each tap on a wrong star punches it anew while the last punch is still swinging.
  Make(4);
  for (int i = 0; i < 6; ++i) {
    Tap(3);
    Run(0.07);
  }
  Tap(0);
  Tap(1);
  Tap(1);
  Tap(3);  // a selected star tapped out of turn shakes, then shrinks back with the others
  Run(0.2);
  EXPECT_NE(ScaleOf(3), 0.5f);
  Run(2);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ScaleOf(i), 0.5f) << "star " << i + 1;
}

TEST_F(ConstellationTest, SparkleWavesRunEveryFewSecondsUntilTheConstellationIsComplete) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    app.reset();
    app = std::make_unique<App>();
    Make(3, fps);
    // A wave is seen as the sparkles leaving their scale: star k's sparkle moves pulseDelay after k-1's.
    auto sparkling = [&](int i) { return Star(i)->sparkle->transform().localScale().x != 1.f; };
    int waves = 0;
    bool wasSparkling = false;
    double firstWave = -1;
    for (int frame = 0; frame < 40 * fps; ++frame) {
      app->Frame(1.0 / fps);
      bool now = sparkling(0);
      if (now && !wasSparkling) {
        ++waves;
        if (firstWave < 0) firstWave = app->clock().time;
      }
      wasSparkling = now;
    }
    EXPECT_GE(firstWave, 4.0);
    EXPECT_LE(firstWave, 6.1);
    EXPECT_GE(waves, 6);  // 40 s at 4 to 6 s a wave
    EXPECT_LE(waves, 10);

    Tap(0);
    Tap(1);
    Tap(2);
    Run(1);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Star(i)->sparkle->transform().localScale().x, 1.f);
    for (int frame = 0; frame < 12 * fps; ++frame) {
      app->Frame(1.0 / fps);
      ASSERT_FALSE(sparkling(0) || sparkling(1) || sparkling(2)) << "a wave after completion";
    }
    // The completion punched every star and left it at its selected size.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(ScaleOf(i), 1.f);
  }
}

TEST_F(ConstellationTest, EnablingStartsTheFigureAfreshAndDisablingStopsTheWaves) {
  Make(3);
  Tap(0);
  Tap(1);
  Tap(2);
  ASSERT_TRUE(sky->isComplete);
  sky->SetEnabled(false);
  sky->SetEnabled(true);
  EXPECT_EQ(sky->lastStarIndex, -1);
  EXPECT_FALSE(sky->isComplete);
  sky->SetEnabled(false);
  Run(15);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Star(i)->sparkle->transform().localScale().x, 1.f);
}

TEST_F(ConstellationTest, ATapBeforeTheFirstFrameStillKnowsTheStarsSize) {
  root = Object::Create("Constellation");
  root->SetActive(false);
  sky = root->AddComponent<StarConstellation>();
  Object* s = Object::Create("Star", root);
  s->transform().SetLocalScale(glm::vec3(0.25f));
  s->AddComponent<ConstellationStar>();
  root->SetActive(true);
  sky->SelectStar(s);  // before Start has run
  Run(2);
  EXPECT_FLOAT_EQ(s->transform().localScale().x, 0.5f);
}

}  // namespace
}  // namespace kavel
