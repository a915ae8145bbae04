#include <gtest/gtest.h>

#include <bit>
#include <map>

#include "kavel-dev/monkey_plan.h"

namespace kavel::dev::monkey {
namespace {

bool Same(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].pointers.size() != b[i].pointers.size() || a[i].app.size() != b[i].app.size() ||
        a[i].resize != b[i].resize || a[i].seconds != b[i].seconds)
      return false;
    for (size_t k = 0; k < a[i].pointers.size(); ++k) {
      const auto &p = a[i].pointers[k], &q = b[i].pointers[k];
      if (p.id != q.id || p.phase != q.phase || p.position != q.position || p.ctrl != q.ctrl) return false;
    }
  }
  return true;
}

TEST(MonkeyPlan, OneSeedGivesOneGameOfTouchesThatAllEnd) {
  for (int fps : {30, 120}) {
    Counts counts;
    auto plan = Plan(7, 60 * fps, fps, {1280, 720}, &counts);
    EXPECT_TRUE(Same(plan, Plan(7, 60 * fps, fps, {1280, 720}))) << fps;
    EXPECT_FALSE(Same(plan, Plan(8, 60 * fps, fps, {1280, 720}))) << fps;
    // A minute holds some of everything.
    EXPECT_GT(counts.taps, 5) << fps;
    EXPECT_GT(counts.drags, 3) << fps;
    EXPECT_GT(counts.holds, 1) << fps;
    EXPECT_GT(counts.twoFinger, 1) << fps;
    EXPECT_GT(counts.swipes, 1) << fps;
    // Every finger that goes down comes up (a Ctrl-click's up leaves its finger resting: that is the
    // game's business), inside the screen it was on.
    std::map<int, int> down;
    glm::ivec2 screen{1280, 720};
    int lastFrame = -1;
    for (size_t i = 0; i < plan.size(); ++i) {
      if (plan[i].resize != glm::ivec2(0)) screen = plan[i].resize;
      for (const auto& p : plan[i].pointers) {
        EXPECT_GE(p.position.x, 0);
        EXPECT_LE(p.position.x, screen.x);
        EXPECT_GE(p.position.y, 0);
        EXPECT_LE(p.position.y, screen.y);
        if (p.phase == platform::PointerPhase::Down) ++down[p.id];
        if (p.phase == platform::PointerPhase::Up) --down[p.id];
        lastFrame = int(i);
      }
    }
    // Only a stroke cut off by the end of the plan may be left down.
    for (auto& [id, n] : down) EXPECT_LE(n, 1) << id;
    EXPECT_GT(lastFrame, int(plan.size()) - 3 * fps);
  }
}

// A digest of every event of a plan: positions by their bits, so that a plan that differs anywhere differs.
uint64_t Digest(const std::vector<Frame>& plan) {
  uint64_t h = 1469598103934665603u;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211u; };
  for (size_t i = 0; i < plan.size(); ++i) {
    for (size_t k = 0; k < plan[i].pointers.size(); ++k) {
      const auto& p = plan[i].pointers[k];
      for (uint64_t v : {uint64_t(i), uint64_t(p.id), uint64_t(p.phase), uint64_t(p.ctrl),
                         uint64_t(std::bit_cast<uint32_t>(p.position.x)),
                         uint64_t(std::bit_cast<uint32_t>(p.position.y)), uint64_t(plan[i].aims[k])})
        mix(v);
    }
    for (const auto& a : plan[i].app) mix(uint64_t(a.kind) + 100);
    mix(uint64_t(plan[i].resize.x) << 16 | uint64_t(plan[i].resize.y));
  }
  return h;
}

TEST(MonkeyPlan, OneSeedGivesTheSameTouchesOnEveryMachine) {
  // The plan of seed 1 as the desktop build has always drawn it. A build for another processor that
  // draws the numbers in another order (or rounds them otherwise) plays another game from the same seed.
  // A change to what the monkey does changes these on purpose: take the new ones from a desktop build.
  Counts c;
  auto plan = Plan(1, 60 * 60, 60, {1280, 720}, &c);
  EXPECT_EQ(c.taps, 22);
  EXPECT_EQ(c.drags, 28);
  EXPECT_EQ(c.holds, 15);
  EXPECT_EQ(c.twoFinger, 7);
  EXPECT_EQ(c.swipes, 10);
  EXPECT_EQ(c.aimed, 23);
  EXPECT_EQ(Digest(plan), 8700636069872965876u);
}

TEST(MonkeyPlan, AimedStrokesLandWholeOnWhatCanBeTouched) {
  // Some strokes of a minute are aimed, and every event of one carries the same aim.
  Counts counts;
  auto plan = Plan(3, 60 * 60, 60, {1280, 720}, &counts);
  EXPECT_GT(counts.aimed, 5);
  EXPECT_LT(counts.aimed, counts.taps + counts.drags);
  for (const Frame& f : plan) EXPECT_EQ(f.aims.size(), f.pointers.size());

  using P = platform::PointerPhase;
  auto frame = [](std::vector<platform::PointerEvent> e, std::vector<uint32_t> a) {
    Frame f;
    f.pointers = std::move(e);
    f.aims = std::move(a);
    return f;
  };
  const glm::ivec2 screen{1000, 500};
  std::vector<glm::vec2> targets = {{100, 100}, {990, 490}};
  int asked = 0;
  auto look = [&] {
    ++asked;
    return targets;
  };
  Aimer aimer;
  // Aim 3 picks the second target: the drag keeps its way (+50, 0) and stays on the screen; the plain
  // tap of another finger is left where it was planned.
  auto out = aimer.Aim(frame({{0, P::Down, {10, 10}}, {1, P::Down, {7, 7}}}, {3, 0}), screen, look);
  EXPECT_EQ(out[0].position, glm::vec2(990, 490));
  EXPECT_EQ(out[1].position, glm::vec2(7, 7));
  out = aimer.Aim(frame({{0, P::Move, {60, 10}}}, {3}), screen, look);
  EXPECT_EQ(out[0].position, glm::vec2(1000, 490));
  out = aimer.Aim(frame({{0, P::Up, {60, 10}}}, {3}), screen, look);
  EXPECT_EQ(out[0].position, glm::vec2(1000, 490));
  EXPECT_EQ(asked, 1);  // the targets are looked for once, as the stroke starts
  // With nothing to aim at, a stroke lands where it was planned.
  targets.clear();
  out = aimer.Aim(frame({{0, P::Down, {20, 30}}}, {5}), screen, look);
  EXPECT_EQ(out[0].position, glm::vec2(20, 30));
}

TEST(MonkeyPlan, RoughHandlingLiesOverThePlanAndEndsWhatItStarts) {
  const int fps = 60, frames = 10 * 60 * fps;
  Counts plain;
  const auto plan = Plan(4, frames, fps, {1280, 720}, &plain);
  Counts counts = plain;
  auto rough = plan;
  Roughen(4, rough, fps, {1280, 720}, &counts);
  auto again = plan;
  Roughen(4, again, fps, {1280, 720});
  EXPECT_TRUE(Same(rough, again));
  // Ten minutes hold some of each, and the plan's own counts are kept.
  EXPECT_GT(counts.extraFingers, 5);
  EXPECT_GT(counts.palms, 3);
  EXPECT_GT(counts.longFrames, 5);
  EXPECT_EQ(counts.taps, plain.taps);
  EXPECT_EQ(counts.Touches(), plain.Touches() + counts.extraFingers + counts.palms);

  std::map<int, int> down;  // fingers down now, by id
  int mostAtOnce = 0, longFrames = 0;
  glm::ivec2 screen{1280, 720};
  for (size_t i = 0; i < rough.size(); ++i) {
    if (rough[i].resize != glm::ivec2(0)) screen = rough[i].resize;
    // The plan's own events come first, each as it was; the rest are the extra fingers'.
    ASSERT_GE(rough[i].pointers.size(), plan[i].pointers.size()) << i;
    ASSERT_EQ(rough[i].aims.size(), rough[i].pointers.size()) << i;
    for (size_t k = 0; k < rough[i].pointers.size(); ++k) {
      const auto& p = rough[i].pointers[k];
      if (k < plan[i].pointers.size()) {
        EXPECT_EQ(p.id, plan[i].pointers[k].id);
        EXPECT_EQ(p.position, plan[i].pointers[k].position);
        continue;
      }
      EXPECT_GE(p.id, kFirstExtraFinger);
      EXPECT_EQ(rough[i].aims[k], 0u);
      EXPECT_FALSE(p.ctrl);
      EXPECT_TRUE(p.position.x >= 0 && p.position.x <= screen.x && p.position.y >= 0 &&
                  p.position.y <= screen.y)
          << i;
      if (p.phase == platform::PointerPhase::Down) {
        EXPECT_EQ(down[p.id]++, 0) << "finger " << p.id << " twice down";
      }
      if (p.phase == platform::PointerPhase::Up) {
        EXPECT_EQ(down[p.id]--, 1) << "finger " << p.id << " up unpressed";
      }
      if (p.phase == platform::PointerPhase::Move) {
        EXPECT_EQ(down[p.id], 1) << "finger " << p.id << " moved unpressed";
      }
    }
    int now = 0;
    for (auto& [id, n] : down) now += n;
    mostAtOnce = std::max(mostAtOnce, now);
    if (rough[i].seconds > 0) {
      ++longFrames;
      EXPECT_GT(rough[i].seconds, 1.0 / fps);
      EXPECT_LE(rough[i].seconds, kLongestFrame);
    }
  }
  EXPECT_EQ(longFrames, counts.longFrames);
  EXPECT_EQ(mostAtOnce, 3) << "a palm puts three fingers down at once";
  // Only a finger cut off by the end of the plan may be left down.
  int left = 0;
  for (auto& [id, n] : down) left += n;
  EXPECT_LE(left, 3);
}

}  // namespace
}  // namespace kavel::dev::monkey
