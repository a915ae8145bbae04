#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/serpent/procedural_serpent.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

float ZDegrees(const Object& o) {
  glm::vec3 x = o.transform().right();
  return glm::degrees(std::atan2(x.y, x.x));
}

/// A serpent of `n` bones one unit apart along x, tail at 0, its last bone leading and serving as the head.
class SerpentTest : public ::testing::Test {
 protected:
  void Make(int n) {
    holder = Object::Create("Serpent");
    holder->SetActive(false);
    serpent = holder->AddComponent<ProceduralSerpent>();
    for (int k = 0; k < n; ++k) {
      Object* b = Object::Create("Bone" + std::to_string(k), holder);
      b->transform().SetPosition(glm::vec3(k, 0, 0));
      serpent->bones.emplace_back(b);
    }
    if (n > 0) serpent->head = serpent->bones.back();
  }
  Object& B(int k) { return *serpent->bones[k]; }
  glm::vec3 P(int k) { return B(k).transform().position(); }
  std::vector<std::string> Lines() const { return lines; }

  App app;
  Object* holder = nullptr;
  ProceduralSerpent* serpent = nullptr;
  std::vector<std::string> lines;
  log::SinkToken sink =
      log::AddSink([this](log::Level, std::string_view line) { lines.emplace_back(line); }, true);
};

TEST_F(SerpentTest, APullAtTheFrontRunsDownTheWholeBodyInOneFrame) {
  Make(5);
  Object* group = Object::Create("Bones");
  group->transform().SetPosition(glm::vec3(0.25f, 0, 0));
  serpent->parentTransform = group;
  holder->SetActive(true);
  EXPECT_EQ(serpent->distances, (std::vector<float>{1, 1, 1, 1}));
  // Enabling moves the bones under the parent and keeps them where they stood.
  EXPECT_EQ(B(2).Parent(), group);
  EXPECT_NEAR(P(2).x, 2, 1e-5);

  // The tail bone lies closer than its rest distance once bone 1 has moved: it stays put.
  B(0).transform().SetPosition(glm::vec3(1.5f, -0.5f, 0));
  B(4).transform().SetPosition(glm::vec3(5, 0, 0));
  app.Frame(1.0 / 60);
  for (int k = 1; k < 4; ++k) {
    EXPECT_NEAR(P(k).x, k + 1, 1e-5) << k;
    EXPECT_NEAR(ZDegrees(B(k)), 0, 1e-3) << k;
  }
  EXPECT_NEAR(P(0).x, 1.5f, 1e-6);
  EXPECT_NEAR(P(0).y, -0.5f, 1e-6);
  EXPECT_NEAR(ZDegrees(B(0)), 45, 1e-3);  // it still faces the bone ahead

  // The rest distances are measured once for the life of the component.
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_EQ(serpent->distances, (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(SerpentTest, TheHeadFacesItsMotionAndKeepsItsFacingStandingStill) {
  Make(3);
  auto* animator = holder->AddComponent<Animator>();
  animator->controller.parameters.push_back({});
  animator->controller.parameters.back().name = "IsMoving";
  animator->controller.parameters.back().type = ParameterType::Bool;
  serpent->animator = animator;
  holder->SetActive(true);
  B(2).transform().SetPosition(glm::vec3(2, 1, 0));
  app.Frame(1.0 / 60);
  EXPECT_NEAR(ZDegrees(B(2)), 90, 1e-3);
  EXPECT_TRUE(animator->GetBool("IsMoving"));
  app.Frame(1.0 / 60);
  EXPECT_NEAR(ZDegrees(B(2)), 90, 1e-3);
  EXPECT_FALSE(animator->GetBool("IsMoving"));
}

// A leader running round a circle at a steady speed: whatever the frame rate, the body trails it at its
// rest distances and the head faces along the circle.
class SerpentRateTest : public SerpentTest, public ::testing::WithParamInterface<int> {};

TEST_P(SerpentRateTest, TheBodyTrailsASteadyLeaderAtEveryFrameRate) {
  const int fps = GetParam();
  Make(6);
  holder->SetActive(true);
  const float radius = 4, speed = 3;  // world units, units per second
  glm::vec3 centre(5, -radius, 0);    // the leader starts at the top of the circle, at (5, 0)
  double t = 0;
  for (int frame = 0; frame < 3 * fps; ++frame) {
    t += 1.0 / fps;
    float a = glm::radians(90.f) - static_cast<float>(t) * speed / radius;  // clockwise
    B(5).transform().SetPosition(centre + radius * glm::vec3(std::cos(a), std::sin(a), 0));
    app.Frame(1.0 / fps);
  }
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(glm::distance(P(k), P(k + 1)), 1, 1e-4) << k;
  // Clockwise round the circle, the motion is the radius turned a quarter clockwise.
  glm::vec3 out = glm::normalize(P(5) - centre);
  float expected = glm::degrees(std::atan2(-out.x, out.y));
  float off = std::remainder(ZDegrees(B(5)) - expected, 360.f);
  // The facing is that of the last frame's chord: half a frame's turn behind the tangent.
  EXPECT_NEAR(off, 0, 0.5f * glm::degrees(speed / radius / fps) + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SerpentRateTest, ::testing::Values(30, 120));

TEST_F(SerpentTest, ATargetNearlyAheadNeedsNoCurl) {
  Make(5);
  holder->SetActive(true);
  Object* target = Object::Create("Target");
  // 3 degrees off the head's right axis, anticlockwise.
  target->transform().SetPosition(
      P(4) + 5.f * glm::vec3(std::cos(glm::radians(3.f)), std::sin(glm::radians(3.f)), 0));
  serpent->LookAt(target);
  EXPECT_FALSE(serpent->isTurning);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Serpent look at with speed 1, start bone Bone2");
  ASSERT_EQ(lines[1].rfind("Serpent: startAngle is ", 0), 0u);
  EXPECT_NEAR(std::stof(lines[1].substr(23)), -3, 1e-3);
  EXPECT_EQ(lines[2], "Serpent look at has completed");
  EXPECT_NEAR(ZDegrees(B(4)), 0, 1e-4);
}

TEST_F(SerpentTest, TheCurlBendsMoreTowardsTheHeadAndStopsLookingAtTheTarget) {
  Make(5);
  holder->SetActive(true);
  Object* target = Object::Create("Target");
  target->transform().SetPosition(glm::vec3(4, 3, 0));  // straight above the head
  serpent->LookAt(target);                              // the first step runs at once
  EXPECT_TRUE(serpent->isTurning);
  // Before any frame has run the step is zero; a frame of 1/60 s at turn speed 1 bends bone 2 by 0.75
  // degrees, bone 3 by 1.5 and the head by 2.25 more than in the frame before.
  std::vector<float> before = {ZDegrees(B(2)), ZDegrees(B(3)), ZDegrees(B(4))};
  app.Frame(1.0 / 60);
  EXPECT_NEAR(ZDegrees(B(2)) - before[0], 0.75f, 1e-3);
  EXPECT_NEAR(ZDegrees(B(3)) - before[1], 1.5f, 1e-3);
  EXPECT_NEAR(ZDegrees(B(4)) - before[2], 2.25f, 1e-3);
  EXPECT_NEAR(ZDegrees(B(1)), 0, 1e-4);  // the back half stays
  // Each bent bone stays its length from the one behind it.
  EXPECT_NEAR(glm::distance(P(3), P(2)), 1, 1e-4);
  EXPECT_NEAR(glm::distance(P(4), P(3)), 1, 1e-4);
}

class SerpentCurlRateTest : public SerpentTest, public ::testing::WithParamInterface<int> {};

TEST_P(SerpentCurlRateTest, TheCurlEndsFacingTheTargetAndFollowingResumes) {
  const int fps = GetParam();
  Make(6);
  holder->SetActive(true);
  Object* target = Object::Create("Target");
  target->transform().SetPosition(glm::vec3(3, -4, 0));  // below and behind the head: clockwise
  serpent->turnSpeed = 2;
  serpent->LookAt(target);
  int frames = 0;
  while (serpent->isTurning && frames < 20 * fps) {
    app.Frame(1.0 / fps);
    ++frames;
  }
  ASSERT_FALSE(serpent->isTurning);
  EXPECT_GT(frames, 1);
  // It stops on the frame the head's axis swings past the target: within one frame's turn of the head.
  float headStep = 3 * 2 * 45.f / fps * 2;  // three bent bones, turn speed 2, a little slack
  EXPECT_LE(std::abs(serpent->SignedHeadAngle(target->transform().position())), headStep);
  EXPECT_EQ(lines.back(), "Serpent look at has completed");
  // The curl's own motion of the head is not taken for travel: the next frame leaves the head as it is.
  float facing = ZDegrees(B(5));
  app.Frame(1.0 / fps);
  EXPECT_NEAR(ZDegrees(B(5)), facing, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SerpentCurlRateTest, ::testing::Values(30, 120));

TEST_F(SerpentTest, CrossingsAndTurnDirections) {
  Make(3);
  holder->SetActive(true);  // head at (2, 0), facing +x; tail at (0, 0)
  Object* target = Object::Create("Target");
  struct Case {
    glm::vec3 at;
    float direction, start;
    bool looking;
    float startAfter;
  };
  // Below the head the target lies clockwise (+9.46 degrees), above it anticlockwise (-9.46).
  const Case cases[] = {
      {{5, -0.5f, 0}, 1, -10, true, -10},      // swung anticlockwise past it
      {{5, -0.5f, 0}, -1, -10, false, 9.46f},  // the same crossing against the turn: ignored, start moves
      {{5, 0.5f, 0}, -1, 10, true, 10},        // swung clockwise past it
      {{5, 0.5f, 0}, 1, 10, false, -9.46f},    // through the back of the head: ignored
      {{5, 0.5f, 0}, 1, -20, false, -20},      // not there yet
  };
  for (const Case& c : cases) {
    target->transform().SetPosition(c.at);
    float start = c.start;
    EXPECT_EQ(serpent->IsLookingAt(*target, c.direction, start), c.looking) << c.at.y << " " << c.direction;
    EXPECT_NEAR(start, c.startAfter, 0.01f);
  }
  // Above the head: anticlockwise; below: clockwise. A head turned back along its body asks the tail.
  target->transform().SetPosition(glm::vec3(4, 2, 0));
  EXPECT_EQ(serpent->CalculateLookAtSpeed(B(2), *target), 1.f);
  target->transform().SetPosition(glm::vec3(4, -2, 0));
  EXPECT_EQ(serpent->CalculateLookAtSpeed(B(2), *target), -1.f);
  B(2).transform().SetRotation(glm::angleAxis(glm::radians(170.f), glm::vec3(0, 0, 1)));
  target->transform().SetPosition(glm::vec3(0, 3, 0));  // on the head's down side; the tail on its up side
  EXPECT_EQ(serpent->CalculateLookAtSpeed(B(2), *target), 1.f);
  // A point on the head has no direction.
  EXPECT_EQ(serpent->SignedHeadAngle(P(2)), 0.f);
}

TEST_F(SerpentTest, FewerThanTwoBonesNeitherFollowNorCurl) {
  Make(1);
  holder->SetActive(true);
  Object* target = Object::Create("Target");
  target->transform().SetPosition(glm::vec3(0, 3, 0));
  serpent->LookAt(target);  // there is no bone behind the first to bend about: it must not be touched
  EXPECT_FALSE(serpent->isTurning);
  B(0).transform().SetPosition(glm::vec3(1, 0, 0));
  app.Frame(1.0 / 60);
  EXPECT_NEAR(ZDegrees(B(0)), 0, 1e-4);  // the head faces its motion, and nothing else happens
  EXPECT_TRUE(serpent->distances.empty());
}

}  // namespace
}  // namespace kavel
