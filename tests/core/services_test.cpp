// The start-up services and the debug options: the app-opening events across starts, the crash
// reporter's switch, the options' preferences, and starting from a packed state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/fixtures.h"
#include "core/progress/persistent_state_machine.h"
#include "core/services/analytics_manager.h"
#include "core/services/debug_options.h"
#include "core/services/dev_tools.h"
#include "core/stage/stage_controller.h"
#include "engine/data/content.h"
#include "engine/data/data_folder.h"
#include "engine/data/prefs.h"
#include "engine/debug/analytics.h"
#include "engine/debug/crash_reporter.h"
#include "engine/debug/debug_panel.h"
#include "engine/platform/events.h"
#include "engine/platform/services.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;

/// A data folder of its own, the test content, and a record of the analytics events as the stage tests
/// observe them.
class ServicesTest : public ::testing::Test {
 protected:
  // The scratch folder is made before the first App and outlives each one, so what one run saves
  // is still there for the next.
  void SetUp() override {
    scratch.emplace("services");
    dir = scratch->Dir();
    Start();
  }
  // The sink goes first because its lambda holds this fixture's pointer, and the App ends before
  // the scratch folder is given up.
  void TearDown() override {
    SetAnalyticsSink(nullptr);
    app.reset();
    scratch.reset();
  }
  // Begins a run with an empty event record. An event without a parameter is kept as its bare
  // name, such as "app_open"; one with a parameter reads "first_open percent=0.4".
  void Start() {
    app = std::make_unique<App>();
    events.clear();
    SetAnalyticsSink([this](const std::string& name, const std::string& parameter, const std::string& value) {
      events.push_back(parameter.empty() ? name : name + " " + parameter + "=" + value);
    });
  }
  // Simulates closing and reopening the game: the App is new, the scratch folder is not. The old
  // App is reset here because assigning a new one in Start() would construct it while the old one
  // still lived.
  void Restart() {
    SetAnalyticsSink(nullptr);
    app.reset();
    Start();
  }
  // Steps a fixed sixtieth of a second, so counts read as time: 30 frames are half a second and 90
  // are one and a half, before any time scale.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame(1.0 / 60);
  }
  // Returns the object so that a test can put further start-up components beside the manager.
  Object* Services() {
    Object* o = Object::Create("Services");
    o->AddComponent<AnalyticsManager>();
    return o;
  }

  std::optional<fixtures::ScratchData> scratch;
  std::string dir;
  std::unique_ptr<App> app;
  std::vector<std::string> events;
};

TEST_F(ServicesTest, TheFirstStartIsReportedOnceAndLaterStartsAsOpenings) {
  Services();
  Frames(3);
  EXPECT_EQ(events, std::vector<std::string>{"first_open percent=0.4"});
  EXPECT_EQ(data::Prefs().GetInt(AnalyticsManager::kFirstOpenKey), 1) << "written and saved at once";
  // A second manager in the same run finds the set-up done.
  Services();
  Frames(3);
  EXPECT_EQ(events.size(), 1u);

  // Restarting also empties the record, so the comparison below sees only the second run's events.
  Restart();
  Services();
  Services();  // two managers started together: one opening
  Frames(3);
  EXPECT_EQ(events, std::vector<std::string>{"app_open"});

  // Both starts are in the device's own file, as JSON lines.
  std::vector<std::string> lines = analytics::RecordedLines();
  // Four managers have started over the two runs, yet there are two lines: one for each run.
  ASSERT_EQ(lines.size(), 2u);
  // The file keeps the parameter as a JSON number, while the sink is handed it as text.
  EXPECT_NE(lines[0].find(R"("event":"first_open","params":{"percent":0.4})"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("event":"app_open","params":{})"), std::string::npos) << lines[1];
}

TEST_F(ServicesTest, ResetAndQuitClearsEverythingSoTheNextStartIsAFirstStart) {
  Services();
  Object* o = Object::Create("Options");
  auto* options = o->AddComponent<DebugOptions>();
  Object* g = Object::Create("Game");
  auto* machine = g->AddComponent<PersistentStateMachine>();
  machine->savedStateKey = "Game";
  machine->onLoadAlwaysTransitionToLastState = true;
  machine->states = {MachineState{{}, "Title", {}, {}}, MachineState{{}, "Story", {}, {}}};
  // The strings are the label, the state it leaves and the state it enters: "Begin" leads from
  // Title to Story.
  machine->transitions = {MachineTransition{{}, "Begin", "Title", "Story"}};
  Frames(3);
  machine->TriggerByLabel("Begin");
  options->SetToggle("MuteMusic", true);
  // Checked first, since the key's absence after the reset would prove nothing if it had never
  // been written.
  ASSERT_TRUE(data::Prefs().HasKey(PersistentStateMachine::KAVEL_DATA));

  options->ResetAndQuit();
  EXPECT_TRUE(app->QuitRequested());
  Object::DestroyImmediate(g);  // a machine going away on the way out writes nothing
  // A Prefs made here reads the stored file again, so the checks cover what the next start will
  // find and not only what is held in memory.
  data::Prefs written;
  EXPECT_FALSE(written.HasKey(PersistentStateMachine::KAVEL_DATA));
  EXPECT_FALSE(written.HasKey(AnalyticsManager::kFirstOpenKey));
  EXPECT_FALSE(written.HasKey("MuteMusic"));

  Restart();
  Services();
  Frames(3);
  EXPECT_EQ(events, std::vector<std::string>{"first_open percent=0.4"});
}

TEST_F(ServicesTest, AFailedCheckLeavesAnalyticsAndCrashReportingOff) {
  // The data folder cannot be made: a file stands where its parent should be.
  std::ofstream(dir + "/file") << "x";
  // No directory can be made beneath a regular file, so any attempt to create this root fails.
  data::DataFolder::SetRoot(dir + "/file/data");
  // The error count keeps running, so tests take it beforehand and compare the difference.
  int errors = log::ErrorCount();
  Object* o = Services();
  o->AddComponent<CrashReporterInit>();
  // The switch is global and may hold a value from an earlier test; clearing it makes the later
  // check depend on this run alone.
  crash::SetReportUncaughtErrorsAsFatal(false);
  Frames(90);  // past the crash reporter's second
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(AnalyticsManager::SetUpDone());
  EXPECT_FALSE(crash::ReportUncaughtErrorsAsFatal());
  EXPECT_GE(log::ErrorCount() - errors, 2) << "both checks report their status";
  // Puts the root back so that tearing down works on the scratch folder again.
  data::DataFolder::SetRoot(dir);
}

TEST_F(ServicesTest, TheCrashReporterTurnsFatalASecondAfterStartAndRecordsErrors) {
  crash::SetReportUncaughtErrorsAsFatal(false);
  Object::Create("Services")->AddComponent<CrashReporterInit>();
  Frames(30);
  EXPECT_FALSE(crash::ReportUncaughtErrorsAsFatal()) << "half a second in";
  // Makes 70 frames in all, about 1.17 seconds, which is past the one-second mark.
  Frames(40);
  EXPECT_TRUE(crash::ReportUncaughtErrorsAsFatal());
  log::Error("a callback threw: the thing is gone");
  std::vector<std::string> reports = crash::Reports();
  ASSERT_FALSE(reports.empty());
  // Searching backwards from position 0 can match only at the very start, so this tests for the
  // prefix "fatal ".
  EXPECT_EQ(reports.back().rfind("fatal ", 0), 0u) << reports.back();
  EXPECT_NE(reports.back().find("a callback threw: the thing is gone"), std::string::npos);
  // The switch outlives the App, so it is cleared for the tests that follow.
  crash::SetReportUncaughtErrorsAsFatal(false);
}

TEST_F(ServicesTest, TheTimeScaleAndTheSwitchesLiveInPreferences) {
  auto* options = Object::Create("Options")->AddComponent<DebugOptions>();
  const debug::Option* scale = debug::FindOption("Timescale");
  ASSERT_NE(scale, nullptr);
  // Goes through the registered option and not the component, so the link between panel and
  // component is tested too.
  scale->setNumber(25);  // as the panel's slider does
  EXPECT_FLOAT_EQ(options->Timescale(), 25);
  double t0 = app->clock().time;
  Frames(6);
  // Six frames are 0.1 seconds of real time; at a scale of 25 the game clock must advance by 2.5
  // seconds.
  EXPECT_NEAR(app->clock().time - t0, 25 * 6 / 60.0, 1e-3) << "the game runs 25 times faster";
  EXPECT_FLOAT_EQ(data::Prefs().GetFloat(DebugOptions::kTimeScaleKey), 25);
  scale->setNumber(100);
  EXPECT_FLOAT_EQ(options->Timescale(), 25) << "the range ends at 25";
  debug::FindOption("ResetTimescale")->press();
  EXPECT_FLOAT_EQ(options->Timescale(), 1);
  EXPECT_FLOAT_EQ(data::Prefs().GetFloat(DebugOptions::kTimeScaleKey), 1);

  for (std::string_view key : DebugOptions::kToggleKeys) {
    const debug::Option* toggle = debug::FindOption(key);
    ASSERT_NE(toggle, nullptr) << key;
    EXPECT_FALSE(toggle->getToggle()) << "a missing key reads off";
    toggle->setToggle(true);
    EXPECT_TRUE(toggle->getToggle());
    EXPECT_EQ(data::Prefs().GetInt(key), 1) << "saved at once";
  }
  debug::FindOption("ResetCreativeTools")->press();
  // The reset removes the keys and does not merely store them as off.
  for (std::string_view key : DebugOptions::kToggleKeys) EXPECT_FALSE(data::Prefs().HasKey(key)) << key;

  // The time scale is stored but never applied at the next start.
  options->SetTimescale(4);
  // The preference now holds 4, and the new App reads the same folder; a clock still at 1 below
  // shows that the stored value was not applied.
  Restart();
  Object::Create("Options")->AddComponent<DebugOptions>();
  EXPECT_FLOAT_EQ(app->clock().timeScale, 1);
}

TEST_F(ServicesTest, RefreshListsEachPackedStateOnceInOrderAfterTheRefreshButton) {
  auto* options = Object::Create("Options")->AddComponent<DebugOptions>();
  options->Refresh();
  // A second refresh must replace the list; if it appended, each state would show twice.
  options->Refresh();
  // "broken" is listed like the others: it is refused only when it is run.
  EXPECT_EQ(options->listedStates(), (std::vector<std::string>{"begin", "broken", "river"}));
  std::vector<std::string> shown;
  for (const debug::Option* o : debug::ShownOptions())
    if (o->category == "Run From State") shown.push_back(o->name);
  EXPECT_EQ(shown, (std::vector<std::string>{"Refresh", "begin", "broken", "river", "SavedStateFile",
                                             "RunFromSavedState"}));
  // Pressing a state only selects it: its name goes into the preference, and the SavedStateFile
  // option shows it. Starting from it is left to RunFromSavedState.
  debug::FindOption("river")->press();
  EXPECT_EQ(data::Prefs().GetString(DebugOptions::kSelectedStateKey), "river");
  EXPECT_EQ(debug::FindOption("SavedStateFile")->getText(), "river");
  // The options end with their component.
  Object::DestroyImmediate(&options->object());
  EXPECT_TRUE(debug::ShownOptions().empty());
}

TEST_F(ServicesTest, DigitKeysForceTheListedStatesAndTheFrameRateDropsItsFraction) {
  Object* o = Object::Create("Machine");
  auto* machine = o->AddComponent<StateMachine>();
  machine->states = {MachineState{{}, "A", {}, {}}, MachineState{{}, "B", {}, {}},
                     MachineState{{}, "C", {}, {}}};
  // Neither transition has a label or a state to leave, and both B and C are reached from more
  // than one state below.
  machine->transitions = {MachineTransition{{}, "", "", "B"}, MachineTransition{{}, "", "", "C"}};
  auto* keys = o->AddComponent<TestStateMachines>();
  keys->myStateMachine = machine;
  // Digits count from 1 in this list's order, not the machine's: key 1 gives C and key 2 gives B.
  keys->states = {"C", "B"};
  Frames(1);
  ASSERT_EQ(machine->CurrentState(), "A");
  // The cases run in sequence on one machine. Keys 3 and 9 lie past the two listed states and
  // Space is no digit, so each leaves the state as the key before it did. The last 1 shows that C
  // can also be reached from B.
  for (auto [key, expected] : std::vector<std::pair<const char*, const char*>>{
           {"1", "C"}, {"3", "C"}, {"9", "C"}, {"2", "B"}, {"Space", "B"}, {"1", "C"}}) {
    platform::Events().keys.push_back({key, true});
    Frames(1);
    EXPECT_EQ(machine->CurrentState(), expected) << "after key " << key;
  }

  auto* rate = o->AddComponent<SetFrameRate>();
  auto* label = Object::Create("Label")->AddComponent<ui::Text>();
  rate->feedBack = label;
  // The fraction is cut off, not rounded: 29.9 gives 29 and 0.5 gives 0. The label shows the whole
  // number that was set.
  for (auto [given, set] : std::vector<std::pair<float, int>>{{29.9f, 29}, {60, 60}, {0.5f, 0}}) {
    rate->SetRate(given);
    EXPECT_EQ(platform::TargetFrameRate(), set) << given;
    EXPECT_EQ(label->text, std::to_string(set));
  }
}

/// A game machine (Title -> Story) whose story machine keeps its chapter, as the game scene has them.
class RunFromStateTest : public ServicesTest {
 protected:
  // The base comes first because objects need a running App. The options component is made after
  // the game machine, and both get two frames to start.
  void SetUp() override {
    ServicesTest::SetUp();
    // The name comes from the options' own constant, which ties this machine to the one that
    // running a state looks for.
    Object* g = Object::Create(std::string(DebugOptions::kGameStateMachineName));
    game = g->AddComponent<PersistentStateMachine>();
    game->savedStateKey = "Game";
    game->entryState = "Title";
    game->states = {MachineState{{}, "Title", {}, {}}, MachineState{{}, "Story", {}, {}}};
    game->transitions = {MachineTransition{{}, "Begin", "Title", "Story"}};
    options = Object::Create("Options")->AddComponent<DebugOptions>();
    Frames(2);
    ASSERT_EQ(game->CurrentState(), "Title");
    // Written only once the machine has settled in Title, so the save holds a chapter and no
    // "Game" entry, and a refused state that touched it would show. Save() puts it in the file,
    // where the tests' own Prefs objects read it.
    data::Prefs& prefs = data::Prefs::Shared();
    prefs.SetString(PersistentStateMachine::KAVEL_DATA, R"({"SavedState":{"Chapter":"Meadow"}})");
    prefs.Save();
  }
  // Plain pointers to components that live in the scene; they are valid only while their objects
  // are, and one test destroys the game's object.
  PersistentStateMachine* game = nullptr;
  DebugOptions* options = nullptr;
};

TEST_F(RunFromStateTest, ARefusedStateChangesNeitherTheGameNorItsSave) {
  // Only a packed state's name is taken; anything else, however it is spelt, is not looked for.
  for (std::string selected :
       {"", "missing", "broken", "../states/begin", "states/begin", "/begin", "begin.json", "BEGIN"}) {
    SCOPED_TRACE(selected);
    options->SelectState(selected);
    int errors = log::ErrorCount();
    options->RunFromSavedState();
    // Each refusal logs exactly one error, whether the name is empty, unknown, spelt as a path, in
    // the wrong case or names a state that cannot be used.
    EXPECT_EQ(log::ErrorCount() - errors, 1);
    EXPECT_EQ(game->CurrentState(), "Title");
    EXPECT_FALSE(StageController::CheatModeLoader()) << "the next loader takes its usual path";
    EXPECT_EQ(data::Prefs().GetString(PersistentStateMachine::KAVEL_DATA),
              R"({"SavedState":{"Chapter":"Meadow"}})");
    // Gives anything put off until the next frame a chance to happen, where the next round's
    // checks would catch it.
    Frames(1);
  }
}

/// What the story's state switches on: a loader's stand-in that counts its direct loads.
struct DirectLoadCounter : Component {
  int direct = 0;
  // The direct-load flag is global and meant for one loader, so it is read and then lowered.
  // Enabling this again without raising the flag adds nothing to the count.
  void OnEnable() override {
    if (StageController::CheatModeLoader()) ++direct;
    StageController::CheatModeLoader() = false;
  }
};

TEST_F(RunFromStateTest, APackedStateReplacesTheProgressAndStartsTheGameFromIt) {
  Object* story = Object::Create("Story");
  // Switched off before the counter is added, so that OnEnable first runs when the machine enters
  // the Story state, with the flag already raised.
  story->SetActive(false);
  auto* loader = story->AddComponent<DirectLoadCounter>();
  game->states[1].enables = story;
  options->SelectState("river");
  options->RunFromSavedState();
  EXPECT_EQ(game->CurrentState(), "Story");
  EXPECT_EQ(loader->direct, 1) << "the story's loader loads its stage directly";
  // The packed state replaces the whole save: the chapter Meadow written in SetUp is gone, not
  // merged.
  EXPECT_EQ(data::Prefs().GetString(PersistentStateMachine::KAVEL_DATA),
            R"({"SavedState":{"Game":"Story","Chapter":"River"}})");
}

TEST_F(RunFromStateTest, FromWithinTheStoryTheStoryStartsAfreshFromTheState) {
  Object* story = Object::Create("Story");
  story->SetActive(false);
  // The story keeps its chapter in a machine of its own, which saves as it is switched off.
  auto* chapter = story->AddComponent<PersistentStateMachine>();
  chapter->savedStateKey = "Chapter";
  chapter->onLoadAlwaysTransitionToLastState = true;
  chapter->states = {MachineState{{}, "Meadow", {}, {}}, MachineState{{}, "River", {}, {}}};
  // No transition leads from the meadow to the river: the chapter must enter the state's as if new.
  auto* loader = story->AddComponent<DirectLoadCounter>();
  game->states[1].enables = story;
  // Entering the story the usual way switches its object on. The chapter machine starts in Meadow,
  // and the counter stays at 0 because the flag is down.
  game->TriggerByLabel("Begin");
  ASSERT_TRUE(story->ActiveSelf());
  ASSERT_EQ(chapter->CurrentState(), "Meadow");
  ASSERT_EQ(loader->direct, 0);
  // The stage in hand, with a machine of its own that must not wake again.
  Object* shown = Object::Create("Meadow", story);
  shown->AddComponent<StageController>();
  // This reference turns false once the object is destroyed, so it can be tested after the frame
  // in which the plain pointer stops being valid.
  Ref<Object> was(shown);
  Frames(1);

  options->SelectState("river");
  // The game is in Story already, so the story must be left and entered again for its machines and
  // loader to start anew. Leaving it makes the chapter machine save Meadow, and that late save
  // must not win over the River of the packed state.
  options->RunFromSavedState();
  EXPECT_EQ(game->CurrentState(), "Story");
  EXPECT_EQ(loader->direct, 1) << "the story was entered afresh, and its loader loaded directly";
  EXPECT_EQ(chapter->CurrentState(), "River") << "the machines below restored themselves from the state";
  EXPECT_FALSE(StageController::CheatModeLoader());
  EXPECT_FALSE(shown->ActiveSelf()) << "the stage in hand is switched off at once";
  Frames(1);
  EXPECT_FALSE(was) << "and gone at the end of the frame";
  EXPECT_EQ(data::Prefs().GetString(PersistentStateMachine::KAVEL_DATA),
            R"({"SavedState":{"Game":"Story","Chapter":"River"}})");
}

TEST_F(RunFromStateTest, AStateThatStartsNoStageLeavesNoDirectLoadBehind) {
  // Story enables no object here, so nothing will take the direct-load flag. Left raised, it would
  // make a later, unrelated stage change load directly; it must be lowered again, with one
  // warning.
  game->TriggerByLabel("Begin");  // already in the story, and the story holds no loader
  options->SelectState("river");
  int warnings = log::WarningCount();
  options->RunFromSavedState();
  EXPECT_EQ(log::WarningCount() - warnings, 1);
  EXPECT_FALSE(StageController::CheatModeLoader()) << "the next stage change takes its usual path";
}

TEST_F(RunFromStateTest, WithoutAGameMachineTheStateIsRefused) {
  Object::DestroyImmediate(&game->object());
  // A packed state that does exist, so the refusal comes from the absent machine and not from the
  // name.
  options->SelectState("begin");
  int errors = log::ErrorCount();
  options->RunFromSavedState();
  EXPECT_EQ(log::ErrorCount() - errors, 1);
  EXPECT_FALSE(StageController::CheatModeLoader());
}

}  // namespace
}  // namespace kavel
