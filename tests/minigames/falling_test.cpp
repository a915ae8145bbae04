#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "behaviours/relays/contact_relays.h"
#include "engine/camera/camera.h"
#include "engine/fixtures.h"
#include "engine/physics/physics.h"
#include "engine/scene/app.h"
#include "minigames/falling/falling_mini_game.h"

namespace kavel {
namespace {

// The main camera at (0, camY, -10) shows 10 units of height; the avatar is a child of a "Shaft" that
// stands at (2, 0), so its local x and world x differ by 2. It stands under the camera's middle, where a
// point on the screen comes back to the same world x exactly.
class FallingTest : public ::testing::Test {
 protected:
  void Restart(int fps = 60, float camY = 0, bool withCamera = true) {
    app.reset();
    app = std::make_unique<App>();
    fps_ = fps;
    if (withCamera) {
      camera = fixtures::MakeMainCamera(glm::vec3(0, camY, -10));
    }
    Object* shaft = Object::Create("Shaft");
    shaft->transform().SetPosition(glm::vec3(2, 0, 0));
    robin = Object::Create("Robin", shaft);
    robin->transform().SetLocalPosition(glm::vec3(-2, -3, 4));
    robin->transform().SetLocalScale(glm::vec3(0.5f, 0.6f, 1));
    Object* g = Object::Create("Fall");
    g->SetActive(false);
    game = g->AddComponent<FallingMiniGame>();
    game->avatar = robin;
    g->SetActive(true);
  }
  void Run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds * fps_)); i < n; ++i) app->Frame(1.0 / fps_);
  }
  // A finger lifted at a world point.
  Finger FingerAt(glm::vec2 world) const {
    Finger f;
    f.screenPosition = glm::vec2(camera->WorldToScreenPoint(glm::vec3(world, 0)));
    f.up = true;
    return f;
  }
  float Turn() const { return robin->transform().localEulerAngles().z; }
  static float Wrapped(float degrees) { return std::remainder(degrees, 360.f); }

  std::unique_ptr<App> app;
  Camera* camera = nullptr;
  Object* robin = nullptr;
  FallingMiniGame* game = nullptr;
  int fps_ = 60;
};

TEST_F(FallingTest, FloorSinksFromEightTenthsToHalfOverTenSeconds) {
  struct Case {
    float t, floor;
  } cases[] = {{0, 0.8f}, {1.36f, 0.7592f}, {5, 0.65f}, {10, 0.5f}, {30, 0.5f}};
  for (const Case& c : cases) EXPECT_NEAR(FallingMiniGame::Floor(c.t), c.floor, 1e-5f) << c.t;
}

TEST_F(FallingTest, AvatarFallsInFromAboveMeetsTheFloorAfterAboutOneAndAThirdSecondsAndRestsAtHalf) {
  for (int fps : {30, 120}) {
    for (float camY : {0.f, 3.f}) {
      SCOPED_TRACE(testing::Message() << fps << " fps, camera at " << camY);
      Restart(fps, camY);
      // Placed at once, just above the top of the view, at z 0, keeping its x.
      EXPECT_NEAR(robin->transform().position().y, camY + 6, 1e-4f);
      EXPECT_EQ(robin->transform().position().z, 0);
      EXPECT_NEAR(robin->transform().position().x, 0, 1e-5f);
      EXPECT_FLOAT_EQ(game->avatarPosition, 1.1f);

      // 1.1 - 0.25 t meets 0.8 - 0.03 t at t = 1.3636...: above the floor before, on it after.
      Run(1.3);
      EXPECT_GT(game->avatarPosition, FallingMiniGame::Floor(game->timeElapsed) + 0.005f);
      EXPECT_NEAR(game->avatarPosition, 1.1f - 0.25f * game->timeElapsed, 1e-4f);
      Run(0.2);
      EXPECT_NEAR(game->avatarPosition, FallingMiniGame::Floor(game->timeElapsed), 0.01f);
      // It sinks with the floor and rests at half the view's height, the camera's own height.
      Run(4);
      EXPECT_NEAR(game->avatarPosition, FallingMiniGame::Floor(game->timeElapsed), 0.01f);
      Run(5);
      EXPECT_NEAR(game->avatarPosition, 0.5f, 1e-4f);
      EXPECT_NEAR(robin->transform().position().y, camY, 1e-3f);
      EXPECT_NEAR(robin->transform().position().x, 0, 1e-5f);
    }
  }
}

TEST_F(FallingTest, EveryEnablingStartsTheFallAgainAndDisablingGivesTheScaleBack) {
  Restart();
  Run(12);
  EXPECT_NEAR(game->avatarPosition, 0.5f, 1e-4f);
  game->HandleTap(FingerAt({-4, 0}));  // with no mirroring the scale is the original one
  game->flipHorizontally = true;
  game->HandleTap(FingerAt({-4, 0}));
  EXPECT_EQ(robin->transform().localScale(), glm::vec3(-0.5f, 0.6f, 1));
  game->SetEnabled(false);
  EXPECT_EQ(robin->transform().localScale(), glm::vec3(0.5f, 0.6f, 1));

  robin->transform().SetLocalScale(glm::vec3(2));
  game->SetEnabled(true);
  EXPECT_EQ(game->originalScale, glm::vec3(2));
  EXPECT_FLOAT_EQ(game->timeElapsed, 0);
  EXPECT_FLOAT_EQ(game->avatarPosition, 1.1f);
  EXPECT_NEAR(robin->transform().position().y, 6, 1e-4f);
}

TEST_F(FallingTest, TapsStepTheAvatarTowardsThemAndMirrorItOnlyWhenAskedForALeftStep) {
  struct Case {
    float tapX;  ///< world x of the tap; the avatar stands at world x 0
    bool flip;
    float localX;  ///< after the step
    float scaleX;
  } cases[] = {
      {-3, false, -3.3f, 0.5f}, {-3, true, -3.3f, -0.5f}, {4, false, -0.7f, 0.5f},
      {4, true, -0.7f, 0.5f},   {0, false, -2, 0.5f},     {0, true, -2, 0.5f},
  };
  for (int fps : {30, 120}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << fps << " fps, tap at " << c.tapX << (c.flip ? ", mirroring" : ""));
      Restart(fps);
      game->flipHorizontally = c.flip;
      // Mirrored by an earlier step: a tap level with the avatar unmirrors it.
      robin->transform().SetLocalScale(glm::vec3(-0.5f, 0.6f, 1));
      game->HandleTap(FingerAt({c.tapX, 0}));
      EXPECT_EQ(robin->transform().localScale(), glm::vec3(c.scaleX, 0.6f, 1));
      Run(0.5);
      if (c.localX != -2) {
        EXPECT_NE(robin->transform().localPosition().x, -2);
      }
      Run(0.6);
      EXPECT_NEAR(robin->transform().localPosition().x, c.localX, 1e-4f);
    }
  }
}

TEST_F(FallingTest, AHitTumblesTheAvatarOnceRoundAndKnocksItAwayFromTheObstacle) {
  for (int fps : {30, 120}) {
    for (bool left : {true, false}) {
      SCOPED_TRACE(testing::Message() << fps << " fps, hit on the " << (left ? "left" : "right"));
      Restart(fps);
      left ? game->HandleCollisionLeft({}) : game->HandleCollisionRight({});
      Run(0.15);
      EXPECT_GT(std::abs(Wrapped(Turn())), 30);  // turning
      Run(1);
      EXPECT_NEAR(robin->transform().localPosition().x, left ? -1 : -3, 1e-4f);
      EXPECT_NEAR(Wrapped(Turn()), left ? -5 : 5, 0.01f);
    }
  }
}

TEST_F(FallingTest, ASecondHitWhileTheAvatarTumblesNeverLeavesItLyingOnItsSide) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Restart(fps);
    game->HandleCollision({}, true);
    Run(0.1);
    game->HandleCollision({}, true);
    Run(0.1);
    game->HandleCollision({}, false);
    Run(1.2);
    // Each tumble ends 5 degrees on from where the last one ended: -5, -10, then back to -5.
    EXPECT_NEAR(Wrapped(Turn()), -5, 0.01f);
  }
}

TEST_F(FallingTest, ASteeringLimitKeepsTheAvatarOnScreenWhereTheStepsWouldCarryItOff) {
  for (float limit : {0.f, 4.5f}) {
    SCOPED_TRACE(limit);
    Restart();
    camera->transform().SetPosition(glm::vec3(1, 0, -10));
    game->steerLimit = limit;
    for (int i = 0; i < 8; ++i) {
      game->HandleTap(FingerAt({-30, 0}));
      Run(1.1);
    }
    EXPECT_NEAR(robin->transform().position().x, limit == 0 ? -8 * 1.3f : 1 - 4.5f, 1e-3f);
  }
}

TEST_F(FallingTest, WithoutACameraNothingIsPlacedUntilOneComes) {
  Restart(60, 0, false);
  Run(0.5);
  EXPECT_EQ(robin->transform().localPosition(), glm::vec3(-2, -3, 4));
  Finger f;  // through the touch screen's own conversion: no crash
  f.screenPosition = {10, 10};
  game->HandleTap(f);
  camera = fixtures::MakeMainCamera();
  Run(0.1);
  EXPECT_NEAR(robin->transform().position().y, (game->avatarPosition - 0.5f) * 10, 1e-3f);
  EXPECT_EQ(robin->transform().position().z, 0);
}

// The stage's wiring: the avatar carries a kinematic body with a collider on each side, and an obstacle
// is a dynamic body without gravity; the contact reaches the game through the side's CollissionHandler.
TEST_F(FallingTest, AnObstacleMeetingASideOfTheAvatarKnocksItAway) {
  Restart();
  Run(12);  // at rest, at the camera's height
  auto* body = robin->AddComponent<Rigidbody2D>();
  body->bodyType = BodyType::Kinematic;
  Object* side = Object::Create("Left Side", robin);
  side->transform().SetLocalPosition(glm::vec3(-0.6f, 0, 0));
  side->AddComponent<BoxCollider2D>()->size = {1, 1};
  auto* handler = side->AddComponent<CollissionHandler>();
  handler->layerMask = LayerMask::Everything();
  int hits = 0;
  handler->onCollide.AddListener(game, [this, &hits](Collision2D c) {
    ++hits;
    game->HandleCollisionLeft(c);
  });
  Object* rock = Object::Create("Rock");
  rock->transform().SetPosition(glm::vec3(-0.8f, -3, 0));
  rock->AddComponent<CircleCollider2D>()->radius = 0.4f;
  auto* rockBody = rock->AddComponent<Rigidbody2D>();
  rockBody->gravityScale = 0;
  rockBody->SetVelocity({0, 4});
  const float x0 = robin->transform().position().x;
  Run(1.5);
  EXPECT_EQ(hits, 1);
  EXPECT_NEAR(robin->transform().position().x, x0 + 1, 0.05f);
}

}  // namespace
}  // namespace kavel
