#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/progress/journal_files.h"
#include "core/progress/persistent_state_machine.h"
#include "engine/data/data_folder.h"
#include "engine/data/json.h"
#include "engine/data/prefs.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;
using data::DataFolder;
using data::Prefs;

/// A fresh data folder for each test, and the errors logged while it runs.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavel-progress-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    previousRoot = DataFolder::Root();
    DataFolder::SetRoot(dir);
    sink = log::AddSink(
        [this](log::Level level, std::string_view text) {
          if (level == log::Level::Error) errors.emplace_back(text);
        },
        false);
    app = std::make_unique<App>();
  }
  void TearDown() override {
    app.reset();
    sink = {};
    DataFolder::SetRoot(previousRoot);
    fs::remove_all(dir);
  }
  /// Quits and starts the game again on the same data folder.
  void Restart() {
    app.reset();
    app = std::make_unique<App>();
  }
  std::string Saved() const { return Prefs::Shared().GetString(PersistentStateMachine::KAVEL_DATA); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame(1.0 / 60);
  }
  /// A machine with states A, B, C and the transitions Next (A to B, B to C), built inactive.
  PersistentStateMachine* Machine(const std::string& name, const std::string& key, bool restores,
                                  const std::string& defaultState = {}) {
    Object* o = Object::Create(name);
    o->SetActive(false);
    auto* m = o->AddComponent<PersistentStateMachine>();
    m->savedStateKey = key;
    m->defaultState = defaultState;
    m->onLoadAlwaysTransitionToLastState = restores;
    for (const char* id : {"A", "B", "C", "Completed"}) m->states.push_back(MachineState{{}, id, {}, {}});
    m->transitions.push_back(MachineTransition{{}, "Next", "A", "B"});
    m->transitions.push_back(MachineTransition{{}, "Next", "B", "C"});
    return m;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir, previousRoot;
  std::vector<std::string> errors;
  log::SinkToken sink;
  std::unique_ptr<App> app;
};

TEST_F(ProgressTest, TheDictionaryIsWrittenAsCompactJsonInOrderAndReadBackAfterARestart) {
  auto* chapter = Machine("Chapter", "Chapter1", true);
  auto* naming = Machine("Naming", "unused", false);
  chapter->object().SetActive(true);
  naming->object().SetActive(true);
  Frames(1);  // both enter A
  chapter->TriggerByLabel("Next");
  naming->PersistValueForKey("A1_Name_lion", "Sunny \"Roar\" \\ é");
  // The machine that keeps no state of its own writes the others' entries but never its own key.
  naming->TriggerByLabel("Next");
  EXPECT_EQ(Saved(), R"({"SavedState":{"Chapter1":"B","A1_Name_lion":"Sunny \"Roar\" \\ é"}})");

  Restart();
  auto* again = Machine("Chapter", "Chapter1", true);
  again->object().SetActive(true);  // restores on enabling: forced into B, before it starts
  EXPECT_EQ(again->CurrentState(), "B");
  Frames(1);
  EXPECT_EQ(again->CurrentState(), "B");
  EXPECT_EQ(*PersistentStateMachine::Dictionary().Find("A1_Name_lion"), "Sunny \"Roar\" \\ é");
  EXPECT_TRUE(errors.empty());
}

TEST_F(ProgressTest, RestoringTransitionsAMachineInAStateAndForcesOneInNone) {
  Prefs::Shared().SetString(PersistentStateMachine::KAVEL_DATA,
                            R"({"SavedState":{"K":"C","Done":"Completed"}})");
  // In a state: the saved state is reached by a transition, which saves.
  auto* running = Machine("Running", "K", false);
  running->object().SetActive(true);
  Frames(1);
  running->TriggerByLabel("Next");  // A -> B, and B -> C exists
  Prefs::Shared().DeleteKey(PersistentStateMachine::KAVEL_DATA);
  running->LoadState();
  EXPECT_EQ(running->CurrentState(), "C");
  EXPECT_TRUE(Prefs::Shared().HasKey(PersistentStateMachine::KAVEL_DATA));

  // "Completed" is forced whatever the machine's state, with no transition to it.
  auto* done = Machine("Done", "Done", false);
  done->object().SetActive(true);
  Frames(1);
  done->LoadState();
  EXPECT_EQ(done->CurrentState(), "Completed");

  // Nothing saved: the default state.
  auto* fresh = Machine("Fresh", "Missing", true, "B");
  fresh->object().SetActive(true);
  EXPECT_EQ(fresh->CurrentState(), "B");
}

TEST_F(ProgressTest, AMachineInNoStateLeavesItsSavedEntryAlone) {
  Prefs::Shared().SetString(PersistentStateMachine::KAVEL_DATA, R"({"SavedState":{"Chapter1":"C"}})");
  // Restoring is off, so the machine is enabled and disabled before it has entered any state.
  auto* chapter = Machine("Chapter", "Chapter1", false);
  chapter->onLoadAlwaysTransitionToLastState = false;
  chapter->object().SetActive(true);
  chapter->onLoadAlwaysTransitionToLastState = true;
  EXPECT_EQ(chapter->CurrentState(), "");
  chapter->object().SetActive(false);  // saves
  Object::DestroyImmediate(&chapter->object());
  EXPECT_EQ(Saved(), R"({"SavedState":{"Chapter1":"C"}})");
}

TEST_F(ProgressTest, ErasedProgressStaysErasedAfterTheNextTransition) {
  auto* chapter = Machine("Chapter", "Chapter1", true);
  auto* other = Machine("Other", "Other", true);
  chapter->object().SetActive(true);
  other->object().SetActive(true);
  Frames(1);
  other->SetState();
  chapter->TriggerByLabel("Next");
  ASSERT_EQ(Saved(), R"({"SavedState":{"Other":"A","Chapter1":"B"}})");

  PersistentStateMachine::ClearPrefsGameSaveState();
  EXPECT_FALSE(Prefs::Shared().HasKey(PersistentStateMachine::KAVEL_DATA));
  other->TriggerByLabel("Next");
  EXPECT_EQ(Saved(), R"({"SavedState":{"Other":"B"}})");
}

TEST_F(ProgressTest, UnreadableSavedProgressIsKeptAsideReportedAndTheStoryStartsAfresh) {
  const std::string cases[] = {
      "{\"SavedState\":{\"Chapter1\":\"B\"",  // cut short
      "{\"SavedState\":[\"B\"]}",             // the wrong shape
      "{\"SavedState\":{\"Chapter1\":7}}",    // a value that is not a state id
      "[1, 2, 3]",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Prefs::Shared().SetString(PersistentStateMachine::KAVEL_DATA, text);
    Prefs::Shared().Save();
    Restart();
    errors.clear();
    auto* chapter = Machine("Chapter", "Chapter1", true, "A");
    chapter->object().SetActive(true);
    EXPECT_EQ(chapter->CurrentState(), "A");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("KAVEL_DATA.damaged"), std::string::npos) << errors[0];
    EXPECT_EQ(Prefs::Shared().GetString(PersistentStateMachine::kDamagedKey), text);
    chapter->TriggerByLabel("Next");
    EXPECT_EQ(Saved(), R"({"SavedState":{"Chapter1":"B"}})");
    // The damaged copy outlives the save that replaced it.
    EXPECT_EQ(Prefs::Shared().GetString(PersistentStateMachine::kDamagedKey), text);
    Object::DestroyImmediate(&chapter->object());
  }
}

TEST_F(ProgressTest, ResumeForcesTheSavedStateAndAsksForTheDirectLoad) {
  auto* game = Machine("GameStateMachine", "Game", false);
  game->object().SetActive(true);
  Frames(1);
  PersistentStateMachine::RunFromPrefsSavedState();  // nothing saved: nothing happens
  EXPECT_EQ(game->CurrentState(), "A");
  EXPECT_FALSE(PersistentStateMachine::DirectLoadRequested());

  Prefs::Shared().SetString(PersistentStateMachine::KAVEL_DATA,
                            R"({"SavedState":{"Game":"C","_LastTrigger":"WestExit"}})");
  PersistentStateMachine::RunFromPrefsSavedState();
  EXPECT_EQ(game->CurrentState(), "C");
  EXPECT_TRUE(PersistentStateMachine::DirectLoadRequested());
  // The first read of a key passes the saved last trigger on to the preference.
  EXPECT_EQ(Prefs::Shared().GetString("LastTrigger"), "WestExit");
}

TEST_F(ProgressTest, JournalFilesKeepTheirFormatAndDamagedOnesAreKeptAside) {
  AnimalNamePairs names;
  UpdateAnimalName(names, "lion", "Sunny");
  UpdateAnimalName(names, "lion", "Goldie");
  UpdateAnimalName(names, "owl", "Hoot");
  EXPECT_EQ(
      ReadFile("AnimalNames.json"),
      R"({"AnimalNames":[{"AnimalType":"lion","AnimalName":"Goldie"},{"AnimalType":"owl","AnimalName":"Hoot"}]})");
  EXPECT_EQ(ReadFile("JournalSectionsToShow.json"), R"({"SectionNames":["DemoMenu","Animals"]})");

  SectionsToShow::AddSection("Seeds");
  EXPECT_EQ(SectionsToShow::Read().SectionNames, (std::vector<std::string>{"DemoMenu", "Animals", "Seeds"}));

  // The wrong shape: kept aside, reported, and the previous copy taken (the save before it).
  DataFolder::WriteText("AnimalNames.json", R"({"AnimalNames":{"lion":"Goldie"}})");
  DataFolder::WriteText("JournalSectionsToShow.json", R"({"SectionNames":"Animals"})");
  errors.clear();
  EXPECT_EQ(AnimalNamePairs::Load().AnimalNames.size(), 2u);
  EXPECT_EQ(
      ReadFile("AnimalNames.json"),
      R"({"AnimalNames":[{"AnimalType":"lion","AnimalName":"Goldie"},{"AnimalType":"owl","AnimalName":"Hoot"}]})");
  EXPECT_EQ(SectionsToShow::Read().SectionNames, (std::vector<std::string>{"DemoMenu", "Animals", "Seeds"}));
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(fs::exists(dir + "/AnimalNames.json.damaged"));
  EXPECT_TRUE(fs::exists(dir + "/JournalSectionsToShow.json.damaged"));

  // Without a previous copy: the default.
  fs::remove_all(dir);
  fs::create_directories(dir);
  DataFolder::WriteText("AnimalNames.json", R"({"AnimalNames":{"lion":"Goldie"}})");
  DataFolder::WriteText("JournalSectionsToShow.json", R"({"SectionNames":"Animals"})");
  errors.clear();
  EXPECT_TRUE(AnimalNamePairs::Load().AnimalNames.empty());
  EXPECT_EQ(ReadFile("AnimalNames.json"), AnimalNamePairs::kDefaultText);
  SectionsToShow::AddSection("Animals");
  EXPECT_EQ(ReadFile("JournalSectionsToShow.json"), R"({"SectionNames":["DemoMenu","Animals"]})");
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(fs::exists(dir + "/AnimalNames.json.damaged"));
  EXPECT_TRUE(fs::exists(dir + "/JournalSectionsToShow.json.damaged"));
}

TEST(ProgressJson, ParsesEscapesAndRefusesWhatIsNotOneValue) {
  auto v = json::Parse(R"( {"a" : ["x\u00e9\ud83d\ude00\n", 1.5e3, true, null], "b": {}} )");
  ASSERT_TRUE(v);
  EXPECT_EQ(json::Write(*v), "{\"a\":[\"x\xc3\xa9\xf0\x9f\x98\x80\\n\",1500.0,true,null],\"b\":{}}");
  for (const char* bad : {"", "{", "{\"a\":1,}", "[1] 2", "\"\\ud800\"", "{\"a\" 1}", "nul", "01x"})
    EXPECT_FALSE(json::Parse(bad)) << bad;
  EXPECT_FALSE(json::Parse(std::string(200, '[') + std::string(200, ']')));
}

}  // namespace
}  // namespace kavel
