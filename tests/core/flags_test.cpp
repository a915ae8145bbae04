/*
 * Exercises the flag store, then the activators, starting flags and state switches built on it,
 * each test against a fresh App that it steps by hand. Log lines are part of what is checked: a
 * sink collects them, and tests clear or filter the lists before comparing. The stage tests load a
 * small template from the test content and walk a robin across it, while the others build their
 * objects in code. Components that act on being enabled are mostly set up on an inactive object,
 * which is then activated. Listeners record events in order, so a trace shows both what fired and
 * what did not.
 */
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/actors/entity.h"
#include "core/progress/activators.h"
#include "core/progress/initial_flags.h"
#include "core/progress/state_switches.h"
#include "core/progress/status_monitor.h"
#include "engine/camera/camera.h"
#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/template.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/events.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/states/state_machine.h"

namespace kavel {
namespace {

using Lines = std::vector<std::string>;

/// A fresh App, the log lines written while it runs, and a few helpers.
class FlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every level other than Info lands in warnings, errors included.
    sink = log::AddSink(
        [this](log::Level level, std::string_view text) {
          (level == log::Level::Info ? info : warnings).emplace_back(text);
        },
        true);
  }
  void Frames(int n) {
    // The step is fixed, so 60 frames are one second of game time however fast the test itself
    // runs.
    for (int i = 0; i < n; ++i) app.Frame(1.0 / 60);
  }
  /// The lines logged that begin with `prefix`.
  static Lines Starting(const Lines& lines, std::string_view prefix) {
    // Order and duplicates are kept, so a caller can compare the exact sequence or just count the
    // matches.
    Lines out;
    for (const std::string& l : lines)
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }
  // The instance is asked for on each call, which lets a test go on using the store after
  // StatusMonitor::Shutdown().
  StatusMonitor& flags() { return StatusMonitor::Instance(); }

  // Declared first, so it exists before SetUp runs and is destroyed last, after the sink token and
  // the lists.
  App app;
  log::SinkToken sink;
  Lines info, warnings;
};

// ---- The flag store ----

TEST_F(FlagsTest, StoreHoldsTrueAndTextsButNotFalseEmptyOrZero) {
  // present is the answer expected of HasKey, holds the answer expected of Holds. The two part
  // ways for a text such as "0": it is stored and can be read back, yet does not count as set.
  // False is not stored at all.
  struct Case {
    const char* key;
    FlagValue value;
    bool present, holds;
  } cases[] = {
      {"Seen", true, true, true},
      {"Name", std::string("Wren"), true, true},
      {"One", std::string("1"), true, true},
      {"Zero", std::string("0"), true, false},
      {"Empty", std::string(""), true, false},
      {"Off", false, false, false},
  };
  // All rows are written before the first is checked, so a write that disturbed another key would
  // show.
  for (const Case& c : cases) flags().Set(c.key, c.value);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(flags().HasKey(c.key), c.present);
    EXPECT_EQ(flags().Holds(c.key), c.holds);
    EXPECT_EQ(flags()[c.key], c.present ? c.value : FlagValue(false));
  }
  EXPECT_FALSE(flags().HasKey("seen")) << "keys are case-sensitive";
  // Writing false removes a key; writing again replaces.
  flags().Set("Name", false);
  EXPECT_FALSE(flags().HasKey("Name"));
  // Reading a removed key gives false and must not put the key back: the listing below has no Name
  // in it.
  EXPECT_EQ(flags()["Name"], FlagValue(false));
  flags().Set("Zero", true);
  EXPECT_TRUE(flags().Holds("Zero"));

  info.clear();
  flags().LogFlags();
  // The listing goes by key, not by order of writing: Seen was written before One but comes after
  // it. Zero now prints True because the bool replaced the text "0".
  EXPECT_EQ(info, (Lines{"Status Monitor log: Empty = ", "Status Monitor log: One = 1",
                         "Status Monitor log: Seen = True", "Status Monitor log: Zero = True"}));
  StatusMonitor::Shutdown();
  EXPECT_EQ(info.back(), "Shutting down Status Monitor");
  EXPECT_EQ(flags().Count(), 0u);
}

TEST_F(FlagsTest, FlagsSatisfiedTestsIfThenIfNotAndStopsAtTheFirstFailure) {
  flags().Set("Seen", true);
  flags().Set("Name", std::string("Wren"));
  flags().Set("Zero", std::string("0"));
  flags().Set("Empty", std::string(""));
  // logged is the exact list of lines, one for each flag looked at, with its stored value. For
  // "Name" and "Zero", Name reads Wren and holds, then Zero reads 0, which does not hold, so the
  // if-not part passes too and the result is true.
  struct Case {
    const char *ifFlag, *ifNotFlag;
    bool satisfied;
    Lines logged;
  } cases[] = {
      {"", "", true, {}},
      {"Seen", "", true, {"IfFlagString Seen: True"}},
      {"Name", "Zero", true, {"IfFlagString Name: Wren", "IfNotFlagString Zero: 0"}},
      {"Zero", "", false, {"IfFlagString Zero: 0"}},
      {"Empty", "Seen", false, {"IfFlagString Empty: "}},  // the first failure ends the check
      {"", "Empty", true, {"IfNotFlagString Empty: "}},
      {"", "Missing", true, {"IfNotFlagString Missing: False"}},
      {"Missing", "", false, {"IfFlagString Missing: False"}},
      {"Seen", "Name", false, {"IfFlagString Seen: True", "IfNotFlagString Name: Wren"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("if \"{}\" not \"{}\"", c.ifFlag, c.ifNotFlag));
    // Cleared for each row, so the comparison covers the lines of this one call.
    info.clear();
    EXPECT_EQ(StatusMonitor::FlagsSatisfied(c.ifFlag, c.ifNotFlag), c.satisfied);
    EXPECT_EQ(info, c.logged);
  }
}

// ---- Activators ----

/// The flags stage: walk splines A, B, C in a row, the activator on B, the lantern it shows.
class FlagsStageTest : public FlagsTest {
 protected:
  void SetUp() override {
    FlagsTest::SetUp();
    // Saved before anything can fail: a fatal failure further down skips the test body, but
    // TearDown still runs and puts this root back.
    previousContent = content::Root();
    content::SetRoot(KAVEL_TEST_DATA);
    // Set before the load, so that faults in the stage data are caught as well.
    Assets::Get().SetErrorSink([this](const std::string& line) { loadErrors.push_back(line); });
    auto stage = Assets::Get().Load<Template>("stages/flags");
    ASSERT_TRUE(stage);
    root = stage->Instantiate();
    activator = root->Find("B")->GetComponent<ObjectActivator>();
    robin = root->Find("Robin");
    lantern = root->Find("Lantern");
    gate = root->Find("Gate")->GetComponent<SpriteRenderer>();
    // The listeners note the lantern and the gate as they are at the moment of the event. That is
    // how the trace proves that the objects are switched before the event goes out, not after it.
    activator->onEnter.AddListener(activator, [this] {
      trace.push_back(fmt::format("enter lantern {} gate {}", lantern->ActiveSelf(), gate->enabled()));
    });
    activator->onEnterWithObject.AddListener(activator, [this](Ref<Object> walker) {
      trace.push_back("walker " + (walker ? walker->Name() : std::string("none")));
    });
    activator->onExit.AddListener(activator, [this] {
      trace.push_back(fmt::format("exit lantern {} gate {}", lantern->ActiveSelf(), gate->enabled()));
    });
  }
  void TearDown() override { content::SetRoot(previousContent); }
  /// Walks the robin to `to` and lets it arrive.
  void WalkTo(glm::vec3 to) {
    robin->GetComponent<Actor>()->WalkTo(to, {}, 1);
    // Waits a fixed 240 frames, four seconds, instead of watching for the arrival. A longer route
    // needs a longer wait, or the checks would run in the middle of the walk.
    Frames(4 * 60);
  }

  std::string previousContent;
  Lines loadErrors, trace;
  Object *root = nullptr, *robin = nullptr, *lantern = nullptr;
  ObjectActivator* activator = nullptr;
  SpriteRenderer* gate = nullptr;
};

TEST_F(FlagsStageTest, ASplineActivatorShowsItsObjectsWhileTheWalkerIsOnItsSpline) {
  ASSERT_TRUE(loadErrors.empty()) << fmt::format("{}", fmt::join(loadErrors, "\n"));
  // The traces say something about the activator only if the stage data resolved to this very
  // renderer.
  ASSERT_TRUE(activator->components.size() == 1 && activator->components[0].component.get() == gate);
  WalkTo({8, 4, 0});  // A, B, C
  // One pass over B gives one enter and one exit. The plain enter event comes before the one that
  // carries the walker.
  EXPECT_EQ(trace, (Lines{"enter lantern true gate true", "walker Robin", "exit lantern false gate false"}));
  EXPECT_TRUE(activator->hasFired);
  EXPECT_TRUE(flags().Holds("LanternLit"));

  // One shot: the way back enters B silently refused, but leaving B still switches off.
  trace.clear();
  // The first exit has already put the lantern out. It is lit again by hand so that the exit on
  // the way back has something to switch off.
  lantern->SetActive(true);
  WalkTo({0, 0, 0});
  EXPECT_EQ(trace, (Lines{"exit lantern false gate false"}));
  // A refusal on a spline leaves no warning, unlike a refusal in a trigger area.
  EXPECT_TRUE(Starting(warnings, "- Conditions not met").empty());
}

TEST_F(FlagsStageTest, AFlagOrAnotherTagKeepsTheSplineActivatorShut) {
  flags().Set("LanternBroken", true);
  WalkTo({8, 4, 0});
  // The flag blocks only the enter: the exit runs even though the walker was never let in.
  EXPECT_EQ(trace, (Lines{"exit lantern false gate false"}));
  EXPECT_FALSE(activator->hasFired);

  // With the flag cleared and the activator not yet fired, the tag is the only thing left that can
  // keep it shut.
  flags().Set("LanternBroken", false);
  robin->SetTag("Untagged");  // neither enters nor exits
  trace.clear();
  WalkTo({0, 0, 0});
  EXPECT_EQ(trace, Lines{});
}

TEST_F(FlagsStageTest, ComponentsToEnableAreNamedByPathAndType) {
  EXPECT_FALSE(Assets::Get().Load<Template>("stages/flags_faults"));
  // One load reports all three faults instead of stopping at the first, and gives no template.
  EXPECT_EQ(loadErrors, (Lines{
                            "stages/flags_faults.yaml:8: no component type \"SpriteRenderr\" (did you mean "
                            "\"SpriteRenderer\"?)",
                            "stages/flags_faults.yaml:8: object \"Water\" has no Camera",
                            "stages/flags_faults.yaml:8: there is no object \"../Nowhere\"",
                        }));
}

TEST_F(FlagsStageTest, StateTablesLoadFromStageData) {
  Frames(1);
  Object* weather = root->Find("Weather");
  // Joins the names of all active children, so two shown at once would read "ShineDrops" and fail
  // the comparison.
  auto active = [&] {
    std::string s;
    for (const char* name : {"Shine", "Drops", "Clouds"})
      if (weather->Find(name)->ActiveSelf()) s += name;
    return s;
  };
  EXPECT_EQ(active(), "Shine");
  auto* machine = weather->GetComponent<StateMachine>();
  machine->TriggerByLabel("Next");
  // No frame runs after the trigger: the state and its objects change within the call.
  EXPECT_EQ(active(), "Drops");
  machine->TriggerByLabel("Next");
  EXPECT_EQ(active(), "Clouds");  // Snow is not in the table
}

/// A trigger area with an ObjectActivator, and bodies sent through it.
TEST_F(FlagsTest, TriggerAreasLetInTaggedWalkersOnce) {
  Object* gate = Object::Create("Gate");
  gate->AddComponent<BoxCollider2D>()->isTrigger = true;
  auto* activator = gate->AddComponent<ObjectActivator>();
  activator->activatorTag = "Player";
  activator->oneShot = true;
  activator->setFlag = "GateOpened";
  activator->deactivateOnExit = true;
  activator->dontDestroyOnLoad = true;
  Object* holder = Object::Create("Holder");
  // The bell starts switched off and under a parent, so that both its activation and its move to
  // the root can be seen.
  Object* bell = Object::Create("Bell", holder);
  bell->SetActive(false);
  activator->objects.push_back(bell);
  Lines trace;
  activator->onEnterWithObject.AddListener(activator,
                                           [&](Ref<Object> o) { trace.push_back("in " + o->Name()); });
  activator->onExit.AddListener(activator, [&] { trace.push_back("out"); });

  // Each walker starts 3 units left of the gate and crosses it at 6 units a second.
  auto send = [&](const char* name, const char* tag) {
    Object* w = Object::Create(name);
    w->SetTag(tag);
    w->transform().SetPosition(glm::vec3(-3, 0, 0));
    auto* body = w->AddComponent<Rigidbody2D>();
    // Without gravity the body stays at y = 0 and meets the gate.
    body->gravityScale = 0;
    w->AddComponent<CircleCollider2D>();
    body->SetVelocity({6, 0});
    // One second at 6 units a second takes the walker from x = -3 to x = 3, so it both enters and
    // leaves the gate within one call.
    Frames(60);
    // The walker is removed and a frame run, so the next one finds the gate empty.
    Object::Destroy(w);
    Frames(1);
  };
  send("Sparrow", "Untagged");
  EXPECT_EQ(trace, Lines{});  // the exit needs the tag too
  // The warning names the activator's object, not the walker. The entry itself is logged even when
  // it is refused.
  EXPECT_EQ(Starting(warnings, "- Conditions not met"), Lines{"- Conditions not met Gate"});
  EXPECT_EQ(Starting(warnings, "Trigger entered"), Lines{"Trigger entered on Gate"});

  send("Robin", "Player");
  EXPECT_EQ(trace, (Lines{"in Robin", "out"}));
  EXPECT_TRUE(flags().Holds("GateOpened"));
  EXPECT_EQ(bell->Parent(), nullptr) << "kept across stage changes: moved to the root";
  EXPECT_EQ(bell->GetScene(), app.PersistentScene());
  EXPECT_FALSE(bell->ActiveSelf());

  // One shot: a second walker is refused with the warning, but leaving still runs the exit.
  bell->SetActive(true);
  send("Robin again", "Player");
  EXPECT_FALSE(bell->ActiveSelf());
  EXPECT_EQ(trace, (Lines{"in Robin", "out", "out"}));
  // One refusal is the Sparrow's and one the second robin's; the first robin caused none.
  EXPECT_EQ(Starting(warnings, "- Conditions not met").size(), 2u);
}

/// A camera showing x from -8.9 to 8.9 and y from -5 to 5, and a sprite with a CameraActivator.
TEST_F(FlagsTest, CameraActivatorFollowsItsSpriteOnAndOffTheScreen) {
  // The width in view follows from the screen's shape: 5 x 1280 / 720 is about 8.9.
  platform::SetScreenSize({1280, 720});
  Object* cam = Object::Create("Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition(glm::vec3(0, 0, -10));
  cam->AddComponent<Camera>();
  Object* sign = Object::Create("Sign");
  auto* sprite = sign->AddComponent<SpriteRenderer>();
  sprite->sprite = Sprite::Create(Texture::Create(4, 4), {}, glm::vec2(0.5f), 4);
  auto* activator = sign->AddComponent<CameraActivator>();
  Object* bird = Object::Create("Bird");
  bird->SetActive(false);
  activator->objects.push_back(bird);
  activator->deactivateOnExit = true;
  activator->setFlag = "SignSeen";
  int entered = 0, exited = 0;
  activator->onEnter.AddListener(activator, [&] { ++entered; });
  activator->onExit.AddListener(activator, [&] { ++exited; });

  Frames(1);
  EXPECT_TRUE(bird->ActiveSelf());
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(flags().Holds("SignSeen"));
  EXPECT_EQ(Starting(info, "Camera activator triggered on Sign").size(), 1u);
  Frames(2);
  EXPECT_EQ(entered, 1);  // once per appearance

  // x = 12 lies past the right edge at 8.9, so the next frame finds the sprite out of view.
  sign->transform().SetPosition(glm::vec3(12, 0, 0));
  Frames(1);
  EXPECT_FALSE(bird->ActiveSelf());
  EXPECT_EQ(exited, 1);
  EXPECT_EQ(Starting(info, "Camera activator untriggered on Sign").size(), 1u);

  // Disabled, it neither enters nor exits.
  activator->SetEnabled(false);
  sign->transform().SetPosition(glm::vec3(0, 0, 0));
  Frames(1);
  sign->transform().SetPosition(glm::vec3(12, 0, 0));
  Frames(1);
  // The last move leaves the sign on screen, which the enabling below depends on.
  sign->transform().SetPosition(glm::vec3(0, 0, 0));
  Frames(1);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(exited, 1);
  // Enabled while its sprite is on screen, it enters at once.
  activator->SetEnabled(true);
  // No frame has run since the enabling, so the entry happens inside SetEnabled. The frame that
  // follows must not count it again.
  EXPECT_EQ(entered, 2);
  EXPECT_TRUE(bird->ActiveSelf());
  Frames(1);
  EXPECT_EQ(entered, 2);

  // One shot, and gated by flags.
  activator->oneShot = true;
  sign->transform().SetPosition(glm::vec3(12, 0, 0));
  Frames(1);
  sign->transform().SetPosition(glm::vec3(0, 0, 0));
  Frames(1);
  // The earlier entries were made with oneShot off, yet they count: switching it on now refuses
  // the next one.
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(exited, 2);
  // With one shot off again, only the flag Evening, which is never set here, can refuse the entry.
  activator->oneShot = false;
  activator->ifFlag = "Evening";
  sign->transform().SetPosition(glm::vec3(12, 0, 0));
  Frames(1);
  sign->transform().SetPosition(glm::vec3(0, 0, 0));
  Frames(1);
  EXPECT_EQ(entered, 2);
  // Neither refusal held back the exit: one from the first part, one under one shot and one under
  // the missing flag make three.
  EXPECT_EQ(exited, 3);
}

// ---- Flags and states that a stage starts from, and state-driven switches ----

/// A machine with states Sun, Rain and Snow, entered at Sun on its first frame.
StateMachine* Weather(const char* name = "Weather") {
  auto* m = Object::Create(name)->AddComponent<StateMachine>();
  for (const char* id : {"Sun", "Rain", "Snow"}) m->states.push_back(MachineState{.id = id});
  return m;
}

TEST_F(FlagsTest, InitialFlagsAndStates) {
  Object* o = Object::Create("Start");
  // Inactive until the list is filled, since the flags are set on enabling.
  o->SetActive(false);
  o->AddComponent<SetInitialFlag>()->flags = {"Dawn", "Birdsong"};
  o->SetActive(true);
  EXPECT_TRUE(flags().Holds("Dawn") && flags().Holds("Birdsong"));
  flags().Set("Dawn", false);
  o->SetActive(false);
  o->SetActive(true);  // every enabling
  // Dawn stays set for the rows below, which count on it, while Night is never set.
  EXPECT_TRUE(flags().Holds("Dawn"));

  // The candidates are tried in order and the first one satisfied decides. In the first row Night
  // fails and Dawn holds, so the machine goes to Rain; in the last nothing holds and it stays in
  // Sun.
  struct Case {
    std::vector<InitialState> potential;
    std::string state;
    Lines logged;
  } cases[] = {
      {{{.ifFlag = "Night", .stateName = "Snow"}, {.ifFlag = "Dawn", .stateName = "Rain"}},
       "Rain",
       {"Initial state condition failed: Night", "Initial state condition satisfied: Dawn"}},
      {{{.ifFlag = "", .stateName = "Snow"}, {.ifFlag = "Dawn", .stateName = "Rain"}},
       "Snow",
       {"Initial state condition satisfied: "}},
      {{{.ifFlag = "Night", .stateName = "Snow"}}, "Sun", {"Initial state condition failed: Night"}},
  };
  for (const Case& c : cases) {
    // Each row needs a machine of its own that has not run a frame yet, because the choice is made
    // in the first one.
    StateMachine* m = Weather();
    auto* d = m->object().AddComponent<DetermineInitialState>();
    d->stateMachine = m;
    d->potentialStates = c.potential;
    info.clear();
    Frames(1);
    EXPECT_EQ(m->CurrentState(), c.state);
    EXPECT_EQ(Starting(info, "Initial state condition"), c.logged);
  }
}

TEST_F(FlagsTest, ActivateByStateShowsTheObjectOfTheCurrentState) {
  StateMachine* m = Weather();
  // The machine has to be in Sun before the switch is enabled, as the switch selects for the
  // current state at that moment.
  Frames(1);
  Object* shine = Object::Create("Shine");
  Object* drops = Object::Create("Drops");
  Object* clouds = Object::Create("Clouds");
  auto shown = [&] {
    std::string s;
    for (Object* o : {shine, drops, clouds})
      if (o->ActiveSelf()) s += o->Name();
    return s;
  };
  Object* holder = Object::Create("Holder");
  holder->SetActive(false);
  auto* a = holder->AddComponent<ActivateByState>();
  a->stateMachine = m;
  a->objectsByState = {{"Sun", shine}, {"Rain", drops}};
  holder->SetActive(true);            // selects the current state at once
  EXPECT_EQ(shown(), "ShineClouds");  // no default: the clouds are no business of this one
  // The default is changed while the component is off, so enabling it again is what applies the
  // change and hides the clouds.
  a->SetEnabled(false);
  a->defaultObject = clouds;
  a->SetEnabled(true);
  EXPECT_EQ(shown(), "Shine");
  m->ForceEnterState("Rain");
  EXPECT_EQ(shown(), "Drops");
  m->ForceEnterState("Snow");
  EXPECT_EQ(shown(), "Clouds");
  a->defaultObject.Reset();
  m->ForceEnterState("Snow");
  EXPECT_EQ(shown(), "Clouds");  // every table object off; the former default is left alone
  // Put out by hand so that shown() can come back empty below.
  clouds->SetActive(false);

  // Two on one machine: the last one enabled follows it; disabling the other leaves that one's call.
  Object* lamp = Object::Create("Lamp");
  Object* second = Object::Create("Second");
  second->SetActive(false);
  auto* b = second->AddComponent<ActivateByState>();
  b->stateMachine = m;
  b->objectsByState = {{"Rain", lamp}};
  second->SetActive(true);
  EXPECT_FALSE(lamp->ActiveSelf());  // Snow: not in b's table
  m->ForceEnterState("Sun");
  // Sun is in a's table, so Shine would appear here if a were still listening.
  EXPECT_EQ(shown(), "") << "a no longer follows the machine";
  // Disabling a must not clear the machine's callback, which now belongs to b.
  a->SetEnabled(false);
  m->ForceEnterState("Rain");
  EXPECT_TRUE(lamp->ActiveSelf()) << "b still follows it";
  b->SetEnabled(false);
  // When the component that holds the callback is disabled, the callback is left empty.
  EXPECT_FALSE(m->OnEnterState);
  m->ForceEnterState("Snow");
  // The lamp was lit by Rain. Snow would put it out if b were still listening.
  EXPECT_TRUE(lamp->ActiveSelf());
}

TEST_F(FlagsTest, TriggerByStateAndMultiStateTrigger) {
  StateMachine* m = Weather();
  StateMachine* sky = Weather("Sky");
  // Brings both machines into Sun, the state the first event is tied to.
  Frames(1);
  auto* t = Object::Create("Bell")->AddComponent<TriggerByState>();
  t->stateMachine = m;
  Lines rung;
  t->eventsByState["Sun"].AddListener(t, [&] { rung.push_back("sun"); });
  t->TriggerEvent();
  m->ForceEnterState("Rain");
  t->TriggerEvent();
  // Rain has neither an event of its own nor, so far, a default, so this call only warns.
  EXPECT_EQ(Starting(warnings, "No event found"), Lines{"No event found for state Rain"});
  t->defaultEvent.AddListener(t, [&] { rung.push_back("default"); });
  t->TriggerEvent();
  // Three calls, two rings: Sun's own event, nothing for Rain, then the default for Rain.
  EXPECT_EQ(rung, (Lines{"sun", "default"}));
  EXPECT_EQ(Starting(info, "Triggering"),
            (Lines{"Triggering event from state Sun", "Triggering default event for state Rain"}));

  auto* multi = Object::Create("Both")->AddComponent<MultiStateTrigger>();
  int fired = 0;
  multi->onStatesMatch.AddListener(multi, [&] { ++fired; });
  info.clear();
  multi->TriggerByState();  // no machines: they all match
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Starting(info, "0 state"), Lines{"0 state machine(s) match conditions"});
  multi->stateMachines = {m, sky};
  multi->permittedStates = {"Rain", "Snow"};
  info.clear();
  multi->TriggerByState();
  // Rain is permitted, so m passes and only sky is named. This call must not fire: the count
  // reaches 2 only with the next one.
  EXPECT_EQ(Starting(info, "Rejected"), Lines{"Rejected state machine Sky in state Sun"});
  sky->ForceEnterState("Snow");
  multi->TriggerByState();
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(Starting(info, "2 state"), Lines{"2 state machine(s) match conditions"});
  // m is in Rain, which "rain" does not match, so the trigger holds back although sky in Snow
  // still fits.
  multi->permittedStates = {"rain", "Snow"};  // compared exactly
  multi->TriggerByState();
  EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace kavel
