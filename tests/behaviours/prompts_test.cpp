/*
 * Exercises on-screen prompts, orientation handling and progress bars by building small object
 * trees, stepping the app frame by frame and reading back transforms, colours, log lines and
 * platform state. The fixtures for time-dependent behaviour run at 30 and at 120 frames a second,
 * so expected values must hold for both frame lengths. Where a component needs its fields when it
 * is enabled, its object is built inactive, wired, and activated last. Screen size, allowed
 * rotations and sensor readings live outside the fixtures, so tests set the ones they rely on
 * before they check anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/fixtures.h"
#include "behaviours/prompts/orientation.h"
#include "behaviours/prompts/progress_bars.h"
#include "behaviours/prompts/pull_prompt.h"
#include "behaviours/prompts/tap_pulse.h"
#include "engine/platform/device.h"
#include "engine/platform/events.h"
#include "engine/platform/screen.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace kavel {
namespace {

using platform::ScreenOrientation;

/// A game running at GetParam() frames a second.
class Timed : public ::testing::TestWithParam<int> {
 protected:
  // Time is simulated: a frame is told how long it lasted, so nothing really waits. One second is
  // 30 calls at 30 fps and 120 calls at 120 fps.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / GetParam());
  }
  /// Whole frames until `s` seconds have passed.
  void Seconds(double s) { Frames(static_cast<int>(s * GetParam() + 0.5)); }
  // Sitting in the base class, the app exists before any SetUp creates objects and is destroyed
  // after the members of derived fixtures.
  App app;
};

// ---- pull prompt ----

class PullPromptTest : public Timed {
 protected:
  // The holder stays inactive until its last line, so the manager is enabled only once its prompt
  // is wired. The sprite has its own inactive flag, so activating the holder does not show it.
  void SetUp() override {
    Object* holder = Object::Create("Prompts");
    holder->SetActive(false);
    Object* sprite = Object::Create("Pull Prompt", holder);
    sprite->SetActive(false);  // shown by the manager
    renderer = sprite->AddComponent<SpriteRenderer>();
    prompt = sprite->AddComponent<PullPromptV2>();
    prompt->spriteRenderer = renderer;
    manager = holder->AddComponent<PromptManager>();
    manager->pullPrompt = prompt;
    holder->SetActive(true);
  }
  float X() const { return prompt->transform().position().x; }
  // The alpha is the w component of the colour; x, y and z are red, green and blue.
  float Alpha() const { return renderer->color.w; }
  SpriteRenderer* renderer = nullptr;
  PullPromptV2* prompt = nullptr;
  PromptManager* manager = nullptr;
};

// Follows one slide frame by frame, then the restart, the end and a second showing with other
// values. The arguments are a start position, an offset and a duration, so here x runs from 0 to 1
// in 2 s.
TEST_P(PullPromptTest, SlidesAndFadesOverAndOverUntilEnded) {
  ASSERT_EQ(PromptManager::Instance(), manager);
  // The odd starting alpha of 0.3 shows that a new slide sets the alpha to 1 itself rather than
  // keeping what the sprite had.
  renderer->color = Color(0.2f, 0.4f, 0.6f, 0.3f);
  PromptManager::Instance()->PullPrompt({0, 0, 0}, {1, 0, 0}, 2);
  EXPECT_TRUE(prompt->object().ActiveSelf());
  EXPECT_EQ(X(), 0.f);
  EXPECT_EQ(Alpha(), 1.f);
  EXPECT_EQ(renderer->color.x, 0.2f);  // only the alpha is the prompt's

  // Within one slide x only rises and alpha only falls; halfway (out-quad) they are at 3/4.
  float lastX = 0, lastAlpha = 1;
  // One frame short of the full 2 s, that is 59 frames at 30 fps and 239 at 120, so the loop stays
  // inside the first slide and the rising and falling checks never meet the restart.
  for (int i = 0; i < GetParam() * 2 - 1; ++i) {
    Frames(1);
    EXPECT_GE(X(), lastX);
    EXPECT_LE(Alpha(), lastAlpha);
    lastX = X();
    lastAlpha = Alpha();
    // After GetParam() frames one of the two seconds has passed. Out-quad gives 1 - (1 - 0.5)^2 =
    // 0.75 for x, and the alpha is what remains, 0.25.
    if (i + 1 == GetParam()) {
      EXPECT_NEAR(X(), 0.75f, 1e-3);
      EXPECT_NEAR(Alpha(), 0.25f, 1e-3);
    }
  }
  // With 59 of 60 frames played at 30 fps, x is 1 - (1/60)^2, about 0.9997, and the alpha about
  // 0.0003.
  EXPECT_GT(X(), 0.99f);
  EXPECT_LT(Alpha(), 0.01f);
  // After 2 s the next slide starts over at x 0, opaque.
  Frames(2);
  // The two frames cross the 2 s mark by about one frame. Even two whole frames into a slide at 30
  // fps would give only 1 - (58/60)^2, about 0.066, so the 0.1 limit leaves room.
  EXPECT_LT(X(), 0.1f);
  EXPECT_GT(Alpha(), 0.9f);
  EXPECT_EQ(renderer->color.z, 0.6f);

  // Ending must kill the tweens as well as hide the object. The count of zero covers the whole
  // engine, so a fade or slide left running would show up here.
  manager->EndPullPrompt();
  EXPECT_FALSE(prompt->object().ActiveSelf());
  EXPECT_FALSE(prompt->dragTween.IsActive());
  EXPECT_EQ(tween::ActiveCount(), 0);

  // Shown again somewhere else, with a new offset.
  manager->PullPrompt({5, 5, 0}, {0, -2, 0}, 1);
  EXPECT_TRUE(prompt->object().ActiveSelf());
  // Half of the 1 s slide, so three quarters of the offset is covered: y = 5 - 2 * 0.75 = 3.5.
  Seconds(0.5);
  EXPECT_NEAR(prompt->transform().position().y, 5 - 2 * 0.75f, 1e-3);
  EXPECT_EQ(prompt->offset, glm::vec3(0, -2, 0));
}

// There is one registration slot. Enabling fills it only when it is empty, while disabling empties
// it no matter who holds it, so after a disable there may be no instance although an enabled
// manager still exists.
TEST_P(PullPromptTest, TheFirstManagerEnabledRegistersAndAnyDisabledOneClearsIt) {
  Object* second = Object::Create("Second");
  auto* other = second->AddComponent<PromptManager>();
  EXPECT_EQ(PromptManager::Instance(), manager);  // already taken
  other->SetEnabled(false);
  EXPECT_EQ(PromptManager::Instance(), nullptr);  // cleared even by one that was never registered
  // The slot is empty now, so this enabling takes it, even though the first manager has been
  // enabled all along.
  other->SetEnabled(true);
  EXPECT_EQ(PromptManager::Instance(), other);
  // A manager without a prompt warns instead of failing.
  other->pullPrompt = {};
  std::vector<std::string> warnings;
  // The final false leaves information lines out, and the level check keeps warnings only, so the
  // size check below counts nothing else.
  log::SinkToken sink = log::AddSink(
      [&](log::Level level, std::string_view text) {
        if (level == log::Level::Warning) warnings.emplace_back(text);
      },
      false);
  other->PullPrompt({0, 0, 0}, {1, 0, 0}, 2);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no pull prompt"), std::string::npos);
}

// Disabling a prompt mid-slide (its stage going away while the bars blink shut) rewinds the prompt's own
// tweens. Rewinding every tween of the game would rewind and pause the blink too, and leave the screen
// shut for good.
TEST_P(PullPromptTest, DisablingRewindsOnlyItsOwnTweensAndTheBlinkGoesOn) {
  // The bars and the tween below are bystanders: both run on the same tween engine as the prompt
  // and must come through its disabling untouched.
  Letterboxing* bars = fixtures::MakeLetterbox();
  bars->object().SetActive(true);
  Object* other = Object::Create("Other");
  // Needs 1 s to reach x = 10. The test plays a little over 1.5 s in all, so it ends at exactly 10
  // unless something rewound or paused it.
  tween::Move(*other, {10, 0, 0}, 1).SetEase(Ease::Linear);

  manager->PullPrompt({0, 0, 0}, {1, 0, 0}, 2);
  Seconds(0.5);
  // A quarter of the 2 s slide is 1 - 0.75^2 = 0.4375, so the prompt has clearly moved and the
  // rewind to 0 below means something.
  ASSERT_GT(X(), 0.2f);
  std::string events;
  // The opening blink is started from inside the closing one's callback. A closing tween that was
  // paused would never call it, and both words would be missing from the events.
  bars->BlinkIn(
      [&] {
        events += "closed ";
        bars->BlinkOut([&] { events += "opened "; }, 0.2f);
      },
      0.2f);
  // Two frames are at most 0.067 s, well inside the 0.2 s closing, so the prompt is disabled while
  // the bars are still moving.
  Frames(2);
  prompt->object().SetActive(false);  // the stage holding the prompt goes
  EXPECT_EQ(X(), 0.f);                // its slide back to the start
  EXPECT_EQ(Alpha(), 1.f);            // and its fade
  EXPECT_FALSE(prompt->dragTween.IsPlaying());
  // Longer than the rest of the closing and the 0.2 s opening together, so both callbacks have run
  // by the next check.
  Seconds(1);
  EXPECT_EQ(events, "closed opened ");
  EXPECT_EQ(bars->BarHeight(), 0.f);  // the screen is open again
  EXPECT_FLOAT_EQ(other->transform().position().x, 10.f);

  // Enabled again, it holds nothing over until it is shown.
  prompt->object().SetActive(true);
  // Enabling alone starts no tween in this prompt; only a call to show it does. The older prompt
  // tested below starts by itself when enabled.
  EXPECT_FALSE(prompt->dragTween.IsActive());
  EXPECT_FALSE(prompt->fadeTween.IsActive());
}

// Unlike the newer prompt, this one takes its start from its own local position and its peak alpha
// from its sprite, and runs as soon as it is enabled, without a manager.
TEST_P(PullPromptTest, TheOlderPromptSlidesFromWhereItStandsAndFadesOutOnRequest) {
  Object* o = Object::Create("Old Prompt");
  o->SetActive(false);
  o->transform().SetLocalPosition({2, 3, 0});
  auto* sprite = o->AddComponent<SpriteRenderer>();
  // This alpha is the peak of the fade. At 0.8 rather than 1, a fade that ignored the sprite's own
  // alpha would be noticed.
  sprite->color.w = 0.8f;
  auto* old = o->AddComponent<PullPrompt>();
  old->spriteRenderer = sprite;
  old->offset = {0, 1, 0};
  o->SetActive(true);
  Seconds(0.5);
  EXPECT_NEAR(o->transform().localPosition().y, 3.75f, 1e-3);  // out-quad, half of 1 s
  EXPECT_NEAR(sprite->color.w, 0.8f, 1e-3);                    // faded up from 0 in 0.5 s
  // At 30 fps a quarter second is 7.5 frames, which rounds to 8. The check that follows therefore
  // asks only for an alpha between 0 and the peak.
  Seconds(0.25);
  EXPECT_LT(sprite->color.w, 0.8f);  // and on its way back down
  EXPECT_GT(sprite->color.w, 0.f);

  // Disabled and enabled again, it starts over from where it first stood.
  o->SetActive(false);
  EXPECT_NEAR(o->transform().localPosition().y, 3.f, 1e-5);
  o->SetActive(true);
  // One whole 1 s slide plus half of the next, which puts y at 3 + 0.75 again. Without the repeat
  // it would not be at the halfway value.
  Seconds(1.5);
  EXPECT_NEAR(o->transform().localPosition().y, 3.75f, 1e-3);  // half way through its second slide

  // The object must stay active while the fade runs and go inactive only when it is done: still
  // shown after 0.1 s, gone by 0.3 s, with the alpha left at 0.
  old->FadeOut();
  Seconds(0.1);
  EXPECT_TRUE(o->ActiveSelf());
  Seconds(0.2);
  EXPECT_FALSE(o->ActiveSelf());
  EXPECT_EQ(sprite->color.w, 0.f);
}

// Both rates divide the half and whole seconds used above into whole frames, so those expected
// values fall exactly on a frame.
INSTANTIATE_TEST_SUITE_P(Prompts, PullPromptTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// ---- tap pulse ----

TEST(PromptsTapPulseTest, GrowsFadesInAndOutAndGoesAtItsAge) {
  App app;
  struct Case {
    float t, scale, alpha;
  };
  Object* o = Object::Create("Pulse");
  auto* sprite = o->AddComponent<SpriteRenderer>();
  auto* pulse = o->AddComponent<TapPulse>();
  for (Case k : {Case{0, 1, 0}, Case{0.5f, 2, 0.45f}, Case{2, 5, 0.9f}, Case{3.5f, 8, 0.45f}}) {
    SCOPED_TRACE(k.t);
    pulse->t = k.t;
    app.Frame(0.1);  // the frame shows the age it begins with
    EXPECT_FLOAT_EQ(o->transform().localScale().y, k.scale);
    EXPECT_NEAR(sprite->color.w, k.alpha, 1e-5);
    // Only the alpha belongs to the pulse; the red channel keeps its value.
    EXPECT_EQ(sprite->color.x, 1.f);
    EXPECT_NEAR(pulse->t, k.t + 0.1f, 1e-5);
  }
}

class TapPulseTest : public Timed {};

/// Reads its object's sprite after the updates of each frame, before anything is destroyed.
class AlphaWatcher : public Component {
 public:
  // Must be set before the first frame, because LateUpdate writes through it without a check.
  float* out = nullptr;
  void LateUpdate() override { *out = GetComponent<SpriteRenderer>()->color.w; }
};

TEST_P(TapPulseTest, LivesFourSecondsAndIsNotDrawnFullInItsLastFrame) {
  Object* o = Object::Create("Pulse");
  auto* sprite = o->AddComponent<SpriteRenderer>();
  o->AddComponent<TapPulse>();
  float lastAlpha = -1;
  o->AddComponent<AlphaWatcher>()->out = &lastAlpha;
  // The reference turns empty when the object is destroyed, which is how the loop below notices
  // the end of the pulse.
  Ref<Object> alive(o);
  int frames = 0;
  float highest = 0;
  // The limit of 5 s of frames ends the loop even if the pulse never goes, so a failure shows in
  // the checks instead of hanging the run.
  while (alive && frames < GetParam() * 5) {
    Frames(1);
    ++frames;
    // The raw sprite pointer may be read only while the object lives, so the check has to come
    // after the frame and before the read.
    if (alive) highest = std::max(highest, sprite->color.w);
  }
  EXPECT_NEAR(highest, 0.9f, 1e-5);
  // Gone in the frame after its age passes 4 s; that frame showed nothing rather than a flash.
  EXPECT_NEAR(frames / double(GetParam()), 4.0, 2.5 / GetParam());
  // The watcher ran in the pulse's last frame, after its update and before the destruction, so
  // this is the alpha that frame would have drawn.
  EXPECT_EQ(lastAlpha, 0.f);

  // Without a sprite it still ages and goes.
  Object* bare = Object::Create("Bare");
  // With a shorter life of 1 s, the 1.2 s played below leave 0.2 s, or 6 frames at 30 fps, for the
  // destruction to take effect.
  bare->AddComponent<TapPulse>()->maxAge = 1;
  Ref<Object> bareAlive(bare);
  Seconds(1.2);
  EXPECT_FALSE(bareAlive);
}

INSTANTIATE_TEST_SUITE_P(Prompts, TapPulseTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// ---- orientation ----

class OrientationTest : public Timed {
 protected:
  void SetUp() override {
    platform::SetScreenSize({720, 1280});  // upright
    // Information lines are asked for too, since the true at the end lets them through. The prefix
    // test, rfind at position 0, drops everything but the orientation reports.
    log_ = log::AddSink(
        [this](log::Level, std::string_view text) {
          if (text.rfind("Device orientation is", 0) == 0) lines.emplace_back(text);
        },
        true);
  }
  /// An activator with a shown object, a turn prompt and a state machine, inactive.
  OrientationActivator* MakeActivator(const std::string& name, int required) {
    // The root is inactive while the pieces are wired, so a test can still change fields before
    // its own SetActive(true) starts the activator.
    Object* root = Object::Create(name);
    root->SetActive(false);
    auto* activator = root->AddComponent<OrientationActivator>();
    activator->requiredOrientation = required;
    Object* shown = Object::Create(name + " Thing", root);
    shown->SetActive(false);
    activator->objects = {shown, Ref<Object>()};  // an empty entry is skipped
    Object* promptObject = Object::Create(name + " Prompt", root);
    auto* prompt = promptObject->AddComponent<TurnPrompt>();
    Object* hider = Object::Create("Hider", promptObject);
    prompt->hider = hider;
    activator->turnPrompt = prompt;
    auto* machine = root->AddComponent<StateMachine>();
    // The first state is the one the machine starts in. The transitions name no source state, so
    // "Oriented" leads to Ready from Waiting and from Lost alike, and the turning-away test relies
    // on that.
    machine->states = {MachineState(), MachineState(), MachineState()};
    machine->states[0].id = "Waiting";
    machine->states[1].id = "Ready";
    machine->states[2].id = "Lost";
    machine->transitions = {MachineTransition(), MachineTransition()};
    machine->transitions[0].label = "Oriented";
    machine->transitions[0].to = "Ready";
    machine->transitions[1].label = "Disoriented";
    machine->transitions[1].to = "Lost";
    activator->stateMachine = machine;
    return activator;
  }
  static Object* Thing(OrientationActivator* a) { return a->objects[0].get(); }
  // Reads the reverse of what one may expect: an active hider means that the turn prompt is out of
  // sight, an inactive one that it shows.
  static Object* Hider(OrientationActivator* a) { return a->turnPrompt->hider.get(); }
  static const std::string& State(OrientationActivator* a) { return a->stateMachine->CurrentState(); }

  std::vector<std::string> lines;

 private:
  // Declared after the lines it feeds, so it is destroyed before them.
  log::SinkToken log_;
};

// The parent asks for orientation 1, which the upright screen already meets; the gate asks for 3
// and has to wait. Reaching the required orientation does everything in one frame: send the
// transition, show the objects, hide the prompt, limit the rotation, hide the parent's objects and
// disable the activator.
TEST_P(OrientationTest, TheGateWaitsForTheTurnThenShowsLocksAndSwitchesOff) {
  OrientationActivator* parent = MakeActivator("Parent", 1);
  parent->object().SetActive(true);
  Frames(1);  // upright already: the parent is oriented at once
  EXPECT_TRUE(Thing(parent)->ActiveSelf());
  EXPECT_FALSE(parent->enabled());

  OrientationActivator* gate = MakeActivator("Gate", 3);
  gate->parentOrientor = parent;
  // Forbidden on purpose beforehand, so that the next check proves the gate allows its required
  // direction itself. If that stayed forbidden, the player could never turn the screen the right
  // way.
  platform::SetAutoRotationAllowed(ScreenOrientation::LandscapeLeft, false);
  gate->object().SetActive(true);
  EXPECT_TRUE(platform::AutoRotationAllowed(ScreenOrientation::LandscapeLeft));  // opened up on enabling
  EXPECT_TRUE(platform::AutoRotationAllowed(ScreenOrientation::Portrait));       // the rest left as it was
  Seconds(2);
  // Held the wrong way from the start: nothing is sent, the prompt shows.
  EXPECT_EQ(State(gate), "Waiting");
  EXPECT_FALSE(Thing(gate)->ActiveSelf());
  EXPECT_FALSE(Hider(gate)->ActiveSelf());
  EXPECT_TRUE(gate->enabled());
  // The gate logs changes only, and being held wrongly from the start is not a change.
  EXPECT_EQ(lines.size(), 1u);  // the parent's

  // A screen wider than high counts as LandscapeLeft here, as the log line checked below confirms.
  platform::SetScreenSize({1280, 720});  // turned
  Frames(1);
  EXPECT_EQ(State(gate), "Ready");
  EXPECT_TRUE(Thing(gate)->ActiveSelf());
  EXPECT_TRUE(Hider(gate)->ActiveSelf());  // the prompt goes away
  EXPECT_FALSE(platform::AutoRotationAllowed(ScreenOrientation::Portrait));
  EXPECT_FALSE(platform::AutoRotationAllowed(ScreenOrientation::PortraitUpsideDown));
  // The lock shuts out the two portraits only; the opposite landscape stays allowed.
  EXPECT_TRUE(platform::AutoRotationAllowed(ScreenOrientation::LandscapeRight));
  EXPECT_FALSE(gate->enabled());
  EXPECT_FALSE(Thing(parent)->ActiveSelf());  // the parent's objects make way
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Device orientation is LandscapeLeft");

  // Switched off, it no longer watches.
  platform::SetScreenSize({720, 1280});
  Frames(2);
  EXPECT_EQ(State(gate), "Ready");
  EXPECT_EQ(lines.size(), 2u);
}

TEST_P(OrientationTest, TurningAwayWhileWatchingBringsThePromptBack) {
  OrientationActivator* gate = MakeActivator("Gate", 4);  // either landscape will do
  // The screen is upright, so this flag makes the first frame see a change from right to wrong and
  // send "Disoriented". Left false, the gate would count as held wrongly from the start and stay
  // in Waiting.
  gate->isRequiredOrientation = true;                     // it last saw the right way (enabled again later)
  // Switched off so that the check below shows the activator turning the whole prompt object on
  // again, not just its hider off.
  gate->turnPrompt->object().SetActive(false);
  gate->object().SetActive(true);
  Frames(1);
  EXPECT_EQ(State(gate), "Lost");
  EXPECT_TRUE(gate->turnPrompt->object().ActiveSelf());
  EXPECT_FALSE(Hider(gate)->ActiveSelf());
  EXPECT_TRUE(gate->enabled());
  EXPECT_EQ(lines.back(), "Device orientation is Portrait");

  // Set directly, because a wide screen size would report LandscapeLeft, and the point is that
  // requirement 4 accepts the other landscape as well.
  platform::detail::SetOrientation(ScreenOrientation::LandscapeRight);  // a phone turned the other way
  Frames(1);
  EXPECT_EQ(State(gate), "Ready");
  EXPECT_FALSE(gate->enabled());
}

// Forcing has two steps: the wanted orientation is requested at once, then after half a second the
// request goes back to AutoRotation, with the allowed directions limiting where the screen may
// turn.
TEST_P(OrientationTest, ForcingTurnsTheScreenAndLetsItRotateHalfASecondLater) {
  struct Case {
    int required;
    ScreenOrientation asked;
    bool portraitAllowed;
  };
  for (Case k : {Case{2, ScreenOrientation::Portrait, true}, Case{4, ScreenOrientation::LandscapeLeft, false},
                 Case{7, ScreenOrientation::AutoRotation, true}}) {
    SCOPED_TRACE(k.required);
    // The platform keeps its settings from one case to the next, so each case starts from free
    // rotation with the four directions, numbered 1 to 4, allowed.
    platform::SetOrientation(ScreenOrientation::AutoRotation);
    for (int o = 1; o <= 4; ++o) platform::SetAutoRotationAllowed(ScreenOrientation(o), true);
    Object* o = Object::Create("Force");
    o->AddComponent<ForceOrientation>()->requiredOrientation = k.required;
    Frames(1);
    EXPECT_EQ(platform::RequestedOrientation(), k.asked);
    EXPECT_EQ(platform::AutoRotationAllowed(ScreenOrientation::PortraitUpsideDown), k.portraitAllowed);
    // Required 2 gives false (portrait only), 4 gives true (landscape only), and 7 gives true
    // because it leaves both kinds open.
    EXPECT_EQ(platform::AutoRotationAllowed(ScreenOrientation::LandscapeRight),
              !k.portraitAllowed || k.required == 7);
    // Together with the first frame this is at most 0.434 s, still before the half second. The 0.2
    // s that follow carry it past.
    Seconds(0.4);
    EXPECT_EQ(platform::RequestedOrientation(), k.asked);
    Seconds(0.2);
    EXPECT_EQ(platform::RequestedOrientation(), ScreenOrientation::AutoRotation);
    // Removed at once, so the old component cannot act on the platform during the next case.
    Object::DestroyImmediate(o);
  }
  // The default only limits the rotation.
  Object* d = Object::Create("Default");
  d->SetActive(false);
  d->AddComponent<OrientationDefault>()->requiredOrientation = 3;
  d->SetActive(true);
  EXPECT_FALSE(platform::AutoRotationAllowed(ScreenOrientation::Portrait));
  EXPECT_TRUE(platform::AutoRotationAllowed(ScreenOrientation::LandscapeLeft));
  EXPECT_EQ(platform::RequestedOrientation(), ScreenOrientation::AutoRotation);
}

INSTANTIATE_TEST_SUITE_P(Prompts, OrientationTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST(PromptsOrientationCheckerTest, ReadsTheDeviceFromGravityAndStaysSingle) {
  App app;
  platform::SetScreenSize({720, 1280});
  std::vector<std::string> lines;
  log::SinkToken sink =
      log::AddSink([&](log::Level, std::string_view text) { lines.emplace_back(text); }, true);
  Object* o = Object::Create("Orientation Checker");
  auto* checker = o->AddComponent<OrientationChecker>();
  EXPECT_EQ(OrientationChecker::Instance(), checker);
  // The checker has moved its object to the persistent scene, so closing a stage does not take it
  // along.
  EXPECT_EQ(o->GetScene(), app.PersistentScene());
  EXPECT_FALSE(checker->HasGyroscope());
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "OrientationChecker platform is " + platform::PlatformName()),
      lines.end());

  // No accelerometer: the screen's orientation.
  platform::detail::SetSensors(std::nullopt, std::nullopt);
  // With no accelerometer reading the answer comes from the screen: 1 for upright, 3 for wide.
  EXPECT_EQ(checker->GetRotation(), 1);
  platform::SetScreenSize({1280, 720});
  EXPECT_EQ(checker->GetRotation(), 3);

  struct Case {
    glm::vec3 gravity;
    int rotation;
  };
  // The axis with the largest absolute gravity decides, and a tie goes to x: (0.7, -0.7, 0) gives
  // 4, while (-0.7, -0.71, 0) gives 1 because y is just larger. When z is the largest the device
  // lies flat and the answer is 0.
  for (Case k : {Case{{0, -1, 0}, 1}, Case{{0, 0, -1}, 0}, Case{{0, 0, 0.8f}, 0}, Case{{0, 1, 0}, 2},
                 Case{{1, 0, 0}, 4}, Case{{-1, 0, 0}, 3}, Case{{0.7f, -0.7f, 0}, 4},
                 Case{{-0.7f, -0.71f, 0}, 1}, Case{{-0.7f, 0.7f, 0.7f}, 3}}) {
    SCOPED_TRACE(k.rotation);
    platform::detail::SetSensors(k.gravity, std::nullopt);
    EXPECT_EQ(checker->GetRotation(), k.rotation);
  }

  // A second one removes itself.
  Object* second = Object::Create("Another Checker");
  second->AddComponent<OrientationChecker>();
  Ref<Object> alive(second);
  // The removal takes effect during a frame, so the reference is checked only after one has been
  // played.
  app.Frame(0.1);
  EXPECT_FALSE(alive);
  EXPECT_EQ(OrientationChecker::Instance(), checker);

  // The two name functions differ only at 5 and 6, which exist for a device but not for a screen.
  // Numbers beyond the known ones, such as 7, give "Unknown" in both.
  for (auto [n, screen, device] :
       std::vector<std::tuple<int, std::string, std::string>>{{0, "Unknown", "Unknown"},
                                                              {1, "Portrait", "Portrait"},
                                                              {2, "PortraitUpsideDown", "PortraitUpsideDown"},
                                                              {3, "LandscapeLeft", "LandscapeLeft"},
                                                              {4, "LandscapeRight", "LandscapeRight"},
                                                              {5, "Unknown", "FaceUp"},
                                                              {6, "Unknown", "FaceDown"},
                                                              {7, "Unknown", "Unknown"}}) {
    EXPECT_EQ(OrientationChecker::OrientationToString(n), screen);
    EXPECT_EQ(OrientationChecker::DeviceOrientationToString(n), device);
  }
}

// ---- progress bars ----

class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1280, 720});
    canvas = Object::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
  }
  /// A bar (inactive) with a segment template and its fill.
  Object* MakeBar(float width) {
    // Inactive, so the test can add the bar component and set its fields before activation makes
    // it build its segments.
    Object* bar = Object::Create("Bar", canvas);
    bar->SetActive(false);
    bar->AddComponent<ui::RectTransform>()->sizeDelta = {width, 40};
    Object* segment = Object::Create("Segment", bar);
    segment->AddComponent<ui::RectTransform>()->sizeDelta = {width, 40};
    segment->AddComponent<ui::Image>()->type = ui::ImageType::Filled;
    Object* fill = Object::Create("Fill", segment);
    fill->AddComponent<ui::RectTransform>()->sizeDelta = {width, 40};
    fill->AddComponent<ui::Image>()->type = ui::ImageType::Filled;
    return bar;
  }
  // Keeps the order of the list, which the expected values below depend on.
  std::vector<float> Fills(const std::vector<Ref<ui::Image>>& images) {
    std::vector<float> out;
    for (const auto& i : images) out.push_back(i->fillAmount);
    return out;
  }
  App app;
  Object* canvas = nullptr;
};

TEST_F(ProgressBarTest, CircularSegmentsShareTheArcAndFillOneAfterAnother) {
  Object* bar = MakeBar(200);
  auto* circular = bar->AddComponent<CircularProgressBar>();
  circular->m_MainColor = Color(0.5f, 0.5f, 0.5f, 1);
  bar->SetActive(true);
  ASSERT_TRUE(circular->segmentTemplate);
  // The template is only copied from, never shown itself; the visible segments are its copies,
  // placed directly under the bar.
  EXPECT_FALSE(circular->segmentTemplate->object().ActiveSelf());
  EXPECT_EQ(circular->segmentTemplate->color, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_NEAR(circular->m_SizeOfSegment, 0.144444f, 1e-5);  // 52 of 360 degrees
  ASSERT_EQ(circular->fillImages.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    // The list holds the inner fill images, so the segment copy is the parent of each.
    Object& copy = *circular->fillImages[i]->object().Parent();
    EXPECT_TRUE(copy.ActiveSelf());
    EXPECT_EQ(copy.Parent(), bar);
    EXPECT_NEAR(copy.GetComponent<ui::Image>()->fillAmount, 0.144444f, 1e-5);
    EXPECT_EQ(circular->fillImages[i]->color, Color(0, 1, 0, 1));
    // Each segment turned clockwise to its place: 40, 97, 154, 211, 268 degrees.
    float want = std::fmod(360 - (40 + 57.f * i), 360.f);
    // Adding 360 before the remainder makes a negative angle comparable. The first segment is
    // expected at 320 and the last at 360 - 268 = 92.
    EXPECT_NEAR(std::fmod(copy.transform().localEulerAngles().z + 360, 360.f), want, 1e-3);
  }
  circular->m_FillAmount = 0.5f;
  app.Frame(0.1);
  // Each value is the bar's amount less the 40 degree lead-in and the segments before it: 0.5 -
  // 40/360 = 0.388889, then 52/360 less each time. The numbers are not clamped: the first two
  // exceed a segment's 0.144444 and are full, the third is partly filled, and the negative ones
  // are empty.
  std::vector<float> want{0.388889f, 0.244444f, 0.1f, -0.044444f, -0.188889f};
  std::vector<float> got = Fills(circular->fillImages);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(got[i], want[i], 1e-5);
}

TEST_F(ProgressBarTest, ClassicSegmentsLieSideBySideAndFillInTurn) {
  Object* bar = MakeBar(100);
  auto* classic = bar->AddComponent<ClassicProgressBar>();
  classic->m_SizeOfNotch = 2;
  bar->SetActive(true);
  // The width of 100 shared by five segments. The notch is not taken off the segments; it only
  // spreads them apart.
  EXPECT_FLOAT_EQ(classic->m_SizeOfSegment, 20);
  ASSERT_EQ(classic->fillImages.size(), 5u);
  ui::RebuildLayout();
  for (int i = 0; i < 5; ++i) {
    Object& copy = *classic->fillImages[i]->object().Parent();
    auto* rect = copy.GetComponent<ui::RectTransform>();
    EXPECT_FLOAT_EQ(rect->rect().size().x, 20);
    EXPECT_FLOAT_EQ(classic->fillImages[i]->GetComponent<ui::RectTransform>()->sizeDelta.x, 20);
    // Steps of 22, the segment plus the notch, from -40 for the first to 80 - 40 + 8 = 48 for the
    // last.
    EXPECT_FLOAT_EQ(copy.transform().localPosition().x, i * 20 - 40 + i * 2);
  }
  classic->m_FillAmount = 0.5f;
  app.Frame(0.1);
  // Here a full segment counts as 1, so the amounts are 0.5 * 5 - i, again without clamping. These
  // halves are exact in a float, which is why the lists can be compared directly.
  EXPECT_EQ(Fills(classic->fillImages), (std::vector<float>{2.5f, 1.5f, 0.5f, -0.5f, -1.5f}));
}

}  // namespace
}  // namespace kavel
