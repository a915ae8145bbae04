// The gesture components at two frame rates: what they tell must not depend on how often frames come.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/touch/drag_gestures.h"
#include "engine/touch/drop.h"
#include "engine/touch/hold_swipe.h"
#include "engine/touch/rotate_gestures.h"
#include "engine/touch/select_by_finger.h"
#include "engine/touch/touch_input.h"

namespace kavel {
namespace {

using platform::PointerPhase;

/// No camera: one screen pixel is one world unit. The screen is 1000 pixels high, so a fraction of its
/// height of 0.1 is 100 pixels.
class GestureTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { platform::SetScreenSize({1000, 1000}); }
  int Fps() const { return GetParam(); }
  void Push(int id, PointerPhase phase, glm::vec2 at, bool ctrl = false) {
    platform::Events().pointers.push_back({id, phase, at, ctrl});
  }
  void Frame() { app.Frame(1.0 / Fps()); }
  void Frames(double seconds) {
    int n = std::max(1, int(std::lround(seconds * Fps())));
    for (int i = 0; i < n; ++i) Frame();
  }
  /// A finger pressed, moved along `path(k)` for k from 0 to 1 over `seconds`, then lifted (or left down).
  template <class Path>
  void Stroke(int id, double seconds, Path path, bool lift = true) {
    Push(id, PointerPhase::Down, path(0.f));
    Frame();
    int n = std::max(1, int(std::lround(seconds * Fps())));
    for (int i = 1; i <= n; ++i) {
      Push(id, PointerPhase::Move, path(float(i) / float(n)));
      Frame();
    }
    if (lift) {
      Push(id, PointerPhase::Up, path(1.f));
      Frame();
    }
  }
  void Line(int id, glm::vec2 from, glm::vec2 to, double seconds, bool lift = true) {
    Stroke(
        id, seconds, [=](float k) { return from + (to - from) * k; }, lift);
  }
  Object* Box(const char* name, glm::vec2 at, glm::vec2 size) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0));
    o->AddComponent<BoxCollider2D>()->size = size;
    return o;
  }
  glm::vec2 At(Object* o) { return glm::vec2(o->transform().position()); }

  App app;
};

INSTANTIATE_TEST_SUITE_P(Rates, GestureTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(GestureTest, ADragFollowsItsFingerFromWhereItWasGrabbed) {
  Object* crate = Box("Crate", {100, 100}, {40, 40});
  auto* drag = crate->AddComponent<DragTranslate>();
  float travelled = 0;
  int starts = 0, ends = 0;
  drag->onDistanceTravelled.AddListener(drag, [&](float d) { travelled += d; });
  drag->onDragStart.AddListener(drag, [&](const Finger&) { ++starts; });
  drag->onDragEnd.AddListener(drag, [&](const Finger&) { ++ends; });

  Line(0, {110, 95}, {410, 495}, 0.5, false);  // grabbed 10 right of and 5 below its middle
  EXPECT_TRUE(drag->IsDragging());
  EXPECT_NEAR(At(crate).x, 400, 1e-3);
  EXPECT_NEAR(At(crate).y, 500, 1e-3);
  EXPECT_NEAR(travelled, 500, 0.5);  // a straight line of 300 across and 400 up
  Push(0, PointerPhase::Up, {410, 495});
  Frame();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(drag->IsDragging());

  // A finger that goes down beside it takes nothing; locked to an axis it slides along it only.
  Line(0, {700, 700}, {800, 800}, 0.2);
  EXPECT_NEAR(At(crate).x, 400, 1e-3);
  drag->vertical = false;
  drag->keepOffset = false;
  Line(0, {400, 500}, {250, 900}, 0.3);
  EXPECT_NEAR(At(crate).x, 250, 1e-3);
  EXPECT_NEAR(At(crate).y, 500, 1e-3);
}

TEST_P(GestureTest, ADragAlongPathsStaysOnThemAndTurnsTheirCorners) {
  // An L of two paths meeting at (500, 100): across, then up.
  Object* rails = Object::Create("Rails");
  auto* across = Object::Create("Across", rails)->AddComponent<PointPath>();
  across->points = {{100, 100, 0}, {500, 100, 0}};
  auto* up = Object::Create("Up", rails)->AddComponent<PointPath>();
  up->points = {{500, 100, 0}, {500, 600, 0}};
  Object* bead = Box("Bead", {100, 100}, {30, 30});
  auto* drag = bead->AddComponent<DragAlongPath>();
  drag->paths = {across, up};

  Line(1, {100, 100}, {300, 160}, 0.3);  // pulled above the track: it stays on it
  EXPECT_NEAR(At(bead).x, 300, 1e-3);
  EXPECT_NEAR(At(bead).y, 100, 1e-3);
  EXPECT_EQ(drag->CurrentPath(), across);
  Line(1, {300, 100}, {560, 450}, 0.4);  // round the corner and up
  EXPECT_NEAR(At(bead).x, 500, 1e-3);
  EXPECT_NEAR(At(bead).y, 450, 1e-3);
  EXPECT_EQ(drag->CurrentPath(), up);

  // A path whose object is switched off is left out.
  up->object().SetActive(false);
  Line(1, {500, 450}, {480, 500}, 0.2);
  EXPECT_NEAR(At(bead).y, 100, 1e-3);
  EXPECT_NEAR(At(bead).x, 480, 1e-3);
}

TEST(PointPathRay, TheClosestPointToARayIsWhatLiesUnderIt) {
  App app;
  auto* path = Object::Create("Path")->AddComponent<PointPath>();
  path->points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  struct Case {
    glm::vec3 origin, direction, expected;
    int segment;
  } cases[] = {
      {{4, 3, -10}, {0, 0, 1}, {4, 0, 0}, 0},     // straight down onto the first segment
      {{12, 6, -10}, {0, 0, 1}, {10, 6, 0}, 1},   // beside the second
      {{0, 3, -10}, {0.3f, 0, 1}, {3, 0, 0}, 0},  // slanted: it crosses the plane at (3, 3), above (3, 0)
      {{20, -5, -10}, {0, 0, 1}, {10, 0, 0}, 0},  // past both ends: the corner
  };
  for (const Case& c : cases) {
    glm::vec3 at;
    int a = -1, b = -1;
    ASSERT_TRUE(path->TryGetClosestToRay(c.origin, c.direction, at, a, b));
    EXPECT_NEAR(glm::distance(at, c.expected), 0, 1e-3) << c.expected.x << "," << c.expected.y;
    EXPECT_EQ(a, c.segment);
  }
  path->useWorldSpace = true;
  path->transform().SetPosition(glm::vec3(100, 0, 0));  // world points: the object's place means nothing
  glm::vec3 at;
  int a, b;
  ASSERT_TRUE(path->TryGetClosestToRay({4, 3, -10}, {0, 0, 1}, at, a, b));
  EXPECT_NEAR(at.x, 4, 1e-4);
}

TEST_P(GestureTest, TwistAnglesAddUpToTheTurnOfTheFingers) {
  Object* dial = Box("Dial", {500, 500}, {300, 300});
  auto* twist = dial->AddComponent<TwistGesture>();
  float told = 0;
  int starts = 0, ends = 0;
  twist->onTwist.AddListener(twist, [&](float d) { told += d; });
  twist->onTwistStart.AddListener(twist, [&] { ++starts; });
  twist->onTwistEnd.AddListener(twist, [&] { ++ends; });
  auto around = [](glm::vec2 c, float r, float from, float to) {
    return [=](float k) {
      float a = glm::radians(from + (to - from) * k);
      return c + r * glm::vec2(std::cos(a), std::sin(a));
    };
  };
  // One finger circling the dial's middle clockwise, once and a quarter round.
  Stroke(0, 1.0, around({500, 500}, 120, 90, 90 - 450));
  EXPECT_NEAR(told, -450, 0.5);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);

  // Two fingers turning a quarter counter-clockwise about a point: the first on the dial, the second
  // anywhere. The first holds still a frame before the second lands.
  told = 0;
  Push(1, PointerPhase::Down, {420, 500});
  Frame();
  auto second = around({600, 500}, 180, 0, 90);  // both about (600, 500), opposite each other
  auto first = around({600, 500}, 180, 180, 270);
  Push(2, PointerPhase::Down, second(0));
  Push(1, PointerPhase::Move, first(0));
  Frame();
  int n = int(0.5 * Fps());
  for (int i = 1; i <= n; ++i) {
    Push(1, PointerPhase::Move, first(float(i) / n));
    Push(2, PointerPhase::Move, second(float(i) / n));
    Frame();
  }
  EXPECT_NEAR(told, 90, 0.5);
  EXPECT_NEAR(twist->Angle(), 90, 0.5);
  // The second lifts: the first alone goes on about the pivot, without a jump.
  Push(2, PointerPhase::Up, second(1));
  Frame();
  Frames(0.1);
  EXPECT_NEAR(told, 90, 0.5);
  Push(1, PointerPhase::Up, first(1));
  Frame();

  // A finger that starts off the dial twists nothing; one near the middle is not read.
  told = 0;
  Stroke(3, 0.5, around({500, 500}, 400, 0, 90));
  Stroke(3, 0.5, around({500, 500}, 10, 0, 180));
  EXPECT_EQ(told, 0);
}

TEST_P(GestureTest, RotatingAboutAPivotTurnsTheTargetAsTheFingerTurns) {
  Object* tile = Box("Tile", {500, 500}, {200, 200});
  auto* rotate = tile->AddComponent<DragRotateAroundPivot>();
  float told = 0;
  rotate->onRotate.AddListener(rotate, [&](float d) { told += d; });
  Stroke(0, 0.5, [](float k) {
    float a = glm::radians(-45 + 135 * k);  // from the lower right corner round to the top left
    return glm::vec2(500, 500) + 90.f * glm::vec2(std::cos(a), std::sin(a));
  });
  EXPECT_NEAR(told, 135, 0.5);
  EXPECT_NEAR(tile->transform().eulerAngles().z, 135, 0.5);
  EXPECT_NEAR(At(tile).x, 500, 1e-3);  // turned about its own middle, it stays put
}

TEST_P(GestureTest, AHoldCountsGameTimeWhileTheFingerStaysStill) {
  Object* button = Box("Button", {500, 500}, {200, 200});
  auto* hold = button->AddComponent<HoldGesture>();
  hold->holdTime = 1;
  int starts = 0, updates = 0, ends = 0, completes = 0;
  hold->onHoldStart.AddListener(hold, [&] { ++starts; });
  hold->onHold.AddListener(hold, [&] { ++updates; });
  hold->onHoldEnd.AddListener(hold, [&] { ++ends; });
  hold->onHoldComplete.AddListener(hold, [&] { ++completes; });

  Push(0, PointerPhase::Down, {510, 490});
  Frame();
  Frames(0.6);
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(hold->HeldTime(), 0.6 + 1.0 / Fps() - hold->delay, 1.0 / Fps() + 1e-4);
  Frames(0.7);
  EXPECT_EQ(completes, 1);
  EXPECT_GT(updates, int(1.0 * Fps()));
  Push(0, PointerPhase::Up, {510, 490});
  Frame();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(hold->IsHolding());

  // No hold: a tap, a finger that wanders off before the delay is out, a finger beside it.
  starts = 0;
  Line(0, {500, 500}, {500, 500}, 0.05);
  Frames(0.5);
  EXPECT_EQ(starts, 0) << "a tap";
  Line(0, {500, 500}, {500, 800}, 0.1, false);
  Frames(0.5);
  Push(0, PointerPhase::Up, {500, 800});
  Frame();
  EXPECT_EQ(starts, 0) << "a finger that wanders off";
  Line(0, {800, 800}, {800, 800}, 0.6);
  EXPECT_EQ(starts, 0) << "a finger beside it";
}

TEST_P(GestureTest, ASwipeIsLongAndQuickEnoughAndGoesOneWay) {
  auto* swipe = Object::Create("Pad")->AddComponent<SwipeGesture>();
  swipe->requireHit = false;
  std::vector<std::string> seen;
  glm::vec2 direction(0);
  swipe->onSwipe.AddListener(swipe, [&](glm::vec2 d) { direction = d; });
  swipe->onSwipeRight.AddListener(swipe, [&] { seen.push_back("right"); });
  swipe->onSwipeLeft.AddListener(swipe, [&] { seen.push_back("left"); });
  swipe->onSwipeUp.AddListener(swipe, [&] { seen.push_back("up"); });
  swipe->onSwipeDown.AddListener(swipe, [&] { seen.push_back("down"); });
  struct Case {
    const char* name;
    glm::vec2 move;
    double seconds;
    const char* expected;  // "" for none
  } cases[] = {
      {"quick to the right", {300, 20}, 0.15, "right"},
      {"quick down", {-30, -250}, 0.15, "down"},
      {"a tie goes across", {-150, 150}, 0.001, "left"},  // in one frame: the two are exactly equal
      {"too short", {60, 0}, 0.05, ""},
      {"too slow", {300, 0}, 0.9, ""},  // a third of a screen height a second
  };
  for (const Case& c : cases) {
    seen.clear();
    Line(4, {400, 500}, glm::vec2(400, 500) + c.move, c.seconds);
    Frames(0.3);
    if (*c.expected) {
      ASSERT_EQ(seen.size(), 1u) << c.name;
      EXPECT_EQ(seen[0], c.expected) << c.name;
      EXPECT_NEAR(glm::length(direction), 1, 1e-4) << c.name;
    } else {
      EXPECT_TRUE(seen.empty()) << c.name;
    }
  }
  // Below the speed: long enough in time, but an average of 0.4 screen heights a second.
  swipe->minSpeed = 0.5f;
  swipe->maxTime = 2;
  seen.clear();
  Line(4, {100, 500}, {500, 500}, 1.0);
  EXPECT_TRUE(seen.empty());
}

TEST_P(GestureTest, ADropSenderReachesTheTargetUnderTheFingerOrGoesHome) {
  Object* seed = Box("Seed", {100, 100}, {40, 40});
  seed->AddComponent<DragTranslate>();
  auto* sender = seed->AddComponent<DropSender>();
  Object* pot = Box("Pot", {600, 300}, {150, 150});
  auto* target = pot->AddComponent<DropReceiver>();
  std::vector<std::string> dropped;
  target->onDrop.AddListener(target, [&](Ref<Object> o, const Finger& f) {
    dropped.push_back(o->Name() + " by " + std::to_string(f.index));
  });
  int missed = 0;
  sender->onMissed.AddListener(sender, [&] { ++missed; });

  Line(0, {100, 100}, {620, 320}, 0.4);
  ASSERT_EQ(dropped, (std::vector<std::string>{"Seed by 0"}));
  EXPECT_NEAR(At(seed).x, 620, 1e-3);  // a drop leaves it where it was let go

  // Let go on nothing: it glides back to where this drag began.
  Line(0, {620, 320}, {900, 900}, 0.3);
  EXPECT_EQ(missed, 1);
  Frames(sender->returnSeconds + 0.05);
  EXPECT_NEAR(At(seed).x, 620, 1e-3);
  EXPECT_NEAR(At(seed).y, 320, 1e-3);

  // A target that takes only tagged senders lets it fall through to nothing.
  target->acceptTag = "Seed";
  Line(0, {620, 320}, {610, 310}, 0.1);
  EXPECT_EQ(dropped.size(), 1u);
  EXPECT_EQ(missed, 2);
  seed->SetTag("Seed");
  Frames(0.5);
  Line(0, {620, 320}, {610, 310}, 0.1);
  EXPECT_EQ(dropped.size(), 2u);
}

TEST(TouchSwitches, TheInputSourcesSayWhichPointersMakeFingers) {
  struct Case {
    const char* name;
    bool mouse, touch, simulated;
    bool mouseFinger, touchFinger, ctrlRests;
  } cases[] = {
      {"all on", true, true, true, true, true, true},
      {"touch only: the mouse is the touch screen", false, true, false, true, true, false},
      {"mouse only", true, false, true, true, false, true},
      {"nothing", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    App app;
    platform::SetScreenSize({1000, 1000});
    auto* input = Object::Create("Input")->AddComponent<TouchInput>();
    input->useMouse = c.mouse;
    input->useTouch = c.touch;
    input->useSimulatedTouch = c.simulated;
    auto press = [&](int id, glm::vec2 at, bool ctrl) {
      platform::Events().pointers.push_back({id, PointerPhase::Down, at, ctrl});
      app.Frame(0.02);
      bool made = !TouchInput::Fingers().empty();
      platform::Events().pointers.push_back({id, PointerPhase::Up, at, ctrl});
      app.Frame(0.02);
      return made;
    };
    EXPECT_EQ(press(0, {100, 100}, false), c.mouseFinger) << c.name;
    EXPECT_EQ(press(5, {300, 300}, false), c.touchFinger) << c.name;
    press(0, {600, 600}, true);
    bool rests = !TouchInput::Fingers().empty() && TouchInput::Fingers()[0].resting;
    EXPECT_EQ(rests, c.ctrlRests) << c.name;
  }
}

TEST(SelectableFingerUpdates, TheSelectingFingerIsFollowedToItsLift) {
  App app;
  platform::SetScreenSize({1000, 1000});
  Object::Create("Selector")->AddComponent<SelectByFinger>()->deselectWithFingers = false;
  Object* token = Object::Create("Token");
  token->AddComponent<BoxCollider2D>()->size = {100, 100};
  auto* selectable = token->AddComponent<Selectable>();
  std::vector<bool> ups;
  selectable->onFingerUpdate.AddListener(selectable, [&](const Finger& f) { ups.push_back(f.up); });
  platform::Events().pointers.push_back({0, PointerPhase::Down, {0, 0}, false});
  app.Frame(0.02);
  app.Frame(0.02);
  platform::Events().pointers.push_back({3, PointerPhase::Down, {400, 400}, false});  // another finger
  app.Frame(0.02);
  platform::Events().pointers.push_back({0, PointerPhase::Up, {0, 0}, false});
  app.Frame(0.02);
  EXPECT_EQ(ups, (std::vector<bool>{false, false, false, true}));
  platform::Events().pointers.push_back({3, PointerPhase::Up, {400, 400}, false});
  app.Frame(0.02);

  // A selector on the object of a touch instance selects only while that instance is the main one.
  Object* puzzle = Object::Create("Puzzle");
  auto* own = puzzle->AddComponent<TouchInput>();
  Object::Destroy(app.FindObject("Selector"));
  auto* first = Object::Create("Game")->AddComponent<TouchInput>();
  own->SetEnabled(false);
  own->SetEnabled(true);  // now behind the game's
  puzzle->AddComponent<SelectByFinger>();
  app.Frame(0.02);
  selectable->Deselect();
  platform::Events().pointers.push_back({0, PointerPhase::Down, {0, 0}, false});
  app.Frame(0.02);
  EXPECT_FALSE(selectable->IsSelected());
  platform::Events().pointers.push_back({0, PointerPhase::Up, {0, 0}, false});
  app.Frame(0.02);
  first->SetEnabled(false);
  platform::Events().pointers.push_back({0, PointerPhase::Down, {0, 0}, false});
  app.Frame(0.02);
  EXPECT_TRUE(selectable->IsSelected());
}

}  // namespace
}  // namespace kavel
