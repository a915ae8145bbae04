// Swipes into steps, quick slashes, the lock that a swipe opens, and the touch settings that a stage
// changes for a while. Where time matters, at 30 and at 120 frames a second.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/template.h"
#include "engine/physics/physics.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/states/state_machine.h"
#include "engine/touch/select_by_finger.h"
#include "engine/touch/touch_input.h"
#include "puzzles/swipe/door_lock.h"
#include "puzzles/swipe/swipe_to_set_direction.h"
#include "puzzles/swipe/swish_to_cut.h"
#include "puzzles/swipe/touch_settings.h"

namespace kavel {
namespace {

using platform::PointerPhase;
using Lines = std::vector<std::string>;

/// Writes down what stage data tells it.
class SwipeProbe : public Component {
 public:
  Lines heard;
  std::vector<glm::vec3> points;
  void Note(std::string what) { heard.push_back(std::move(what)); }
  void NotePoint(glm::vec3 p) {
    heard.push_back("point");
    points.push_back(p);
  }
};

KAVEL_COMPONENT(SwipeProbe) {
  OPERATION(Note);
  OPERATION(NotePoint);
}

/// No camera, so one screen pixel is one world unit; the screen is 1000 pixels high. Stage data of the
/// test's own is written to a content folder of its own.
class SwipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1000, 1000});
    dir_ = std::filesystem::temp_directory_path() / ("kavel-swipe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "stages");
    previous_ = content::Root();
    content::SetRoot(dir_.string());
    Assets::Get().SetErrorSink([this](const std::string& line) { errors.push_back(line); });
  }
  void TearDown() override {
    Assets::Get().SetErrorSink({});
    content::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  Object* Load(const std::string& yaml) {
    static int n = 0;
    std::string name = "stage" + std::to_string(++n);
    std::ofstream(dir_ / "stages" / (name + ".yaml")) << yaml;
    auto t = Assets::Get().Load<Template>("stages/" + name);
    Object* root = t ? t->Instantiate() : nullptr;
    EXPECT_TRUE(root && errors.empty()) << fmt::format("{}", fmt::join(errors, "\n"));
    return root;
  }
  virtual int Fps() const { return 60; }
  void Frame() { app.Frame(1.0 / Fps()); }
  void Frames(double seconds) {
    int n = std::max(1, int(std::lround(seconds * Fps())));
    for (int i = 0; i < n; ++i) Frame();
  }
  void Push(int id, PointerPhase phase, glm::vec2 at) {
    platform::Events().pointers.push_back({id, phase, at, false});
  }
  /// A finger pressed at `from`, moved evenly to `to` over `seconds`, then lifted (or left down).
  void Line(int id, glm::vec2 from, glm::vec2 to, double seconds, bool lift = true) {
    Push(id, PointerPhase::Down, from);
    Frame();
    int n = std::max(1, int(std::lround(seconds * Fps())));
    for (int i = 1; i <= n; ++i) {
      Push(id, PointerPhase::Move, from + (to - from) * (float(i) / float(n)));
      Frame();
    }
    if (lift) {
      Push(id, PointerPhase::Up, to);
      Frame();
    }
  }

  App app;
  Lines errors;

 private:
  std::filesystem::path dir_;
  std::string previous_;
};

class SwipeAtFrameRate : public SwipeTest, public ::testing::WithParamInterface<int> {
 protected:
  int Fps() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Rates, SwipeAtFrameRate, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

/// A swipe reader whose events are written down by name.
SwipeToSetDirection* Steering(Lines& heard) {
  auto* s = Object::Create("Steering")->AddComponent<SwipeToSetDirection>();
  s->onUp.AddListener(nullptr, [&heard] { heard.push_back("up"); });
  s->onDown.AddListener(nullptr, [&heard] { heard.push_back("down"); });
  s->onLeft.AddListener(nullptr, [&heard] { heard.push_back("left"); });
  s->onRight.AddListener(nullptr, [&heard] { heard.push_back("right"); });
  return s;
}

// ---- Steps from a swipe ----

TEST_F(SwipeTest, AMovementOfAStepFiresTheLargerAxisAndTiesGoAcross) {
  struct Case {
    const char* name;
    glm::vec2 move;  // pixels from the start
    Lines heard;
  } cases[] = {
      {"right", {12, 3}, {"right"}},
      {"left", {-12, -5}, {"left"}},
      {"up, screen y growing upwards", {2, 11}, {"up"}},
      {"down", {-3, -10}, {"down"}},
      {"a diagonal tie goes across", {10, 10}, {"right"}},
      {"exactly one step", {0, 10}, {"up"}},
      {"short of a step", {7, 7}, {}},
  };
  for (const Case& c : cases) {
    Lines heard;
    SwipeToSetDirection* s = Steering(heard);
    s->OnTouchDown({500, 500});
    s->OnTouchUpdate(glm::vec2(500, 500) + c.move);
    EXPECT_EQ(heard, c.heard) << c.name;
  }
  // Before a finger went down, or after it lifted, movement fires nothing.
  Lines heard;
  SwipeToSetDirection* s = Steering(heard);
  s->OnTouchUpdate({600, 500});
  s->OnTouchDown({500, 500});
  s->OnTouchUp({500, 500}, {});
  s->OnTouchUpdate({600, 500});
  EXPECT_TRUE(heard.empty());
}

TEST_F(SwipeTest, ALongDragStepsAgainFromWhereItLastFiredAndFollowsItsTurns) {
  Lines heard;
  SwipeToSetDirection* s = Steering(heard);
  std::vector<float> firedAt;
  s->onRight.AddListener(nullptr, [&] { firedAt.push_back(s->startPoint.x); });  // before it moves on
  s->OnTouchDown({100, 100});
  for (int x = 101; x <= 135; ++x) s->OnTouchUpdate({float(x), 100});  // a pixel a frame
  EXPECT_EQ(heard, (Lines{"right", "right", "right"}));
  EXPECT_EQ(firedAt, (std::vector<float>{100, 110, 120}));  // each measured from the last firing point
  EXPECT_EQ(s->startPoint, glm::vec2(130, 100));
  // The drag turns upwards: steps go on from the last firing point, not from where the drag began.
  heard.clear();
  for (int y = 101; y <= 125; ++y) s->OnTouchUpdate({135, float(y)});
  EXPECT_EQ(heard, (Lines{"up", "up"}));
}

TEST_P(SwipeAtFrameRate, AShortStillPressIsATapAtItsWorldPoint) {
  struct Case {
    const char* name;
    double seconds;
    glm::vec2 end;
    int taps;
  } cases[] = {
      {"quick and still", 0.15, {503, 502}, 1},
      {"too long", 0.25, {500, 500}, 0},
      {"quick but moved a step", 0.1, {500, 511}, 0},
  };
  for (const Case& c : cases) {
    auto* s = Object::Create("Steering")->AddComponent<SwipeToSetDirection>();
    std::vector<glm::vec3> taps;
    s->onTapWorld.AddListener(nullptr, [&](glm::vec3 p) { taps.push_back(p); });
    s->OnTouchDown({500, 500});
    Frames(c.seconds);
    s->OnTouchUp(c.end, {5, 6, 0});
    ASSERT_EQ(int(taps.size()), c.taps) << c.name;
    if (c.taps) {
      EXPECT_EQ(taps[0], glm::vec3(5, 6, 0)) << c.name;
    }
    EXPECT_FALSE(s->isValid) << c.name << ": the gesture ends in every case";
  }
}

TEST_F(SwipeTest, TwoFingersLiftingInOneFrameTapOnce) {
  auto* s = Object::Create("Steering")->AddComponent<SwipeToSetDirection>();
  int taps = 0;
  s->onTapWorld.AddListener(nullptr, [&](glm::vec3) { ++taps; });
  s->OnTouchDown({500, 500});
  s->OnTouchUp({500, 500}, {});
  s->OnTouchDown({500, 500});
  s->OnTouchUp({500, 500}, {});
  EXPECT_EQ(taps, 1);
  Frame();
  s->OnTouchDown({500, 500});
  s->OnTouchUp({500, 500}, {});
  EXPECT_EQ(taps, 2);
}

TEST_P(SwipeAtFrameRate, FingersFromStageDataSteerAndTap) {
  Object* root = Load(R"(name: River
children:
  - name: Probe
    SwipeProbe: {}
  - name: Steering
    FingerEvents:
      onDown: [".:SwipeToSetDirection OnFinger"]
      onUpdate: [".:SwipeToSetDirection OnFinger"]
      onUp: [".:SwipeToSetDirection OnFinger"]
    SwipeToSetDirection:
      minMagnitude: 40
      onLeft: ["../Probe:SwipeProbe Note left"]
      onRight: ["../Probe:SwipeProbe Note right"]
      onUp: ["../Probe:SwipeProbe Note up"]
      onTapWorld: ["../Probe:SwipeProbe NotePoint"]
)");
  ASSERT_TRUE(root);
  auto* probe = root->Find("Probe")->GetComponent<SwipeProbe>();
  Line(0, {500, 500}, {400, 500}, 0.4);  // 100 pixels left: two steps of 40
  Line(0, {500, 500}, {505, 590}, 0.4);  // up
  EXPECT_EQ(probe->heard, (Lines{"left", "left", "up", "up"}));
  probe->heard.clear();
  Push(0, PointerPhase::Down, {300, 200});
  Frame();
  Push(0, PointerPhase::Up, {302, 200});
  Frame();
  ASSERT_EQ(probe->heard, (Lines{"point"}));
  EXPECT_EQ(probe->points[0], glm::vec3(302, 200, 0));  // without a camera a pixel is a world unit
}

// ---- Slashes ----

TEST_P(SwipeAtFrameRate, ACutIsQuickSidewaysAndLevel) {
  struct Case {
    const char* name;
    double stillFirst;                     // seconds the finger rests before it moves
    double seconds;                        // of the movement
    std::function<glm::vec3(float)> path;  // from the start, k from 0 to 1
    bool cuts;
  } cases[] = {
      {"2.1 right in 0.3 s, within half a unit", 0, 0.3,
       [](float k) { return glm::vec3(2.1f * k, 0.5f * std::sin(3.1416f * k), 0); }, true},
      {"2.1 left", 0, 0.3, [](float k) { return glm::vec3(-2.1f * k, 0, 0); }, true},
      {"a rest before the slash does not count", 1.0, 0.3, [](float k) { return glm::vec3(2.1f * k, 0, 0); },
       true},
      {"depth is left out", 0, 0.3, [](float k) { return glm::vec3(2.1f * k, 0, 9 * k); }, true},
      {"rises 0.8 first", 0, 0.3,
       [](float k) {
         return k < 0.3f ? glm::vec3(0, 0.8f * k / 0.3f + 0.01f, 0) : glm::vec3(2.5f * k, 0.8f, 0);
       },
       false},
      {"takes 0.6 s from its first movement", 0, 0.6, [](float k) { return glm::vec3(2.1f * k, 0, 0); },
       false},
  };
  for (const Case& c : cases) {
    auto* cut = Object::Create("Reed")->AddComponent<SwishToCut>();
    int cuts = 0;
    cut->onCut.AddListener(nullptr, [&] { ++cuts; });
    const glm::vec3 start(3, -1, 4);
    cut->OnTouchDown(start);
    EXPECT_EQ(cut->startPoint, glm::vec3(3, -1, 0)) << c.name;
    for (int i = 0, n = int(std::lround(c.stillFirst * Fps())); i < n; ++i) {
      Frame();
      cut->OnTouchMoved(start);
    }
    int n = std::max(1, int(std::lround(c.seconds * Fps())));
    for (int i = 1; i <= n; ++i) {
      Frame();
      cut->OnTouchMoved(start + c.path(float(i) / float(n)));
    }
    // Going on past the end never cuts a slash that was given up, nor cuts twice.
    Frame();
    cut->OnTouchMoved(start + glm::vec3(3, 0, 0));
    EXPECT_EQ(cuts, c.cuts ? 1 : 0) << c.name;
    EXPECT_FALSE(cut->isValid) << c.name;
  }
}

TEST_F(SwipeTest, ALiftedFingerGivesUpItsSlash) {
  auto* cut = Object::Create("Reed")->AddComponent<SwishToCut>();
  int cuts = 0;
  cut->onCut.AddListener(nullptr, [&] { ++cuts; });
  cut->OnTouchDown(glm::vec3(0));
  cut->OnTouchMoved({1.5f, 0, 0});
  cut->OnTouchMoved({1.9f, 0.7f, 0});
  EXPECT_TRUE(cut->isValid) << "not far enough yet";
  cut->OnTouchUp();
  cut->OnTouchMoved({2.5f, 0, 0});
  EXPECT_EQ(cuts, 0);
  cut->OnTouchDown(glm::vec3(0));  // the next finger starts afresh
  cut->OnTouchMoved({2.5f, 0, 0});
  EXPECT_EQ(cuts, 1);
}

TEST_P(SwipeAtFrameRate, FingersFromStageDataCut) {
  Object* root = Load(R"(name: Reeds
children:
  - name: Probe
    SwipeProbe: {}
  - name: Slash
    SwishToCut: {onCut: ["../Probe:SwipeProbe Note cut"]}
    FingerEvents: {onDown: [".:SwishToCut OnTouchDown"], onUp: [".:SwishToCut OnTouchUp"]}
    FingerPoints: {onUpdate: [".:SwishToCut OnTouchMoved"]}
)");
  ASSERT_TRUE(root);
  auto* probe = root->Find("Probe")->GetComponent<SwipeProbe>();
  // Without a camera a world unit is a pixel: a slash of 3 pixels cuts, one that drifts 2 pixels up
  // does not, nor one that dawdles.
  Line(0, {500, 500}, {503, 500.5f}, 0.2);
  EXPECT_EQ(probe->heard, Lines{"cut"});
  Line(0, {500, 500}, {503, 502}, 0.2);
  Line(0, {500, 500}, {503, 500}, 0.8);
  EXPECT_EQ(probe->heard, Lines{"cut"});
}

TEST_P(SwipeAtFrameRate, OnlyTheFingerThatStartedASlashCuts) {
  Object* root = Load(R"(name: Reeds
children:
  - name: Probe
    SwipeProbe: {}
  - name: Slash
    SwishToCut: {onCut: ["../Probe:SwipeProbe Note cut"]}
    FingerEvents: {onDown: [".:SwishToCut OnTouchDown"], onUpdate: [".:SwishToCut OnTouchMoved"],
                   onUp: [".:SwishToCut OnTouchUp"]}
)");
  ASSERT_TRUE(root);
  auto* probe = root->Find("Probe")->GetComponent<SwipeProbe>();
  // Two fingers held level, a hand's width apart: the second is where the slash starts, the first
  // resting 3 pixels beside it is no slash, nor is its lifting the end of one.
  Push(1, PointerPhase::Down, {500, 500});
  Frame();
  Line(2, {503, 500}, {503.2f, 500}, 0.1, false);
  Push(1, PointerPhase::Move, {500.1f, 500});
  Frame();
  Push(1, PointerPhase::Up, {500.1f, 500});
  Frame();
  EXPECT_TRUE(probe->heard.empty());
  // The finger that started it still cuts by itself.
  for (int i = 1; i <= 6; ++i) {
    Push(2, PointerPhase::Move, {503.2f + 0.55f * float(i), 500});
    Frame();
  }
  EXPECT_EQ(probe->heard, Lines{"cut"});
  Push(2, PointerPhase::Up, {506.5f, 500});
  Frame();
}

// ---- The lock ----

constexpr const char* kLock = R"(name: Tomb
children:
  - name: Probe
    SwipeProbe: {}
  - name: Seal
    StateMachine:
      entryState: DefaultState
      states: [{id: DefaultState}, {id: Ready}, {id: UnlockedState}]
      transitions: [{label: Activated, from: DefaultState, to: Ready},
                    {label: Unlock, from: Ready, to: UnlockedState}]
    DoorLock:
      stateMachine: .
      inactiveNarration: "../Not Yet"
      activeNarration: "../Swipe It"
      inactiveSwipeNarration: "../Wait"
      unlockedNarration: "../Open"
      onUnlock: ["../Probe:SwipeProbe Note unlock"]
  - {name: Not Yet, active: false}
  - {name: Swipe It, active: false}
  - {name: Wait, active: false}
  - {name: Open, active: false}
)";

TEST_F(SwipeTest, ATouchOnTheLockShowsTheHintOfItsState) {
  Object* root = Load(kLock);
  ASSERT_TRUE(root);
  Frame();
  auto* lock = root->Find("Seal")->GetComponent<DoorLock>();
  auto* machine = root->Find("Seal")->GetComponent<StateMachine>();
  const char* hints[] = {"Not Yet", "Swipe It", "Wait", "Open"};
  auto shown = [&] {
    std::string s;
    for (const char* h : hints)
      if (root->Find(h)->ActiveSelf()) s += (s.empty() ? "" : ", ") + std::string(h);
    return s;
  };
  auto hide = [&] {
    for (const char* h : hints) root->Find(h)->SetActive(false);
  };
  struct Case {
    const char* state;
    const char* hint;
  } cases[] = {{"DefaultState", "Not Yet"}, {"Ready", "Swipe It"}, {"UnlockedState", "Open"}};
  for (const Case& c : cases) {
    hide();
    machine->ForceEnterState(c.state);
    lock->OnInteract();
    EXPECT_EQ(shown(), c.hint) << c.state;
  }
}

TEST_P(SwipeAtFrameRate, ASwipeOpensOnlyAReadyLockAndHintsASecondLaterOtherwise) {
  Object* root = Load(kLock);
  ASSERT_TRUE(root);
  auto* lock = root->Find("Seal")->GetComponent<DoorLock>();
  auto* machine = root->Find("Seal")->GetComponent<StateMachine>();
  auto* probe = root->Find("Probe")->GetComponent<SwipeProbe>();
  // Before its machine has entered a state nothing has made the lock ready: a swipe does not open it.
  lock->Swipe();
  Frame();
  EXPECT_EQ(machine->CurrentState(), "DefaultState");
  EXPECT_TRUE(probe->heard.empty());

  Frames(1.5);
  root->Find("Wait")->SetActive(false);
  lock->Swipe();
  Frames(0.9);
  EXPECT_FALSE(root->Find("Wait")->ActiveSelf()) << "not before a second";
  Frames(0.15);
  EXPECT_TRUE(root->Find("Wait")->ActiveSelf());
  EXPECT_EQ(machine->CurrentState(), "DefaultState") << "no label is sent";
  EXPECT_TRUE(probe->heard.empty());
  root->Find("Wait")->SetActive(false);

  lock->OnActivated();
  EXPECT_EQ(machine->CurrentState(), "Ready");
  lock->Swipe();
  EXPECT_EQ(machine->CurrentState(), "UnlockedState");
  EXPECT_EQ(probe->heard, Lines{"unlock"});
  lock->Swipe();  // an open lock swiped again tells its opening again
  EXPECT_EQ(probe->heard, (Lines{"unlock", "unlock"}));
  Frames(1.2);
  EXPECT_FALSE(root->Find("Wait")->ActiveSelf()) << "an open lock gives no not-ready hint";
}

TEST_F(SwipeTest, ALockWithoutItsStateMachineIsRefused) {
  errors.clear();
  std::ofstream(std::filesystem::path(content::Root()) / "stages" / "bare.yaml")
      << "name: Bare\nDoorLock: {}\n";
  EXPECT_FALSE(Assets::Get().Load<Template>("stages/bare"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("stateMachine"), std::string::npos) << errors[0];
}

// ---- Touch settings ----

TEST_F(SwipeTest, TapThresholdOverridesGiveBackWhatWasThereBeforeInAnyOrder) {
  auto* touch = Object::Create("Touch")->AddComponent<TouchInput>();
  touch->tapThreshold = 0.25f;
  auto make = [](const char* name, float threshold) {
    Object* o = Object::Create(name);
    o->SetActive(false);
    auto* c = o->AddComponent<OverrideTapThreshold>();
    c->tapThreshold = threshold;
    return o;
  };
  struct Case {
    const char* name;
    bool firstOffFirst;
    float between;  // after the first one goes off
  } cases[] = {{"reverse order", false, 1.0f}, {"same order", true, 2.0f}};
  for (const Case& c : cases) {
    Object* a = make("Slow", 1);
    Object* b = make("Slower", 2);
    a->SetActive(true);
    EXPECT_EQ(touch->tapThreshold, 1) << c.name;
    b->SetActive(true);
    EXPECT_EQ(touch->tapThreshold, 2) << c.name;
    (c.firstOffFirst ? a : b)->SetActive(false);
    EXPECT_EQ(touch->tapThreshold, c.between) << c.name;
    (c.firstOffFirst ? b : a)->SetActive(false);
    EXPECT_EQ(touch->tapThreshold, 0.25f) << c.name << ": the threshold from before both";
    EXPECT_EQ(TouchInput::CurrentSettings().tapThreshold, 0.25f) << c.name;
  }
  // Switched on and off again, one override saves afresh what it finds.
  Object* a = make("Slow", 1);
  a->SetActive(true);
  a->SetActive(false);
  touch->tapThreshold = 0.4f;
  a->SetActive(true);
  a->SetActive(false);
  EXPECT_EQ(touch->tapThreshold, 0.4f);
}

TEST_F(SwipeTest, ATapThresholdOverrideWithoutATouchInstanceDoesNothing) {
  auto* o = Object::Create("Slow")->AddComponent<OverrideTapThreshold>();
  EXPECT_FALSE(o->touchInstance);
  EXPECT_FALSE(o->hasPreviousTapThreshold);
  o->SetEnabled(false);
  EXPECT_EQ(TouchInput::CurrentSettings().tapThreshold, TouchSettings{}.tapThreshold);
}

TEST_F(SwipeTest, PreventingDeselectionKeepsOneObjectSelected) {
  auto* selector = Object::Create("Touch")->AddComponent<SelectByFinger>();
  auto box = [](const char* name, glm::vec2 at) {
    Object* o = Object::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0));
    o->AddComponent<BoxCollider2D>()->size = {60, 60};
    return o->AddComponent<Selectable>();
  };
  Selectable* a = box("A", {200, 200});
  Selectable* b = box("B", {600, 200});
  auto tap = [&](glm::vec2 at) {
    Push(0, PointerPhase::Down, at);
    Frame();
    Push(0, PointerPhase::Up, at);
    Frame();
  };
  Object* keeper = Object::Create("Keep One");
  keeper->SetActive(false);
  keeper->AddComponent<PreventDeselectByFinger>();  // finds the selector by itself
  keeper->SetActive(true);
  tap({200, 200});
  tap({400, 800});  // nothing there
  EXPECT_TRUE(a->IsSelected()) << "a tap elsewhere leaves the selection alone";
  tap({600, 200});
  EXPECT_FALSE(a->IsSelected()) << "a new selection replaces the old one";
  EXPECT_TRUE(b->IsSelected());
  keeper->SetActive(false);
  EXPECT_TRUE(selector->deselectWithFingers);
  EXPECT_EQ(selector->maxSelect, 1) << "the limit stays";
  tap({400, 800});
  EXPECT_FALSE(b->IsSelected());
}

}  // namespace
}  // namespace kavel
