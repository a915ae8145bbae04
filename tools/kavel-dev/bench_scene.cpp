// Scene benchmarks: `update` (10,000 turning objects), `copy` (a 1,000-sprite template copied, activated and
// destroyed). Each also prints "NAME limit MS" for a plain loop of 10,000 virtual calls doing the same sum.
#include <fmt/format.h>

#include <chrono>
#include <memory>

#include "engine/scene/app.h"
#include "kavel-dev/command.h"

namespace kavel {
namespace {

using BenchClock = std::chrono::steady_clock;
double Ms(BenchClock::time_point a, BenchClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

/// Turns its object about z at a steady rate.
class BenchTurner : public Component {
 public:
  float degreesPerSecond = 90;  ///< degrees per second

 private:
  void Update() override {
    float dt = clock::DeltaTime();
    if (dt != stepDelta_) {
      stepDelta_ = dt;
      step_ = glm::angleAxis(glm::radians(degreesPerSecond * dt), glm::vec3(0, 0, 1));
    }
    transform().SetLocalRotation(transform().localRotation() * step_);
  }
  float stepDelta_ = -1;
  glm::quat step_{1, 0, 0, 0};
};

KAVEL_COMPONENT(BenchTurner) { FIELD(degreesPerSecond); }

// The yardstick: the same number of virtual calls, each doing the turner's arithmetic on its own rotation.
struct Summer {
  virtual ~Summer() = default;
  virtual void Add(const glm::quat& step) = 0;
};
struct AngleSummer final : Summer {
  glm::quat rotation{1, 0, 0, 0};
  void Add(const glm::quat& step) override { rotation = rotation * step; }
};

double LimitLoop() {
  static std::vector<std::unique_ptr<Summer>> items = [] {
    std::vector<std::unique_ptr<Summer>> v;
    for (int i = 0; i < 10000; ++i) v.push_back(std::make_unique<AngleSummer>());
    return v;
  }();
  std::vector<double> ms;
  for (int r = 0; r < 31; ++r) {
    auto a = BenchClock::now();
    glm::quat step = glm::angleAxis(glm::radians(90 * 0.016f), glm::vec3(0, 0, 1));
    for (auto& s : items) s->Add(step);
    ms.push_back(Ms(a, BenchClock::now()));
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

std::unique_ptr<App> g_app;

[[maybe_unused]] const bool kUpdate = dev::AddWorkload("update", [] {
  fmt::print("update limit {:.3f}\n", LimitLoop());
  g_app = std::make_unique<App>();
  for (int p = 0; p < 100; ++p) {
    Object* parent = Object::Create(fmt::format("Parent{}", p));
    for (int c = 0; c < 100; ++c) Object::Create("Child", parent)->AddComponent<BenchTurner>();
  }
  g_app->Frame(1.0 / 60);
  return dev::Workload([] {
    auto a = BenchClock::now();
    g_app->Frame(1.0 / 60);
    return Ms(a, BenchClock::now());
  });
});

[[maybe_unused]] const bool kCopy = dev::AddWorkload("copy", [] {
  fmt::print("copy limit {:.3f}\n", LimitLoop());
  g_app = std::make_unique<App>();
  static Ref<Object> original;
  Object* root = Object::CreateDetached("Template");
  // A sprite renderer when the renderer is there; the copy cost is in the objects either way.
  const TypeInfo* sprite = FindType("SpriteRenderer");
  for (int i = 0; i < 1000; ++i) {
    Object* o = Object::Create(fmt::format("Sprite{}", i), root);
    if (sprite) o->AddComponent(*sprite);
    if (i % 10 == 0) o->AddComponent<BenchTurner>();
  }
  original = root;
  return dev::Workload([] {
    auto a = BenchClock::now();
    Object* copy = Object::Copy(*original);
    Object::DestroyImmediate(copy);
    return Ms(a, BenchClock::now());
  });
});

}  // namespace
}  // namespace kavel
