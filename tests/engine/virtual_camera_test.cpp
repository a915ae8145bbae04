#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/virtual_camera.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/object.h"

namespace kavel {
namespace {

class VirtualCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1280, 720});
    Fresh();
  }
  void Fresh() {
    app.reset();
    app = std::make_unique<App>();
    Object* o = Object::Create("Main Camera");
    o->SetTag("MainCamera");
    main = o->AddComponent<Camera>();
  }
  VirtualCamera* Add(const char* name, int priority, glm::vec3 at = glm::vec3(0)) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(at);
    auto* v = o->AddComponent<VirtualCamera>();
    v->priority = priority;
    return v;
  }
  std::unique_ptr<App> app;
  Camera* main = nullptr;
};

/// Where the target stands at time t: still for half a second, then 4 units a second to the right and
/// 2 up for a second, then still again.
glm::vec3 TargetAt(double t) {
  double moving = std::clamp(t - 0.5, 0.0, 1.0);
  return glm::vec3(static_cast<float>(4 * moving), static_cast<float>(2 * moving), 0);
}

TEST_F(VirtualCameraTest, FollowReachesTheSamePlaceAtAnyFrameRate) {
  struct Case {
    glm::vec2 deadZone;
    glm::vec3 settled;  ///< where the main camera comes to rest
    float agree;        ///< how closely the frame rates agree, world units
  };
  for (Case c : {Case{{0, 0}, {4, 2, -10}, 1e-4f}, Case{{3, 1}, {2.5f, 1.5f, -10}, 1e-4f}}) {
    SCOPED_TRACE(testing::Message() << "dead zone " << c.deadZone.x << " x " << c.deadZone.y);
    std::vector<glm::vec3> seen[2];
    int fpsOf[2] = {30, 120};
    for (int r = 0; r < 2; ++r) {
      Fresh();
      Object* robin = Object::Create("Robin");
      VirtualCamera* v = Add("Follow", 10);
      v->follow = robin;
      v->damping = {1, 0.5f, 0};
      v->deadZone = c.deadZone;
      int fps = fpsOf[r];
      // Looked at after 1 s (moving), 1.5 s (just stopped) and 5 s (settled).
      for (int frame = 1; frame <= 5 * fps; ++frame) {
        robin->transform().SetPosition(TargetAt(static_cast<double>(frame) / fps));
        app->Frame(1.0 / fps);
        if (frame == fps || frame == fps * 3 / 2 || frame == 5 * fps)
          seen[r].push_back(main->transform().position());
      }
    }
    for (size_t i = 0; i < seen[0].size(); ++i) {
      SCOPED_TRACE(testing::Message() << "look " << i);
      EXPECT_NEAR(seen[0][i].x, seen[1][i].x, c.agree);
      EXPECT_NEAR(seen[0][i].y, seen[1][i].y, c.agree);
      EXPECT_FLOAT_EQ(seen[0][i].z, -10);  // no damping on z: at the offset at once
    }
    // Damped: behind the moving target; then at rest where expected.
    EXPECT_LT(seen[0][0].x, TargetAt(1).x - 0.5f);
    EXPECT_NEAR(seen[0][2].x, c.settled.x, 1e-3);
    EXPECT_NEAR(seen[0][2].y, c.settled.y, 1e-3);
  }
}

TEST_F(VirtualCameraTest, DampingClosesMostOfAStillGapInItsTime) {
  Object* robin = Object::Create("Robin");
  VirtualCamera* v = Add("Follow", 10);
  v->follow = robin;
  v->damping = {2, 2, 2};
  app->Frame(1.0 / 60);  // the first follow jumps to the target
  EXPECT_EQ(main->transform().position(), glm::vec3(0, 0, -10));
  robin->transform().SetPosition(glm::vec3(10, 0, 0));
  v->SnapToTarget();
  app->Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(main->transform().position().x, 10);
  robin->transform().SetPosition(glm::vec3(0, 0, 0));
  for (int i = 0; i < 120; ++i) app->Frame(1.0 / 60);
  // 99 % of the way in 2 s (the jump counts as a move over its one frame, so a little less).
  EXPECT_NEAR(main->transform().position().x, 0.1f, 3e-3);
}

TEST_F(VirtualCameraTest, TheHighestPriorityIsLiveAndTheLatestEnabledWinsATie) {
  VirtualCamera* a = Add("A", 10, {1, 0, -10});
  VirtualCamera* b = Add("B", 20, {2, 0, -10});
  VirtualCamera* c = Add("C", 10, {3, 0, -10});
  a->orthographicSize = 3;
  b->orthographicSize = 4;
  c->orthographicSize = 6;
  struct Step {
    const char* what;
    std::function<void()> change;
    VirtualCamera* live;
  };
  std::vector<Step> steps = {
      {"B has the highest priority", [] {}, b},
      {"B drops below the others: C was enabled after A", [&] { b->priority = 5; }, c},
      {"A re-enabled: now the latest of the tie", [&] { a->SetEnabled(false), a->SetEnabled(true); }, a},
      {"A's object deactivated", [&] { a->object().SetActive(false); }, c},
      {"C disabled", [&] { c->SetEnabled(false); }, b},
      {"A back and raised", [&] { a->object().SetActive(true), a->priority = 30; }, a},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    app->Frame(1.0 / 60);
    EXPECT_EQ(VirtualCamera::Live(), s.live);
    // A change of camera is a cut: the main camera stands where the live one does, at its size.
    EXPECT_EQ(main->transform().position(), s.live->transform().position());
    EXPECT_EQ(main->orthographicSize, s.live->orthographicSize);
  }
  a->SetEnabled(false);
  b->SetEnabled(false);
  glm::vec3 left = main->transform().position();
  app->Frame(1.0 / 60);
  EXPECT_EQ(VirtualCamera::Live(), nullptr);
  EXPECT_EQ(main->transform().position(), left);  // with none live, the main camera stays put
}

}  // namespace
}  // namespace kavel
