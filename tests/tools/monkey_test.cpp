#include <gtest/gtest.h>

#include <map>

#include "kavel-dev/monkey_plan.h"

namespace kavel::dev::monkey {
namespace {

bool Same(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].pointers.size() != b[i].pointers.size() || a[i].app.size() != b[i].app.size() ||
        a[i].resize != b[i].resize)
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

}  // namespace
}  // namespace kavel::dev::monkey
