#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviours/light/light_color_controller.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

/// Records every position it is handed.
class RecordingSetter : public Component, public ColorSetterInterface {
 public:
  std::vector<float> seen;
  int refreshes = 0;
  void Refresh() override { ++refreshes; }
  void SetColor(float time) override { seen.push_back(time); }
};

class LightTimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Object::Create("Timeline");
    root->SetActive(false);
    controller = root->AddComponent<LightColorController>();
    own = root->AddComponent<RecordingSetter>();
    below = Object::Create("Below", root)->AddComponent<RecordingSetter>();
    Object* hidden = Object::Create("Hidden", root);
    hidden->SetActive(false);
    inactive = hidden->AddComponent<RecordingSetter>();
  }
  void Frames(int n, double seconds = 0.1) {
    for (int i = 0; i < n; ++i) app.Frame(seconds);
  }
  App app;
  Object* root = nullptr;
  LightColorController* controller = nullptr;
  RecordingSetter *own = nullptr, *below = nullptr, *inactive = nullptr;
};

TEST_F(LightTimelineTest, RunsToTheTargetAtItsRateAndCallsSettersOnlyWhenItMoves) {
  controller->fadeDuration = 2;
  root->SetActive(true);
  // Enabling gathers the setters of active objects, in hierarchy order, and shows the target (0).
  ASSERT_EQ(controller->setters.size(), 2u);
  EXPECT_EQ(own->refreshes, 1);
  EXPECT_EQ(inactive->refreshes, 0);
  EXPECT_EQ(own->seen, std::vector<float>{0});

  controller->SetTargetTime(1);
  Frames(10);  // one second of game time at 2 s per 1.0
  EXPECT_NEAR(controller->timeValue(), 0.5f, 1e-4);
  EXPECT_NEAR(below->seen.back(), 0.5f, 1e-4);
  Frames(30);
  EXPECT_EQ(controller->time, 1.f);  // never beyond the target
  size_t calls = own->seen.size();
  EXPECT_EQ(calls, 21u);  // the enabling and 20 moving frames; none once it rests
  for (float t : own->seen) EXPECT_LE(t, 1.f);

  // Backwards too, not clamped to 0..1.
  controller->SetTargetTime(-0.5f);
  Frames(40);
  EXPECT_EQ(controller->timeValue(), -0.5f);

  // An immediate jump to where it already is calls nobody; elsewhere it calls everybody once.
  calls = own->seen.size();
  controller->SetTimeImmediate(-0.5f);
  EXPECT_EQ(own->seen.size(), calls);
  controller->SetTimeImmediate(0.3f);
  EXPECT_EQ(own->seen.size(), calls + 1);
  EXPECT_EQ(below->seen.back(), 0.3f);
  EXPECT_EQ(controller->targetTime, 0.3f);
}

TEST_F(LightTimelineTest, DisablingShowsZeroAndEnablingJumpsBackToTheTarget) {
  root->SetActive(true);
  controller->SetTargetTime(0.8f);
  Frames(20);
  controller->SetEnabled(false);
  EXPECT_EQ(own->seen.back(), 0.f);
  EXPECT_EQ(below->seen.back(), 0.f);
  EXPECT_EQ(controller->targetTime, 0.8f);
  controller->SetEnabled(true);
  EXPECT_EQ(own->seen.back(), 0.8f);
  EXPECT_EQ(controller->timeValue(), 0.8f);

  // Setters that appeared since are found on the next enabling only.
  inactive->object().SetActive(true);
  controller->SetTargetTime(0.2f);
  Frames(1);
  EXPECT_TRUE(inactive->seen.empty());
  controller->SetEnabled(false);
  controller->SetEnabled(true);
  EXPECT_EQ(inactive->seen.back(), 0.2f);
}

TEST_F(LightTimelineTest, ImmediateBeforeGatheringCallsNobody) {
  controller->SetTimeImmediate(0.4f);
  EXPECT_TRUE(own->seen.empty());
  EXPECT_EQ(controller->time, 0.4f);
}

TEST_F(LightTimelineTest, WrappedIncrementsKeepTheSignOfTheSum) {
  struct Case {
    float target, inc, expected;
  } cases[] = {{0.875f, 0.25f, 0.125f}, {-0.5f, 0.25f, -0.25f}, {1.f, 0.25f, 0.25f}, {0.9f, 0.2f, 0.1f}};
  for (const Case& c : cases) {
    controller->targetTime = c.target;
    controller->IncrementTargetTimeWrap(c.inc);
    EXPECT_NEAR(controller->targetTime, c.expected, 1e-6) << c.target << " + " << c.inc;
  }
  // Only the target wraps: the position runs back through the gradient to it.
  root->SetActive(true);
  controller->SetTimeImmediate(0.9f);
  controller->IncrementTargetTimeWrap(0.2f);
  Frames(3);
  EXPECT_LT(controller->time, 0.9f);
  EXPECT_GT(controller->time, 0.1f);
}

TEST_F(LightTimelineTest, IncrementOnlyRestartsFromZeroInsteadOfRunningBack) {
  std::vector<std::string> lines;
  log::SinkToken sink =
      log::AddSink([&](log::Level, std::string_view line) { lines.emplace_back(line); }, true);
  root->SetActive(true);
  controller->SetTimeImmediate(0.5f);
  controller->SetTargetTimeIncrementOnly(0.5f);
  EXPECT_EQ(controller->time, 0.f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "SetTargetTimeIncrementOnly to 0.5 having got to 0.5");
  EXPECT_EQ(lines[1], "- SetTargetTimeIncrementOnly to 0.5 reset time");
  // The setters see the restart one step after 0, and the position runs up to 0.5 again.
  Frames(1);
  EXPECT_NEAR(own->seen.back(), 0.1f, 1e-5);
  Frames(10);
  EXPECT_EQ(own->seen.back(), 0.5f);

  controller->SetTimeImmediate(0.2f);
  lines.clear();
  controller->SetTargetTimeIncrementOnly(0.5f);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(controller->time, 0.2f);
  Frames(1);
  EXPECT_NEAR(own->seen.back(), 0.3f, 1e-5);
}

TEST_F(LightTimelineTest, ZeroDurationJumpsAndAGoneSetterIsSkipped) {
  controller->fadeDuration = 0;
  root->SetActive(true);
  Object::DestroyImmediate(&below->object());
  controller->SetTargetTime(0.7f);
  Frames(1, 0);  // a frame of no time must not turn the position into NaN
  Frames(1);
  EXPECT_EQ(controller->timeValue(), 0.7f);
  EXPECT_EQ(own->seen.back(), 0.7f);
}

}  // namespace
}  // namespace kavel
