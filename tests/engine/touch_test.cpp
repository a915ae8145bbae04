#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/touch/touch_input.h"

namespace kavel {
namespace {

using platform::PointerPhase;

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1000, 1000});  // distances are fractions of the height: 0.03 is 30 px
    TouchInput::OnFingerDown().AddListener(nullptr, [this](const Finger& f) { Note("down", f); });
    TouchInput::OnFingerUp().AddListener(nullptr, [this](const Finger& f) { Note("up", f); });
    TouchInput::OnFingerTap().AddListener(nullptr, [this](const Finger& f) {
      Note("tap", f);
      taps.push_back(f.tapCount);
    });
    TouchInput::OnFingerUpdate().AddListener(nullptr, [this](const Finger& f) { ++updates[f.index]; });
  }
  void Note(const char* what, const Finger& f) {
    seen.push_back(std::string(what) + " " + std::to_string(f.index));
  }
  void Push(int id, PointerPhase phase, glm::vec2 at, bool ctrl = false) {
    platform::Events().pointers.push_back({id, phase, at, ctrl});
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) app.Frame(0.02);
  }
  /// A press at `from`, held for `frames` frames of 20 ms while sliding to `to`, then let go.
  void Press(int id, glm::vec2 from, glm::vec2 to, int frames, bool ctrl = false) {
    Push(id, PointerPhase::Down, from, ctrl);
    Frames();
    for (int i = 1; i <= frames; ++i) {
      Push(id, PointerPhase::Move, from + (to - from) * (float(i) / frames));
      Frames();
    }
    Push(id, PointerPhase::Up, to);
    Frames();
  }
  int Count(const std::string& what) const {
    return static_cast<int>(std::count(seen.begin(), seen.end(), what));
  }

  App app;
  std::vector<std::string> seen;
  std::vector<int> taps;
  std::map<int, int> updates;
};

TEST_F(TouchTest, TapsAreQuickAndStill) {
  struct Case {
    const char* name;
    int frames;  // 20 ms each, between down and up
    glm::vec2 move;
    bool taps;
  } cases[] = {
      {"a click", 2, {0, 0}, true},
      {"a little wobble", 5, {12, -10}, true},
      {"held too long", 20, {0, 0}, false},
      {"a quick drag", 4, {200, 0}, false},
  };
  for (const Case& c : cases) {
    seen.clear();
    taps.clear();
    Press(7, {100, 100}, glm::vec2(100, 100) + c.move, c.frames);
    Frames(20);  // far enough apart not to count on from the last case
    EXPECT_EQ(Count("down 7"), 1) << c.name;
    EXPECT_EQ(Count("up 7"), 1) << c.name;
    EXPECT_EQ(Count("tap 7"), c.taps ? 1 : 0) << c.name;
    EXPECT_TRUE(TouchInput::Fingers().empty()) << c.name;
  }
}

TEST_F(TouchTest, QuickTapsNearEachOtherCountUp) {
  Press(0, {300, 300}, {300, 300}, 1);
  Press(0, {310, 305}, {310, 305}, 1);
  Press(0, {305, 300}, {305, 300}, 1);
  Press(0, {800, 800}, {800, 800}, 1);  // far away: a new count
  Press(0, {800, 800}, {800, 800}, 1);
  Frames(30);  // a pause: a new count
  Press(0, {800, 800}, {800, 800}, 1);
  EXPECT_EQ(taps, (std::vector<int>{1, 2, 3, 1, 2, 1}));
  // A drag in between ends the run: it is no tap.
  taps.clear();
  Frames(30);
  Press(0, {500, 500}, {500, 500}, 1);
  Press(0, {500, 500}, {700, 500}, 2);
  Press(0, {500, 500}, {500, 500}, 1);
  EXPECT_EQ(taps, (std::vector<int>{1, 1}));
}

TEST_F(TouchTest, FingersFollowTheirPointers) {
  Push(3, PointerPhase::Down, {100, 100});
  Frames();
  ASSERT_EQ(TouchInput::Fingers().size(), 1u);
  EXPECT_TRUE(TouchInput::Fingers()[0].down);
  Push(3, PointerPhase::Move, {130, 90});
  Frames(5);
  const Finger* f = TouchInput::FindFinger(3);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->down);
  EXPECT_EQ(f->screenPosition, glm::vec2(130, 90));
  EXPECT_EQ(f->startScreenPosition, glm::vec2(100, 100));
  EXPECT_EQ(f->screenDelta(), glm::vec2(0));  // it has not moved since the frame before
  EXPECT_NEAR(f->age, 0.1f, 1e-4f);           // five frames of 20 ms since it went down
  EXPECT_EQ(updates[3], 6);                   // every frame it was down, the first one included
  Push(3, PointerPhase::Move, {140, 90});
  Frames();
  EXPECT_EQ(TouchInput::FindFinger(3)->screenDelta(), glm::vec2(10, 0));
}

TEST_F(TouchTest, CtrlClickLeavesARestingFingerUntilItIsClickedAgain) {
  Press(0, {200, 200}, {260, 200}, 3, /*ctrl=*/true);  // dragged there, then let go
  ASSERT_EQ(TouchInput::Fingers().size(), 1u);
  const Finger rest = TouchInput::Fingers()[0];
  EXPECT_TRUE(rest.resting);
  EXPECT_LT(rest.index, 0);
  EXPECT_EQ(rest.screenPosition, glm::vec2(260, 200));
  EXPECT_EQ(Count("up " + std::to_string(rest.index)), 0);
  // The mouse is free: a second finger goes down and lifts (a tap) while the first stays.
  int before = updates[rest.index];
  Push(0, PointerPhase::Down, {600, 600});
  Frames();
  EXPECT_EQ(TouchInput::Fingers().size(), 2u);
  Push(0, PointerPhase::Up, {600, 600});
  Frames();
  EXPECT_EQ(Count("tap 0"), 1);
  EXPECT_EQ(TouchInput::Fingers().size(), 1u);
  EXPECT_EQ(updates[rest.index], before + 2);  // it is down, so it hears every frame
  // A second Ctrl-click elsewhere leaves another resting finger.
  Press(0, {700, 200}, {700, 200}, 1, true);
  EXPECT_EQ(TouchInput::Fingers().size(), 2u);
  // A click on the first lifts it (no tap), and the click itself makes no finger.
  seen.clear();
  Press(0, {265, 195}, {265, 195}, 1);
  EXPECT_EQ(seen, std::vector<std::string>{"up " + std::to_string(rest.index)});
  ASSERT_EQ(TouchInput::Fingers().size(), 1u);
  EXPECT_EQ(TouchInput::Fingers()[0].screenPosition, glm::vec2(700, 200));
}

TEST_F(TouchTest, LostFocusAndCancelLiftFingersWithoutATap) {
  Press(0, {200, 200}, {200, 200}, 1, true);  // resting
  Push(4, PointerPhase::Down, {500, 500});
  Push(5, PointerPhase::Down, {600, 500});
  Frames();
  EXPECT_EQ(TouchInput::Fingers().size(), 3u);
  Push(5, PointerPhase::Cancel, {600, 500});
  Frames();
  EXPECT_EQ(Count("up 5"), 1);
  EXPECT_EQ(TouchInput::Fingers().size(), 2u);
  platform::Events().app.push_back({platform::AppEventKind::FocusLost});
  Frames();
  platform::Events().app.clear();
  EXPECT_TRUE(TouchInput::Fingers().empty());
  EXPECT_EQ(Count("up 4"), 1);
  EXPECT_EQ(Count("up -1"), 1);
  EXPECT_TRUE(taps.empty());
  // The touch's own up, arriving after, finds nothing to lift.
  Push(4, PointerPhase::Up, {500, 500});
  Frames();
  EXPECT_EQ(Count("up 4"), 1);
}

TEST_F(TouchTest, TheFirstEnabledInstanceRules) {
  Object* a = Object::Create("A");
  auto* first = a->AddComponent<TouchInput>();
  auto* second = Object::Create("B")->AddComponent<TouchInput>();
  second->tapThreshold = 1;
  EXPECT_EQ(TouchInput::Main(), first);
  Press(2, {100, 100}, {100, 100}, 20);  // a touch, held 0.4 s: too long for the first's threshold
  EXPECT_EQ(Count("down 2"), 1);
  EXPECT_EQ(Count("tap 2"), 0);
  a->SetActive(false);
  EXPECT_EQ(TouchInput::Main(), second);
  Press(0, {100, 100}, {100, 100}, 20);  // the second's threshold lets it tap
  EXPECT_EQ(Count("tap 0"), 1);
  a->SetActive(true);  // enabled again, it queues behind the second
  EXPECT_EQ(TouchInput::Instances(), (std::vector<TouchInput*>{second, first}));
}

class Target : public Component {};

TEST_F(TouchTest, ScreenQueryAsksTheCanvasFirstThenPhysics) {
  // A camera of 100 pixels to the unit.
  GetScreenHooks().toWorld = [](glm::vec2 s, float z) { return glm::vec3(s / 100.f, z); };
  Object* near = Object::Create("Near");
  near->transform().SetPosition(glm::vec3(2, 2, 0));
  near->AddComponent<BoxCollider2D>();
  Object* far = Object::Create("Far");
  far->transform().SetPosition(glm::vec3(2.3f, 2, 3));
  far->AddComponent<CircleCollider2D>();
  far->AddComponent<Target>();
  auto picks = screen::PickAll({210, 200});
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[0].object.get(), near);
  EXPECT_EQ(screen::Find<Target>({210, 200}), far->GetComponent<Target>());
  EXPECT_EQ(screen::Pick({210, 200}, LayerMask::Nothing()).object.get(), nullptr);
  EXPECT_NEAR(screen::ToWorld({210, 200}).x, 2.1f, 1e-6f);

  // An interface element over the middle of the screen has first refusal.
  Object* button = Object::Create("Button");
  GetScreenHooks().canvasHit = [button](glm::vec2 s) {
    return s.x > 150 && s.x < 250 ? Ref<Object>(button) : Ref<Object>();
  };
  EXPECT_TRUE(screen::Pick({210, 200}).canvas);
  EXPECT_EQ(screen::Pick({210, 200}).object.get(), button);
  EXPECT_EQ(screen::Find<Target>({210, 200}), nullptr);  // the button hides the world under it
  // Fingers that start on it say so, and a stage relay leaves them to the interface.
  auto* relay = Object::Create("Relay")->AddComponent<FingerEvents>();
  int relayed = 0;
  relay->onTap.AddListener(relay, [&](const Finger&) { ++relayed; });
  Press(0, {200, 200}, {200, 200}, 1);
  Press(0, {600, 600}, {600, 600}, 1);
  EXPECT_EQ(Count("tap 0"), 2);
  EXPECT_EQ(relayed, 1);
  relay->SetEnabled(false);
  Frames(30);
  Press(0, {600, 600}, {600, 600}, 1);
  EXPECT_EQ(relayed, 1);
}

}  // namespace
}  // namespace kavel
