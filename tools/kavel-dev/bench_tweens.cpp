// Tween benchmark: `tweens` (10,000 running position tweens, one frame a round). Also prints "tweens limit
// MS" for a plain loop of 10,000 virtual calls doing a similar sum; the tweens should take at most 8 times
// that.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/scene/app.h"
#include "engine/tween/tween.h"
#include "kavel-dev/command.h"

namespace kavel {
namespace {

constexpr int kTweens = 10000;
constexpr float kLongSeconds = 1e6f;  // the tweens must still be running after every round

using BenchClock = std::chrono::steady_clock;
double Ms(BenchClock::time_point a, BenchClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The yardstick: the same number of virtual calls, each adding to a float.
struct Summer {
  virtual ~Summer() = default;
  virtual void Add(float dt) = 0;
};
struct DistanceSummer final : Summer {
  float distance = 0;
  // Kept out of line: the compiler sees the only override here and would otherwise fold the calls away.
  [[gnu::noinline]] void Add(float dt) override { distance += 2 * dt; }
};

double LimitLoop() {
  static std::vector<std::unique_ptr<Summer>> items = [] {
    std::vector<std::unique_ptr<Summer>> v;
    for (int i = 0; i < kTweens; ++i) v.push_back(std::make_unique<DistanceSummer>());
    return v;
  }();
  std::vector<double> ms;
  for (int r = 0; r < 31; ++r) {
    auto a = BenchClock::now();
    for (auto& s : items) s->Add(0.016f);
    ms.push_back(Ms(a, BenchClock::now()));
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

std::unique_ptr<App> g_app;

[[maybe_unused]] const bool kTweensWorkload = dev::AddWorkload("tweens", [] {
  fmt::print("tweens limit {:.3f}\n", LimitLoop());
  g_app.reset();
  g_app = std::make_unique<App>();
  for (int i = 0; i < kTweens; ++i) {
    Object* o = Object::Create("Mover");
    tween::Move(*o, glm::vec3(static_cast<float>(i), 1, 0), kLongSeconds);
  }
  g_app->Frame(1.0 / 60);
  return dev::Workload([] {
    auto a = BenchClock::now();
    g_app->Frame(1.0 / 60);
    return Ms(a, BenchClock::now());
  });
});

}  // namespace
}  // namespace kavel
