/*
 * Checks how cameras take over from one another, how their view is sized and confined, how objects
 * are pinned to the screen, and how a walk along a spline drives a zoom or a colour timeline.
 * CameraRulesTest gives its tests a main camera, a screen of known shape and a captured log, and
 * ScreenPinningTest reuses it. A test changes virtual cameras or their targets, runs frames, and
 * then reads the result from the main camera, which follows the live virtual camera during a
 * frame. The spline callback tests make their own App and need no main camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "behaviours/light/light_color_controller.h"
#include "core/actors/avatar_input_controller.h"
#include "core/actors/entity.h"
#include "core/actors/walk_spline.h"
#include "core/camera/camera_rules.h"
#include "core/camera/screen_pinning.h"
#include "core/camera/spline_callback.h"
#include "core/fixtures.h"
#include "engine/camera/camera.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/colliders.h"
#include "engine/platform/events.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline_node.h"

namespace kavel {
namespace {

class CameraRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 16:9 shape enters the expected numbers: a view with a half height of 5 is 5 x 16 / 9 =
    // 8.89 wide to each side.
    platform::SetScreenSize({1280, 720});
    Object* o = Object::Create("Main Camera");
    o->SetTag("MainCamera");
    main = o->AddComponent<Camera>();
    sink = log::AddSink([this](log::Level, std::string_view s) { lines.emplace_back(s); }, true);
  }
  // The camera stays inactive until its place, priority and rule components are set, so it never
  // competes half configured. A null zone leaves out the zone component, and a negative blend
  // leaves out the blend component.
  VirtualCamera* Add(const char* name, int priority, glm::vec3 at, Object* zone = nullptr, float blend = -1) {
    Object* o = Object::Create(name);
    o->SetActive(false);
    o->transform().SetPosition(at);
    auto* v = o->AddComponent<VirtualCamera>();
    v->priority = priority;
    if (zone) o->AddComponent<CameraCutBetweenZones>()->cameraZone = zone;
    if (blend >= 0) o->AddComponent<CameraOverrideBlend>()->blendDuration = blend;
    o->SetActive(true);
    return v;
  }
  /// Runs `seconds` of frames of a twentieth of a second (a frame counts as a third of a second at most).
  void Run(double seconds) {
    // Rounding keeps a product such as 49.999 from losing a frame: 2.5 s must give exactly 50.
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 20)); i < n; ++i) app.Frame(0.05);
  }
  // Matches whole lines among all those kept so far, not just those of the last frame.
  bool Logged(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Member order matters. The App is made first and destroyed last, and the sink goes before the
  // lines it writes into.
  App app;
  Camera* main = nullptr;
  std::vector<std::string> lines;
  log::SinkToken sink;
};

TEST_F(CameraRulesTest, SameZoneBlendsByTheCamerasOwnBlendAndAnotherZoneCuts) {
  Object* meadow = Object::Create("Meadow Zone");
  Object* river = Object::Create("River Zone");
  VirtualCamera* a = Add("A", 10, {0, 0, -10}, meadow);
  // Enabling the first camera that has a zone is enough to install the hook; no frame is needed
  // for it.
  EXPECT_TRUE(VirtualCamera::HasBlendHook());
  EXPECT_TRUE(Logged("Initialising CameraCutBetweenZones"));
  // A becomes live and its zone is remembered, which is what the next camera is compared with.
  app.Frame(0.5);
  EXPECT_EQ(CameraCutBetweenZones::LastCameraZone(), meadow);

  // Same zone, a 5 s ease in and out: half-way after 2.5 s.
  VirtualCamera* b = Add("B", 20, {10, 0, -10}, meadow, 5);
  // B wins by its priority of 20 over 10. The ease is symmetric, so half its time puts the camera
  // half-way from 0 to 10.
  Run(2.5);
  EXPECT_NEAR(main->transform().position().x, 5, 1e-4);
  EXPECT_NEAR(main->transform().position().x, 5, 1e-4);
  EXPECT_TRUE(Logged("Blending to new camera B with duration 5"));
  Run(2.5);
  EXPECT_NEAR(main->transform().position().x, 10, 1e-4);

  // Another zone: a cut, and the zone is remembered.
  Add("C", 30, {20, 0, -10}, river, 5);
  // C has a blend of 5 s of its own, but the change of zone comes first and the blend is not used.
  app.Frame(0.1);
  // A cut puts the camera at the new place without mixing positions, so the comparison can be
  // exact.
  EXPECT_EQ(main->transform().position().x, 20);
  EXPECT_EQ(CameraCutBetweenZones::LastCameraZone(), river);
  EXPECT_TRUE(Logged("Cutting to new camera C with zone: River Zone vs last zone: Meadow Zone"));

  // Neither component: the default blend (a cut without blend settings), the zone left as it was.
  Add("D", 40, {30, 0, -10});
  // D has no zone, so river stays remembered and a later camera is still compared with it.
  app.Frame(0.1);
  EXPECT_EQ(main->transform().position().x, 30);
  EXPECT_EQ(CameraCutBetweenZones::LastCameraZone(), river);
  EXPECT_TRUE(Logged("Switching to new camera with default blend: D"));
  (void)a, (void)b;
}

TEST_F(CameraRulesTest, TheRuleByTable) {
  Object* z1 = Object::Create("Z1");
  Object* z2 = Object::Create("Z2");
  VirtualCamera* plain = Add("Plain", 1, {});
  VirtualCamera* in1 = Add("In1", 1, {}, z1);
  VirtualCamera* in1Blend = Add("In1Blend", 1, {}, z1, 3);
  VirtualCamera* in2Blend = Add("In2Blend", 1, {}, z2, 3);
  VirtualCamera* blendOnly = Add("BlendOnly", 1, {}, nullptr, 4);
  // The default differs in style and length from the blends of the cameras, so a case that falls
  // back to it cannot be mistaken for another.
  CameraBlend def{{}, CameraBlendStyle::Linear, 1.5f};
  struct Case {
    const char* what;
    Object* lastBefore;
    VirtualCamera *from, *to;
    CameraBlend expect;
    Object* lastAfter;
  };
  // The remembered zone outranks the outgoing camera's. In the third case both cameras are in Z1
  // but Z2 is remembered, so the result is a cut. The outgoing camera's zone is used when nothing
  // is remembered, as in the first case.
  std::vector<Case> cases = {
      {"empty last zone learns the outgoing camera's zone", nullptr, in1, in1Blend, CameraBlend::EaseInOut(3),
       z1},
      {"into another zone", z1, in1, in2Blend, CameraBlend::Cut(), z2},
      {"outgoing zone not learnt when one is known", z2, in1, in1Blend, CameraBlend::Cut(), z1},
      {"no outgoing camera: the zone differs from none", nullptr, nullptr, in1, CameraBlend::Cut(), z1},
      {"no zone, own blend", z1, in1, blendOnly, CameraBlend::EaseInOut(4), z1},
      {"no zone, no blend", z2, in1, plain, def, z2},
      {"outgoing without a zone leaves the last zone empty", nullptr, plain, blendOnly,
       CameraBlend::EaseInOut(4), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last zone is shared by the whole class, so it is set before each case. This keeps the
    // cases independent of their order.
    CameraCutBetweenZones::SetLastCameraZone(c.lastBefore);
    // The rule returns a blend and also moves the remembered zone on, so calling it a second time
    // for the same switch can give another answer.
    EXPECT_TRUE(CameraCutBetweenZones::BlendRule(c.from, c.to, def) == c.expect);
    EXPECT_EQ(CameraCutBetweenZones::LastCameraZone(), c.lastAfter);
  }
}

TEST_F(CameraRulesTest, TheZoomCapHoldsTheViewInsideAPolygonOnly) {
  // 20 x 10 at 16:9: 0.99 x 0.5 x min(10, 11.25) = 4.95.
  Object* bounds = Object::Create("Bounds");
  auto* polygon = bounds->AddComponent<PolygonCollider2D>();
  polygon->points = {{-10, -5}, {10, -5}, {10, 5}, {-10, 5}};
  Object* boxObject = Object::Create("Box");
  auto* box = boxObject->AddComponent<BoxCollider2D>();
  // The box has the same size as the polygon, so the kind of collider is the one difference
  // between those cases.
  box->size = {20, 10};
  struct Case {
    Collider2D* shape;
    float size, expect;
  };
  // A size of 8 is brought down to 4.95, while 3 is below the cap and stays. The cap never makes a
  // view larger.
  for (Case c : {Case{polygon, 8, 4.95f}, Case{polygon, 3, 3}, Case{box, 8, 8}, Case{nullptr, 8, 8}}) {
    SCOPED_TRACE(testing::Message() << (c.shape ? c.shape->Name() : "none") << " at size " << c.size);
    VirtualCamera* v = Add("Cam", 10, {2, 1, -10});
    v->orthographicSize = c.size;
    auto* zoom = v->object().AddComponent<CameraZoomConfiner2D>();
    zoom->shape = c.shape;
    app.Frame(1.0 / 60);
    EXPECT_NEAR(main->orthographicSize, c.expect, 1e-5);
    // The shape's bounds are measured and kept for a polygon alone; for a box or no shape nothing
    // is stored.
    EXPECT_EQ(zoom->hasCachedConfinerBounds, c.shape == polygon);
    if (c.shape == polygon) {
      EXPECT_FLOAT_EQ(zoom->confinerBoundsWidth, 20);
      EXPECT_FLOAT_EQ(zoom->confinerBoundsHeight, 10);
      // Confined too: a 8.8 x 4.95 half-view inside 10 x 5 leaves the centre little room.
      EXPECT_NEAR(main->transform().position().x, std::min(2.f, 10 - c.expect * 16 / 9.f), 1e-4);
      // A grown shape is not measured again until the component is next enabled.
      polygon->points = {{-20, -10}, {20, -10}, {20, 10}, {-20, 10}};
      app.Frame(1.0 / 60);
      EXPECT_NEAR(main->orthographicSize, c.expect, 1e-5);
      // Enabling measures the polygon again. At 40 x 20 the cap is 0.99 x 0.5 x 20 = 9.9, so both
      // sizes tested fit and are no longer reduced.
      zoom->SetEnabled(false);
      zoom->SetEnabled(true);
      app.Frame(1.0 / 60);
      EXPECT_NEAR(main->orthographicSize, c.size, 1e-5);
      // The small polygon is put back because the next case uses the same collider.
      polygon->points = {{-10, -5}, {10, -5}, {10, 5}, {-10, 5}};
    }
    // The camera goes at once, so that it cannot compete with the next case's camera of equal
    // priority.
    Object::DestroyImmediate(&v->object());
  }
}

TEST_F(CameraRulesTest, FixedWidthShowsItsWidthAcrossAPortraitScreen) {
  platform::SetScreenSize({1080, 1920});
  Object* o = Object::Create("Cam");
  o->SetActive(false);
  auto* v = o->AddComponent<VirtualCamera>();
  o->AddComponent<FixedWidthCamera>();
  o->SetActive(true);
  // The orthographic size is half the view's height: 3.5 x 1920 / 1080 x 0.5 = 3.11. It is already
  // set on activation, before a frame has run.
  EXPECT_FLOAT_EQ(v->orthographicSize, 3.5f * (1920.f / 1080.f) * 0.5f);
  app.Frame(1.0 / 60);
  // Measures the width as the world distance between the left and right edges of the view, so the
  // check covers the main camera as well as the stored size.
  glm::vec3 left = main->ViewportToWorldPoint({0, 0.5f, 10}),
            right = main->ViewportToWorldPoint({1, 0.5f, 10});
  EXPECT_NEAR(right.x - left.x, 3.5f, 1e-4);
}

TEST_F(CameraRulesTest, RecentringReplacesTheLiveCameraByASnappedCopy) {
  Object* robin = Object::Create("Robin");
  robin->transform().SetPosition(glm::vec3(0, 0, 0));
  Object* parent = Object::Create("Stage");
  Object* camObject = Object::Create("Follow Camera", parent);
  auto* v = camObject->AddComponent<VirtualCamera>();
  v->follow = robin;
  // Heavy damping makes the camera lag, so a camera that snaps to its target can be told from one
  // that merely follows.
  v->damping = {5, 5, 5};
  camObject->AddComponent<RecenterVcamToTarget>();
  app.Frame(1.0 / 60);
  // The target jumps 10 units. The check after the next frame makes sure the camera really lags
  // before it is recentred.
  robin->transform().SetPosition(glm::vec3(10, 0, 0));
  app.Frame(1.0 / 60);
  ASSERT_LT(main->transform().position().x, 1);  // damped: far behind
  // The key waits in the event queue until the next frame handles it.
  platform::Events().keys.push_back({"Space", false});
  app.Frame(1.0 / 60);
  ASSERT_EQ(parent->Children().size(), 2u);
  Object* copy = parent->Children()[1];
  EXPECT_EQ(copy->Name(), "Follow Camera");
  // The old camera is not removed at once. Its priority drops to -10 so that the copy beside it
  // under the same parent takes over.
  EXPECT_EQ(v->priority, -10);
  EXPECT_EQ(VirtualCamera::Live(), copy->GetComponent<VirtualCamera>());
  app.Frame(1.0 / 60);
  // The copy starts without the old one's lag and is at the target within a frame, despite the
  // same damping.
  EXPECT_NEAR(main->transform().position().x, 10, 1e-4);
  // The 200 frames last 3.3 s, a little more than the old camera is kept.
  for (int i = 0; i < 200; ++i) app.Frame(1.0 / 60);
  EXPECT_EQ(parent->Children().size(), 1u) << "the old camera goes after 3 s";
  EXPECT_EQ(parent->Children()[0], copy);
}

TEST(CameraSplineCallback, MapsThePercentFromItsStartAndKeepsItsHighWatermark) {
  App app;
  Object* camObject = Object::Create("Cam");
  auto* vcam = camObject->AddComponent<VirtualCamera>();
  Object* o = Object::Create("Path");
  // The path is activated after its fields are set, because the callback looks up its camera from
  // lerpComponent.
  o->SetActive(false);
  auto* cb = o->AddComponent<SplineCallback>();
  cb->lerpComponent = camObject;
  cb->lerpFrom = 4;
  cb->lerpTo = 6;
  // Up to 0.5 the value stays at lerpFrom, and the rest of the path covers the whole range. At
  // 0.75 it is 4 + (0.25 / 0.5) x 2 = 5.
  cb->lerpStart = 0.5f;
  std::vector<float> changes;
  cb->onChange.AddListener(o, [&](float v) { changes.push_back(v); });
  o->SetActive(true);
  EXPECT_EQ(cb->Camera(), vcam);
  struct Step {
    float t;
    bool watermark;
    float value;
    bool reenable = false;  ///< first disable and enable the callback: the watermark starts over
  };
  // The steps run in order, and those with the watermark build on each other. At 0.9 the value is
  // 5.6; 0.6 alone would give 4.4, but the highest percent so far holds it at 5.6.
  std::vector<Step> steps = {
      {0, false, 4},          {0.5f, false, 4},   {0.75f, false, 5},
      {1, false, 6},          {0.75f, false, 5},  // walking back without the watermark
      {0.25f, true, 4, true}, {0.9f, true, 5.6f}, {0.6f, true, 5.6f},
      {1, true, 6},           {0, true, 6},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "t " << s.t << (s.watermark ? " with watermark" : ""));
    // Starting the watermark over drops whatever the earlier steps left behind, so 0.25 can give 4
    // again.
    if (s.reenable) cb->SetEnabled(false), cb->SetEnabled(true);
    cb->maintainHighWatermark = s.watermark;
    changes.clear();
    cb->SetSplineParameter(s.t);
    // Each call is reported exactly once, even if the value is the same as before, as it is for 0
    // and 0.5.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0], s.value, 1e-5);
    EXPECT_NEAR(vcam->orthographicSize, s.value, 1e-5);
  }
  // A start at the end never divides by nothing.
  cb->maintainHighWatermark = false;
  // With the start at 1 no stretch is left to spread the range over, so the mapping must not
  // divide by 1 - 1. Past the end the value is lerpTo.
  cb->lerpStart = 1;
  for (float t : {0.f, 1.f, 1.5f}) EXPECT_TRUE(std::isfinite(cb->ValueAt(t)));
  EXPECT_EQ(cb->ValueAt(1.5f), 6);
  // A colour timeline heads for the value; the position itself runs there at its own rate.
  Object* sky = Object::Create("Sky");
  auto* timeline = sky->AddComponent<LightColorController>();
  Object* dusk = Object::Create("Dusk Path");
  dusk->SetActive(false);
  auto* towardsDusk = dusk->AddComponent<SplineCallback>();
  towardsDusk->lerpComponent = sky;
  towardsDusk->lerpFrom = 0.2f;
  towardsDusk->lerpTo = 0.8f;
  dusk->SetActive(true);
  // The object named in lerpComponent decides what is driven: Sky carries a timeline and no
  // camera, so Camera() is null.
  EXPECT_EQ(towardsDusk->ColourTimeline(), timeline);
  EXPECT_EQ(towardsDusk->Camera(), nullptr);
  towardsDusk->SetSplineParameter(0.5f);
  // Half-way from 0.2 to 0.8 is 0.5. The callback sets the target, and the timeline's own time is
  // still 0 because no frame has run.
  EXPECT_NEAR(timeline->targetTime, 0.5f, 1e-6);
  EXPECT_EQ(timeline->time, 0);
  // Without a camera or a timeline only onChange hears the value.
  Object* bare = Object::Create("Bare");
  auto* plain = bare->AddComponent<SplineCallback>();
  int heard = 0;
  plain->onChange.AddListener(bare, [&](float) { ++heard; });
  // A size that no callback here would give, so a write to the camera by mistake would be seen.
  vcam->orthographicSize = 9;
  plain->SetSplineParameter(1);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(vcam->orthographicSize, 9);
}

// On a line of two points the percent is the share of its length: 0.5 on B is (4,2).
Spline* WalkLine(const char* name, std::vector<glm::vec3> at) {
  Object* o = Object::Create(name);
  o->SetTag(kWalkRouteTag);
  auto* s = o->AddComponent<Spline>();
  s->shape = SplineShape::Linear;
  for (const glm::vec3& p : at) s->points.push_back(SplinePoint{.position = p});
  return s;
}

TEST(CameraSplineCallback, TheAvatarsWalkDrivesTheCallbacksOfTheSplineItIsOn) {
  App app;
  // A (0,0)-(4,0) meets B (4,0)-(4,4). A has two callbacks, B one that zooms the camera out.
  Spline* a = WalkLine("A", {{0, 0, 0}, {4, 0, 0}});
  Spline* b = WalkLine("B", {{4, 0, 0}, {4, 4, 0}});
  auto* node = Object::Create("J")->AddComponent<SplineNode>();
  // A's point 1 and B's point 0 are both at (4,0), which is where the walker changes splines.
  node->Connect(a, 1);
  node->Connect(b, 0);
  Object* camObject = Object::Create("Cam");
  auto* vcam = camObject->AddComponent<VirtualCamera>();
  std::vector<std::string> heard;
  // The name is captured by value, since the parameter is gone when the listeners run. The list is
  // captured by reference and outlives them in this test.
  auto listen = [&](SplineCallback* cb, std::string name) {
    cb->onEnter.AddListener(cb, [&heard, name] { heard.push_back(name + " enter"); });
    cb->onExit.AddListener(cb, [&heard, name] { heard.push_back(name + " exit"); });
  };
  SplineCallback* a1 = a->object().AddComponent<SplineCallback>();
  SplineCallback* a2 = a->object().AddComponent<SplineCallback>();
  // B is switched off while its callback gets its values, and on again once they are complete.
  b->object().SetActive(false);
  SplineCallback* zoom = b->object().AddComponent<SplineCallback>();
  zoom->lerpComponent = camObject;
  zoom->lerpFrom = 5;
  zoom->lerpTo = 7;
  b->object().SetActive(true);
  listen(a1, "A1"), listen(a2, "A2"), listen(zoom, "B");
  float lastA = -1;
  a1->onChange.AddListener(a1, [&](float v) { lastA = v; });

  AvatarInputController* input = fixtures::MakeAvatar();
  Object* robin = input->character.get();
  app.Frame(1.0 / 60);
  ASSERT_EQ(input->mCurrentSpline.get(), a);
  // Forgets what was heard while the avatar was placed on A, so the list holds the walk alone.
  heard.clear();

  Finger tap;
  tap.screenPosition = {4, 4};  // until a camera is set, the screen is the world
  input->TapListener(tap);
  float sizeMidway = 0;
  // Five seconds of frames, enough to walk up A and then B to its far end.
  for (int i = 0; i < 300; ++i) {
    app.Frame(1.0 / 60);
    glm::vec3 p = robin->transform().position();
    // Takes the size at the first frame in which the walker has reached the middle of B. There the
    // zoom is 5 + 0.5 x 2 = 6, and the tolerance of 0.05 allows for the part of a step beyond it.
    // Zero serves as "not taken yet", as B's sizes run from 5 to 7.
    if (sizeMidway == 0 && p.y >= 2) sizeMidway = vcam->orthographicSize;
  }
  EXPECT_NEAR(robin->transform().position().y, 4, 1e-3);
  // Leaving A tells its first callback only; coming onto B tells B's.
  EXPECT_EQ(heard, (std::vector<std::string>{"A1 exit", "B enter"}));
  EXPECT_NEAR(lastA, 1, 1e-3) << "A's callbacks heard the walk up to A's end";
  EXPECT_NEAR(sizeMidway, 6, 0.05f);
  EXPECT_NEAR(vcam->orthographicSize, 7, 1e-3);
  // The counter is shared by the class and would otherwise carry over into later tests.
  AvatarInputController::ResetPreventCounter();
}

// Adds nothing of its own; it gives the pinning tests their own suite name on the same fixture.
class ScreenPinningTest : public CameraRulesTest {};

TEST_F(ScreenPinningTest, PinnedObjectsKeepTheirPlaceOnScreenInTheSameFrame) {
  VirtualCamera* v = Add("Cam", 10, {0, 0, -10});
  Object* onCam = Object::Create("OnCam");
  onCam->transform().SetPosition(glm::vec3(0, 0, 3));
  auto* fixed = onCam->AddComponent<FixedPositionOnCamera>();
  // The place is relative to the camera. Vertical pinning is switched off in the next line, so the
  // -2 must have no effect.
  fixed->fixedPosition = {1, -2, 0};
  fixed->fixVerticalPosition = false;
  Object* corner = Object::Create("Corner");
  corner->transform().SetPosition(glm::vec3(0, 0, 1));
  auto* point = corner->AddComponent<PositionByScreenPoint>();
  // Counted in parts of the view, so (1, 1) is its upper right corner.
  point->screenPosition = {1, 1};
  // The main camera has to be in place before Spot is created, because Spot notes where it appears
  // on screen when it is enabled.
  app.Frame(1.0 / 60);
  Object* spot = Object::Create("Spot");
  spot->transform().SetPosition(glm::vec3(4, 2, 0));
  auto* screen = spot->AddComponent<FixedScreenPosition>();  // notes its viewport spot when enabled
  glm::vec3 spotViewport = main->WorldToViewportPoint(spot->transform().position());

  v->transform().SetPosition(glm::vec3(7, 3, -10));
  // A single frame after the camera's jump must be enough. Pinning done before the camera moved
  // would leave the objects one frame behind.
  app.Frame(1.0 / 60);
  // The camera's 7 plus the pinned 1 gives x = 8.
  EXPECT_EQ(onCam->transform().position(), glm::vec3(8, 0, 3));  // x pinned, y and z its own
  glm::vec3 now = main->WorldToViewportPoint(spot->transform().position());
  EXPECT_NEAR(now.x, spotViewport.x, 1e-5);
  EXPECT_NEAR(now.y, spotViewport.y, 1e-5);
  // The spot moves by as much as the camera does: (4,2) + (7,3) = (11,5).
  EXPECT_EQ(spot->transform().position(), glm::vec3(11, 5, 0));
  EXPECT_NEAR(corner->transform().position().x, 7 + 5 * 16.f / 9.f, 1e-4);
  EXPECT_NEAR(corner->transform().position().y, 3 + 5, 1e-4);
  EXPECT_EQ(corner->transform().position().z, 1);

  // Sliding to the left edge takes a second.
  screen->MoveToViewPointX(0);
  // After half a second the spot must be clearly under way: at least 0.5 away from both its start
  // at 11 and the left edge at 7 - 8.89 = -1.89.
  for (int i = 0; i < 30; ++i) app.Frame(1.0 / 60);
  float half = spot->transform().position().x;
  // Brings the total to 70 frames, just over the second that the slide takes.
  for (int i = 0; i < 40; ++i) app.Frame(1.0 / 60);
  EXPECT_NEAR(main->WorldToViewportPoint(spot->transform().position()).x, 0, 1e-4);
  EXPECT_GT(half, 7 - 5 * 16.f / 9.f + 0.5f);
  EXPECT_LT(half, 11 - 0.5f);
}

TEST_F(ScreenPinningTest, EdgeCollidersCloseALoopAroundTheScreen) {
  Add("Cam", 10, {2, 1, -10});
  app.Frame(1.0 / 60);
  Object* o = Object::Create("Edges");
  o->transform().SetPosition(glm::vec3(1, 1, 0));
  auto* edges = o->AddComponent<ScreenEdgeColliders>();
  // The collider is made as soon as the component is enabled, without waiting for a frame.
  ASSERT_TRUE(edges->edge);
  float hx = 5 * 16.f / 9.f;
  // The expected corners are worked out in the world and then reduced by the object's own place,
  // because collider points are local. For the centre (2,1) the lower left corner is (-6.89,-4),
  // stored as (-7.89,-5). The fifth point repeats the first and closes the loop.
  auto expect = [&](glm::vec2 c) {
    glm::vec2 at(1, 1);
    std::vector<glm::vec2> want = {{c.x - hx, c.y - 5},
                                   {c.x - hx, c.y + 5},
                                   {c.x + hx, c.y + 5},
                                   {c.x + hx, c.y - 5},
                                   {c.x - hx, c.y - 5}};
    ASSERT_EQ(edges->edge->points.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_NEAR(edges->edge->points[i].x, want[i].x - at.x, 1e-4);
      EXPECT_NEAR(edges->edge->points[i].y, want[i].y - at.y, 1e-4);
    }
  };
  expect({2, 1});
  main->orthographicSize = 5;
  VirtualCamera::Live()->transform().SetPosition(glm::vec3(-3, 0, -10));
  // The loop follows the camera within one frame, while the object that carries it stays at (1,1).
  app.Frame(1.0 / 60);
  expect({-3, 0});
  // Without a camera: an error, and no collider.
  Object::DestroyImmediate(&main->object());
  // Empties the log so that the message found below must come from the component created next.
  lines.clear();
  auto* none = Object::Create("No Camera")->AddComponent<ScreenEdgeColliders>();
  EXPECT_FALSE(none->edge);
  EXPECT_FALSE(none->object().GetComponent<EdgeCollider2D>());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("main camera was not found") != std::string::npos;
  }));
}

TEST_F(ScreenPinningTest, AnObjectThatDropsOutOfSightHopsBackToTheMiddle) {
  VirtualCamera* v = Add("Cam", 10, {0, 0, -10});
  Object* o = Object::Create("Seed");
  o->transform().SetPosition(glm::vec3(1, 1, 2));
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(Texture::Create(4, 4), {}, glm::vec2(0.5f), 4);  // one unit square
  o->AddComponent<StayOnCamera>();
  // While the object is in view, these frames must leave it exactly where it is.
  for (int i = 0; i < 3; ++i) app.Frame(1.0 / 60);
  EXPECT_TRUE(r->isVisible());
  EXPECT_EQ(o->transform().position(), glm::vec3(1, 1, 2));
  // The view moves away: the seed hops, over a second and at most 2 units above its line, to the middle.
  v->transform().SetPosition(glm::vec3(30, 0, -10));
  // Starts below any height the object can reach, so the first frame replaces it.
  float highest = -1e9f;
  // The 75 frames last 1.25 s, so the hop of one second has ended before the place is checked.
  for (int i = 0; i < 75; ++i) {
    app.Frame(1.0 / 60);
    highest = std::max(highest, o->transform().position().y);
  }
  EXPECT_NEAR(o->transform().position().x, 30, 1e-3);
  EXPECT_NEAR(o->transform().position().y, 0, 1e-3);
  EXPECT_EQ(o->transform().position().z, 2) << "its own depth is kept";
  // The straight line falls from y = 1 to 0, so a height above 1.5 can come only from the arc of
  // the hop.
  EXPECT_GT(highest, 1.5f);
  EXPECT_TRUE(r->isVisible());
}

}  // namespace
}  // namespace kavel
