#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "engine/camera/camera.h"
#include "engine/camera/confiner.h"
#include "engine/camera/follow_group.h"
#include "engine/camera/shake.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/colliders.h"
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

TEST_F(VirtualCameraTest, AChangeOfCameraIsCutOrBlendedOverTheBlendsTime) {
  struct Case {
    const char* what;
    bool settings;                    ///< a CameraBlendSettings with a 1 s ease in and out
    std::optional<CameraBlend> hook;  ///< what the hook answers
    std::vector<float> x;             ///< the main camera's x after each quarter second
  };
  // A stands at x 0, B at x 10; B's priority goes up after the first frame.
  const float e1 = 10 * 0.15625f, e3 = 10 * 0.84375f;  // 10 * smoothstep(0.25), (0.75)
  std::vector<Case> cases = {
      {"no settings, no hook: a cut", false, std::nullopt, {10, 10}},
      {"the settings' ease in and out", true, std::nullopt, {e1, 5, e3, 10, 10}},
      {"the hook answers a cut", true, CameraBlend::Cut(), {10, 10}},
      {"the hook answers 2 s linear",
       true,
       CameraBlend{{}, CameraBlendStyle::Linear, 2},
       {1.25f, 2.5f, 3.75f, 5, 6.25f, 7.5f, 8.75f, 10, 10}},
      {"a zero-length blend is a cut", true, CameraBlend{{}, CameraBlendStyle::Linear, 0}, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    if (c.settings)
      main->object().AddComponent<CameraBlendSettings>()->defaultBlend = CameraBlend::EaseInOut(1);
    struct Asked {
      VirtualCamera *from, *to;
      CameraBlend given;
    };
    std::vector<Asked> asked;
    if (c.hook) {
      CameraBlend answer = *c.hook;
      VirtualCamera::SetBlendHook([&asked, answer](VirtualCamera* f, VirtualCamera* t, const CameraBlend& d) {
        asked.push_back({f, t, d});
        return answer;
      });
    }
    VirtualCamera* a = Add("A", 10, {0, 0, -10});
    VirtualCamera* b = Add("B", 5, {10, 0, -10});
    app->Frame(0.25);
    EXPECT_EQ(main->transform().position().x, 0);  // the first camera of the run is cut to
    b->priority = 20;
    for (size_t i = 0; i < c.x.size(); ++i) {
      app->Frame(0.25);
      EXPECT_NEAR(main->transform().position().x, c.x[i], 1e-4) << "after " << (i + 1) * 0.25 << " s";
    }
    EXPECT_FALSE(VirtualCamera::IsBlending());
    if (c.hook) {
      // Asked at both changes: into A (from nothing) and from A into B, with the default blend.
      ASSERT_EQ(asked.size(), 2u);
      EXPECT_EQ(asked[0].from, nullptr);
      EXPECT_EQ(asked[1].from, a);
      EXPECT_EQ(asked[1].to, b);
      EXPECT_TRUE(asked[1].given == CameraBlend::EaseInOut(1));
    }
  }
}

TEST_F(VirtualCameraTest, AChangeDuringABlendGoesOnFromTheBlendedView) {
  main->object().AddComponent<CameraBlendSettings>()->defaultBlend = {{}, CameraBlendStyle::Linear, 1};
  VirtualCamera* a = Add("A", 10, {0, 0, -10});
  VirtualCamera* b = Add("B", 5, {10, 0, -10});
  a->orthographicSize = 4;
  b->orthographicSize = 8;
  app->Frame(0.25), app->Frame(0.25);
  b->priority = 20;
  app->Frame(0.25), app->Frame(0.25);
  EXPECT_NEAR(main->transform().position().x, 5, 1e-4);
  EXPECT_NEAR(main->orthographicSize, 6, 1e-4);
  EXPECT_TRUE(VirtualCamera::IsBlending());
  // Back to A half-way: from x 5 towards 0, not from B.
  b->priority = 0;
  app->Frame(0.25), app->Frame(0.25);
  EXPECT_NEAR(main->transform().position().x, 2.5f, 1e-4);
  EXPECT_NEAR(main->orthographicSize, 5, 1e-4);
  // The camera going away is destroyed: the next blend starts from where the view stands.
  Object::DestroyImmediate(&a->object());
  app->Frame(0.25), app->Frame(0.25);
  EXPECT_NEAR(main->transform().position().x, 2.5f + 7.5f * 0.5f, 1e-4);
}

/// Writes down the stages it is called at, and moves the state a little at each.
class StageRecorder : public CameraExtension {
 public:
  std::vector<CameraStage> seen;
  float push = 0;
  void AfterStage(VirtualCamera&, CameraStage stage, CameraView& state, float) override {
    seen.push_back(stage);
    state.position.x += push;
  }
};

TEST_F(VirtualCameraTest, ExtensionsAreCalledAfterEachStageInComponentOrder) {
  VirtualCamera* v = Add("Cam", 10, {1, 2, -10});
  auto* first = v->object().AddComponent<StageRecorder>();
  auto* second = v->object().AddComponent<StageRecorder>();
  auto* off = v->object().AddComponent<StageRecorder>();
  auto* elsewhere = Object::Create("Elsewhere")->AddComponent<StageRecorder>();
  first->push = 0.5f;
  second->push = 0.25f;
  off->SetEnabled(false);
  app->Frame(1.0 / 60);
  std::vector<CameraStage> all = {CameraStage::Body, CameraStage::Aim, CameraStage::Shake,
                                  CameraStage::Final};
  EXPECT_EQ(first->seen, all);
  EXPECT_EQ(second->seen, all);
  EXPECT_TRUE(off->seen.empty());
  EXPECT_TRUE(elsewhere->seen.empty());
  // Four stages of two pushes: the state moves, the camera's object does not.
  EXPECT_FLOAT_EQ(main->transform().position().x, 1 + 4 * 0.75f);
  EXPECT_FLOAT_EQ(v->transform().position().x, 1);
  EXPECT_FLOAT_EQ(v->State().position.x, 1 + 4 * 0.75f);
}

TEST_F(VirtualCameraTest, TheConfinerKeepsTheWholeViewInsideItsShape) {
  // 1280 x 720 at size 5: the view is 17.78 x 10 units, half 8.89 x 5.
  const float hx = 5 * 16.f / 9.f;
  // A hexagon 36 wide and 12 high with slanted ends; its right end's sides have normals (2, +-1)/sqrt 5.
  std::vector<glm::vec2> hexagon = {{-15, -6}, {15, -6}, {18, 0}, {15, 6}, {-15, 6}, {-18, 0}};
  glm::vec2 n = glm::normalize(glm::vec2(2, 1));
  float hexRight = (glm::dot(n, glm::vec2(18, 0)) - (hx * n.x + 5 * n.y)) / n.x;
  struct Case {
    const char* what;
    bool polygon;    ///< a polygon collider, else a box collider (a world box for a negative rotation)
    glm::vec2 size;  ///< the box's size
    float rotation;  ///< of the shape's object, degrees
    glm::vec2 target, expect;
    bool fits = true;  ///< the view fits inside the shape
  };
  std::vector<Case> cases = {
      {"box: inside, untouched", false, {40, 14}, 0, {1, 1}, {1, 1}},
      {"box: past the right edge", false, {40, 14}, 0, {100, 0}, {20 - hx, 0}},
      {"box: past the bottom left", false, {40, 14}, 0, {-100, -30}, {-20 + hx, -2}},
      {"box exactly as high as the view: centred in y", false, {40, 10}, 0, {3, 4}, {3, 0}, false},
      {"box narrower than the view: centred in x", false, {12, 14}, 0, {-50, 1}, {0, 1}, false},
      {"box turned a quarter: 14 wide, 40 high", false, {40, 14}, 90, {0, 100}, {0, 20 - 5}, false},
      {"hexagon: past the slanted right end", true, {}, 0, {100, 0}, {hexRight, 0}},
      {"hexagon: inside", true, {}, 0, {-2, 0.5f}, {-2, 0.5f}},
      {"world box, no collider: past the top right", false, {40, 14}, -1, {50, 50}, {20 - hx, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Object* shapeObject = Object::Create("Bounds");
    shapeObject->transform().SetEulerAngles({0, 0, std::max(c.rotation, 0.f)});
    Collider2D* shape = nullptr;
    if (c.rotation < 0) {
      // A world box, set on the confiner below.
    } else if (c.polygon) {
      auto* p = shapeObject->AddComponent<PolygonCollider2D>();
      p->points = hexagon;
      shape = p;
    } else {
      auto* b = shapeObject->AddComponent<BoxCollider2D>();
      b->size = c.size;
      shape = b;
    }
    if (shape) shape->isTrigger = true;
    Object* robin = Object::Create("Robin");
    robin->transform().SetPosition(glm::vec3(c.target, 0));
    VirtualCamera* v = Add("Cam", 10);
    v->follow = robin;
    auto* confiner = v->object().AddComponent<CameraConfiner2D>();
    confiner->shape = shape;
    if (!shape) confiner->boxMin = -c.size * 0.5f, confiner->boxMax = c.size * 0.5f;
    app->Frame(1.0 / 60);
    glm::vec3 at = main->transform().position();
    EXPECT_NEAR(at.x, c.expect.x, 1e-3);
    EXPECT_NEAR(at.y, c.expect.y, 1e-3);
    EXPECT_EQ(v->transform().position(), glm::vec3(c.target, -10)) << "the follow itself is not held back";
    // No corner of the view lies outside the shape (where the view fits it).
    if (c.expect == c.target || !c.fits) continue;
    std::vector<glm::vec2> outline = confiner->WorldOutline();
    for (glm::vec2 corner : {glm::vec2(-hx, -5), glm::vec2(hx, -5), glm::vec2(hx, 5), glm::vec2(-hx, 5)}) {
      glm::vec2 p = glm::vec2(at) + corner;
      for (size_t i = 0; i < outline.size(); ++i) {
        glm::vec2 a = outline[i], e = outline[(i + 1) % outline.size()] - a;
        EXPECT_GE(e.x * (p.y - a.y) - e.y * (p.x - a.x), -1e-3) << "corner " << p.x << ", " << p.y;
      }
    }
  }
}

TEST_F(VirtualCameraTest, AGroupIsFollowedAtItsWeightedCentreAndFramedWhole) {
  Object* a = Object::Create("A");
  Object* b = Object::Create("B");
  Object* ignored = Object::Create("Ignored");
  a->transform().SetPosition(glm::vec3(0, 0, 0));
  b->transform().SetPosition(glm::vec3(10, 2, 0));
  ignored->transform().SetPosition(glm::vec3(-100, 0, 0));
  Object* groupObject = Object::Create("Group");
  auto* group = groupObject->AddComponent<FollowGroup>();
  group->AddMember(a, 1, 1);
  group->AddMember(b, 3, 1);
  group->AddMember(ignored, 0, 1);  // no weight: neither centre nor framing
  Object* gone = Object::Create("Gone");
  group->AddMember(gone, 5, 1);
  Object::DestroyImmediate(gone);
  VirtualCamera* v = Add("Cam", 10);
  v->follow = groupObject;
  v->followOffset = {0, 0, -10};
  v->damping = {0, 0, 0};
  auto* framing = v->object().AddComponent<GroupFraming>();
  framing->fill = 0.8f;
  app->Frame(1.0 / 60);
  EXPECT_EQ(groupObject->transform().position(), glm::vec3(7.5f, 1.5f, 0));
  EXPECT_NEAR(main->transform().position().x, 7.5f, 1e-4);
  // Reach from the centre: 8.5 left, 1.5 + 1 up and down; the width rules at 16:9.
  EXPECT_NEAR(main->orthographicSize, 8.5f / (16.f / 9.f) / 0.8f, 1e-4);
  for (Object* o : {a, b}) {
    glm::vec3 vp = main->WorldToViewportPoint(o->transform().position());
    EXPECT_GT(vp.x, 0.1f);
    EXPECT_LT(vp.x, 0.9f);
  }
  // A member that moves moves the centre in the same frame; one taken out no longer counts.
  group->RemoveMember(a);
  app->Frame(1.0 / 60);
  EXPECT_EQ(groupObject->transform().position(), glm::vec3(10, 2, 0));
  EXPECT_NEAR(main->orthographicSize, 1 / 0.8f, 1e-4);  // 1 unit around the one target left
}

TEST_F(VirtualCameraTest, AShakeMovesTheListeningCameraAndDiesAway) {
  VirtualCamera* v = Add("Cam", 10, {3, 1, -10});
  auto* listener = v->object().AddComponent<CameraShakeListener>();
  auto* source = Object::Create("Thud")->AddComponent<CameraShakeSource>();
  source->amplitude = {0.5f, 0.3f};
  source->frequency = 7;
  source->duration = 1;
  app->Frame(1.0 / 60);
  source->ShakeWithForce(2);
  double t0 = clock::Time();
  float largest = 0;
  bool withinEnvelope = true;
  for (int i = 1; i <= 60; ++i) {
    app->Frame(1.0 / 60);
    glm::vec2 d = glm::vec2(main->transform().position()) - glm::vec2(3, 1);
    float left = 1 - static_cast<float>(clock::Time() - t0);
    withinEnvelope &=
        std::abs(d.x) <= 1.0f * left * left + 1e-4f && std::abs(d.y) <= 0.6f * left * left + 1e-4f;
    largest = std::max(largest, glm::length(d));
  }
  EXPECT_TRUE(withinEnvelope);
  EXPECT_GT(largest, 0.3f);
  app->Frame(1.0 / 60);
  EXPECT_EQ(camera::LiveShakes(clock::Time()), 0);
  EXPECT_EQ(glm::vec2(main->transform().position()), glm::vec2(3, 1)) << "at rest where the camera stands";
  // A deaf listener hears nothing; a force of 0 sends nothing.
  listener->gain = 0;
  source->Shake();
  app->Frame(0.1);
  EXPECT_EQ(glm::vec2(main->transform().position()), glm::vec2(3, 1));
  source->ShakeWithForce(0);
  EXPECT_EQ(camera::LiveShakes(clock::Time()), 1);
}

}  // namespace
}  // namespace kavel
