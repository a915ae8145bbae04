#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/image.h"

namespace kavel {
namespace {

/// Keeps where every vertex of the frame's canvas draws lands on the screen.
class Recorder : public ui::CanvasDrawer {
 public:
  void DrawCanvas(const ui::CanvasDraw& d) override {
    for (const Vertex& v : *d.mesh.vertices)
      screen.push_back(glm::vec3(d.localToScreen * glm::vec4(v.position, 1)));
  }
  std::vector<glm::vec3> screen;
};

TEST(CanvasFlat, AnElementTurnedAboutTheVerticalAxisDrawsAtDepthZeroAndNarrows) {
  App app;
  platform::SetScreenSize({1280, 720});
  Recorder recorder;
  ui::SetCanvasDrawer(&recorder);
  Object* canvas = Object::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  Object* half = Object::Create("Half", canvas);
  auto* rect = half->AddComponent<ui::RectTransform>();
  rect->pivot = {0, 0.5f};
  rect->sizeDelta = {400, 300};
  half->AddComponent<ui::Image>();
  // A page half 60 degrees over: its outer edge comes half the way in towards the spine, and far out of
  // the screen's depth range if nothing flattens it.
  half->transform().SetLocalRotation(glm::angleAxis(glm::radians(60.f), glm::vec3(0, 1, 0)));
  app.Frame(1.0 / 60);
  ASSERT_FALSE(recorder.screen.empty());
  float minX = 1e9f, maxX = -1e9f;
  for (const glm::vec3& p : recorder.screen) {
    EXPECT_EQ(p.z, 0.f);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_NEAR(minX, 640, 1e-3);
  EXPECT_NEAR(maxX - minX, 200, 1e-2);
  ui::SetCanvasDrawer(nullptr);
}

}  // namespace
}  // namespace kavel
