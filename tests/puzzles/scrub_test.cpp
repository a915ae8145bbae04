// The gesture-scrubbed animations: dials, holds, drags and traces, at two frame rates where time counts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/actors/avatar_input_controller.h"
#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/spline_particle_emitter.h"
#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/spline/spline.h"
#include "engine/touch/rotate_gestures.h"
#include "engine/touch/select_by_finger.h"
#include "puzzles/scrub/drag_to_scrub_animation.h"
#include "puzzles/scrub/gesture_follow.h"
#include "puzzles/scrub/hold_to_animate.h"
#include "puzzles/scrub/time_spinner.h"

namespace kavel {
namespace {

using platform::PointerPhase;

/// No camera: one screen pixel is one world unit, on a screen 1000 pixels square.
class ScrubTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { platform::SetScreenSize({1000, 1000}); }
  int Fps() const { return GetParam(); }
  void Frame() { app.Frame(1.0 / Fps()); }
  void Frames(double seconds) {
    int n = std::max(1, int(std::lround(seconds * Fps())));
    for (int i = 0; i < n; ++i) Frame();
  }

  /// An animator whose state `name` plays a clip of `seconds` once, at "speedmultiplier", moving the
  /// object's x from 0 to 10: its x shows the state's progress.
  Animator* MakeAnimator(Object* o, const std::string& name = "Time", float seconds = 2) {
    // An animator builds its controller when it is first enabled: fill it in first.
    const bool active = o->ActiveSelf();
    o->SetActive(false);
    auto* a = o->AddComponent<Animator>();
    AnimatorParameter p;
    p.name = kSpeedMultiplier;
    p.defaultValue = 1;
    a->controller.parameters = {p};
    AnimationClip clip;
    clip.name = name;
    clip.length = seconds;
    ClipCurve curve;
    curve.component = "Transform";
    curve.field = "position";
    curve.keys = {{0, 0}, {seconds, 10}};
    clip.curves = {curve};
    a->controller.clips = {clip};
    AnimatorState state;
    state.name = name;
    state.clip = name;
    state.speedParameter = kSpeedMultiplier;
    state.loop = StateLoop::Once;
    AnimatorLayer layer;
    layer.states = {state};
    a->controller.layers = {layer};
    o->SetActive(active);
    return a;
  }
  static float X(Object* o) { return o->transform().position().x; }

  App app;
};

INSTANTIATE_TEST_SUITE_P(Rates, ScrubTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// ---- the dial ----

TEST_P(ScrubTest, ADialCountsClockwiseTurnsAtMostOneTurnASecondAndCompletesOnce) {
  Object* o = Object::Create("Dial");
  o->SetActive(false);
  Animator* a = MakeAnimator(o);
  auto* dial = o->AddComponent<TimeSpinner>();
  dial->animator = a;
  int completes = 0;
  dial->onComplete.AddListener(dial, [&] { ++completes; });
  const int before = AvatarInputController::PreventCounter();
  o->SetActive(true);
  EXPECT_EQ(AvatarInputController::PreventCounter(), before + 1) << "twisting must not walk the robin";
  EXPECT_EQ(a->GetFloat(kSpeedMultiplier), 0) << "the dial holds its state still";
  Frames(1);

  // Counter-clockwise turns change nothing.
  dial->RotateByAngle(90);
  dial->RotateByAngle(0);
  EXPECT_EQ(dial->rotationAngle, 0);

  // A turn a second counts whole; a second telling in the same frame adds nothing; a whole turn told a
  // fifth of a second after the last counts only 72 degrees.
  dial->RotateByAngle(-360);
  dial->RotateByAngle(-360);
  EXPECT_FLOAT_EQ(dial->rotationAngle, 360);
  Frames(0.2);
  dial->RotateByAngle(-360);
  EXPECT_NEAR(dial->rotationAngle, 432, 0.5);
  Frame();
  EXPECT_NEAR(X(o), 10 * 432.f / 1800, 0.05) << "the state stands at the share turned";

  // Five whole turns end it, once; the walk comes back once, and not again on disabling.
  for (int i = 0; i < 10 && !dial->isCompleted; ++i) {
    Frames(1);
    dial->RotateByAngle(-400);
  }
  EXPECT_TRUE(dial->isCompleted);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(AvatarInputController::PreventCounter(), before);
  Frames(1);
  dial->RotateByAngle(-360);
  Frame();
  EXPECT_EQ(completes, 1);
  EXPECT_NEAR(X(o), 10, 1e-3);
  o->SetActive(false);
  EXPECT_EQ(AvatarInputController::PreventCounter(), before);
}

TEST_P(ScrubTest, ADialDisabledHalfWayGivesTheWalkBackAndStartsOverWhenEnabledAgain) {
  Object* o = Object::Create("Dial");
  auto* dial = o->AddComponent<TimeSpinner>();
  const int held = AvatarInputController::PreventCounter();
  Frames(1);
  dial->RotateByAngle(-300);
  o->SetActive(false);
  EXPECT_EQ(AvatarInputController::PreventCounter(), held - 1);
  o->SetActive(true);
  EXPECT_EQ(dial->rotationAngle, 0);
  EXPECT_EQ(AvatarInputController::PreventCounter(), held);
  Object::DestroyImmediate(o);
  EXPECT_EQ(AvatarInputController::PreventCounter(), held - 1) << "destroyed, it lets go of the walk";
}

TEST_P(ScrubTest, ADialAskingForNoTurnsIsDoneAtItsFirstTurn) {
  Object* o = Object::Create("Dial");
  o->SetActive(false);
  Animator* a = MakeAnimator(o);
  auto* dial = o->AddComponent<TimeSpinner>();
  dial->animator = a;
  dial->rotationsRequired = 0;
  o->SetActive(true);
  Frames(0.5);
  dial->RotateByAngle(-10);
  Frame();
  EXPECT_TRUE(dial->isCompleted);
  EXPECT_NEAR(X(o), 10, 1e-3) << "a division by zero would leave the state nowhere";
}

// A finger circling the dial clockwise, as a child does: five turns in six seconds wind it to its end,
// and the same circle the other way winds nothing.
TEST_P(ScrubTest, AFingerCirclingClockwiseWindsTheDial) {
  Object* o = Object::Create("Dial");
  o->transform().SetPosition({500, 500, 0});
  o->AddComponent<CircleCollider2D>()->radius = 200;
  auto* twist = o->AddComponent<TwistGesture>();
  auto* dial = o->AddComponent<TimeSpinner>();
  twist->onTwist.AddListener(dial, &TimeSpinner::RotateByAngle);
  auto circle = [&](float turns, double seconds) {
    int n = int(std::lround(seconds * Fps()));
    auto at = [&](int i) {
      float k = 6.2832f * turns * float(i) / float(n);
      return glm::vec2(500, 500) + 150.f * glm::vec2(std::sin(k), std::cos(k));  // sin/cos: clockwise
    };
    platform::Events().pointers.push_back({0, PointerPhase::Down, at(0), false});
    Frame();
    for (int i = 1; i <= n; ++i) {
      platform::Events().pointers.push_back({0, PointerPhase::Move, at(i), false});
      Frame();
    }
    platform::Events().pointers.push_back({0, PointerPhase::Up, at(n), false});
    Frame();
  };
  circle(-2, 2);  // counter-clockwise
  EXPECT_EQ(dial->rotationAngle, 0);
  circle(5.2f, 6);
  EXPECT_TRUE(dial->isCompleted) << dial->rotationAngle << " degrees counted";
}

// ---- the constant-speed dial ----

TEST_P(ScrubTest, AConstantSpeedDialRunsWhileTurnedAndStopsWhenTheFingerStopsOrTurnsBack) {
  Object* o = Object::Create("Winch");
  o->SetActive(false);
  Animator* a = MakeAnimator(o, "Time", 4);
  auto* dial = o->AddComponent<TimeSpinnerConstantSpeed>();
  dial->animator = a;
  Object* sound = Object::Create("Rope Sound");
  sound->SetActive(false);
  dial->objectsToActivate = {sound, Ref<Object>()};
  int completes = 0;
  dial->onComplete.AddListener(dial, [&] { ++completes; });
  const int before = AvatarInputController::PreventCounter();
  o->SetActive(true);
  Frames(0.5);
  EXPECT_EQ(X(o), 0);

  // Turned now and then for a second: it plays a second's worth, with its sound, then holds 1.2 s after
  // the last turn.
  for (int i = 0; i < 4; ++i) {
    dial->RotateByAngle(-20);
    Frames(0.25);
  }
  EXPECT_TRUE(sound->ActiveSelf());
  EXPECT_TRUE(dial->isAnimating);
  Frames(0.9);  // 1.15 s since the last turn
  EXPECT_TRUE(dial->isAnimating) << "still within 1.2 s of the last turn";
  Frames(0.15);
  EXPECT_FALSE(dial->isAnimating);
  EXPECT_FALSE(sound->ActiveSelf());
  const float held = X(o);
  EXPECT_NEAR(held, 10 * 1.95f / 4, 0.15) << "it ran from the first turn to 1.2 s after the last";
  Frames(1);
  EXPECT_EQ(X(o), held);

  // A counter-clockwise turn stops it at once.
  dial->RotateByAngle(-20);
  Frames(0.2);
  dial->RotateByAngle(15);
  EXPECT_FALSE(dial->isAnimating);
  EXPECT_EQ(a->GetFloat(kSpeedMultiplier), 0);

  // Kept turning, it plays to its end and is done once; after that twists change nothing.
  for (int i = 0; i < 40 && !dial->isCompleted; ++i) {
    dial->RotateByAngle(-20);
    Frames(0.25);
  }
  EXPECT_TRUE(dial->isCompleted);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(AvatarInputController::PreventCounter(), before);
  Frames(1.5);
  dial->RotateByAngle(-20);
  EXPECT_FALSE(sound->ActiveSelf());
  EXPECT_EQ(completes, 1);
}

// ---- the hold ----

TEST_P(ScrubTest, AHoldPlaysForwardsAndRunsBackAtTheSameRateAndCompletesOnce) {
  Object* o = Object::Create("Lamp");
  Animator* a = MakeAnimator(o, "Brighten", 1);
  a->speed = 0;
  auto* hold = o->AddComponent<HoldToAnimate>();
  hold->animator = a;
  hold->animationClipName = "Brighten";
  int completes = 0;
  hold->onComplete.AddListener(hold, [&] { ++completes; });
  // As a hold gesture tells it: once in every frame's update while the finger stays.
  auto holdFor = [&](double seconds) {
    hold->StartHold();
    int n = int(std::lround(seconds * Fps()));
    for (int i = 0; i < n; ++i) {
      Frame();
      hold->UpdateHold();
    }
    hold->ReleaseHold();
  };
  holdFor(0.6);
  EXPECT_NEAR(hold->time, 0.6f, 1e-3);
  Frames(0.3);
  EXPECT_NEAR(hold->time, 0.3f, 1e-3);
  EXPECT_NEAR(X(o), 3, 0.01) << "the state follows the progress";
  Frames(0.3);
  EXPECT_NEAR(hold->time, 0, 1e-5) << "released at 0.6 it is back at the start 0.6 s later";
  EXPECT_NEAR(X(o), 0, 1e-3);

  holdFor(1.5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(hold->time, 1) << "holding on past the end keeps it at the end";
  holdFor(0.5);
  Frames(1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(hold->time, 1) << "done, it does not run back";
}

TEST_P(ScrubTest, AHoldOfNoDurationIsDoneAtItsFirstFrame) {
  Object* o = Object::Create("Lamp");
  auto* hold = o->AddComponent<HoldToAnimate>();
  hold->holdDuration = 0;
  Frame();
  hold->StartHold();
  hold->UpdateHold();
  EXPECT_TRUE(hold->isComplete);
  EXPECT_EQ(hold->time, 1);
}

// ---- the drag ----

struct DragCase {
  const char* what;
  glm::vec2 to;  ///< where the control object is put, world units (the target is at 500, 100)
  float dist;    ///< the progress read
  bool complete;
};

TEST_P(ScrubTest, ADragCountsTheStraightDistanceCoveredTowardsItsScreenPoint) {
  // The drag's object at (300, 500); its target, 0.5 and 0.1 of the screen, is (500, 100), 447 away.
  const DragCase cases[] = {
      {"half way", {400, 300}, 0.5f, false},
      {"sideways counts by distance", {100, 500}, 200 / std::sqrt(200000.f), false},
      {"straight past the target", {520, 50}, 1, true},
      {"past in x only", {700, 300}, std::sqrt(80000.f / 200000.f), false},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    Object* o = Object::Create("Stone");
    o->transform().SetPosition({300, 500, 0});
    Object* handle = Object::Create("Handle");
    handle->transform().SetPosition({300, 500, 0});
    Object* stone = Object::Create("Rolling Stone");
    Animator* a = MakeAnimator(stone, "Roll", 1);
    auto* drag = o->AddComponent<DragToScrubAnimation>();
    drag->animator = a;
    drag->animationClipName = "Roll";
    drag->controlObject = handle;
    int completes = 0;
    drag->onComplete.AddListener(drag, [&] { ++completes; });
    Frame();
    handle->transform().SetPosition(glm::vec3(c.to, 0));
    Frame();
    EXPECT_NEAR(drag->dist, c.dist, 1e-4);
    EXPECT_EQ(drag->isCompleted, c.complete);
    EXPECT_EQ(completes, c.complete ? 1 : 0);
    EXPECT_EQ(a->speed, 0);
    Object::DestroyImmediate(o);
    Object::DestroyImmediate(handle);
    Object::DestroyImmediate(stone);
  }
}

TEST_P(ScrubTest, ADragLetGoRunsBackAWholeWayASecondAndStartsOncePerLife) {
  Object* o = Object::Create("Stone");
  o->transform().SetPosition({500, 500, 0});
  Object* handle = Object::Create("Handle");
  handle->transform().SetPosition({500, 500, 0});
  auto* selectable = handle->AddComponent<Selectable>();
  Object* stone = Object::Create("Rolling Stone");
  Animator* a = MakeAnimator(stone, "Roll", 1);
  auto* drag = o->AddComponent<DragToScrubAnimation>();
  drag->animator = a;
  drag->animationClipName = "Roll";
  drag->controlObject = handle;
  drag->requiredSelectable = selectable;
  int starts = 0;
  drag->onStart.AddListener(drag, [&] { ++starts; });
  Frame();

  Finger f;
  selectable->SelectBy(f);
  handle->transform().SetPosition({500, 260, 0});  // 0.6 of the way
  Frame();
  EXPECT_NEAR(drag->dist, 0.6f, 1e-4);
  EXPECT_EQ(starts, 1);
  selectable->Deselect();
  Frames(0.3);
  EXPECT_NEAR(drag->dist, 0.3f, 1e-3);
  Frames(0.4);
  EXPECT_EQ(drag->dist, 0);
  EXPECT_NEAR(X(stone), 0, 1e-3);

  // Disabled and enabled again, it starts over but tells onStart no more.
  drag->SetEnabled(false);
  drag->SetEnabled(true);
  selectable->SelectBy(f);
  Frame();
  EXPECT_GT(drag->dist, 0.5f);
  EXPECT_EQ(starts, 1);

  // Once complete it follows the object without running back, even unselected.
  handle->transform().SetPosition({500, 90, 0});
  Frame();
  EXPECT_TRUE(drag->isCompleted);
  selectable->Deselect();
  handle->transform().SetPosition({500, 300, 0});
  Frames(0.5);
  EXPECT_NEAR(drag->dist, 0.5f, 1e-4);
}

TEST_P(ScrubTest, ADragWhoseTargetIsWhereItStandsIsAlreadyDone) {
  Object* o = Object::Create("Stone");
  o->transform().SetPosition({500, 100, 0});
  Object* handle = Object::Create("Handle");
  Animator* a = MakeAnimator(Object::Create("Rolling Stone"), "Roll", 1);
  auto* drag = o->AddComponent<DragToScrubAnimation>();
  drag->animator = a;
  drag->animationClipName = "Roll";
  drag->controlObject = handle;
  const int errors = log::ErrorCount();
  Frames(0.2);
  EXPECT_TRUE(drag->isCompleted);
  EXPECT_EQ(drag->dist, 1) << "0/0 must not leave the progress undefined";
  EXPECT_EQ(log::ErrorCount(), errors);
}

// ---- the trace ----

/// A straight path 800 units long across the screen at y 500, from x 100 to 900.
class TraceTest : public ScrubTest {
 protected:
  void SetUp() override {
    ScrubTest::SetUp();
    path = Object::Create("Path");
    auto* s = path->AddComponent<Spline>();
    s->shape = SplineShape::Linear;
    s->points.resize(2);
    s->points[0].position = {100, 500, 0};
    s->points[1].position = {900, 500, 0};
    selectable = path->AddComponent<Selectable>();
    path->AddComponent<MeshRenderer>();
    auto* ps = path->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    emitter = path->AddComponent<SplineParticleEmitter>();
    Object* o = Object::Create("Trace");
    light = MakeAnimator(o, "Time", 2);
    follow = o->AddComponent<GestureFollow>();
    follow->mySplineGo = path;
    follow->mySplineSelectable = selectable;
    follow->mySplineComputer = s;
    follow->distanceTolerance = 40;
    follow->overLapTolerance = 0.1f;
    follow->startingZone = 0.1f;
    follow->endingZone = 0.92f;
    follow->AnimatorToControl = light;
    follow->ScrubStarted.AddListener(follow, [this] { heard.push_back("started"); });
    follow->ScrubUpdated.AddListener(follow, [this](double f) { updates.push_back(f); });
    follow->ScrubComplete.AddListener(follow, [this] { heard.push_back("complete"); });
    follow->ScrubReset.AddListener(follow, [this] { heard.push_back("reset"); });
    Frame();
  }
  /// The finger at x along the path (y 500 + `off`).
  void At(float x, float off = 0, bool up = false) {
    Finger f;
    f.screenPosition = {x, 500 + off};
    f.up = up;
    follow->TrackTrace(f);
  }
  Object* path = nullptr;
  Selectable* selectable = nullptr;
  SplineParticleEmitter* emitter = nullptr;
  Animator* light = nullptr;
  GestureFollow* follow = nullptr;
  std::vector<std::string> heard;
  std::vector<double> updates;
};

INSTANTIATE_TEST_SUITE_P(Rates, TraceTest, ::testing::Values(60));

TEST_P(TraceTest, ItStartsHiddenWithItsParticlesStoppedUntilAsked) {
  EXPECT_FALSE(path->GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(emitter->enabled());
  EXPECT_FALSE(path->GetComponent<ParticleSystem>()->isEmitting());
  follow->StartParticles();
  EXPECT_TRUE(emitter->enabled());
  EXPECT_TRUE(path->GetComponent<ParticleSystem>()->isEmitting());
}

TEST_P(TraceTest, ATraceBeginsOnlyInTheStartingZoneAndFollowsTheFingerToTheEnd) {
  light->Record(2);
  At(500);  // the middle: not started, nothing told
  At(600);
  EXPECT_TRUE(updates.empty());
  EXPECT_TRUE(heard.empty());
  At(140);  // fraction 0.05
  ASSERT_EQ(heard, std::vector<std::string>{"started"});
  for (float x = 180; x <= 900; x += 40) At(x);  // steps of 0.05
  EXPECT_NEAR(updates.front(), 0.05, 1e-4);
  EXPECT_NEAR(updates.back(), 1, 1e-4);
  EXPECT_NEAR(light->playbackTime, 2, 1e-3) << "the recording is scrubbed to the finger";
  // Beyond 0.92 (at 0.95 and 1) complete is told on each update; and a finger held there goes on telling.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete"), 2);
  At(900);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "complete"), 3);
}

TEST_P(TraceTest, AJumpAStrayOrALiftResetsTheTrace) {
  Finger f;
  selectable->SelectBy(f);
  At(140);
  At(180);
  At(500);  // a jump of 0.4: reset, and position 0 is told
  EXPECT_EQ(heard.back(), "reset");
  EXPECT_EQ(updates.back(), 0);
  EXPECT_FALSE(follow->legallyStarted);
  EXPECT_FALSE(selectable->IsSelected()) << "the finger must put the path down and start again";
  updates.clear();
  At(560);  // not started again away from the beginning
  EXPECT_TRUE(updates.empty());

  At(140);
  At(180, 60);  // 60 off the path: beyond the tolerance of 40
  EXPECT_EQ(heard.back(), "reset");
  EXPECT_FALSE(follow->legallyStarted);
  At(140);
  At(180, 0, true);  // lifted
  EXPECT_EQ(heard.back(), "reset");
  EXPECT_EQ(follow->CursorDouble, 0);
}

}  // namespace
}  // namespace kavel
