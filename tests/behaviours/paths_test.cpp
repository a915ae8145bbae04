/*
 * Checks movement along point paths and the parallax of scenery layers, running the frame-driven
 * tests at both 30 and 120 fps to show that the results do not depend on the frame rate. The
 * fixture holds one App per test and turns seconds into frames. Tests configure a component on an
 * inactive object, activate it, then compare positions after set times. Path geometry needs no
 * frames and is tested apart, with an App of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviours/paths/parallax.h"
#include "behaviours/paths/point_path_follower.h"
#include "engine/camera/camera.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/touch/point_path.h"

namespace kavel {
namespace {

// The parameter is the frame rate in frames per second; Dt() and Run() both derive from it.
class PathsTest : public ::testing::TestWithParam<int> {
 protected:
  float Dt() const { return 1.f / static_cast<float>(GetParam()); }
  void Run(double seconds) {
    int frames = static_cast<int>(std::lround(seconds * GetParam()));
    for (int i = 0; i < frames; ++i) app.Frame(Dt());
  }
  /// A path of points along x, 1 unit apart, from (0, 0).
  PointPath* Path(int points) {
    auto* p = Object::Create("Path")->AddComponent<PointPath>();
    for (int i = 0; i < points; ++i) p->points.push_back(glm::vec3(i, 0, 0));
    return p;
  }
  App app;
};

INSTANTIATE_TEST_SUITE_P(FrameRates, PathsTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST(PointPathTest, ClosestSegmentAndSmoothedNumbering) {
  App app;
  Object* o = Object::Create("Path");
  o->transform().SetPosition(glm::vec3(10, 0, 0));  // points are local to the path's object
  auto* p = o->AddComponent<PointPath>();
  p->points = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {4, 2, 0}};
  glm::vec3 closest;
  int a = -1, b = -1;
  // In the path's own space the query is (2.5, 1), half a unit from the upright segment between
  // points 1 and 2. The closest point comes back in world space.
  ASSERT_TRUE(p->TryGetClosest(glm::vec3(12.5f, 1, 0), closest, a, b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(closest, glm::vec3(12, 1, 0));
  // Past the end of the path, the result is held at the last point and does not run on along the
  // segment's line.
  ASSERT_TRUE(p->TryGetClosest(glm::vec3(20, 3, 0), closest, a, b));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(closest, glm::vec3(14, 2, 0));
  // The whole part picks the point and the fraction the way to the next: 1.5 is halfway from point
  // 1 to point 2.
  EXPECT_EQ(p->GetSmoothedPoint(1.5f), glm::vec3(12, 1, 0));

  // Smoothed: three pieces per segment, ten points; the curve passes through every point of the path.
  p->smoothing = 3;
  // Three segments of three pieces have 3 * 3 + 1 = 10 points. Passing 0 counts with the path's
  // own smoothing, while 1 counts the four points as given.
  EXPECT_EQ(p->PointCount(0), 10);
  EXPECT_EQ(p->PointCount(1), 4);
  // Point k of the path has smoothed index 3k, so index 6 is point 2, and the middle segment spans
  // indices 3 to 6.
  EXPECT_NEAR(glm::length(p->GetPoint(6) - glm::vec3(12, 2, 0)), 0, 1e-5);
  ASSERT_TRUE(p->TryGetClosest(glm::vec3(12.5f, 1, 0), closest, a, b));
  EXPECT_EQ(b, a + 1);
  EXPECT_GE(a, 3);
  EXPECT_LE(b, 6) << "a piece of the middle segment";
  EXPECT_NE(p->GetSmoothedPoint(0.5f).y, 0) << "rounded, not straight";

  // A single point makes no segment, so there is nothing to find.
  p->points.resize(1);
  EXPECT_FALSE(p->TryGetClosest(glm::vec3(0), closest, a, b));
}

TEST_P(PathsTest, FollowerCyclesAtItsRate) {
  struct Case {
    PointPathFollower::CycleMode mode;
    float speed;
    // Expected x on the 4-point path (0..3) at these times.
    std::vector<std::pair<double, float>> at;
    bool enabledAtEnd;
  };
  using M = PointPathFollower::CycleMode;
  // Comes to 0.15 units. At speed 0.5 the follower covers 1.5 units a second, or 0.05 in a 30 fps
  // frame.
  const float tol = 3 * 0.5f * 3 / 30.f;  // a couple of 30 fps frames of travel
  // Speed is in whole path lengths a second and the path is 3 long. Loop at 0.5 has covered 1.05
  // lengths after 2.1 s, wraps to 0.05 and stands at x = 0.15; ReverseLoop runs down from 1 and
  // wraps to 0.95, x = 2.85.
  std::vector<Case> cases = {
      {M::Loop, 0.5f, {{1.0, 1.5f}, {1.9, 2.85f}, {2.1, 0.15f}}, true},
      {M::PingPong, 1, {{0.5, 1.5f}, {1.0, 3.f}, {1.5, 1.5f}, {2.0, 0.f}, {2.5, 1.5f}}, true},
      {M::ReverseLoop, 0.5f, {{0.5, 2.25f}, {1.0, 1.5f}, {2.1, 2.85f}}, true},
      {M::Disable, 1, {{0.5, 1.5f}, {1.5, 3.f}, {3.0, 3.f}}, false},
  };
  for (const Case& c : cases) {
    PointPath* path = Path(4);
    Object* o = Object::Create("Leaf");
    o->SetActive(false);
    auto* f = o->AddComponent<PointPathFollower>();
    f->path = path;
    f->speed = c.speed;
    f->cycleMode = c.mode;
    o->SetActive(true);
    if (c.mode == M::ReverseLoop) {
      EXPECT_EQ(f->direction, -1);
      app.Frame(Dt());
      EXPECT_NEAR(o->transform().position().x, 3, 1e-5) << "the start counts as the start: off to the end";
    }
    // The moment of activation in every mode: ReverseLoop has already run one frame above, which
    // is taken off again.
    double t = app.clock().time - (c.mode == M::ReverseLoop ? Dt() : 0);
    for (auto [when, x] : c.at) {
      // Runs up to a time counted from `t`, so rounding to whole frames does not add up from one
      // check to the next.
      Run(t + when - app.clock().time);
      EXPECT_NEAR(o->transform().position().x, x, tol) << "mode " << int(c.mode) << " at " << when;
    }
    EXPECT_EQ(f->enabled(), c.enabledAtEnd);
    if (!c.enabledAtEnd) {
      o->SetActive(false);  // enabled again, it starts afresh
      f->SetEnabled(true);
      o->SetActive(true);
      EXPECT_EQ(f->position, 0);
      app.Frame(Dt());
      EXPECT_NEAR(o->transform().position().x, 3 * Dt(), 1e-4);
    }
    // The follower goes before the path it points to.
    Object::DestroyImmediate(o);
    Object::DestroyImmediate(&path->object());
  }
}

TEST_P(PathsTest, StartAtClosestPointStartsBesideTheObject) {
  std::vector<std::string> lines;
  log::SinkToken token = log::AddSink(
      [&](log::Level, std::string_view line) {
        if (line.starts_with("Path")) lines.emplace_back(line);
      },
      true);
  PointPath* path = Path(5);
  Object* o = Object::Create("Boat");
  o->SetActive(false);
  o->transform().SetPosition(glm::vec3(2.5f, 0.7f, 0));  // beside the middle of the third segment
  auto* f = o->AddComponent<PointPathFollower>();
  f->path = path;
  // No speed, so the frame below places the object without moving it on from its starting
  // position.
  f->speed = 0;
  f->startAtClosestPoint = true;
  o->SetActive(true);
  // Segment 2, halfway along, out of four segments: (2 + 0.5) / 4 = 0.625.
  EXPECT_FLOAT_EQ(f->position, 0.625f);
  EXPECT_EQ(lines, (std::vector<std::string>{"Path closest: (2, 0, 0) / (3, 0, 0) / (2.5, 0.7, 0)",
                                             "Path get closest: 2 / 3 / 0.5"}));
  app.Frame(Dt());
  EXPECT_NEAR(glm::length(o->transform().position() - glm::vec3(2.5f, 0, 0)), 0, 1e-5);

  // With smoothing the numbering is the smoothed one, and the fraction still lands beside the object.
  path->smoothing = 4;
  // The closest point is looked up on activation, so the object must be switched off and on after
  // the move.
  o->SetActive(false);
  o->transform().SetPosition(glm::vec3(1.25f, 0.5f, 0));
  o->SetActive(true);
  EXPECT_NEAR(f->position, 1.25f / 4, 1e-4);
}

TEST_P(PathsTest, FadeOutHalvesTheTintAtHalfTimeAndThenDeactivates) {
  PointPath* path = Path(2);
  Object* o = Object::Create("Leaf");
  o->SetActive(false);
  auto* sprite = o->AddComponent<SpriteRenderer>();
  auto* f = o->AddComponent<PointPathFollower>();
  f->path = path;
  f->speed = 0.1f;
  f->fadeSpriteAlongPath = true;
  // Alpha stays at 0.8 along the whole path while red turns to blue, so a change in alpha can come
  // only from the fade and a change in colour only from the movement.
  f->gradient = Gradient({{0, glm::vec3(1, 0, 0)}, {1, glm::vec3(0, 0, 1)}}, {{0, 0.8f}, {1, 0.8f}});
  o->SetActive(true);
  app.Frame(Dt());
  EXPECT_NEAR(sprite->color.w, 0.8f, 1e-4);
  EXPECT_GT(sprite->color.x, 0.9f);
  f->FadeOut(2);
  Run(1);
  // Half of the 2 s fade leaves 0.8 * 0.5 = 0.4. The tolerance is two frames' worth of fading.
  EXPECT_NEAR(sprite->color.w, 0.4f, 0.8f * 2 * Dt() / 2 + 1e-3);
  EXPECT_LT(sprite->color.x, 0.95f) << "the colour moves along the path";
  // The fade has run for 1.9 s here, just short of its end; the next 0.15 s crosses it.
  Run(0.9);
  EXPECT_TRUE(o->ActiveSelf());
  Run(0.15);
  EXPECT_FALSE(o->ActiveSelf());
}

TEST_P(PathsTest, ParallaxLayerFollowsAShareOfTheCameraFromItsReference) {
  Object* cam = Object::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->transform().SetPosition(glm::vec3(7, 1, -10));

  Object* scenery = Object::Create("Scenery");
  scenery->SetActive(false);
  scenery->AddComponent<ParallaxReferencePoint>()->cameraReferencePosition = {3, 0, -10};
  Object* hills = Object::Create("Hills", scenery);
  hills->transform().SetPosition(glm::vec3(1, -2, 0));
  auto* layer = hills->AddComponent<ParallaxLayer>();
  layer->multiplier = 0.5f;
  Object* lone = Object::Create("Sky");  // no reference: it starts from where the camera is after 1 s
  lone->SetActive(false);
  auto* sky = lone->AddComponent<ParallaxLayer>();
  sky->multiplier = 0.9f;
  sky->horizontalOnly = false;
  Object* turned = Object::Create("Turned", scenery);
  turned->transform().SetEulerAngles({0, 0, 90});
  auto* side = turned->AddComponent<ParallaxLayer>();
  side->multiplier = 1;
  scenery->SetActive(true);
  lone->SetActive(true);

  app.Frame(Dt());
  EXPECT_FALSE(layer->hasInitialised);
  EXPECT_EQ(hills->transform().position(), glm::vec3(1, -2, 0)) << "held until initialised";
  app.Frame(Dt());
  EXPECT_TRUE(layer->hasInitialised);
  EXPECT_TRUE(side->isRotated);
  // The start is the reference's camera position, not where the camera stood, which was (7, 1,
  // -10).
  EXPECT_EQ(layer->startCameraPos, glm::vec3(3, 0, -10));
  // The camera stands 4 right of the reference: the layer sits 2 right of its start; the vertical 1 is
  // ignored.
  EXPECT_NEAR(glm::length(hills->transform().position() - glm::vec3(3, -2, 0)), 0, 1e-5);
  // With the camera back at the reference's x, the hills return to their start. The turned layer,
  // at multiplier 1, takes the full vertical difference of 5.
  cam->transform().SetPosition(glm::vec3(3, 5, -10));
  app.Frame(Dt());
  EXPECT_NEAR(glm::length(hills->transform().position() - glm::vec3(1, -2, 0)), 0, 1e-5);
  EXPECT_NEAR(turned->transform().position().y, 5, 1e-5) << "a turned layer follows along its y";
  EXPECT_NEAR(turned->transform().position().x, 0, 1e-5);

  EXPECT_FALSE(sky->hasInitialised);
  Run(1);
  EXPECT_TRUE(sky->hasInitialised);
  EXPECT_EQ(sky->startCameraPos, glm::vec3(3, 5, -10));
  cam->transform().SetPosition(glm::vec3(13, 15, -10));
  // The camera has moved by (10, 10, 0) since the sky's start; a share of 0.9 gives (9, 9, 0).
  app.Frame(Dt());
  EXPECT_NEAR(glm::length(lone->transform().position() - glm::vec3(9, 9, 0)), 0, 1e-4) << "all three axes";
}

}  // namespace
}  // namespace kavel
