/*
 * Runs a river mini game in a real App and judges it by the basket's velocity and by captured log
 * lines. The fixture rebuilds the scene, and each test then calls the game directly and steps a
 * frame. Pushes and spin are read after that step, when physics has applied them, while a
 * whirlpool's throw is read straight after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/fixtures.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/physics.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "minigames/river/river_basket_mini_game.h"

namespace kavel {
namespace {

// A basket of 1 kg without gravity or damping at (-2, 0), level with the main camera at (0, 0, -10): after a
// push of F newtons for one 0.02 s step it moves at F / 50 units a second.
class RiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = log::AddSink([this](log::Level, std::string_view line) { lines.emplace_back(line); }, true);
    Restart();
  }
  void Restart() {
    // The old App is destroyed before its successor is built; assigning alone would leave two
    // alive during construction.
    app.reset();
    app = std::make_unique<App>();
    // Cleared after the old App has gone, so Said counts nothing from an earlier run.
    lines.clear();
    camera = fixtures::MakeMainCamera();
    basket = Object::Create("Basket");
    basket->transform().SetPosition(glm::vec3(-2, 0, 0));
    basket->AddComponent<CircleCollider2D>()->radius = 0.5f;
    body = basket->AddComponent<Rigidbody2D>();
    body->gravityScale = 0;
    body->angularDamping = 0;
    game = Object::Create("River")->AddComponent<RiverBasketMiniGame>();
    game->avatar = basket;
    Step();
  }
  /// One frame of exactly one physics step.
  void Step() { app->Frame(0.02); }
  // Takes world coordinates, so tests can place taps relative to the basket; z = 0 is the basket's
  // plane.
  Finger FingerAt(glm::vec2 world) const {
    Finger f;
    f.screenPosition = glm::vec2(camera->WorldToScreenPoint(glm::vec3(world, 0)));
    f.up = true;
    return f;
  }
  int Said(const std::string& text) const { return int(std::count(lines.begin(), lines.end(), text)); }

  std::unique_ptr<App> app;
  Camera* camera = nullptr;
  Object* basket = nullptr;
  Rigidbody2D* body = nullptr;
  RiverBasketMiniGame* game = nullptr;
  std::vector<std::string> lines;

 private:
  // Declared after lines and so destroyed before it.
  log::SinkToken sink_;
};

TEST_F(RiverTest, ATapAboveOrBelowTheBasketPushesItThatWayOnceAndLevelWithItNothing) {
  struct Case {
    float tapY;
    // With the default force, 0.4 means 20 N: 20 / 50.
    float speed;  ///< y speed after the push
    const char* said;
  } cases[] = {{2, 0.4f, "Force up"}, {-4, -0.4f, "Force down"}, {0, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tapY);
    // Each case needs a basket at rest and an empty log, or speeds and counts would carry over.
    Restart();
    game->HandleTap(FingerAt({5, c.tapY}));  // x plays no part
    Step();
    EXPECT_NEAR(body->velocity().y, c.speed, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 0, 1e-6f);
    // A force for one step, not a steady one.
    Step();
    EXPECT_NEAR(body->velocity().y, c.speed, 1e-4f);
    // The null check comes first because a std::string can't be built from null; the bool compares
    // as a count of 1 or 0.
    EXPECT_EQ(Said("Force up"), c.said && std::string(c.said) == "Force up");
    EXPECT_EQ(Said("Force down"), c.said && std::string(c.said) == "Force down");
  }
}

TEST_F(RiverTest, SwipesPushWithTheirOwnForceAndTapsWithTheirs) {
  game->tapForce = 100;
  game->swipeForce = 50;
  game->SwipeUp();
  Step();
  EXPECT_NEAR(body->velocity().y, 1, 1e-4f);
  // From 1, two swipes of 50 / 50 give 1 - 2 = -1; the tap below adds 100 / 50 = 2, giving 1.
  game->SwipeDown();
  game->SwipeDown();  // two in one step add up
  Step();
  EXPECT_NEAR(body->velocity().y, -1, 1e-4f);
  game->HandleTap(FingerAt({0, 4}));
  Step();
  EXPECT_NEAR(body->velocity().y, 1, 1e-4f);
}

TEST_F(RiverTest, AWhirlpoolThrowsTheBasketBackUpstreamKeepingItsSpeedAcrossAndTurnsIt) {
  body->SetVelocity({3, 2});
  Step();
  game->HitWhirlpool(basket);
  // The sideways speed is replaced, not added to: 3 becomes -100, not -97.
  EXPECT_NEAR(body->velocity().x, -100, 1e-4f);
  EXPECT_NEAR(body->velocity().y, 2, 1e-4f);
  EXPECT_EQ(Said("Whirlpool!"), 1);
  Step();
  EXPECT_GT(body->angularVelocity(), 0);  // anticlockwise
  const float spin = body->angularVelocity();
  Step();
  EXPECT_NEAR(body->angularVelocity(), spin, 1e-4f);  // turned once, not steadily

  game->whirlpoolForce = 3;
  game->whirlpoolTorque = 0;
  game->HitWhirlpool(basket);
  EXPECT_NEAR(body->velocity().x, -3, 1e-4f);
}

TEST_F(RiverTest, WithoutABodyNothingIsPushedOrThrown) {
  Object* stone = Object::Create("Stone");
  game->HitWhirlpool(stone);
  game->HitWhirlpool(Ref<Object>());
  EXPECT_EQ(Said("Whirlpool!"), 0);
  game->avatar = stone;
  game->SwipeUp();
  game->HandleTap(FingerAt({0, 4}));
  game->avatar = Ref<Object>();
  game->SwipeDown();
  game->HandleTap(FingerAt({0, 4}));
  // A push wrongly queued on the basket would only show after a step.
  Step();
  EXPECT_EQ(body->velocity(), glm::vec2(0));
}

TEST_F(RiverTest, ACurrentPushesTheBasketSteadilyWhileItIsEnabled) {
  auto* current = basket->AddComponent<ConstantForce2D>();
  current->force = {2, 0};
  for (int i = 0; i < 50; ++i) Step();
  EXPECT_NEAR(body->velocity().x, 2, 1e-3f);  // 2 N on 1 kg for a second
  current->SetEnabled(false);
  // A current still acting would add 10 x 0.02 x 2 = 0.4 here.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_NEAR(body->velocity().x, 2, 1e-3f);
}

}  // namespace
}  // namespace kavel
