#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/data/template.h"
#include "engine/fixtures.h"
#include "engine/platform/events.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/states/state_machine.h"
#include "engine/text/text_mesh.h"
#include "engine/tween/tween.h"
#include "minigames/vine/abide_in_me_game.h"
#include "minigames/vine/scrolling_vine.h"

namespace kavel {
namespace {

// A 1280 x 720 screen under a camera of orthographic size 5 at the origin: the view runs from x = -80/9
// to 80/9 and from y = -5 to 5.
class VineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1280, 720});
    app = std::make_unique<App>();
    fixtures::MakeMainCamera();
  }
  void TearDown() override {
    app.reset();
    platform::SetScreenSize({1280, 720});
  }

  /// The vine, inactive, with its two lines; activate its object to grow it.
  ScrollingVine* MakeVine() {
    vineObject = Object::Create("Vine");
    vineObject->SetActive(false);
    vine = vineObject->AddComponent<ScrollingVine>();
    vine->topLine = Object::Create("Top", vineObject)->AddComponent<LineRenderer>();
    vine->bottomLine = Object::Create("Bottom", vineObject)->AddComponent<LineRenderer>();
    return vine;
  }
  /// A leaf template `unitWidth` points wide, with grapes and a tendril among its decorations.
  std::shared_ptr<Template> Leaf(int unitWidth) {
    Object* root = Object::CreateDetached("Leaf" + std::to_string(unitWidth));
    auto* leaf = root->AddComponent<VineAppendage>();
    leaf->unitWidth = unitWidth;
    Object* grapes = Object::Create("Grapes", root);
    leaf->grapes = grapes->AddComponent<SpriteRenderer>();
    leaf->childAppendages = {grapes, Object::Create("Tendril", root)};
    return std::make_shared<Template>("test/leaf" + std::to_string(unitWidth), root);
  }

  void Run(double seconds, int fps) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * fps)); i < n; ++i) app->Frame(1.0 / fps);
  }
  template <class Fn>
  bool RunUntil(Fn done, double seconds, int fps) {
    for (int i = 0; i < static_cast<int>(seconds * fps); ++i) {
      if (done()) return true;
      app->Frame(1.0 / fps);
    }
    return done();
  }

  /// Lays the vine out by hand: top points at these heights from x = 0, one unit apart, `width` wide.
  void LayOut(const std::vector<float>& heights, float width) {
    std::vector<glm::vec3> points;
    for (size_t i = 0; i < heights.size(); ++i) points.push_back({float(i), heights[i], 0});
    vine->topLine->positions = points;
    vine->bottomLine->positions = points;
    vine->vineWidths.assign(heights.size(), width);
  }

  std::unique_ptr<App> app;
  Object* vineObject = nullptr;
  ScrollingVine* vine = nullptr;
};

constexpr float kHalfWidth720 = 80.f / 9.f;  // half the view's width on a 16:9 screen

TEST_F(VineTest, TheVineSpansTheScreenAndFourUnitsMore) {
  struct Case {
    glm::ivec2 screen;
    float halfWidth;  // world units
  } cases[] = {{{1280, 720}, kHalfWidth720}, {{960, 720}, 20.f / 3.f}, {{1680, 720}, 35.f / 3.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.x);
    app.reset();
    platform::SetScreenSize(c.screen);
    SetUp();
    platform::SetScreenSize(c.screen);
    MakeVine()->scrollSpeed = 0;
    vineObject->SetActive(true);
    app->Frame(1.0 / 60);
    const std::vector<glm::vec3> top = vine->TopPoints();
    ASSERT_EQ(static_cast<int>(top.size()), static_cast<int>(std::ceil(2 * c.halfWidth + 4 - 1e-4f)));
    EXPECT_NEAR(vine->leftBound, -c.halfWidth - 1, 1e-4f);
    EXPECT_NEAR(vine->rightBound, c.halfWidth + 3, 1e-4f);
    EXPECT_NEAR(top.front().x, -c.halfWidth, 1e-4f);
    EXPECT_GE(top.back().x, c.halfWidth + 3 - 1e-4f);
    // A band of the default width centred on the screen, and the bottom line one width below the top.
    EXPECT_FLOAT_EQ(top.front().y, 1.5f);
    for (size_t i = 0; i < top.size(); ++i) {
      EXPECT_FLOAT_EQ(vine->bottomLine->positions[i].y, top[i].y - 3);
      if (i > 0) {
        EXPECT_FLOAT_EQ(top[i].x - top[i - 1].x, 1);
      }
    }
  }
}

// While the vine grows, each new point lies one unit right of the last and at most one unit up or down;
// above y 2.8 the walk turns down, and where the band's lower edge is below -2.8 it turns up.
TEST_F(VineTest, TheRandomWalkStaysOnTheScreen) {
  for (int fps : {30, 120}) {
    for (uint64_t seed : {1u, 7u, 42u}) {
      SCOPED_TRACE(fps * 1000 + seed);
      app->random().Seed(seed);
      MakeVine()->scrollSpeed = 6;
      vine->vineWidth = 2.5f;
      vineObject->SetActive(true);
      int checked = 0;
      for (int frame = 0; frame < 30 * fps; ++frame) {
        app->Frame(1.0 / fps);
        const std::vector<glm::vec3> top = vine->TopPoints();
        for (size_t i = 1; i < top.size(); ++i, ++checked) {
          ASSERT_NEAR(top[i].x - top[i - 1].x, 1, 1e-3f);
          ASSERT_LE(std::abs(top[i].y - top[i - 1].y), 1 + 1e-5f);
          if (top[i - 1].y > 2.8f) {
            ASSERT_LE(top[i].y, top[i - 1].y);
          }
          if (top[i - 1].y - 2.5f < -2.8f) {
            ASSERT_GE(top[i].y, top[i - 1].y);
          }
        }
      }
      EXPECT_GT(checked, 1000);
      Object::DestroyImmediate(vineObject);
    }
  }
}

TEST_F(VineTest, MiddleAndEdgesOfTheBand) {
  MakeVine()->scrollSpeed = 0;
  Object* topMark = Object::Create("Top Mark");
  Object* bottomMark = Object::Create("Bottom Mark");
  vine->topLineIndicator = topMark;
  vine->bottomLineIndicator = bottomMark;
  vineObject->SetActive(true);
  app->Frame(1.0 / 60);
  // From x = 0 to 4: the top edge rises from 2 to 3 and falls back; the band is 2 wide, 3 at the end.
  LayOut({2, 3, 2, 2, 2}, 2);
  vine->vineWidths.back() = 3;

  struct Case {
    glm::vec3 at;
    float radius;
    bool touches;
    float middle;  // NaN: the point comes back unchanged
  } cases[] = {
      {{0.5f, 2, 0}, 0.5f, true, 1.5f},       // exactly radius below the top edge (2.5) touches
      {{0.5f, 1.4f, 0}, 0.5f, false, 1.5f},   // wholly inside
      {{0.5f, 0.9f, 0}, 0.4f, true, 1.5f},    // reaches the bottom edge (0.5)
      {{3.5f, 0.5f, 0}, 0.9f, false, 0.75f},  // the widening end: bottom edge at -0.5
      {{4, 1, 0}, 0.1f, false, 0.5f},         // on the last point
      {{0, 1, 0}, 0.1f, false, NAN},          // on the first point: no pair holds it
      {{-3, 1, 0}, 5, false, NAN},            // left of the vine
      {{4.5f, 1, 7}, 5, false, NAN},          // right of the vine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x * 100 + c.at.y);
    EXPECT_EQ(vine->IsPositionInside(c.at, c.radius), c.touches);
    const glm::vec3 m = vine->GetCentralPosition(c.at);
    EXPECT_FLOAT_EQ(m.x, c.at.x);
    EXPECT_FLOAT_EQ(m.z, c.at.z);
    EXPECT_FLOAT_EQ(m.y, std::isnan(c.middle) ? c.at.y : c.middle);
  }
  // The markers stand on the edges of the last question that had an answer.
  vine->IsPositionInside({0.5f, 1, 0}, 0.1f);
  EXPECT_FLOAT_EQ(topMark->transform().position().y, 2.5f);
  EXPECT_FLOAT_EQ(bottomMark->transform().position().y, 0.5f);
}

// Ended, the vine grows exactly five more points, bending towards a point below its centre line with the
// fifth half a unit lower, at the width it had before the end; the final content's place runs that many
// points ahead of the last one, and then lies on it. The vine slides on without growing.
TEST_F(VineTest, TheEndedVineGrowsFivePointsAndSlidesOn) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    MakeVine()->scrollSpeed = 2;
    vineObject->SetActive(true);
    Run(1, fps);
    vine->vineWidth = 2.5f;
    Run(1, fps);
    const float widthBefore = vine->vineWidths.back();
    float previous = vine->TopPoints().back().y;
    vine->isEnded = true;
    vine->vineWidth = 1;
    std::vector<float> grown;
    for (int frame = 0; frame < 10 * fps; ++frame) {
      const float before = vine->TopPoints().back().x;
      app->Frame(1.0 / fps);
      const glm::vec3 last = vine->TopPoints().back();
      if (last.x > before + 0.5f) grown.push_back(last.y);
      const glm::vec3 content = vine->GetFinalContentPosition();
      ASSERT_FLOAT_EQ(content.x, last.x + static_cast<float>(std::max(vine->continueFor, 0)));
      ASSERT_FLOAT_EQ(content.y, last.y - vine->vineWidths.back() / 2);
    }
    EXPECT_EQ(vine->continueFor, 0);
    ASSERT_EQ(grown.size(), 5u);
    for (size_t k = 0; k < grown.size(); ++k) {
      const float target = vine->centerYPos - 1 - (k == 4 ? 0.5f : 0);
      EXPECT_FLOAT_EQ(grown[k], previous + std::clamp(target - previous, -1.f, 1.f)) << k;
      previous = grown[k];
    }
    const int count = vine->PointCount();
    for (int i = count - 5; i < count - 1; ++i) EXPECT_FLOAT_EQ(vine->vineWidths[size_t(i)], widthBefore);
    EXPECT_FLOAT_EQ(vine->vineWidths.back(), 1);
    EXPECT_LT(vine->TopPoints().back().x, vine->rightBound - 10);
    Object::DestroyImmediate(vineObject);
  }
}

TEST_F(VineTest, LeavesGrowOnStraightOrHollowPlacesOnlyWhenTheyAreTwoUnitsWide) {
  for (uint64_t seed : {3u, 11u}) {
    SCOPED_TRACE(seed);
    app->random().Seed(seed);
    MakeVine()->scrollSpeed = 5;
    vine->leafPrefabs = {Leaf(2)};
    vine->leafProbability = 100;
    vine->leafDistance = 0;
    vine->topLeafsOffset = {0, 0.2f, 0};
    vineObject->SetActive(true);
    int checked = 0;
    std::vector<ThingId> seen;
    for (int frame = 0; frame < 20 * 60; ++frame) {
      app->Frame(1.0 / 60);
      const std::vector<glm::vec3> top = vine->TopPoints();
      for (const Ref<Object>& ref : vine->leafs) {
        if (!ref || std::find(seen.begin(), seen.end(), ref.Id()) != seen.end()) continue;
        seen.push_back(ref.Id());
        // A leaf born this frame stands on point A of its three; it has moved with them since.
        const glm::vec3 at = ref->transform().position();
        const bool isTop = ref->transform().localScale().y > 0;
        const glm::vec3 off = isTop ? vine->topLeafsOffset : glm::vec3(0);
        size_t a = 0;
        while (a < top.size() && std::abs(top[a].x + off.x - at.x) > 1e-3f) ++a;
        ASSERT_LT(a + 2, top.size()) << "a leaf at x " << at.x << " stands on no point";
        auto edge = [&](size_t i) { return isTop ? top[i].y : top[i].y - vine->vineWidths[i]; };
        const float mean = (edge(a) + edge(a + 2)) / 2;
        const bool bulges = isTop ? edge(a + 1) > mean + 0.05f : edge(a + 1) < mean - 0.05f;
        EXPECT_FALSE(bulges) << "a two-unit leaf grew where the vine bulges, at x " << at.x;
        EXPECT_NEAR(at.y, edge(a) + off.y, 1e-3f);
        // Turned along A to C, mirrored for the bottom edge.
        const glm::vec3 along = glm::normalize(glm::vec3(2, edge(a + 2) - edge(a), 0));
        EXPECT_NEAR(glm::dot(ref->transform().right(), along), 1, 1e-4f);
        EXPECT_TRUE(isTop || ref->transform().localScale().y < 0);
        ++checked;
      }
    }
    EXPECT_GT(checked, 20) << "too few leaves grew to tell anything";
    Object::DestroyImmediate(vineObject);
  }
}

// Leaves of one edge keep the least gap; grapes hang only from bottom leaves; other decorations show on
// both edges; leaves that leave the screen are destroyed, so their number stays bounded.
TEST_F(VineTest, LeavesKeepTheirGapsHangGrapesBelowAndGoOffTheLeft) {
  app->random().Seed(5);
  MakeVine()->scrollSpeed = 4;
  vine->leafPrefabs = {Leaf(1), Leaf(2)};
  vine->leafProbability = 100;
  vine->appendageProbability = 100;
  vineObject->SetActive(true);
  size_t most = 0, objectsAfterASecond = 0;
  int topLeaves = 0, bottomLeaves = 0;
  std::vector<ThingId> seen;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    app->Frame(1.0 / 30);
    if (frame == 30) objectsAfterASecond = app->ObjectCount();
    most = std::max(most, vine->leafs.size());
    for (const Ref<Object>& ref : vine->leafs) {
      if (!ref || std::find(seen.begin(), seen.end(), ref.Id()) != seen.end()) continue;
      seen.push_back(ref.Id());
      const bool isTop = ref->transform().localScale().y > 0;
      (isTop ? topLeaves : bottomLeaves)++;
      EXPECT_EQ(ref->Find("Grapes")->ActiveSelf(), !isTop);
      EXPECT_TRUE(ref->Find("Tendril")->ActiveSelf());
    }
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<const Object*> edge;
      for (const Ref<Object>& ref : vine->leafs)
        if ((ref->transform().localScale().y > 0) == (pass == 0)) edge.push_back(ref.get());
      for (size_t i = 1; i < edge.size(); ++i) {
        const float gap = edge[i]->transform().position().x - edge[i - 1]->transform().position().x;
        const int width = edge[i - 1]->GetComponent<VineAppendage>()->unitWidth;
        ASSERT_GE(gap, vine->leafDistance + float(width) - 1e-3f);
      }
    }
    for (const Ref<Object>& ref : vine->leafs)
      ASSERT_GE(ref->transform().position().x, vine->leftBound - 1.5f);
  }
  EXPECT_GT(topLeaves, 20);
  EXPECT_GT(bottomLeaves, 20);
  EXPECT_LT(most, 20u);
  EXPECT_LT(app->ObjectCount(), objectsAfterASecond + 3 * 6);
}

TEST_F(VineTest, WithoutACameraTheVineSaysSoAndStaysEmpty) {
  Object::DestroyImmediate(app->FindObject("Main Camera"));
  MakeVine();
  vineObject->SetActive(true);
  const int errors = log::ErrorCount();
  Run(1, 30);
  EXPECT_EQ(log::ErrorCount(), errors + 1);
  EXPECT_EQ(vine->PointCount(), 0);
  EXPECT_FALSE(vine->IsPositionInside({0, 0, 0}, 1));
  EXPECT_EQ(vine->GetCentralPosition({1, 2, 3}), glm::vec3(1, 2, 3));
}

TEST_F(VineTest, TheBackgroundScrollsByItsRepeatOrNotAtAll) {
  MakeVine()->scrollSpeed = 2;
  Object* bg = Object::Create("Background", vineObject);
  auto* picture = bg->AddComponent<SpriteRenderer>();
  vine->background = picture;
  // A picture that draws nothing has no width to repeat over.
  vineObject->SetActive(true);
  Run(1, 30);
  glm::vec2 offset = picture->material()->GetTextureOffset("_MainTex");
  EXPECT_TRUE(std::isfinite(offset.x));
  EXPECT_FLOAT_EQ(offset.x, 0);

  // A picture eight units wide whose texture repeats twice across it: a repeat is four units.
  picture->sprite = Sprite::Create(Texture::Create(800, 100));
  picture->material()->SetTextureScale("_MainTex", {2, 1});
  vine->SetEnabled(false);
  vine->SetEnabled(true);
  EXPECT_FLOAT_EQ(vine->bgScrollFactor, 4);
  Run(1, 30);
  offset = picture->material()->GetTextureOffset("_MainTex");
  EXPECT_NEAR(offset.x, 0.5f, 1e-4f);
}

// ---- the flight game ----

// A vine and a game on it. The avatar flies at x = -4. The countdown label is world text; the life
// indicators are plain objects under a container.
class FlightTest : public VineTest {
 protected:
  void SetUp() override {
    VineTest::SetUp();
    MakeVine();
    vine->vineWidth = 3;
    root = Object::Create("Game");
    root->SetActive(false);
    avatar = Object::Create("Robin", root);
    avatar->transform().SetPosition(glm::vec3(-4, 0, 0));
    Object* bg = Object::Create("Background", root);
    background = bg->AddComponent<SpriteRenderer>();
    background->color = {0.9f, 0.8f, 0.6f, 1};
    lives = Object::Create("Lives", root);
    Object* life = Object::CreateDetached("Life");
    label = Object::Create("Countdown", root)->AddComponent<text::TextMesh>();
    label->object().SetActive(false);
    instructions = Object::Create("Instructions", root);
    instructions->SetActive(false);
    game = root->AddComponent<AbideInMeGame>();
    game->vine = vine;
    game->background = background;
    game->avatar = avatar;
    game->avatarRadius = 0.4f;
    // A short, quick flap, as a stage tunes it: a tap lifts the avatar by about a third of a unit.
    game->maxVelocity = 1.5f;
    game->maintainVelocityFor = 0.1f;
    game->acceleration = 8;
    game->uiLifePrefab = std::make_shared<Template>("test/life", life);
    game->uiLifesContainer = lives;
    game->countdownLabel = label;
    game->instructionsEnabler = instructions;
    game->onFlap.AddListener(root, [this] { ++flaps; });
    game->onHit.AddListener(root, [this] { ++hits; });
    game->onDie.AddListener(root, [this] { ++deaths; });
    game->onComplete.AddListener(root, [this] { ++completions; });
  }
  void Begin() {
    vineObject->SetActive(true);
    root->SetActive(true);
  }
  int LivesShown() const {
    int n = 0;
    for (Object* c : lives->Children()) n += !c->IsDestroyed();
    return n;
  }
  /// Taps whenever the avatar is about to sink below the band's middle: it stays well inside.
  void FlyWell(int fps) {
    const glm::vec3 at = avatar->transform().position();
    const glm::vec3 ahead = at + glm::vec3(0.2f, 0, 0);  // where the band will be in a fifth of a second
    if (at.y + game->currentVelocity * 0.15f < vine->GetCentralPosition(ahead).y) game->Tap();
    app->Frame(1.0 / fps);
  }
  /// A new game for the next case of a loop.
  void Renew() {
    app.reset();
    SetUp();
    flaps = hits = deaths = completions = 0;
  }
  /// Plays until the countdown is over.
  void SkipCountdown(int fps) {
    ASSERT_TRUE(RunUntil([&] { return game->hasOnboarded; }, 7, fps));
  }

  Object* root = nullptr;
  Object* avatar = nullptr;
  Object* lives = nullptr;
  Object* instructions = nullptr;
  SpriteRenderer* background = nullptr;
  text::TextMesh* label = nullptr;
  AbideInMeGame* game = nullptr;
  int flaps = 0, hits = 0, deaths = 0, completions = 0;
};

// The countdown shows 3, 2 and 1 for two seconds each, with the instructions, while the avatar rides on
// the vine's middle; the band narrows from the enabling, and when the countdown ends the run's clock
// starts again and the band is back at its start width.
TEST_F(FlightTest, TheCountdownOpensTheRun) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    if (fps != 30) Renew();
    game->gameDuration = 10;
    Begin();
    app->Frame(1.0 / fps);
    EXPECT_EQ(LivesShown(), 3);
    EXPECT_TRUE(instructions->ActiveSelf());
    EXPECT_TRUE(game->isDemoMode);
    std::string shown;
    for (int frame = 0; frame < 6 * fps - 2; ++frame) {
      if (!label->text.empty() && (shown.empty() || shown.back() != label->text.back())) shown += label->text;
      const glm::vec3 at = avatar->transform().position();
      ASSERT_NEAR(at.y, vine->GetCentralPosition(at).y, 1e-4f);
      app->Frame(1.0 / fps);
    }
    EXPECT_EQ(shown, "321");
    EXPECT_FALSE(game->hasOnboarded);
    EXPECT_NEAR(vine->vineWidth, 3 + 0.6f * (2.19f - 3), 0.02f);
    ASSERT_TRUE(RunUntil([&] { return game->hasOnboarded; }, 0.2, fps));
    app->Frame(1.0 / fps);
    EXPECT_FALSE(label->object().ActiveSelf());
    EXPECT_FALSE(instructions->ActiveSelf());
    EXPECT_FALSE(game->isDemoMode);
    EXPECT_NEAR(vine->vineWidth, 3, 0.01f);
  }
}

// A flap holds its upward speed until maintainVelocityFor after the last tap; then the avatar sinks.
TEST_F(FlightTest, AFlapHoldsUntilItsTimeAfterTheLastTap) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    if (fps != 30) Renew();
    game->acceleration = 100;
    game->maxVelocity = 0.5f;
    game->maintainVelocityFor = 1;
    Begin();
    SkipCountdown(fps);
    game->Tap();
    EXPECT_EQ(game->targetVelocity, 0.5f);
    EXPECT_EQ(game->currentVelocity, 0.5f);
    Run(0.9, fps);
    game->Tap();  // near the end of the hold: it starts again
    Run(0.9, fps);
    EXPECT_EQ(game->targetVelocity, 0.5f);
    EXPECT_FLOAT_EQ(game->currentVelocity, 0.5f);
    Run(0.2, fps);
    EXPECT_EQ(game->targetVelocity, -0.5f);
    EXPECT_FLOAT_EQ(game->currentVelocity, -0.5f);
    EXPECT_EQ(flaps, 2);
    EXPECT_EQ(hits, 0);
  }
}

// An avatar that stays on an edge loses one life only; no loss counts during the pull back, and the next
// one needs the avatar to have come back inside first.
TEST_F(FlightTest, OneLifePerTouchOfTheEdge) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    if (fps != 30) Renew();
    Begin();
    SkipCountdown(fps);
    // Nothing flaps: the avatar sinks onto the lower edge, and bounces up from it.
    ASSERT_TRUE(RunUntil([&] { return hits == 1; }, 8, fps));
    EXPECT_EQ(game->remainingLives, 2);
    EXPECT_EQ(LivesShown(), 2);
    EXPECT_EQ(background->color, game->hitEdgesColor);
    EXPECT_FLOAT_EQ(game->currentVelocity, 0.75f);
    // Pulled back to the middle over the recovery time; the touch in between costs nothing.
    for (int frame = 0; frame < fps * 3 / 2 - 1; ++frame) {
      FlyWell(fps);
      ASSERT_EQ(hits, 1);
    }
    glm::vec3 at = avatar->transform().position();
    EXPECT_NEAR(at.y, vine->GetCentralPosition(at).y, 0.05f);
    EXPECT_EQ(background->color, glm::vec4(0.9f, 0.8f, 0.6f, 1));

    // Held on the top edge for a second, with no pull back to take it off: one life.
    game->recoveryTime = 0;
    auto hold = [&](float above, double seconds) {
      for (int frame = 0; frame < static_cast<int>(seconds * fps); ++frame) {
        const glm::vec3 p = avatar->transform().position();
        avatar->transform().SetPosition(glm::vec3(p.x, vine->GetCentralPosition(p).y + above, 0));
        app->Frame(1.0 / fps);
      }
    };
    hold(1.3f, 1);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(game->remainingLives, 1);
    // Still on it once the spin is over: nothing more; back inside, then onto it again: the last life.
    hold(1.3f, 1);
    EXPECT_EQ(deaths, 0);
    hold(0, 0.1);
    hold(1.3f, 0.1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(hits, 2);
  }
}

// Losing the third life: the red background, "Death1" then "Death2" to the difficulty machine, a fall,
// and after three seconds a new run with three lives, a new vine and the avatar back on the middle at
// its start. The machine's states widen the next runs.
TEST_F(FlightTest, LosingAllLivesRestartsAndTellsTheDifficulty) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    if (fps != 30) Renew();
    Object* machineObject = Object::Create("Difficulty");
    auto* machine = machineObject->AddComponent<StateMachine>();
    machine->states.resize(3);
    machine->states[0].id = "Normal";
    machine->states[1].id = "Wider";
    machine->states[2].id = "Widest";
    machine->transitions.resize(2);
    machine->transitions[0].label = "Death1", machine->transitions[0].from = "Normal";
    machine->transitions[0].to = "Wider";
    machine->transitions[1].label = "Death2", machine->transitions[1].from = "Wider";
    machine->transitions[1].to = "Widest";
    machine->onStateChanged.AddListener(machineObject, [this](std::string state) {
      if (state == "Wider") game->SetVineWidthAdjustment(0.5f);
      if (state == "Widest") game->SetVineWidthAdjustment(1);
    });
    game->difficultyStateMachine = machine;
    game->recoveryTime = 0.2f;
    std::vector<std::string> lines;
    log::SinkToken sink =
        log::AddSink([&lines](log::Level, std::string_view text) { lines.emplace_back(text); }, true);
    Begin();
    const glm::vec3 start = avatar->transform().position();
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      SkipCountdown(fps);
      ASSERT_TRUE(RunUntil([&] { return deaths == run; }, 30, fps));
      EXPECT_EQ(std::count(lines.begin(), lines.end(), fmt::format("Died ${} time(s)", run)), 1);
      EXPECT_EQ(hits, 2 * run);
      EXPECT_EQ(game->totalDeaths, run);
      EXPECT_EQ(background->color, game->lostAllLivesColor);
      EXPECT_FALSE(game->enabled());
      EXPECT_FALSE(vine->enabled());
      EXPECT_EQ(LivesShown(), 0);
      EXPECT_EQ(machine->CurrentState(), run == 1 ? "Wider" : "Widest");
      const glm::vec3 fell = avatar->transform().position();
      const glm::vec3 firstPoint = vine->TopPoints().front();
      // The fall eases out, as tweens do by default: three quarters of it lie behind at half its time.
      Run(1.5, fps);
      EXPECT_NEAR(avatar->transform().position().y, fell.y - 6, 0.5f);
      Run(1.4, fps);
      EXPECT_FALSE(game->enabled());
      EXPECT_NEAR(avatar->transform().position().y, fell.y - 8, 1);
      EXPECT_EQ(vine->TopPoints().front(), firstPoint) << "the vine moved while the avatar fell";
      Run(0.15, fps);
      EXPECT_TRUE(game->enabled());
      EXPECT_TRUE(vine->enabled());
      EXPECT_EQ(game->remainingLives, 3);
      EXPECT_EQ(LivesShown(), 3);
      EXPECT_EQ(background->color, glm::vec4(0.9f, 0.8f, 0.6f, 1));
      EXPECT_NE(vine->TopPoints().front().x, firstPoint.x) << "no new vine grew";
      const glm::vec3 at = avatar->transform().position();
      EXPECT_NEAR(at.x, start.x, 1e-4f);
      EXPECT_NEAR(at.y, vine->GetCentralPosition(at).y, 1.f / static_cast<float>(fps) + 1e-3f);
      EXPECT_NEAR(avatar->transform().up().y, 1, 1e-4f) << "the avatar is not upright again";
      EXPECT_NEAR(vine->vineWidth, 3 + 0.5f * run, 0.02f);
    }
  }
}

TEST_F(FlightTest, TheWidthAdjustmentWidensTheWholeRun) {
  game->SetVineWidthAdjustment(0.5f);
  game->gameDuration = 10;
  Begin();
  SkipCountdown(60);
  app->Frame(1.0 / 60);
  EXPECT_NEAR(vine->vineWidth, 3.5f, 0.01f);
  float closest = 9;
  for (int frame = 0; frame < 10 * 60 - 3; ++frame) {
    FlyWell(60);
    const glm::vec3 at = avatar->transform().position();
    closest = std::min(closest, 1.75f - std::abs(at.y - vine->GetCentralPosition(at).y));
    if (hits) {
      printf("hit at frame %d closest %f v %f\n", frame, closest, game->currentVelocity);
      break;
    }
  }
  EXPECT_NEAR(vine->vineWidth, 2.69f, 0.01f);
  EXPECT_EQ(hits, 0);
}

// A run flown well: the time runs out, the vine ends, the final content rides in on its end and stops in
// the middle of the screen, the vine stops, and the avatar glides to it. Taps do nothing after that.
TEST_F(FlightTest, AWellFlownRunEndsAtTheFinalContent) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    if (fps != 30) Renew();
    Object* content = Object::Create("Final", root);
    content->SetActive(false);
    game->finalContent = content;
    game->gameDuration = 20;
    Begin();
    SkipCountdown(fps);
    for (int frame = 0; frame < 19 * fps; ++frame) FlyWell(fps);
    EXPECT_FALSE(content->ActiveSelf());
    ASSERT_TRUE(RunUntil(
        [&] {
          FlyWell(fps);
          return completions == 1;
        },
        30, fps));
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(game->hasFinished);
    EXPECT_EQ(content->transform().position().x, 0);
    EXPECT_EQ(vine->scrollSpeed, 0);
    EXPECT_TRUE(vine->isEnded);
    const int flapsBefore = flaps;
    game->Tap();
    EXPECT_EQ(flaps, flapsBefore);
    const glm::vec3 goal = content->transform().position() - glm::vec3(1.75f, 0, 0);
    Run(4, fps);
    EXPECT_NEAR(glm::distance(avatar->transform().position(), goal), 0, 1e-3f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(game->enabled());
  }
}

// Once the run is complete, the avatar on the band's edge (the glide to the final content may brush it)
// costs no life, and the game is not begun again.
TEST_F(FlightTest, NothingIsLostAfterTheRunIsWon) {
  Object* content = Object::Create("Final", root);
  content->SetActive(false);
  game->finalContent = content;
  game->gameDuration = 2;
  Begin();
  SkipCountdown(60);
  ASSERT_TRUE(RunUntil(
      [&] {
        FlyWell(60);
        return completions == 1;
      },
      30, 60));
  tween::Kill(*avatar);
  for (int frame = 0; frame < 5 * 60; ++frame) {
    const glm::vec3 p = avatar->transform().position();
    const glm::vec3 onEdge(p.x, vine->GetCentralPosition(p).y + 1.3f, 0);
    ASSERT_TRUE(vine->IsPositionInside(onEdge, game->avatarRadius));
    avatar->transform().SetPosition(onEdge);
    app->Frame(1.0 / 60);
  }
  EXPECT_EQ(hits + deaths, 0);
  EXPECT_EQ(game->remainingLives, 3);
  EXPECT_TRUE(game->enabled());
  EXPECT_EQ(completions, 1);
}

// The skip: taps do nothing from then on, the avatar rides the vine's middle, and the ending comes.
struct SkipCase {
  const char* when;
  int fps;
};
class SkipTest : public FlightTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipTest, TheSkipBringsTheEnding) {
  const SkipCase c = GetParam();
  const int fps = c.fps;
  Object* content = Object::Create("Final", root);
  content->SetActive(false);
  game->finalContent = content;
  game->recoveryTime = 0.2f;
  Begin();
  const std::string when = c.when;
  if (when == "re-enabled") {
    // The game switched off and on during the countdown, and skipped in the very frame it began again:
    // the run has no length, and no countdown had finished.
    app->Frame(1.0 / fps);
    root->SetActive(false);
    root->SetActive(true);
    game->EnterDemoMode();
  } else if (when == "counting down") {
    Run(1, fps);
    game->EnterDemoMode();
  } else if (when == "flying") {
    SkipCountdown(fps);
    Run(0.5, fps);
    game->EnterDemoMode();
  } else if (when == "falling") {
    // After the last life is lost, before the next run: the next run has no countdown.
    SkipCountdown(fps);
    ASSERT_TRUE(RunUntil([&] { return deaths == 1; }, 30, fps));
    Run(1, fps);
    game->EnterDemoMode();
  }
  game->Tap();
  EXPECT_EQ(flaps, 0);
  app->Frame(1.0 / fps);
  bool middle = true;
  const float lag = 1.f / static_cast<float>(fps) + 1e-3f;  // the vine may move a frame after the avatar
  ASSERT_TRUE(RunUntil(
      [&] {
        const glm::vec3 at = avatar->transform().position();
        if (game->enabled() && !game->hasFinished && std::abs(at.y - vine->GetCentralPosition(at).y) > lag)
          middle = false;
        for (float w : vine->vineWidths) EXPECT_TRUE(std::isfinite(w));
        return completions == 1;
      },
      30, fps));
  EXPECT_TRUE(middle) << "the avatar left the vine's middle after the skip";
  game->Tap();
  EXPECT_EQ(flaps, 0);
}

INSTANTIATE_TEST_SUITE_P(When, SkipTest,
                         ::testing::Values(SkipCase{"re-enabled", 30}, SkipCase{"re-enabled", 120},
                                           SkipCase{"counting down", 30}, SkipCase{"flying", 120},
                                           SkipCase{"falling", 30}, SkipCase{"falling", 120}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) {
                           std::string name = std::string(info.param.when) + std::to_string(info.param.fps);
                           std::erase_if(
                               name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                           return name;
                         });

}  // namespace
}  // namespace kavel
