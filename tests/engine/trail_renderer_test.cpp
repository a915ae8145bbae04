#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/offscreen.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/app.h"

namespace kavel {
namespace {

TEST(TrailRendererTest, PointsAgeOutAndAStoppedTrailDiesAway) {
  App app;
  Object* o = Object::Create("Spark");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 30; ++i) {  // 1.5 units a second, at 60 frames a second
    o->transform().SetPosition(glm::vec3(i * 0.025f, 0, 0));
    app.Frame(1.0 / 60);
  }
  // Laid every 0.1 units (every fourth frame) and kept for half a second: about 8 of them.
  EXPECT_GE(trail->positionCount(), 7);
  EXPECT_LE(trail->positionCount(), 9);
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  trail->AppendGeometry(v, idx);
  ASSERT_GE(v.size(), 4u);
  // Oldest first: the tail is fainter and thinner than the head.
  EXPECT_LT(v.front().color.w, v.back().color.w);
  EXPECT_LT(glm::length(v[0].position - v[1].position),
            glm::length(v[v.size() - 2].position - v.back().position));
  EXPECT_EQ(idx.size(), (v.size() / 2 - 1) * 6);

  trail->emitting = false;
  for (int i = 0; i < 20; ++i) {
    o->transform().Translate(glm::vec3(0.05f, 0, 0));
    app.Frame(1.0 / 60);
  }
  int left = trail->positionCount();
  EXPECT_LT(left, 5) << "no new points, old ones going";
  for (int i = 0; i < 20; ++i) app.Frame(1.0 / 60);
  EXPECT_EQ(trail->positionCount(), 0);
  v.clear();
  idx.clear();
  trail->AppendGeometry(v, idx);
  EXPECT_TRUE(v.empty());
}

class TrailOffscreenTest : public OffscreenTest {
 protected:
  glm::ivec2 ScreenSize() const override { return {320, 180}; }
};

TEST_F(TrailOffscreenTest, ATrailBehindACirclingSparkFadesTowardsItsTail) {
  Object* cam = Object::Create("Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition(glm::vec3(0, 0, -10));
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 2.5f;  // 36 pixels a unit
  camera->backgroundColor = {0.12f, 0.16f, 0.3f, 1};
  Object* o = Object::Create("Spark");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 0.8f;
  trail->startWidth = 0.35f;
  trail->endWidth = 0.02f;
  trail->startColor = {1, 0.9f, 0.55f, 1};
  trail->endColor = {1, 0.6f, 0.3f, 0};
  // Three quarters of a circle of radius 1.5 in 0.8 s, from the top anticlockwise to the right.
  const int frames = 48;
  for (int i = 0; i <= frames; ++i) {
    float a = 1.5708f + 4.712f * i / frames;
    o->transform().SetPosition(glm::vec3(1.5f * std::cos(a), 1.5f * std::sin(a), 0));
    app->Frame(1.0 / 60);
  }
  render::Image im = render::Renderers().ReadPixels();
  ASSERT_EQ(im.width, 320);
  if (const char* dir = std::getenv("KAVEL_TEST_PICTURES"))
    render::WritePng(std::string(dir) + "/trail.png", im);
  auto red = [&](glm::vec2 world) {
    glm::ivec2 px = glm::ivec2(glm::round(world * 36.f)) + glm::ivec2(160, 90);
    return int(im.pixels[(size_t(px.y) * im.width + px.x) * 4]);
  };
  int background = red({0, 0});
  // Sampled a little behind the spark: the strip stops square at its newest point.
  int head = red({1.5f * std::cos(-0.4f), 1.5f * std::sin(-0.4f)});
  int middle = red({0, -1.5f});  // a quarter of the circle older
  int tail = red({-1.5f, 0});    // older still
  EXPECT_NEAR(background, 31, 3);
  EXPECT_GT(head, 230);
  EXPECT_GT(middle, background + 20);
  EXPECT_LT(middle, head);
  EXPECT_LT(tail, middle);
  EXPECT_NEAR(red({0, 1.5f}), background, 4) << "gone at the start of the circle";
}

}  // namespace
}  // namespace kavel
