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

// The yardstick: a virtual call per tween, each easing and adding a position.
struct Mover {
  virtual ~Mover() = default;
  virtual void Step(float dt) = 0;
};
struct LineMover final : Mover {
  glm::vec3 position{0};
  float t = 0;
  void Step(float dt) override {
    t += dt;
    float e = t * (2 - t);
    position = glm::vec3(e, 2 * e, 0);
  }
};

double LimitLoop() {
  static std::vector<std::unique_ptr<Mover>> items = [] {
    std::vector<std::unique_ptr<Mover>> v;
    for (int i = 0; i < kTweens; ++i) v.push_back(std::make_unique<LineMover>());
    return v;
  }();
  std::vector<double> ms;
  for (int r = 0; r < 31; ++r) {
    auto a = BenchClock::now();
    for (auto& s : items) s->Step(1e-6f);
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
