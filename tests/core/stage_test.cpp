#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/actors/avatar_input_controller.h"
#include "core/fixtures.h"
#include "core/narration/letterboxing.h"
#include "core/narration/music.h"
#include "core/progress/persistent_state_machine.h"
#include "core/stage/addressable_prefab_loader.h"
#include "core/stage/exit_point.h"
#include "core/stage/game_manager.h"
#include "core/stage/resume_controller.h"
#include "core/stage/show_exit_hints.h"
#include "core/stage/stage_controller.h"
#include "engine/data/content.h"
#include "engine/data/data_folder.h"
#include "engine/data/file_reads.h"
#include "engine/data/prefs.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/sound_emitter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;

/// A chapter machine whose two states hold the loaders of the meadow and the field (tests/data/stages),
/// the letterbox bars, and a record of the analytics events.
class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.emplace("stage");
    dir = scratch->Dir();
    StartGame();
  }
  /// A new App on the same data folder: the chapter machine returns to its saved state.
  void Restart() {
    SetAnalyticsSink(nullptr);
    app.reset();
    events.clear();
    StartGame();
  }
  void StartGame() {
    app = std::make_unique<App>();
    SetAnalyticsSink([this](const std::string& name, const std::string& parameter, const std::string& value) {
      events.push_back(name + " " + parameter + "=" + value);
    });

    bars = fixtures::MakeLetterbox();
    bars->object().SetActive(true);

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
    scratch.reset();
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
  /// The live objects of that name, inactive ones included.
  static std::vector<Object*> Named(std::string_view name) {
    std::vector<Object*> found;
    App::Current().ForEachObject([&](Object& o) {
      if (o.Name() == name && !o.IsDestroyed()) found.push_back(&o);
    });
    return found;
  }
  /// Steps frames until the field is the active stage (at most `limit`); false if it never is.
  bool UntilInTheField(int limit = 60) {
    for (int i = 0; i < limit; ++i) {
      if (Active() && Active()->Name() == "Field (copy)") return true;
      Frames(1);
    }
    return Active() && Active()->Name() == "Field (copy)";
  }
  /// The meadow's exit, bound as stage data binds it.
  ExitPoint* MeadowExit() {
    StageController* meadow = Active();
    auto* exit = meadow->object().Find("EastExit")->GetComponent<ExitPoint>();
    exit->onExit.AddListener(meadow, [meadow] { meadow->SendPsmToParent("ToField"); });
    return exit;
  }

  std::optional<fixtures::ScratchData> scratch;
  std::string dir;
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
  // Reset with the bars closed, then raised once by the robin's walk into the field.
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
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
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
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

TEST_F(StageTest, TheStageSteersTheMusicOfTheManagerBesideTheMusicMachineItIsHanded) {
  Object* tune = Object::Create("Tune");
  tune->SetActive(false);
  tune->SetTag(std::string(kMusicTag));
  auto* music = tune->AddComponent<SoundEmitter>();  // silent: the music glue's own test plays one
  tune->SetActive(true);
  Object* machine = Object::Create("MusicMachine");
  auto* musicPsm = machine->AddComponent<PersistentStateMachine>();
  auto* manager = machine->AddComponent<MusicManager>();
  manager->SetCurrentMusic(music);
  Named("fieldLoader").front()->GetComponent<AddressablePrefabLoader>()->musicPsm = musicPsm;

  Preload();
  MeadowExit()->UseExit();
  ASSERT_TRUE(UntilInTheField());
  StageController* field = Active();
  EXPECT_EQ(field->musicPsm(), musicPsm);
  EXPECT_EQ(field->musicManager(), manager);
  EXPECT_EQ(field->GetCurrentMusic(), music);

  // The spikes of a stage part get the stage's music when the part is enabled.
  Object* part = Object::Create("Part", &field->object());
  part->SetActive(false);
  auto* spike = part->AddComponent<StudioParameterSpike>();
  part->AddComponent<PopulateTriggersWithCurrentMusic>();
  part->SetActive(true);
  EXPECT_EQ(spike->musicEmitter.get(), music);

  field->StopMusic();
  EXPECT_FALSE(tune->ActiveSelf());

  field->SetMusicPsm(nullptr);
  EXPECT_EQ(field->musicManager(), nullptr);
  EXPECT_EQ(field->GetCurrentMusic(), nullptr);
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

TEST_F(StageTest, ALoaderTakesOnlyACopyMadeAheadOfItsOwnStage) {
  // The exit made a copy of the field, but the story leads to a loader of another stage (a chapter's
  // intro, say): that stage is loaded and shown, not the field under its name.
  Preload();
  Object* fieldLoader = chapter->object().Find("fieldLoader");
  ASSERT_TRUE(fieldLoader);
  fieldLoader->GetComponent<AddressablePrefabLoader>()->prefabAssetReference = TemplateRef("stages/meadow");
  events.clear();
  MeadowExit()->UseExit();
  Frames(26);
  EXPECT_EQ(chapter->CurrentState(), "field");
  ASSERT_TRUE(Active());
  EXPECT_EQ(Active()->Name(), "Meadow (copy)");
  EXPECT_EQ(Active()->templateKey, "stages/meadow");
  EXPECT_EQ(events, std::vector<std::string>{"scene_loaded scene=Meadow"});
  // The copy of the field made ahead is gone. The meadow shown makes copies of its own ways on ahead, in
  // the background: once they are in, every other stage is one of those, held in the cache.
  Frames(1);
  Assets::Get().WaitAll();
  Frames(1);
  std::vector<const Object*> cached;
  for (auto& [key, copy] : AddressablePrefabLoader::CachedExitDestinations()) cached.push_back(copy.get());
  for (StageController* stage : App::Current().FindObjectsOfType<StageController>(true)) {
    if (stage == Active()) continue;
    EXPECT_NE(std::find(cached.begin(), cached.end(), &stage->object()), cached.end())
        << stage->object().Name() << " is left over";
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

// ---- the direct path ----

TEST_F(StageTest, TheDirectPathRestoresNoMachineAndReportsNothing) {
  // The field's two machines have saved states; only the one that restores itself on enabling should
  // return to it when the loader takes its direct path (resume, debug options).
  struct Case {
    const char* name;
    bool direct;
    const char* asked;  // the state of the machine that waits to be asked
    std::vector<std::string> events;
  } cases[] = {{"through the exit cache", false, "Later", {"scene_loaded scene=Field (copy)"}},
               {"the direct path", true, "Start", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Preload();
    chapter->PersistValueForKey("FieldRestoring", "Later");
    chapter->PersistValueForKey("FieldAsked", "Later");
    Ref<Object> meadow(&Active()->object());
    Ref<Object> north(AddressablePrefabLoader::CachedExitDestinations()["Meadow (copy)_NorthExit"].get());
    ASSERT_EQ(Named("Hourglass (copy)").size(), 1u);
    Ref<Object> hourglass(Named("Hourglass (copy)").front());
    events.clear();

    StageController::SetLastTriggerValue("WestExit");
    if (c.direct) StageController::CheatModeLoader() = true;
    chapter->TriggerByLabel("ToField");
    if (c.direct) {
      // The stage is loaded in the background, the hourglass shown meanwhile.
      EXPECT_FALSE(StageController::CheatModeLoader());
      EXPECT_TRUE(hourglass->ActiveSelf());
      EXPECT_EQ(Active(), meadow->GetComponent<StageController>());
      Assets::Get().WaitAll();
    }
    Frames(2);
    ASSERT_TRUE(Active());
    EXPECT_EQ(Active()->Name(), "Field (copy)");
    EXPECT_EQ(Active()->parentPsm.get(), chapter);
    EXPECT_FALSE(meadow);
    EXPECT_FALSE(north);
    EXPECT_TRUE(CacheKeys().empty());
    EXPECT_FALSE(hourglass->ActiveSelf());
    EXPECT_EQ(events, c.events);
    auto state = [&](const char* machine) {
      return Active()->object().Find(machine)->GetComponent<PersistentStateMachine>()->CurrentState();
    };
    EXPECT_EQ(state("Restoring"), "Later");
    EXPECT_EQ(state("Asked"), c.asked);
    Frames(1);
    EXPECT_EQ(App::Current().FindObjectsOfType<StageController>(true).size(), 1u);
  }
}

// ---- entry placement ----

TEST_F(StageTest, EnteringThroughAnExitPutsTheRobinOnItsSplinePointAndWalksItInWithTapsRefused) {
  std::vector<std::string> lines;
  log::SinkToken sink = log::AddSink([&](log::Level, std::string_view s) { lines.emplace_back(s); }, true);
  auto logged = [&](std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  Preload();
  MeadowExit()->UseExit();
  ASSERT_TRUE(UntilInTheField());
  Object* robin = Active()->object().Find("Robin");
  auto* input = Active()->object().Find("Input")->GetComponent<AvatarInputController>();
  EXPECT_TRUE(logged(">>Matched ExitPoint, Walking from (-4, 0, 0) to (-3, 0, 0)"));
  EXPECT_TRUE(logged(">>Has Matched SpawnPoint=True"));
  // On the exit's spline point, a frame's step at most (2 units a second) into the walk.
  EXPECT_NEAR(robin->transform().position().x, -4, 2.0 / 60 + 1e-4);
  EXPECT_NEAR(robin->transform().position().y, 0, 1e-4);
  EXPECT_EQ(input->mCurrentSpline.get(), Active()->object().Find("Path")->GetComponent<Spline>());
  EXPECT_FALSE(StageController::SpawnPoint());  // handed over to the controller
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
  EXPECT_TRUE(AvatarInputController::IsEnteringFromPreviousLocation());

  Finger tap;
  tap.screenPosition = {3, 0};  // without a camera the screen is the world
  lines.clear();
  input->TapListener(tap);
  EXPECT_TRUE(logged("Not walking due to prevent counter"));
  EXPECT_FALSE(LiveComponent<WalkSpline>(*robin));

  Frames(15);  // a quarter of a second: halfway
  EXPECT_NEAR(robin->transform().position().x, -3.5, 0.05);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
  Frames(20);  // half a second in all: at the walk-to point
  EXPECT_NEAR(robin->transform().position().x, -3, 1e-4);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
  EXPECT_FALSE(AvatarInputController::IsEnteringFromPreviousLocation());
  input->TapListener(tap);
  EXPECT_TRUE(LiveComponent<WalkSpline>(*robin));
}

TEST_F(StageTest, TheFirstExitNamedLikeTheLastTriggerDecidesEvenWithoutASplineConnection) {
  Preload();
  // In the waiting copy: the first WestExit loses its connection, and a later one has one.
  Object* field = AddressablePrefabLoader::CachedExitDestinations()["Meadow (copy)_WestExit"].get();
  Object* first = field->Find("WestExit");
  first->GetComponent<SplineNode>()->connections.clear();
  Object* later = Object::Create("WestExit", field);
  later->transform().SetLocalPosition({4, 0, 0});
  later->AddComponent<SplineNode>()->Connect(field->Find("Path")->GetComponent<Spline>(), 1);
  later->AddComponent<ExitPoint>()->enterPosition = {-1, 0, 0};
  int firstEntries = 0, laterEntries = 0;
  first->GetComponent<ExitPoint>()->triggerWhenEntryViaThis.AddListener(field, [&] { ++firstEntries; });
  later->GetComponent<ExitPoint>()->triggerWhenEntryViaThis.AddListener(field, [&] { ++laterEntries; });

  MeadowExit()->UseExit();
  ASSERT_TRUE(UntilInTheField());
  EXPECT_EQ(firstEntries, 1);
  EXPECT_EQ(laterEntries, 0);
  // Not placed: the robin stands where the stage puts it, snapped onto the path, and may walk at once.
  Frames(30);
  Object* robin = Active()->object().Find("Robin");
  EXPECT_NEAR(robin->transform().position().x, 2, 1e-4);
  EXPECT_NEAR(robin->transform().position().y, 0, 1e-4);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
  EXPECT_FALSE(AvatarInputController::IsEnteringFromPreviousLocation());
}

TEST_F(StageTest, AfterARestartTheLastTriggerComesFromThePreferences) {
  Preload();
  MeadowExit()->UseExit();
  ASSERT_TRUE(UntilInTheField());
  Frames(40);

  Restart();  // the chapter returns to the field, whose loader loads it
  EXPECT_EQ(chapter->CurrentState(), "field");
  ASSERT_TRUE(Active());
  EXPECT_EQ(Active()->Name(), "Field (copy)");
  EXPECT_EQ(StageController::LastTrigger(), "WestExit");
  Object* robin = Active()->object().Find("Robin");
  EXPECT_NEAR(robin->transform().position().x, -4, 2 * 2.0 / 60);  // a frame or two into the walk
  EXPECT_EQ(AvatarInputController::PreventCounter(), 1);
  Frames(35);
  EXPECT_NEAR(robin->transform().position().x, -3, 1e-4);
  EXPECT_EQ(AvatarInputController::PreventCounter(), 0);
}

// ---- what a stage change costs ----

TEST_F(StageTest, AStageChangeThroughAPreloadedExitReadsNoFile) {
  Preload();
  ExitPoint* exit = MeadowExit();
  Assets::Get().UnloadUnused();  // so that any load on the way would have to read its file
  const size_t before = data::FileReads::Count();
  ASSERT_GT(before, 0u) << "the reads that loaded the meadow are counted";
  exit->UseExit();
  ASSERT_TRUE(UntilInTheField());
  Frames(40);  // the bars open again and the robin walks in
  const size_t reads = data::FileReads::Count() - before;
  std::vector<std::string> names = data::FileReads::Names();
  names.erase(names.begin(), names.end() - static_cast<std::ptrdiff_t>(std::min(reads, names.size())));
  EXPECT_EQ(reads, 0u) << fmt::format("{}", fmt::join(names, ", "));
  // The last trigger and the progress were written all the same.
  EXPECT_EQ(data::Prefs().GetString("LastTrigger"), "WestExit");
  EXPECT_EQ(data::FileReads::Count() - before, 1u) << "reading the preferences back is one read";
}

// ---- the stage list ----

class StageListTest : public StageTest {
 protected:
  GameManager* Manager() {
    config = Assets::Get().Load<GameConfiguration>("data/pages");
    Object* o = Object::Create("Stage List");
    o->SetActive(false);
    auto* manager = o->AddComponent<GameManager>();
    manager->currentConfiguration = config;
    o->SetActive(true);  // processes the list from its start
    return manager;
  }
  std::shared_ptr<GameConfiguration> config;
};

TEST_F(StageListTest, EntriesThatAllContinueAreProcessedInOneStepThatEndsAfterTheLast) {
  GameManager* manager = Manager();
  ASSERT_TRUE(config);
  ASSERT_EQ(config->gameStages.size(), 3u);
  EXPECT_EQ(GameManager::Instance(), manager);
  EXPECT_EQ(manager->idx, 3);
  EXPECT_EQ(manager->currentToProcess, config->gameStages[2]);
  auto one = Named("PageOne (copy)"), two = Named("PageTwo (copy)");
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_TRUE(one[0]->ActiveSelf());
  EXPECT_FALSE(two[0]->ActiveSelf());
  EXPECT_EQ(manager->currentPrefab.get(), two[0]);  // the last entry copies nothing
}

TEST_F(StageListTest, AnEntryThatClearsTheLastPrefabDestroysThePreviousCopy) {
  GameManager* manager = Manager();
  for (auto& entry : config->gameStages) entry->loadAndContinue = false;
  config->gameStages[1]->clearLastPrefab = true;
  manager->StartAtStageIdx();
  Ref<Object> page(manager->currentPrefab);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Name(), "PageOne (copy)");

  manager->LoadNext();  // one entry only, and it destroys the copy before
  Frames(1);
  EXPECT_FALSE(page);
  EXPECT_EQ(manager->idx, 1);
  ASSERT_TRUE(manager->currentPrefab);
  EXPECT_EQ(manager->currentPrefab->Name(), "PageTwo (copy)");
  EXPECT_EQ(Named("PageTwo (copy)").size(), 2u);  // the first step's, and this one

  page = manager->currentPrefab;
  manager->LoadPrev();  // back to the first entry, which keeps the copy before
  Frames(1);
  EXPECT_TRUE(page);
  EXPECT_EQ(manager->currentPrefab->Name(), "PageOne (copy)");
}

TEST_F(StageListTest, JumpsThatLandOnNoEntryLoadNothing) {
  GameManager* manager = Manager();
  StageController* stage = Active();
  struct Jump {
    const char* name;
    void (*go)(StageController&);
  } jumps[] = {
      {"to a template no entry holds",
       [](StageController& s) { s.GotoBranchedTransitionTo(TemplateRef("templates/hourglass")); }},
      {"to the index after the last", [](StageController& s) { s.GotoBranchedTransition(3); }},
      {"to a negative index", [](StageController& s) { s.GotoBranchedTransition(-1); }},
  };
  for (const Jump& j : jumps) {
    SCOPED_TRACE(j.name);
    Ref<Object> last(manager->currentPrefab);
    const size_t objects = App::Current().ObjectCount();
    j.go(*stage);
    EXPECT_EQ(App::Current().ObjectCount(), objects);
    EXPECT_EQ(manager->currentPrefab.get(), last.get());
  }
  // A template that an entry holds is found, and the list goes on from there.
  stage->GotoBranchedTransitionTo(TemplateRef("templates/page_two"));
  EXPECT_EQ(Named("PageTwo (copy)").size(), 2u);
  EXPECT_EQ(manager->idx, 3);
}

// ---- Exit hints ----------------------------------------------------------------------------------

TEST(StageExitHints, APoolLendsHintsToExitsTakesBackTheLatestAndReplacesLostOnes) {
  std::string previous = content::Root();
  content::SetRoot(KAVEL_TEST_DATA);
  {
    App app;
    Object* poolObject = Object::Create("Hints");
    poolObject->SetActive(false);
    auto* pool = poolObject->AddComponent<ShowExitHints>();
    pool->hint = TemplateRef("templates/robin");
    pool->poolSize = 3;
    poolObject->SetActive(true);
    EXPECT_EQ(pool->FreeCount(), 3);

    Object* exit = Object::Create("WestExit");
    pool->Spawn(exit);
    pool->Spawn(exit);
    EXPECT_EQ(pool->FreeCount(), 1);
    ASSERT_EQ(exit->Children().size(), 2u);
    Object* latest = exit->Children()[1];
    EXPECT_TRUE(latest->ActiveSelf());

    int warnings = log::WarningCount();
    pool->Despawn(exit);
    EXPECT_EQ(pool->FreeCount(), 2);
    EXPECT_FALSE(latest->ActiveSelf());
    EXPECT_EQ(latest->Parent(), poolObject);
    pool->Despawn(exit);  // only the latest was recorded
    EXPECT_EQ(log::WarningCount(), warnings + 1);
    EXPECT_EQ(pool->FreeCount(), 2);

    // Tidying up takes back the hints of exits that went inactive, forgets those that are gone, and makes
    // a new hint for each one lost with its exit.
    Object* east = Object::Create("EastExit");
    Ref<Object> north(Object::Create("NorthExit"));
    pool->Spawn(east);
    pool->Spawn(north.get());
    pool->Spawn(exit);
    EXPECT_EQ(log::WarningCount(), warnings + 2);  // the pool ran dry
    east->SetActive(false);
    Object::DestroyImmediate(north.get());
    pool->TidyUp();
    EXPECT_EQ(pool->FreeCount(), 2);
    pool->Despawn(north);
    EXPECT_EQ(log::WarningCount(), warnings + 3);

    // Turned from pointing left to the way into the stage: a west exit's hint turns half round.
    pool->rotateForExitDirection = true;
    Object* west = Object::Create("West");
    west->AddComponent<ExitPoint>()->enterPosition = {1.5f, 0, 0};
    pool->Spawn(west);
    glm::vec3 pointing = west->Children().back()->transform().rotation() * glm::vec3(-1, 0, 0);
    EXPECT_NEAR(pointing.x, 1, 1e-5);
    EXPECT_NEAR(pointing.y, 0, 1e-5);
  }
  content::SetRoot(previous);
}

// ---- Resuming from the title book --------------------------------------------------------------------

/// Stands in for the book's automatic flipper: remembers what it was asked.
class RecordingFlipper : public Component, public book::AutoFlipper {
 public:
  int papers = 3;
  bool listened = false;  ///< whether its flip-finished event has anything bound
  std::vector<std::string> asked;
  int PaperCount() const override { return papers; }
  void FlipToPaper(int paper, float secondsPerPage, float secondsBetween, bool closeAtEnd) override {
    asked.push_back(fmt::format("paper {} at {} s, {} s between{}", paper, secondsPerPage, secondsBetween,
                                closeAtEnd ? ", closing" : ""));
  }
  bool FireFlipFinished() override {
    asked.push_back("flip finished");
    return listened;
  }
};

TEST_F(StageTest, TheTitleBookFlipsBackToItsStartAndThenResumes) {
  Object* bookObject = Object::Create("Book");
  auto* flipper = bookObject->AddComponent<RecordingFlipper>();
  auto* book = bookObject->AddComponent<FastForwardFlipper>();
  book->flipper = Ref<book::AutoFlipper>(flipper);
  book->myStageController = Active();
  auto* resume = Object::Create("Resume")->AddComponent<ResumeController>();
  resume->fastForwardFlipper = book;

  // Pages clamp into the book, two pages to a paper.
  struct Case {
    int page;
    int paper;
  };
  for (Case c : {Case{-2, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {6, 3}, {9, 3}}) {
    flipper->asked.clear();
    book->GotoPage(c.page);
    ASSERT_EQ(flipper->asked.size(), 1u) << c.page;
    EXPECT_EQ(flipper->asked[0], fmt::format("paper {} at 1.25 s, 0.1 s between, closing", c.paper))
        << c.page;
  }
  // A typed page number flips quickly; what is not a whole number flips nothing.
  auto* field = Object::Create("Page")->AddComponent<ui::Text>();
  book->pageNumInputField = Ref<text::TextBase>(field);
  for (const char* typed : {"4", "x", "", "4a", "-1"}) {
    flipper->asked.clear();
    field->text = typed;
    book->GotoPage();
    std::string expected = std::string(typed) == "4"    ? "paper 2 at 0.2 s, 0 s between, closing"
                           : std::string(typed) == "-1" ? "paper 0 at 0.2 s, 0 s between, closing"
                                                        : "";
    EXPECT_EQ(flipper->asked.empty() ? "" : flipper->asked[0], expected) << typed;
  }

  // A shown book flips back to its cover; its flip-finished event resumes later.
  flipper->asked.clear();
  resume->ResumeGame();
  EXPECT_TRUE(book->AutoResume);
  EXPECT_EQ(flipper->asked, std::vector<std::string>{"paper 0 at 1.25 s, 0.1 s between, closing"});
  EXPECT_FALSE(StageController::CheatModeLoader());

  // A hidden book fires its flip-finished event when something listens, else resumes at once.
  bookObject->SetActive(false);
  flipper->asked.clear();
  flipper->listened = true;
  resume->ResumeGame();
  EXPECT_EQ(flipper->asked, std::vector<std::string>{"flip finished"});
  EXPECT_FALSE(StageController::CheatModeLoader());

  // Resuming with nothing saved does nothing, and shows no hourglass that would turn for ever.
  Object* game = Object::Create("GameStateMachine");
  game->SetActive(false);
  auto* machine = game->AddComponent<PersistentStateMachine>();
  machine->savedStateKey = "Game";
  machine->states = {MachineState{{}, "Title", {}, {}}, MachineState{{}, "Story", {}, {}}};
  game->SetActive(true);
  Frames(1);
  data::Prefs::Shared().DeleteKey(PersistentStateMachine::KAVEL_DATA);
  flipper->listened = false;
  resume->ResumeGame();
  Frames(2);
  EXPECT_FALSE(StageController::CheatModeLoader());
  for (Object* hourglass : Named("Hourglass (copy)")) EXPECT_FALSE(hourglass->ActiveInHierarchy());

  data::Prefs::Shared().SetString(PersistentStateMachine::KAVEL_DATA, R"({"SavedState":{"Game":"Story"}})");
  resume->ResumeGame();
  EXPECT_TRUE(StageController::CheatModeLoader());
  EXPECT_EQ(machine->CurrentState(), "Story");
}

}  // namespace
}  // namespace kavel
