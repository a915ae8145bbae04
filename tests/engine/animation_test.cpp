/*
 * Builds small animator controllers in code, steps the app by hand and checks what they do to a
 * probe component, transforms and skinned sprites. Helper functions fill in clips, states,
 * transitions and parameters. A test puts these into the controller of an inactive object,
 * activates it, then runs frames of a fixed length so that expected values can be worked out by
 * hand. Curves write the probe's fields and events call its operations, both found by name, while
 * state entries reach the fixture through a global pointer. Several tests repeat at 30 and 120
 * frames a second, so a result that hangs on the frame rate shows up.
 */
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_skin.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/scene/object.h"

namespace kavel {
namespace {

// Target for curves and clip events. Each operation logs its name and argument, so a test can
// count calls, and the three cover an event with no argument, a string and an int.
class AnimProbe : public Component {
 public:
  float level = 0;
  glm::vec4 tint{1};
  std::vector<std::string> heard;
  void Beat() { heard.push_back("Beat"); }
  void Say(std::string s) { heard.push_back("Say " + s); }
  void Count(int n) { heard.push_back("Count " + std::to_string(n)); }
};

// Curves and events refer to these members by string, so renaming one here means changing the
// strings in the tests too.
KAVEL_COMPONENT(AnimProbe) {
  FIELD(level);
  FIELD(tint);
  OPERATION(Beat);
  OPERATION(Say);
  OPERATION(Count);
}

// A behaviour listed in a controller by name is not built by the test, which so has no instance to
// hand a list to; this pointer links it to the running fixture.
std::vector<std::string>* g_entered = nullptr;

// Logs the name of each state entered, and does nothing while no fixture has set the pointer.
class EntryNote : public StateBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo& s) override {
    if (g_entered) g_entered->push_back(std::string(s.name));
  }
};
KAVEL_STATE_BEHAVIOUR(EntryNote);

// The channel picks one number of a field: 3 is the w of tint, 1 the y of a position, 2 the z of a
// rotation. Keys are pairs of time in seconds and value. Without a path the curve acts on the
// animator's own object; a bone name is set afterwards by the caller.
ClipCurve Curve(std::string component, std::string field, int channel, std::vector<Keyframe> keys,
                std::string path = "") {
  ClipCurve c;
  c.path = std::move(path);
  c.component = std::move(component);
  c.field = std::move(field);
  c.channel = channel;
  c.keys = std::move(keys);
  return c;
}

// Length is in seconds. Events are not taken here: add them before the clip is put into a
// controller, which holds a copy.
AnimationClip Clip(std::string name, float length, bool loop, std::vector<ClipCurve> curves = {}) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.loop = loop;
  c.curves = std::move(curves);
  return c;
}

AnimatorState State(std::string name, std::string clip, std::vector<AnimatorTransition> transitions = {}) {
  AnimatorState s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  s.transitions = std::move(transitions);
  return s;
}

// A negative exit time means the transition waits for its conditions alone. Zero or more is
// counted in plays of the clip, not seconds: 1 on a clip of 0.5 s is 0.5 s.
AnimatorTransition To(std::string to, std::vector<AnimatorCondition> conditions, float exitTime = -1,
                      float duration = 0) {
  AnimatorTransition t;
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.hasExitTime = exitTime >= 0;
  t.exitTime = exitTime;
  t.duration = duration;
  return t;
}

// The defaults ask for a bool or trigger that is set.
AnimatorCondition When(std::string parameter, ConditionMode mode = ConditionMode::If, float threshold = 0) {
  AnimatorCondition c;
  c.parameter = std::move(parameter);
  c.mode = mode;
  c.threshold = threshold;
  return c;
}

// The default is a float whatever the type, so a bool left at 0 starts false.
AnimatorParameter Param(std::string name, ParameterType type, float value = 0) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = type;
  p.defaultValue = value;
  return p;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override { g_entered = &entered; }
  // The list is declared after the app and so is destroyed before it. Clearing the pointer here
  // keeps a state entered during the app's teardown from writing to a dead list.
  void TearDown() override { g_entered = nullptr; }
  /// An inactive object with a probe and an animator: activate it once the controller is set.
  Animator* Make() {
    Object* o = Object::Create("Bird");
    o->SetActive(false);
    // Each call replaces the probe, so in a loop it belongs to the newest animator and dangles
    // once that object is destroyed.
    probe = o->AddComponent<AnimProbe>();
    return o->AddComponent<Animator>();
  }
  void RunFor(float seconds, float dt) {
    // Rounded, because a quotient such as 0.45 / 0.05 can fall just under 9 in floats and
    // truncation would drop a frame. Times that are no whole number of frames shift a little: 0.25
    // s at 30 a second is about 7.5 frames.
    for (int n = static_cast<int>(std::lround(seconds / dt)); n > 0; --n) app.Frame(dt);
  }
  App app;
  AnimProbe* probe = nullptr;
  std::vector<std::string> entered;
};

TEST_F(AnimatorTest, CurvesDriveRegisteredFieldsTransformsAndActiveFlags) {
  Animator* a = Make();
  Object* wing = Object::Create("Wing", &a->object());
  AnimationClip flap = Clip(
      "Flap", 1, true,
      {Curve("AnimProbe", "level", 0, {{0, 0}, {1, 10}}), Curve("AnimProbe", "tint", 3, {{0, 1}, {1, 0}}),
       Curve("Transform", "position", 1, {{0, 0}, {0.5f, 2}, {1, 0}}, "Wing"),
       Curve("Object", "active", 0, {{0, 1}, {0.75f, 0}}, "Wing")});
  // Must stay on the last curve, the active flag. Stepped, it holds 1 until the key at 0.75 s; a
  // straight line would pass through values such as 1/3 at 0.5 s.
  flap.curves.back().interpolation = CurveInterpolation::Step;
  a->controller.clips = {flap};
  a->controller.layers.resize(1);
  a->controller.layers[0].states = {State("Flap", "Flap")};
  a->object().SetActive(true);
  // Halfway through the play: level is 10 * 0.5, tint's w is 1 - 0.5, and the wing is at the top
  // of its rise.
  RunFor(0.5f, 0.05f);
  EXPECT_NEAR(probe->level, 5, 1e-3);
  EXPECT_NEAR(probe->tint.w, 0.5f, 1e-3);
  EXPECT_NEAR(wing->transform().localPosition().y, 2, 1e-3);
  EXPECT_TRUE(wing->ActiveSelf());
  // Now at 0.8 s, past the key that switches the wing off.
  RunFor(0.3f, 0.05f);
  EXPECT_FALSE(wing->ActiveSelf());
  RunFor(0.45f, 0.05f);  // looped: 0.25 into the second play
  EXPECT_NEAR(probe->level, 2.5f, 1e-3);
  // The animator sits on the parent, so it keeps running while the wing is inactive and can switch
  // it on again.
  EXPECT_TRUE(wing->ActiveSelf());
  // Counts whole plays as well, so it is not wrapped back to 0.25.
  EXPECT_NEAR(a->NormalizedTime(), 1.25f, 1e-3);
}

TEST_F(AnimatorTest, TransitionsByParameterAndExitTime) {
  for (float dt : {1.f / 30, 1.f / 120}) {
    Animator* a = Make();
    a->controller.parameters = {Param("Walking", ParameterType::Bool), Param("Hop", ParameterType::Trigger),
                                Param("Pace", ParameterType::Float, 2)};
    a->controller.clips = {Clip("Idle", 1, true), Clip("Walk", 1, true), Clip("Land", 0.5f, false)};
    AnimatorLayer& l = a->controller.layers.emplace_back();
    l.defaultState = "Idle";
    l.states = {State("Idle", "Idle", {To("Walk", {When("Walking")})}),
                State("Walk", "Walk", {To("Idle", {When("Walking", ConditionMode::IfNot)})}),
                State("Land", "Land", {To("Idle", {}, 1)})};
    l.states[1].speedParameter = "Pace";
    // Belongs to no single state, so the hop can interrupt Walk, which has no transition to Land
    // of its own.
    l.anyState = {To("Land", {When("Hop")})};
    a->object().SetActive(true);
    RunFor(0.2f, dt);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->SetBool("Walking", true);
    app.Frame(dt);
    EXPECT_EQ(a->CurrentStateName(), "Walk");
    RunFor(0.25f, dt);
    // 0.25 s at speed 2 is half of the 1 s clip. The tolerance is two frames at that speed, about
    // 0.13 at 30 a second.
    EXPECT_NEAR(a->NormalizedTime(), 0.5f, 2 * dt * 2);  // twice as fast by the speed parameter
    a->SetTrigger("Hop");
    app.Frame(dt);
    EXPECT_EQ(a->CurrentStateName(), "Land");
    EXPECT_FALSE(a->GetBool("Hop"));  // used up
    RunFor(0.4f, dt);
    EXPECT_EQ(a->CurrentStateName(), "Land");  // the exit time is one play of 0.5 s
    // 0.55 s since landing, past the exit time. Walking is still true, so Idle is left again
    // straight away.
    RunFor(0.15f, dt);
    EXPECT_EQ(a->CurrentStateName(), "Walk") << dt;  // out to Idle at the exit time, which walks on at once
    a->SetBool("Walking", false);
    app.Frame(dt);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    // Removed so that the next pass, at the other rate, starts with a single animator in the
    // scene.
    Object::DestroyImmediate(&a->object());
  }
}

TEST_F(AnimatorTest, EventsFireOncePerLoopWithTheirArguments) {
  for (float dt : {1.f / 30, 1.f / 120}) {
    Animator* a = Make();
    AnimationClip c = Clip("Song", 0.5f, true);
    ClipEvent start, mid, end;
    start.time = 0, start.operation = "Beat";
    mid.time = 0.2f, mid.operation = "Say", mid.argument = EventArgument::String, mid.stringArgument = "hi";
    // Placed at the very end of the clip, the same moment as the next play's start event, so one
    // loop crossing has to fire both.
    end.time = 0.5f, end.operation = "Count", end.argument = EventArgument::Int, end.intArgument = 3;
    c.events = {start, mid, end};
    a->controller.clips = {c};
    a->controller.layers.resize(1);
    a->controller.layers[0].states = {State("Song", "Song")};
    a->object().SetActive(true);
    RunFor(1.4f, dt);  // 2.8 plays
    auto count = [&](const std::string& s) {
      return std::count(probe->heard.begin(), probe->heard.end(), s);
    };
    EXPECT_EQ(count("Beat"), 3) << dt;  // at 0, 0.5 and 1.0
    EXPECT_EQ(count("Say hi"), 3) << dt;
    // Ends are passed at 0.5 and 1.0 s; the third, at 1.5 s, lies beyond the 1.4 s run.
    EXPECT_EQ(count("Count 3"), 2) << dt;
    Object::DestroyImmediate(&a->object());
  }
}

TEST_F(AnimatorTest, StateEntryBehavioursAndPlayAtANormalisedTime) {
  Animator* a = Make();
  a->controller.clips = {Clip("A", 1, false),
                         Clip("B", 2, false, {Curve("AnimProbe", "level", 0, {{0, 0}, {2, 4}})})};
  a->controller.layers.resize(1);
  a->controller.layers[0].states = {State("A", "A"), State("B", "B")};
  a->controller.layers[0].states[1].behaviours = {"EntryNote"};
  a->object().SetActive(true);
  int fromCode = 0;
  // The second way to attach a behaviour: an instance made in code, which can carry a pointer to
  // the test's own counter.
  struct Counter : StateBehaviour {
    int* n;
    explicit Counter(int* n) : n(n) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo&) override { ++*n; }
  };
  a->AddBehaviour(0, "B", std::make_shared<Counter>(&fromCode));
  app.Frame(0.1);
  // Enters the state at once, as both checks below come before any further frame.
  a->Play("B", 0, 0.25f);
  EXPECT_EQ(entered, std::vector<std::string>{"B"});
  EXPECT_EQ(fromCode, 1);
  // A frame of no time applies the pose without moving on: a quarter of 2 s is 0.5 s, where the
  // curve from 0 to 4 gives 1.
  app.Frame(0.0);
  EXPECT_NEAR(probe->level, 1, 1e-4);
  EXPECT_NEAR(a->NormalizedTime(0), 0.25f, 1e-4);
  a->Play("B", -1, 0.75f);  // already there: a jump, not a new entry
  EXPECT_EQ(entered.size(), 1u);
  a->Play("A");
  // A real entry, since A was played in between. With no time given it starts from 0, not from the
  // 0.75 it was left at.
  a->Play("B");
  EXPECT_EQ(entered.size(), 2u);
  EXPECT_NEAR(a->NormalizedTime(0), 0, 1e-6);
}

// A growth clip held by a speed parameter: jumped to a time on every layer at once, then played backwards
// by a negative speed, it comes to rest at its start and comes forward again at once.
TEST_F(AnimatorTest, JumpsAllLayersAndPlaysBackwardsToItsStart) {
  for (float dt : {1.f / 30, 1.f / 120}) {
    Animator* a = Make();
    a->controller.parameters = {Param("speedmultiplier", ParameterType::Float, 0)};
    a->controller.clips = {Clip("Grow", 2, false, {Curve("AnimProbe", "level", 0, {{0, 0}, {2, 10}})}),
                           Clip("Sway", 1, true)};
    a->controller.layers.resize(2);
    a->controller.layers[0].states = {State("Grow", "Grow")};
    a->controller.layers[0].states[0].speedParameter = "speedmultiplier";
    a->controller.layers[1].states = {State("Sway", "Sway")};
    // Held still by its own speed instead of a parameter, so the time it is jumped to can still be
    // read after frames have run.
    a->controller.layers[1].states[0].speed = 0;
    a->object().SetActive(true);

    // With no layer named, both move. Half of the 2 s clip is 1 s, where level is 5.
    a->JumpToNormalizedTime(0.5f);
    RunFor(0.5f, dt);  // held still by the parameter at 0
    EXPECT_NEAR(a->NormalizedTime(0), 0.5f, 1e-5);
    EXPECT_NEAR(a->NormalizedTime(1), 0.5f, 1e-5);
    EXPECT_NEAR(probe->level, 5, 1e-3);
    a->JumpToNormalizedTime(0.25f, 1);  // one layer only
    EXPECT_NEAR(a->NormalizedTime(0), 0.5f, 1e-5);
    EXPECT_NEAR(a->NormalizedTime(1), 0.25f, 1e-5);

    a->SetFloat("speedmultiplier", -1);
    // Half a second backwards is a quarter of the 2 s clip: 0.5 - 0.25 = 0.25, and level drops to
    // 2.5.
    RunFor(0.5f, dt);
    EXPECT_NEAR(a->NormalizedTime(0), 0.25f, 1e-3);
    EXPECT_NEAR(probe->level, 2.5f, 1e-2);
    // Unclamped, the time would reach 0.25 - 1.5 = -1.25 plays.
    RunFor(3, dt);  // long past the start: it rests there
    EXPECT_EQ(a->NormalizedTime(0), 0);
    EXPECT_EQ(probe->level, 0);
    a->SetFloat("speedmultiplier", 1);
    // Checks that no time was run up below zero: 0.5 s forward gives 0.25 immediately, with
    // nothing to make good first.
    RunFor(0.5f, dt);
    EXPECT_NEAR(a->NormalizedTime(0), 0.25f, 1e-3);
    Object::DestroyImmediate(&a->object());
  }
}

TEST_F(AnimatorTest, CrossFadeBlendsSharedChannels) {
  Animator* a = Make();
  a->controller.parameters = {Param("Go", ParameterType::Trigger)};
  // Both curves are flat, so the level shows the blend weight and nothing of the clips' own
  // progress.
  a->controller.clips = {Clip("Low", 1, true, {Curve("AnimProbe", "level", 0, {{0, 0}, {1, 0}})}),
                         Clip("High", 1, true, {Curve("AnimProbe", "level", 0, {{0, 10}, {1, 10}})})};
  a->controller.layers.resize(1);
  a->controller.layers[0].states = {State("Low", "Low", {To("High", {When("Go")}, -1, 0.5f)}),
                                    State("High", "High")};
  a->object().SetActive(true);
  app.Frame(0.1);
  a->SetTrigger("Go");
  app.Frame(0.1);
  EXPECT_TRUE(a->IsInTransition());
  // The frame that took the trigger adds nothing to the blend, so this is 0.25 s into 0.5 s: half
  // of 0 plus half of 10.
  RunFor(0.25f, 0.05f);
  EXPECT_NEAR(probe->level, 5, 1e-3);
  RunFor(0.3f, 0.05f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_FLOAT_EQ(probe->level, 10);
}

TEST_F(AnimatorTest, RecordedTimelineScrubsBack) {
  Animator* a = Make();
  a->controller.clips = {Clip("Rise", 2, false, {Curve("AnimProbe", "level", 0, {{0, 0}, {2, 2}})})};
  a->controller.layers.resize(1);
  a->controller.layers[0].states = {State("Rise", "Rise")};
  a->object().SetActive(true);
  a->StartRecording();
  RunFor(1, 0.1f);
  a->StopRecording();
  EXPECT_NEAR(a->RecorderStopTime(), 1, 1e-4);
  a->StartPlayback();
  // Written straight to the field, the time takes effect on the next frame.
  a->playbackTime = 0.5f;
  app.Frame(0.1);
  EXPECT_NEAR(probe->level, 0.5f, 1e-4);
  a->playbackTime = 0.2f;
  app.Frame(0.1);
  EXPECT_NEAR(probe->level, 0.2f, 1e-4);
  a->StopPlayback();
  app.Frame(0.1);
  EXPECT_NEAR(probe->level, 0.3f, 1e-4);  // plays on from where the scrub left it
}

// A figure's clip names its bones, not their paths; a sprite carried by a bone through a skin follows the
// pose while its own object stays put; the rest pose comes back on ResetPose.
TEST_F(AnimatorTest, ClipsPoseBonesByNameAndSkinnedSpritesFollow) {
  Animator* a = Make();
  Object* figure = &a->object();
  Skeleton* skeleton = figure->AddComponent<Skeleton>();
  Object* hip = Object::Create("Hip", figure);
  Object* chest = Object::Create("Chest", hip);
  chest->transform().SetLocalPosition(glm::vec3(0, 1, 0));
  Object* arm = Object::Create("Arm", chest);
  arm->transform().SetLocalPosition(glm::vec3(0.5f, 0.5f, 0));  // the shoulder, at (0.5, 1.5)

  ClipCurve lift = Curve("Transform", "rotation", 2, {{0, 0}, {1, 90}});
  // The arm is two levels below the chest's parent, yet needs no path: the skeleton looks it up by
  // name.
  lift.bone = "Arm";
  // Starts at 1, the chest's resting height, so the clip's first key agrees with the rest pose.
  ClipCurve rise = Curve("Transform", "position", 1, {{0, 1}, {1, 2}});
  rise.bone = "Chest";
  a->controller.clips = {Clip("Lift", 1, false, {lift, rise})};
  a->controller.layers.resize(1);
  a->controller.layers[0].states = {State("Lift", "Lift")};

  // The sleeve is a one-unit square whose centre lies a unit along the arm from the shoulder. It is not
  // below the arm, yet the arm carries it.
  Object* sleeve = Object::Create("Sleeve");
  sleeve->transform().SetPosition(glm::vec2(1.5f, 1.5f));
  auto* sprite = sleeve->AddComponent<SpriteRenderer>();
  // Four texels at four to the unit make the sprite one unit wide, with its pivot in the middle.
  sprite->sprite = Sprite::Create(Texture::Create(4, 4), {}, glm::vec2(0.5f), 4);
  auto* skin = sleeve->AddComponent<SpriteSkin>();
  skin->rootBone = arm;  // given after the skin was enabled: it binds on Rebind
  EXPECT_FALSE(skin->IsBound());
  // Done while the figure is inactive and its bones stand at rest. The expected place below relies
  // on the sleeve being bound one unit to the right of the shoulder.
  skin->Rebind();
  ASSERT_TRUE(skin->IsBound());

  figure->SetActive(true);
  // Runs past the end of the 1 s clip, which does not loop and so stays on its last keys.
  RunFor(1.1f, 0.05f);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 90, 1e-2);
  // Raised by the chest to (0.5, 2.5), turned a quarter: the sleeve's centre is now above the shoulder.
  glm::vec3 c = sprite->bounds().center();
  EXPECT_NEAR(c.x, 0.5f, 1e-3);
  EXPECT_NEAR(c.y, 3.5f, 1e-3);
  // The skin moves what is drawn and its bounds, never the sleeve's transform.
  EXPECT_EQ(sleeve->transform().position(), glm::vec3(1.5f, 1.5f, 0));

  EXPECT_EQ(skeleton->FindBone("Arm"), arm);
  EXPECT_EQ(skeleton->FindBone("Leg"), nullptr);
  EXPECT_EQ(skeleton->Bones().size(), 4u);  // the figure, hip, chest, arm
  // Checked without another frame, as the animator would pose the bones again.
  skeleton->ResetPose();
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 0, 1e-3);
  EXPECT_NEAR(chest->transform().localPosition().y, 1, 1e-6);
  EXPECT_NEAR(sprite->bounds().center().x, 1.5f, 1e-3);
}

TEST_F(AnimatorTest, BonesThatCannotBeFoundAreReported) {
  struct Case {
    bool skeleton;
    std::string bone;
    // Errors expected on top of the running count. The last case has a child called Wing but no
    // skeleton, and a bone name is not looked up among plain children.
    int errors;
  } cases[] = {{true, "Wing", 0}, {true, "Tail", 1}, {false, "Wing", 1}};
  for (const Case& c : cases) {
    Animator* a = Make();
    if (c.skeleton) a->object().AddComponent<Skeleton>();
    Object::Create("Wing", &a->object());
    ClipCurve flap = Curve("Transform", "rotation", 2, {{0, 0}, {1, 30}});
    flap.bone = c.bone;
    a->controller.clips = {Clip("Flap", 1, true, {flap})};
    a->controller.layers.resize(1);
    a->controller.layers[0].states = {State("Flap", "Flap")};
    // Taken before activation, so an error logged on waking counts as well as one from the first
    // frame.
    int errors = log::ErrorCount();
    a->object().SetActive(true);
    app.Frame(0.1);
    EXPECT_EQ(log::ErrorCount(), errors + c.errors) << c.bone << (c.skeleton ? " with" : " without");
    Object::DestroyImmediate(&a->object());
  }
  // Two bones of one name: a warning when the skeleton wakes, and the name finds the first.
  Object* fig = Object::Create("Figure");
  // Kept inactive until both ribs exist, so the skeleton meets them when it wakes.
  fig->SetActive(false);
  Object* first = Object::Create("Rib", fig);
  Object::Create("Rib", Object::Create("Spine", fig));
  auto* skeleton = fig->AddComponent<Skeleton>();
  int warnings = log::WarningCount();
  fig->SetActive(true);
  EXPECT_EQ(log::WarningCount(), warnings + 1);
  EXPECT_EQ(skeleton->FindBone("Rib"), first);
}

TEST_F(AnimatorTest, ARecordingScrubsSmoothlyBetweenItsFramesAtAnyRate) {
  // Recorded live at 30 and at 120 frames a second, a scrub between two frames lands between them.
  for (float dt : {1.f / 30, 1.f / 120}) {
    Animator* a = Make();
    a->controller.clips = {Clip("Rise", 2, false, {Curve("AnimProbe", "level", 0, {{0, 0}, {2, 2}})})};
    a->controller.layers.resize(1);
    a->controller.layers[0].states = {State("Rise", "Rise")};
    a->object().SetActive(true);
    a->StartRecording();
    RunFor(1, dt);
    a->StopRecording();
    a->StartPlayback();
    // Times off the recorded frames: at 30 a second 0.345 falls between frames at about 0.333 and
    // 0.367. Level equals the time in seconds, so the expected value is the time itself.
    for (float t : {0.01f, 0.345f, 0.5f, 0.999f}) {
      // Unlike a write to the field, this shows the pose at once, with no frame in between.
      a->SetPlaybackTime(t);
      EXPECT_NEAR(probe->level, t, 1e-4) << dt << " at " << t;
    }
    a->SetPlaybackFraction(0.5f);
    EXPECT_NEAR(probe->level, 0.5f, 1e-4) << dt;
    Object::DestroyImmediate(&a->object());
  }
}

TEST_F(AnimatorTest, ARecordingMadeAheadCallsNobodyAndStartsAtItsBeginning) {
  Animator* a = Make();
  AnimationClip c = Clip("Grow", 2, false, {Curve("AnimProbe", "level", 0, {{0, 0}, {2, 4}})});
  ClipEvent beat;
  beat.time = 1, beat.operation = "Beat";
  c.events = {beat};
  a->controller.clips = {c};
  a->controller.layers.resize(1);
  // Grow is left after one play, at 2 s, so a 3 s recording passes both the event at 1 s and the
  // entry into Done.
  a->controller.layers[0].states = {State("Grow", "Grow", {To("Done", {}, 1)}), State("Done", "")};
  a->controller.layers[0].states[1].behaviours = {"EntryNote"};
  a->object().SetActive(true);
  // Emptied after activation, so anything found later comes from the recording.
  entered.clear();
  a->Record(3);
  EXPECT_TRUE(a->IsPlayingBack());
  EXPECT_NEAR(a->RecorderStopTime() - a->RecorderStartTime(), 3, 1e-3);
  EXPECT_NEAR(probe->level, 0, 1e-4);  // shown at its start
  EXPECT_TRUE(probe->heard.empty());   // the event at 1 s was passed over, not called
  EXPECT_TRUE(entered.empty());        // nor was the state behaviour told
  a->SetPlaybackFraction(0.25f);       // 0.75 s into the grow
  EXPECT_NEAR(probe->level, 1.5f, 1e-3);
  app.Frame(0.1);  // playing back, frames hold the scrub
  EXPECT_NEAR(probe->level, 1.5f, 1e-3);
  EXPECT_TRUE(a->IsInState("Grow"));
  // The end of the recording, 3 s, a second after Grow gave way to Done.
  a->SetPlaybackFraction(1);
  EXPECT_TRUE(a->IsInState("Done"));
}

TEST_F(AnimatorTest, BadNamesAreReported) {
  Animator* a = Make();
  // The field is misspelt on purpose: the curve names one the probe does not register.
  a->controller.clips = {Clip("X", 1, false, {Curve("AnimProbe", "levl", 0, {{0, 0}})})};
  a->controller.layers.resize(1);
  a->controller.layers[0].states = {State("X", "X")};
  int errors = log::ErrorCount(), warnings = log::WarningCount();
  a->object().SetActive(true);
  app.Frame(0.1);
  // One error for the one bad curve, over activation and a frame together.
  EXPECT_EQ(log::ErrorCount(), errors + 1);
  // An unknown parameter and an unknown state give a warning each, not an error.
  a->SetBool("Nope", true);
  a->Play("Nowhere");
  EXPECT_EQ(log::WarningCount(), warnings + 2);
}

}  // namespace
}  // namespace kavel
