// The "sprites" workload: 5,000 moving 32x32 sprites of one texture at 1280x720 on the offscreen driver.
// "sprites-lit" is the same under a global light and a point light (still one draw call).
// A round is ten frames, each drawn to the end (the GPU finished); it gives the mean milliseconds of one.
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/camera/camera.h"
#include "engine/platform/window.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"
#include "kavel-dev/command.h"

namespace kavel::dev {
namespace {
constexpr int kSprites = 5000;
constexpr int kFramesPerRound = 10;
constexpr float kHalfHeight = 5;      // world units: the camera's orthographic size
constexpr float kPixelsPerUnit = 72;  // 720 pixels over 10 units: a 32-pixel picture is 32 pixels tall

/// Drifts at a constant velocity and bounces off the edges of the view.
class BenchMover : public Component {
 public:
  glm::vec2 velocity{0};  ///< world units a second

 private:
  void Update() override {
    glm::vec3 p = transform().position();
    glm::vec2 q = glm::vec2(p) + velocity * clock::DeltaTime();
    glm::vec2 edge(kHalfHeight * 16.f / 9.f, kHalfHeight);
    for (int a = 0; a < 2; ++a)
      if (q[a] < -edge[a] || q[a] > edge[a]) velocity[a] = -velocity[a];
    transform().SetPosition(glm::vec3(glm::clamp(q, -edge, edge), p.z));
  }
};

struct Bench {
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<App> app;  // after the window, so that it goes first
};

Workload PrepareSprites(bool lit) {
  auto bench = std::make_shared<Bench>();
  platform::WindowOptions options;
  options.video = platform::Video::Offscreen;
  options.size = {1280, 720};
  options.vsync = false;
  std::string error;
  bench->window = platform::Window::Open(options, error);
  if (!bench->window) {
    std::fprintf(stderr, "sprites: %s\n", error.c_str());
    std::exit(1);
  }
  bench->app = std::make_unique<App>();
  Object* cam = Object::Create("Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition(glm::vec3(0, 0, -10));
  cam->AddComponent<Camera>()->orthographicSize = kHalfHeight;

  auto texture = Texture::Create(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      texture->SetPixel(x, y, {x / 31.f, y / 31.f, 0.6f, (x ^ y) & 4 ? 1.f : 0.7f});
  auto sprite = Sprite::Create(texture, {}, glm::vec2(0.5f), kPixelsPerUnit);
  if (lit) {
    auto* night = Object::Create("Night")->AddComponent<Light2D>();
    night->kind = LightKind::Global;
    night->color = {0.3f, 0.35f, 0.6f, 1};
    auto* lamp = Object::Create("Lamp")->AddComponent<Light2D>();
    lamp->color = {1, 0.7f, 0.4f, 1};
    lamp->outerRadius = 5;
  }
  Random& rng = bench->app->random();
  for (int i = 0; i < kSprites; ++i) {
    Object* o = Object::Create("Sprite");
    float y = rng.Range(-4.9f, 4.9f);  // drawn first, as x86-64 builds do: arguments have no order
    o->transform().SetPosition(glm::vec2(rng.Range(-8.8f, 8.8f), y));
    o->AddComponent<SpriteRenderer>()->sprite = sprite;
    o->AddComponent<BenchMover>()->velocity = rng.InsideUnitCircle() * 3.f;
  }
  return [bench] {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    for (int f = 0; f < kFramesPerRound; ++f) {
      bench->app->Frame(1.0 / 60.0);
      render::FinishDrawing();
      bench->window->Present();
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFramesPerRound;
    const render::FrameStats& s = render::Renderers().stats();
    if (s.drawCalls != 1 || s.items != kSprites)
      log::Error("sprites: {} sprites drew in {} calls; they should be one", s.items, s.drawCalls);
    return ms;
  };
}

[[maybe_unused]] const bool kRegistered = AddWorkload("sprites", [] { return PrepareSprites(false); });
[[maybe_unused]] const bool kRegisteredLit = AddWorkload("sprites-lit", [] { return PrepareSprites(true); });
}  // namespace
}  // namespace kavel::dev
