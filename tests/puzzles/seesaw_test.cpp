#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "puzzles/seesaw/pulley_manager.h"
#include "puzzles/seesaw/see_saw_controller.h"

namespace kavel {
namespace {

/// The plank's local z angle in (-180, 180].
float Angle(const Object& o) {
  float a = o.transform().localEulerAngles().z;
  return a > 180 ? a - 360 : a;
}

/// Frames of 1/fps seconds, for the frame rates the game must play the same at.
class SeeSawTest : public ::testing::TestWithParam<int> {
 protected:
  void Run(double seconds) {
    for (long n = std::lround(seconds * GetParam()); n > 0; --n) app.Frame(1.0 / GetParam());
  }
  /// A plank standing at `degrees`, its controller enabled with the defaults.
  SeeSawController* Plank(float degrees) {
    Object* o = Object::Create("Plank");
    o->SetActive(false);
    o->transform().SetLocalEulerAngles({0, 0, degrees});
    auto* c = o->AddComponent<SeeSawController>();
    o->SetActive(true);
    return c;
  }
  App app;
};

INSTANTIATE_TEST_SUITE_P(Fps, SeeSawTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(SeeSawTest, EachBrickTipsALevelPlankAStepAtItsSpeed) {
  SeeSawController* plank = Plank(0);
  Object& o = plank->object();
  // Three bricks of 15 degrees each at 20 degrees a second: 0.75 s a step; a fourth changes nothing.
  const float expected[] = {-15, -30, -45, -45};
  for (int brick = 0; brick < 4; ++brick) {
    plank->AddBrick();
    EXPECT_FLOAT_EQ(plank->GetTargetRotation(), expected[brick]) << "brick " << brick + 1;
    if (brick < 3) {
      Run(0.5);
      EXPECT_GT(Angle(o), expected[brick] + 0.3f) << "brick " << brick + 1 << " turned too fast";
    }
    Run(0.3);
    EXPECT_NEAR(Angle(o), expected[brick], 0.01f) << "brick " << brick + 1;
  }
  EXPECT_EQ(plank->bricksLoaded, 3);
}

TEST_P(SeeSawTest, AStartingAngleIsReadEitherSideOfLevel) {
  // A plank a little below level tips on down; one written as 350 degrees is the same plank. Read from
  // 0 to 360 instead, the first brick would aim at 350 + (-45 - 350) / 3 = 218 and swing it round.
  struct Case {
    float start, initial, firstBrick;
  };
  for (Case c : {Case{-10, -10, -10 + (-45 + 10) / 3.f}, Case{350, -10, -10 + (-45 + 10) / 3.f},
                 Case{30, 30, 30 + (-45 - 30) / 3.f}}) {
    SeeSawController* plank = Plank(c.start);
    EXPECT_NEAR(plank->initialRotation, c.initial, 1e-3f) << "from " << c.start;
    plank->AddBrick();
    EXPECT_NEAR(plank->GetTargetRotation(), c.firstBrick, 1e-3f) << "from " << c.start;
    // On its way it never leaves the short arc between where it stood and where it goes.
    for (int f = 0; f < 4 * GetParam(); ++f) {
      app.Frame(1.0 / GetParam());
      float a = Angle(plank->object());
      ASSERT_LE(a, std::max(c.initial, c.firstBrick) + 0.01f) << "from " << c.start;
      ASSERT_GE(a, std::min(c.initial, c.firstBrick) - 0.01f) << "from " << c.start;
    }
    EXPECT_NEAR(Angle(plank->object()), c.firstBrick, 0.01f) << "from " << c.start;
    Object::DestroyImmediate(&plank->object());
  }
}

TEST_P(SeeSawTest, PushedDownItTiltsFullyAndGoesBackToWhatItsBricksGive) {
  SeeSawController* plank = Plank(0);
  plank->AddBrick();
  Run(0.3);  // part way to -15: a push stops that turn and starts its own
  plank->PushDownFully();
  Run(2.5);
  EXPECT_NEAR(Angle(plank->object()), -45, 0.01f);
  plank->ReturnToHome();
  Run(1.6);
  EXPECT_NEAR(Angle(plank->object()), -15, 0.01f);
  // The bricks stay through a disabling; enabling again reads the angle it stands at as its start.
  plank->SetEnabled(false);
  plank->SetEnabled(true);
  EXPECT_EQ(plank->bricksLoaded, 1);
  EXPECT_NEAR(plank->initialRotation, -15, 1e-3f);
  const glm::vec3 along = plank->GetVectorAlongPlank();
  EXPECT_NEAR(along.x, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(along.y, -std::sqrt(0.5f), 1e-5f);
}

/// A rope from a load up to a pulley, along to a second pulley, down round a counterweight in a V and
/// up to a peg: the shape of a hoist worked by a see-saw.
class PulleyTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    weight = Object::Create("Weight");
    weight->transform().SetPosition(glm::vec3(-3, 0, 0));
    load = Object::Create("Load");
    Object* holder = Object::Create("Hoist");
    holder->SetActive(false);
    ropeObject = Object::Create("Rope", holder);
    rope = ropeObject->AddComponent<LineRenderer>();
    wheelA = Object::Create("Wheel A", holder);
    wheelB = Object::Create("Wheel B", holder);
    wheelB->transform().SetPosition(glm::vec3(1, 2.7f, 0));  // rope point 1 is 0.3 above its axle
    wheelA->transform().SetPosition(glm::vec3(-3, 2.7f, 0));
    const float d = PulleyManager::kVertexStep;
    rope->positions = {{1, -1, 0}, {1, 3, 0},      {-3, 3, 0}, {-3 - d, d, 0},
                       {-3, 0, 0}, {-3 + d, d, 0}, {-2, 3, 0}};
    load->transform().SetPosition(glm::vec3(1, -1, 0));
    pulley = holder->AddComponent<PulleyManager>();
    pulley->rope = rope;
    pulley->movingRopeIndex = 4;
    pulley->counterWeightVertexSpread = 1;
    pulley->counterWeight = weight;
    pulley->primaryLoad = load;
    pulley->pulleys = {wheelB, wheelA};
    pulley->onMoveUp.AddListener(pulley, std::function<void()>([this] { heard.push_back("up"); }));
    pulley->onMoveDown.AddListener(pulley, std::function<void()>([this] { heard.push_back("down"); }));
    pulley->onStop.AddListener(pulley, std::function<void()>([this] { heard.push_back("stop"); }));
  }
  double Dt() const { return 1.0 / GetParam(); }
  /// Moves the counterweight by `dy` over `seconds`, a little every frame.
  void MoveWeight(float dy, double seconds) {
    long frames = std::lround(seconds * GetParam());
    for (long f = 0; f < frames; ++f) {
      weight->transform().Translate({0, dy / static_cast<float>(frames), 0});
      app.Frame(Dt());
    }
  }
  void Run(double seconds) {
    for (long n = std::lround(seconds * GetParam()); n > 0; --n) app.Frame(Dt());
  }
  float Length(int from) const {
    float l = 0;
    for (size_t i = from + 1; i < rope->positions.size(); ++i)
      l += glm::distance(rope->positions[i - 1], rope->positions[i]);
    return l;
  }
  App app;
  Object *weight, *load, *ropeObject, *wheelA, *wheelB;
  LineRenderer* rope;
  PulleyManager* pulley;
  std::vector<std::string> heard;
};

INSTANTIATE_TEST_SUITE_P(Fps, PulleyTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(PulleyTest, PullingTheCounterweightDownHoistsTheLoad) {
  pulley->object().SetActive(true);
  const float whole = Length(0);
  EXPECT_NEAR(pulley->ropeLength, whole, 1e-4f);
  EXPECT_NEAR(pulley->pulleyCircumference, 2 * 3.14159265f * 0.3f, 1e-4f);
  EXPECT_EQ(pulley->direction, PulleyManager::PulleyDirection::kStationary);

  // Down by one: both arms of the V grow by about one, so the load rises by about two.
  MoveWeight(-1, 0.5);
  const glm::vec3 p = weight->transform().position();
  const float d = PulleyManager::kVertexStep;
  EXPECT_EQ(rope->positions[4], p);
  EXPECT_EQ(rope->positions[3], glm::vec3(p.x - d, p.y + d, 0));
  EXPECT_EQ(rope->positions[5], glm::vec3(p.x + d, p.y + d, 0));
  const float left = pulley->ropeLength - Length(1);
  EXPECT_NEAR(load->transform().position().y, 3 - left, 1e-4f);
  EXPECT_NEAR(load->transform().position().y, 0.965f, 0.01f);
  EXPECT_EQ(rope->positions[0], load->transform().position());
  // The rope keeps its length: what the V took was taken from below the first pulley.
  EXPECT_NEAR(Length(0), whole, 1e-3f);
}

TEST_P(PulleyTest, TheWayTheCounterweightGoesIsToldOnceEachTime) {
  pulley->object().SetActive(true);
  MoveWeight(-1, 0.6);
  EXPECT_EQ(heard, (std::vector<std::string>{"down"}));
  EXPECT_EQ(pulley->direction, PulleyManager::PulleyDirection::kDown);
  MoveWeight(0.5, 0.4);
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
  // Standing still: stopped after 0.3 s, and told once.
  Run(0.25);
  EXPECT_EQ(heard.size(), 2u);
  Run(0.2);
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "up", "stop"}));
  Run(1);
  EXPECT_EQ(heard.size(), 3u);
  // Moved sideways on the level, it counts as going down.
  weight->transform().Translate({0.2f, 0, 0});
  Run(Dt());
  EXPECT_EQ(heard.back(), "down");
  // Enabled again, it starts out stationary.
  pulley->SetEnabled(false);
  pulley->SetEnabled(true);
  EXPECT_EQ(pulley->direction, PulleyManager::PulleyDirection::kStationary);
}

TEST_P(PulleyTest, PulleysTurnByTheRopeLeftInEveryFrameThatItMoves) {
  pulley->object().SetActive(true);
  weight->transform().Translate({0, -0.1f, 0});
  app.Frame(Dt());
  const float left = pulley->ropeLength - Length(1);
  const float turn = left / pulley->pulleyCircumference * 360.f;
  auto angle = [](Object* o) { return o->transform().localEulerAngles().z; };
  EXPECT_NEAR(std::fmod(angle(wheelA), 360.f), std::fmod(turn + 3600.f, 360.f), 0.05f);
  EXPECT_NEAR(angle(wheelA), angle(wheelB), 1e-3f);
  // A frame without movement leaves them; the next movement turns them again by the whole rope left.
  const float before = angle(wheelA);
  app.Frame(Dt());
  EXPECT_FLOAT_EQ(angle(wheelA), before);
  weight->transform().Translate({0, -0.0001f, 0});
  app.Frame(Dt());
  EXPECT_GT(std::abs(angle(wheelA) - before), 1.f);
}

TEST_P(PulleyTest, ARopeOfManyPointsIsMeasuredToItsEnd) {
  // Twelve points: a peg line that zigzags up after the V. Measured short of its end, the rope left
  // would come out negative and the load would hang above its pulley.
  for (int i = 0; i < 5; ++i)
    rope->positions.push_back(rope->positions.back() + glm::vec3(0.5f, (i % 2) ? 0.5f : -0.5f, 0));
  ASSERT_EQ(rope->positions.size(), 12u);
  pulley->object().SetActive(true);
  EXPECT_NEAR(pulley->ropeLength, Length(0), 1e-4f);
  MoveWeight(-0.5f, 0.25);
  EXPECT_LT(load->transform().position().y, 3.f);
  EXPECT_NEAR(load->transform().position().y, -0.02f, 0.03f);
}

TEST(PulleyRopeTest, AShortOrMissingRopeMeasuresNothing) {
  App app;
  Object* o = Object::Create("Hoist");
  o->SetActive(false);
  auto* line = o->AddComponent<LineRenderer>();
  line->positions = {{0, 0, 0}};
  auto* pulley = o->AddComponent<PulleyManager>();
  pulley->rope = line;
  pulley->ropeLength = 7;
  o->SetActive(true);
  EXPECT_EQ(pulley->ropeLength, 0);
  pulley->rope = nullptr;
  pulley->CalculateRopeLength();
  EXPECT_EQ(pulley->ropeLength, 0);
  app.Frame(1.0 / 60);  // no counterweight, no rope: nothing to follow, nothing thrown
}

}  // namespace
}  // namespace kavel
