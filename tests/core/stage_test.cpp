#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/actors/avatar_input_controller.h"
#include "core/narration/letterboxing.h"
#include "core/progress/persistent_state_machine.h"
#include "core/stage/addressable_prefab_loader.h"
#include "core/stage/exit_point.h"
#include "core/stage/stage_controller.h"
#include "engine/data/content.h"
#include "engine/data/data_folder.h"
#include "engine/data/prefs.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/ui/canvas.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;

/// A chapter machine whose two states hold the loaders of the meadow and the field (tests/data/stages),
/// the letterbox bars, and a record of the analytics events.
class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavel-stage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    previousData = data::DataFolder::Root();
    previousContent = content::Root();
    data::DataFolder::SetRoot(dir);
    content::SetRoot(KAVEL_TEST_DATA);
    app = std::make_unique<App>();
    SetAnalyticsSink([this](const std::string& name, const std::string& parameter, const std::string& value) {
      events.push_back(name + " " + parameter + "=" + value);
    });

    platform::SetScreenSize({1280, 720});
    Object* canvas = Object::Create("Letterbox");
    canvas->SetActive(false);
    canvas->AddComponent<ui::Canvas>();
    auto* scaler = canvas->AddComponent<ui::CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    bars = canvas->AddComponent<Letterboxing>();
    bars->parentScaler = scaler;
    bars->myBars.topBar = Object::Create("Top", canvas)->AddComponent<ui::RectTransform>();
    bars->myBars.bottomBar = Object::Create("Bottom", canvas)->AddComponent<ui::RectTransform>();
    canvas->SetActive(true);

    Object* chapterObject = Object::Create("Chapter");
    chapterObject->SetActive(false);
    chapter = chapterObject->AddComponent<PersistentStateMachine>();
    chapter->savedStateKey = "Chapter1";
    chapter->onLoadAlwaysTransitionToLastState = true;
    for (const char* stage : {"meadow", "field"}) {
      Object* holder = Object::Create(std::string(stage) + "Loader", chapterObject);
      holder->SetActive(false);
      holder->AddComponent<AddressablePrefabLoader>()->prefabAssetReference =
          TemplateRef(std::string("stages/") + stage);
      chapter->states.push_back(MachineState{{}, stage, Ref<Object>(holder), {}});
    }
    chapter->transitions.push_back(MachineTransition{{}, "ToField", "meadow", "field"});
    chapterObject->SetActive(true);
    Frames(1);  // the machine enters the meadow, whose loader loads it
  }
  void TearDown() override {
    SetAnalyticsSink(nullptr);
    app.reset();
    data::DataFolder::SetRoot(previousData);
    content::SetRoot(previousContent);
    fs::remove_all(dir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame(1.0 / 60);
  }
  /// Lets the preloads arrive and be cached.
  void Preload() {
    Frames(2);
    Assets::Get().WaitAll();
    Frames(1);
  }
  StageController* Active() const { return App::Current().FindObjectOfType<StageController>(); }
  std::vector<std::string> CacheKeys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : AddressablePrefabLoader::CachedExitDestinations()) keys.push_back(k);
    return keys;
  }
  /// The meadow's exit, bound as stage data binds it.
  ExitPoint* MeadowExit() {
    StageController* meadow = Active();
    auto* exit = meadow->object().Find("EastExit")->GetComponent<ExitPoint>();
    exit->onExit.AddListener(meadow, [meadow] { meadow->SendPsmToParent("ToField"); });
    return exit;
  }

  std::string dir, previousData, previousContent;
  std::unique_ptr<App> app;
  Letterboxing* bars = nullptr;
  PersistentStateMachine* chapter = nullptr;
  std::vector<std::string> events;
};

TEST_F(StageTest, TheFirstStageIsLoadedAndPreloadsItsExitsAsInactiveCopies) {
  StageController* meadow = Active();
  ASSERT_TRUE(meadow);
  EXPECT_EQ(meadow->Name(), "Meadow (copy)");
  EXPECT_EQ(meadow->parentPsm.get(), chapter);
  EXPECT_EQ(events, std::vector<std::string>{"scene_loaded scene=Meadow"});
  EXPECT_TRUE(CacheKeys().empty());

  Preload();
  // One copy per name, the skipped entry left out, each inactive and entered from the meadow.
  EXPECT_EQ(CacheKeys(), (std::vector<std::string>{"Meadow (copy)_NorthExit", "Meadow (copy)_WestExit"}));
  for (auto& [key, copy] : AddressablePrefabLoader::CachedExitDestinations()) {
    ASSERT_TRUE(copy) << key;
    EXPECT_FALSE(copy->ActiveSelf());
    auto* stage = copy->GetComponent<StageController>();
    EXPECT_FALSE(stage->Awoken());
    EXPECT_EQ(stage->EnteredFrom.get(), meadow);
  }
}

TEST_F(StageTest, UsingAnExitBlinksSendsTheLabelWithTheBarsClosedAndActivatesTheCachedCopy) {
  Preload();
  Object* west = AddressablePrefabLoader::CachedExitDestinations()["Meadow (copy)_WestExit"].get();
  Ref<Object> north(AddressablePrefabLoader::CachedExitDestinations()["Meadow (copy)_NorthExit"].get());
  Ref<Object> meadow(&Active()->object());
  events.clear();
  AvatarInputController::IncrementPreventCounter();  // a narration was showing, say

  MeadowExit()->UseExit();
  EXPECT_EQ(StageController::LastTrigger(), "WestExit");
  EXPECT_EQ(data::Prefs().GetString("LastTrigger"), "WestExit");  // saved at once
  EXPECT_EQ(AvatarInputController::PreventCounter(), 2);
  EXPECT_EQ(chapter->CurrentState(), "meadow");  // the label waits for the bars to close

  Frames(6);  // a tenth of a second: still closing
  EXPECT_EQ(chapter->CurrentState(), "meadow");
  EXPECT_GT(bars->BarHeight(), 0.f);
  Frames(20);  // closed, and the label sent
  EXPECT_EQ(chapter->CurrentState(), "field");
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
  // Saved: the chapter by its transition, then the meadow's own machine as the meadow went.
  EXPECT_EQ(data::Prefs().GetString(PersistentStateMachine::KAVEL_DATA),
            R"({"SavedState":{"Chapter1":"field","MeadowStory":"Waiting"}})");

  // The cached copy is the active stage; the other copy and the stage left behind are gone.
  EXPECT_EQ(events, std::vector<std::string>{"scene_loaded scene=Field (copy)"});
  EXPECT_TRUE(west->ActiveInHierarchy());
  EXPECT_FALSE(north);
  EXPECT_FALSE(meadow);
  EXPECT_EQ(Active(), west->GetComponent<StageController>());
  EXPECT_EQ(Active()->parentPsm.get(), chapter);

  // And the bars open again.
  Frames(30);
  EXPECT_EQ(bars->BarHeight(), 0.f);
}

TEST_F(StageTest, AnExitWithNoMachineToTakeItsLabelOpensTheBarsOnTheSameStage) {
  StageController* meadow = Active();
  meadow->parentPsm.Reset();
  meadow->SendPsmToParent("ToField");
  Frames(18);  // closed, and staying closed
  EXPECT_GT(bars->BarHeight(), 0.f);
  Frames(60);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
  EXPECT_EQ(bars->BarHeight(), 0.f);
  EXPECT_EQ(Active(), meadow);
}

TEST_F(StageTest, AMissLoadsTheStage) {
  struct Case {
    const char* name;
    bool unmatchedTrigger, destroyCopy;
  } cases[] = {{"no copy under the key", true, false}, {"the copy was destroyed", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Preload();
    events.clear();
    ExitPoint* exit = MeadowExit();
    if (c.unmatchedTrigger) exit->targetExitName = "Nowhere";
    if (c.destroyCopy)
      Object::DestroyImmediate(
          AddressablePrefabLoader::CachedExitDestinations()["Meadow (copy)_WestExit"].get());
    exit->UseExit();
    Frames(26);
    EXPECT_EQ(chapter->CurrentState(), "field");
    // A fresh copy of the template, reported by the template's name; every cached copy is gone.
    EXPECT_EQ(events, std::vector<std::string>{"scene_loaded scene=Field"});
    ASSERT_TRUE(Active());
    EXPECT_EQ(Active()->Name(), "Field (copy)");
    EXPECT_TRUE(CacheKeys().empty());
    Frames(1);
    EXPECT_EQ(App::Current().FindObjectsOfType<StageController>(true).size(), 1u);
  }
}

TEST_F(StageTest, WithoutAnActiveStageTheLoaderMissesInsteadOfFailing) {
  Preload();
  Object::DestroyImmediate(&Active()->object());
  events.clear();
  chapter->TriggerByLabel("ToField");
  EXPECT_EQ(events, std::vector<std::string>{"scene_loaded scene=Field"});
  EXPECT_TRUE(CacheKeys().empty());
}

}  // namespace
}  // namespace kavel
