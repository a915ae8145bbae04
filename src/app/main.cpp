// kavel [--data-dir DIR] [--size WxH] [--verbose]: opens the window and plays until it is closed.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/camera/camera.h"
#include "engine/data/data_folder.h"
#include "engine/platform/events.h"
#include "engine/platform/services.h"
#include "engine/platform/window.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {
namespace {

/// A soft-edged disc, made at run time: the demo's one picture.
std::shared_ptr<Texture> Disc(int size) {
  auto t = Texture::Create(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      t->SetPixel(x, y, {1, 1, 1, std::clamp(r - d, 0.f, 1.f)});
    }
  t->name = "disc";
  return t;
}

/// A hill of paper: a band from the bottom of the view up to a wavy edge.
void Hill(const char* name, float height, float wave, Color color, int order) {
  Object* o = Object::Create(name);
  auto* m = o->AddComponent<MeshRenderer>();
  m->sortingOrder = order;
  constexpr int kSteps = 64;
  for (int i = 0; i <= kSteps; ++i) {
    float x = -12.f + 24.f * i / kSteps;
    float top = height + 0.6f * std::sin(x * wave + height) + 0.25f * std::sin(x * wave * 2.7f);
    m->vertices.push_back({{x, -6, 0}, {0, 0}, color});
    m->vertices.push_back({{x, top, 0}, {0, 1}, color});
    if (i) {
      uint32_t a = uint32_t(2 * i - 2);
      m->indices.insert(m->indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
  }
}

/// The robin of the demo: hops towards where the screen is touched.
class DemoRobin : public Component {
 public:
  glm::vec2 target{0, -2.2f};

 private:
  void Start() override { ground = glm::vec2(transform().position()); }
  void Update() override {
    for (const auto& p : platform::Events().pointers)
      if (p.phase == platform::PointerPhase::Down)
        if (auto w = camera::ScreenToWorld(p.position)) target = {w->x, std::min(w->y, -1.f)};
    float step = 3.f * clock::DeltaTime();  // world units a second
    glm::vec2 to = target - ground;
    float dist = glm::length(to);
    ground = dist > step ? ground + to / dist * step : target;
    float hop = dist > 0.05f ? 0.15f * std::abs(std::sin(float(clock::Time()) * 9.f)) : 0.f;
    transform().SetPosition(glm::vec2(ground.x, ground.y + hop));
    if (std::abs(to.x) > 0.05f) GetComponent<SpriteRenderer>()->flipX = to.x < 0;
  }
  glm::vec2 ground{0};
};

void BuildDemo() {
  Object* cam = Object::Create("Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition(glm::vec3(0, 0, -10));
  auto* c = cam->AddComponent<Camera>();
  c->orthographicSize = 5;
  c->backgroundColor = {0.93f, 0.86f, 0.72f, 1};

  auto disc = Disc(128);
  auto round = Sprite::Create(disc, {}, {0.5f, 0.5f}, 128);
  Object* sun = Object::Create("Sun");
  sun->transform().SetPosition(glm::vec2(4.5f, 2.8f));
  sun->transform().SetLocalScale(glm::vec3(1.8f));
  auto* s = sun->AddComponent<SpriteRenderer>();
  s->sprite = round;
  s->color = {0.98f, 0.74f, 0.42f, 1};
  s->sortingLayerName = "Background";

  Hill("Far hills", 0.2f, 0.5f, {0.74f, 0.80f, 0.66f, 1}, 0);
  Hill("Middle hills", -1.2f, 0.8f, {0.52f, 0.66f, 0.45f, 1}, 1);
  Hill("Near hills", -2.6f, 0.35f, {0.33f, 0.48f, 0.31f, 1}, 2);

  Object* path = Object::Create("Path");
  auto* line = path->AddComponent<LineRenderer>();
  for (int i = 0; i <= 24; ++i) line->positions.push_back({-11.f + i, -2.9f + 0.15f * std::sin(i * 0.9f), 0});
  line->startWidth = 0.12f;
  line->endWidth = 0.05f;
  line->startColor = line->endColor = {0.86f, 0.76f, 0.56f, 1};
  line->sortingOrder = 3;

  Object* robin = Object::Create("Robin");
  robin->transform().SetPosition(glm::vec2(-5, -2.2f));
  robin->AddComponent<SortingGroup>()->sortingOrder = 10;
  auto* body = robin->AddComponent<SpriteRenderer>();
  body->sprite = round;
  body->color = {0.45f, 0.32f, 0.22f, 1};
  robin->transform().SetLocalScale(glm::vec3(0.8f, 0.7f, 1));
  Object* breast = Object::Create("Breast", robin);
  breast->transform().SetLocalPosition(glm::vec3(0.15f, -0.1f, 0));
  breast->transform().SetLocalScale(glm::vec3(0.6f));
  auto* b = breast->AddComponent<SpriteRenderer>();
  b->sprite = round;
  b->color = {0.85f, 0.33f, 0.2f, 1};
  b->sortingOrder = 1;
  robin->AddComponent<DemoRobin>();
}

bool ParseSize(const std::string& text, glm::ivec2& size) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  size = {w, h};
  return true;
}

}  // namespace
}  // namespace kavel

int main(int argc, char** argv) {
  CLI::App cli("Kavel: a robin walks through illustrated stories", "kavel");
  std::string dataDir, sizeText = "1280x720", screenshot;
  bool verbose = false;
  long frames = 0;
  cli.add_option("--data-dir", dataDir, "the folder for saved progress and preferences");
  cli.add_option("--size", sizeText, "the window's size in pixels, WxH (its shape is the orientation)");
  cli.add_flag("--verbose", verbose, "print information lines too");
  cli.add_option("--frames", frames, "stop after this many frames (for checks)")->group("");
  cli.add_option("--screenshot", screenshot, "save the last frame as this PNG (for checks)")->group("");
  CLI11_PARSE(cli, argc, argv);

  glm::ivec2 size;
  if (!kavel::ParseSize(sizeText, size)) {
    std::fprintf(stderr, "kavel: --size takes WIDTHxHEIGHT in pixels, such as 1280x720, not \"%s\"\n",
                 sizeText.c_str());
    return 2;
  }
  kavel::log::SetVerbose(verbose);

  kavel::platform::WindowOptions options;
  options.size = size;
  std::string error;
  auto window = kavel::platform::Window::Open(options, error);
  if (!window) {
    std::fprintf(stderr, "kavel: %s\n", error.c_str());
    return 1;
  }
  kavel::data::DataFolder::SetRoot(dataDir.empty() ? kavel::platform::DefaultDataFolder() : dataDir);
  kavel::App app;
  kavel::log::Info("Data folder: {}", kavel::data::DataFolder::Root());
  kavel::BuildDemo();
  kavel::platform::LoopOptions loop;
  loop.maxFrames = frames;
  if (!screenshot.empty() && frames > 0)
    loop.beforeFrame = [&, n = 0L]() mutable {
      if (++n == frames) kavel::render::SaveScreenshot(screenshot);
    };
  kavel::platform::RunFrames(app, *window, loop);
  return 0;
}
