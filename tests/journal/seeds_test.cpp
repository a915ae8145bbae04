#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "behaviours/prompts/pull_prompt.h"
#include "core/progress/journal_files.h"
#include "core/stage/stage_controller.h"
#include "engine/physics/colliders.h"
#include "engine/render/texture.h"
#include "engine/touch/touch_input.h"
#include "engine/ui/canvas.h"
#include "journal/book/journal_button.h"
#include "journal/journal_fixture.h"
#include "journal/seeds/collectable_seed.h"
#include "journal/seeds/plant_grow_thing.h"
#include "journal/seeds/saved_seeds.h"
#include "journal/seeds/seed_planting.h"

namespace kavel {
namespace {

using namespace journal_test;

/// Counts what an event list hears.
class Heard : public Component {
 public:
  int count = 0;
  void Hear() { ++count; }
};
KAVEL_COMPONENT(Heard) { OPERATION(Hear); }

/// Binds the list to the ear as stage data would (a bound call: lists handed on keep only those).
void BindTo(EventList<>& list, Heard* heard) {
  BoundCall c;
  c.target = heard->Id();
  c.operation = TypeOf<Heard>().FindOperations("Hear")[0];
  list.AddCall(c);
}

/// Seeds and plants at a frame rate: the plants' growth and the fader's waits are timed.
class SeedsTest : public ::testing::TestWithParam<int> {
 protected:
  SeedsTest() : run(GetParam()) { heard = Object::Create("Ear")->AddComponent<Heard>(); }

  /// A plant of kind T, inactive, whose animator holds one growth state still (its speed parameter at 0)
  /// and draws its growth into the plant's height.
  template <class T>
  T* MakePlant(const std::string& name = "Plant") {
    Object* o = Object::Create(name);
    o->SetActive(false);
    Animator* a = o->AddComponent<Animator>();
    AnimatorParameter speed;
    speed.name = "speedmultiplier";
    a->controller.parameters = {speed};
    AnimationClip grow;
    grow.name = "Grow";
    grow.length = 2;
    ClipCurve height;
    height.component = "Transform";
    height.field = "scale";
    height.channel = 1;
    height.keys = {{0, 0}, {2, 1}};
    grow.curves = {height};
    a->controller.clips = {grow};
    a->controller.layers.resize(1);
    AnimatorState state;
    state.name = "Grow";
    state.clip = "Grow";
    state.speedParameter = "speedmultiplier";
    a->controller.layers[0].states = {state};
    T* plant = o->AddComponent<T>();
    BindTo(plant->onComplete, heard);
    return plant;
  }

  /// The pull prompt and its manager, enabled.
  PullPromptV2* MakePrompt() {
    Object* m = Object::Create("Prompts");
    Object* p = Object::Create("Pull Prompt", m);
    auto* prompt = p->AddComponent<PullPromptV2>();
    prompt->spriteRenderer = p->AddComponent<SpriteRenderer>();
    m->AddComponent<PromptManager>()->pullPrompt = prompt;
    return prompt;
  }

  static Finger At(glm::vec2 world, int taps = 0) {
    // Without a camera the screen is the world, a pixel a unit.
    Finger f;
    f.screenPosition = world;
    f.tapCount = taps;
    return f;
  }
  static float Grown(PlantGrowThing* p) { return p->plantAnimator->NormalizedTime(0); }

  ScratchDataFolder data{"seeds"};  // a fader's strike is saved there
  Clocked run;
  Heard* heard = nullptr;
};
INSTANTIATE_TEST_SUITE_P(Rates, SeedsTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(SeedsTest, SeventeenStepsGrowAStepperAndEveryNurtureAfterCompletesIt) {
  Oak1* oak = MakePlant<Oak1>();
  oak->object().SetActive(true);
  ASSERT_EQ(oak->plantAnimator.get(), oak->GetComponent<Animator>());
  for (int i = 1; i <= 17; ++i) {
    oak->Nurture(Finger());
    run.Frames(1);
    EXPECT_NEAR(Grown(oak), i / 17.f, 1e-5) << "step " << i;
  }
  // Held still between the taps: the state does not play on by itself.
  run.Run(0.5);
  EXPECT_GE(Grown(oak), 1.f);
  EXPECT_NEAR(oak->object().transform().localScale().y, 1, 1e-4);
  EXPECT_TRUE(oak->plantAnimator->enabled());
  EXPECT_EQ(heard->count, 0);

  oak->Nurture(Finger());
  EXPECT_FALSE(oak->plantAnimator->enabled());
  EXPECT_EQ(heard->count, 1);
  oak->Nurture(Finger());
  EXPECT_EQ(heard->count, 2);

  // Shrinking steps back, and at nothing only plays its sound.
  Oak1* young = MakePlant<Oak1>("Young");
  young->object().SetActive(true);
  young->Nurture(Finger());
  young->Nurture(Finger());
  young->Destroy(Finger());
  EXPECT_NEAR(Grown(young), 1 / 17.f, 1e-5);
  young->Destroy(Finger());
  young->Destroy(Finger());
  EXPECT_NEAR(Grown(young), 0, 1e-5);
  EXPECT_FLOAT_EQ(young->cursor, Grown(young));
}

TEST_P(SeedsTest, ATouchedSelfGrowerStepsEveryIntervalOnceAndKeepsCompleting) {
  Oak2* fig = MakePlant<Oak2>();
  fig->interval = 0.5f;
  fig->object().SetActive(true);
  fig->Nurture(Finger());
  fig->Nurture(Finger());  // a second touch starts no second routine
  EXPECT_TRUE(fig->isGrowing);
  EXPECT_NEAR(Grown(fig), 1 / 17.f, 1e-5);
  run.Run(0.5 * 4 + run.Frame());
  EXPECT_NEAR(Grown(fig), 5 / 17.f, 1e-5);

  // Full after 17 steps (16 more intervals); then it completes at every interval.
  run.Run(0.5 * 12);
  EXPECT_NEAR(Grown(fig), 17 / 17.f, 1e-5);
  EXPECT_EQ(heard->count, 0);
  run.Run(0.5);
  EXPECT_EQ(heard->count, 1);
  EXPECT_FALSE(fig->plantAnimator->enabled());
  run.Run(0.5 * 3);
  EXPECT_EQ(heard->count, 4);
}

TEST_P(SeedsTest, ADraggedPlantFollowsTheDragWithinTenDegreesAndDiesBackOtherwise) {
  PullPromptV2* prompt = MakePrompt();
  Oak3* olive = MakePlant<Oak3>();
  olive->animationClipName = "Grow";
  olive->DragReleaseTarget = {0, 4, 0};
  olive->object().transform().SetPosition(glm::vec3(2, 1, 0));
  olive->object().SetActive(true);
  // Enabled, it shows the prompt from where it stands along its drag.
  EXPECT_TRUE(prompt->object().ActiveSelf());
  EXPECT_EQ(olive->DragReleaseOrigin, glm::vec3(2, 1, 0));
  Animator* a = olive->plantAnimator.get();

  struct Case {
    glm::vec2 finger;  // world point, from the origin
    float grown;       // normalised time shown after it
    float speed;       // "speedmultiplier" after it
  };
  const float off20 = glm::radians(20.f), off9 = glm::radians(9.f);
  const Case cases[] = {
      {{0, 2}, 0.5f, 0},                                        // half the drag, straight up
      {{3 * std::sin(off9), 3 * std::cos(off9)}, 0.75f, 0},     // within the margin
      {{4 * std::sin(off20), 4 * std::cos(off20)}, 0.75f, -1},  // 20 degrees off: it dies back
      {{0, -1}, 0.75f, -1},                                     // the wrong way keeps the die-back speed
      {{0, 1}, 0.25f, 0},                                       // back on course: drags back down
  };
  for (const Case& c : cases) {
    olive->Nurture(At(glm::vec2(olive->DragReleaseOrigin) + c.finger));
    EXPECT_NEAR(Grown(olive), c.grown, 1e-4) << c.finger.x << "," << c.finger.y;
    EXPECT_EQ(a->GetFloat("speedmultiplier"), c.speed);
  }
  // Dying back plays the growth backwards and rests at the start.
  olive->Nurture(At(glm::vec2(olive->DragReleaseOrigin) + glm::vec2(3, 0)));
  run.Run(0.3);
  EXPECT_LT(Grown(olive), 0.25f);
  run.Run(1);
  EXPECT_EQ(Grown(olive), 0);

  // The whole drag completes it once, and takes the prompt away.
  EXPECT_EQ(heard->count, 0);
  olive->Nurture(At(glm::vec2(olive->DragReleaseOrigin) + glm::vec2(0, 4.2f)));
  olive->Nurture(At(glm::vec2(olive->DragReleaseOrigin) + glm::vec2(0, 4.5f)));
  EXPECT_EQ(heard->count, 1);
  EXPECT_TRUE(olive->completed);
  EXPECT_FALSE(prompt->object().ActiveSelf());
  olive->GrabPromptBack();
  EXPECT_TRUE(prompt->object().ActiveSelf());
}

TEST_P(SeedsTest, WithoutManualDieBackDraggingBackKeepsTheGrowthReached) {
  Oak3* olive = MakePlant<Oak3>();
  olive->animationClipName = "Grow";
  olive->allowManualDieBack = false;
  olive->DragReleaseTarget = {2, 0, 0};
  olive->object().SetActive(true);
  for (float x : {0.6f, 1.2f, 0.4f, 0.2f}) olive->Nurture(At({x, 0}));
  EXPECT_NEAR(Grown(olive), 0.6f, 1e-4);
  EXPECT_NEAR(olive->lastMag, 0.6f, 1e-4);
  run.Run(0.5);  // held: the parameter is 0
  EXPECT_NEAR(Grown(olive), 0.6f, 1e-4);
}

/// A stage with its planting controller, two furrows (one for a dragged plant) and a journal button.
class SeedPlantingTest : public SeedsTest {
 protected:
  SeedPlantingTest() {
    stage = Object::Create("Plot");
    stage->AddComponent<StageController>();
    Object* ctl = Object::Create("Planting", stage);
    ctl->SetActive(false);
    areas = Object::Create("Furrows", stage);
    for (const char* name : {"Furrow West", "Furrow East"}) {
      Object* f = Object::Create(name, areas);
      f->AddComponent<BoxCollider2D>();
      furrows.push_back(f);
    }
    furrows[0]->transform().SetPosition(glm::vec3(-3, -2, 0));
    furrows[1]->transform().SetPosition(glm::vec3(3, -2.5f, 0));
    furrows[1]->AddComponent<SeedPlantableTarget>()->DragReleaseTarget = {1, 3, 0};
    glow = Object::Create("Glow", stage);
    planting = ctl->AddComponent<SeedPlanting>();
    planting->plantableAreas = areas;
    planting->lookAtMeFX = glow;
    ctl->SetActive(true);
  }
  Object *stage, *areas, *glow;
  std::vector<Object*> furrows;
  SeedPlanting* planting;
};
INSTANTIATE_TEST_SUITE_P(Rates, SeedPlantingTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(SeedPlantingTest, AChosenPlantIsCopiedIntoEachTappedFurrowOnce) {
  EXPECT_EQ(SeedPlanting::Instance(), planting);
  EXPECT_FALSE(areas->ActiveSelf());
  // A second controller goes, and leaves the furrows hidden too.
  areas->SetActive(true);
  Object* other = Object::Create("Other Planting", stage);
  other->SetActive(false);
  other->AddComponent<SeedPlanting>()->plantableAreas = areas;
  other->SetActive(true);
  run.Frames(1);
  EXPECT_FALSE(other->GetComponent<SeedPlanting>());
  EXPECT_EQ(SeedPlanting::Instance(), planting);
  EXPECT_FALSE(areas->ActiveSelf());

  // Tapped before anything was chosen: nothing is planted.
  planting->PlanterPicked(furrows[0]);
  EXPECT_EQ(stage->Children().size(), 4u);
  EXPECT_TRUE(furrows[0]->GetComponent<BoxCollider2D>()->enabled());

  MakePrompt();
  Oak3* olive = MakePlant<Oak3>("Olive");
  olive->animationClipName = "Grow";
  auto* sprite = olive->object().AddComponent<SpriteRenderer>();
  sprite->sprite = render::Sprite::Create(render::Texture::Create(100, 200), {0, 0, 100, 200}, {0.5f, 0});
  olive->object().SetActive(true);
  JournalBook* journal = MakeBook(1).book;
  journal->CallPlantGrowThingEvent(olive);
  EXPECT_EQ(planting->seedToPlant.get(), &olive->object());
  EXPECT_FALSE(glow->ActiveSelf());
  EXPECT_TRUE(areas->ActiveSelf());

  planting->PlanterPicked(furrows[1]);
  Object* copy = stage->Children().back();
  ASSERT_EQ(copy->Name(), "Olive (copy)");
  EXPECT_TRUE(copy->ActiveSelf());
  EXPECT_TRUE(olive->object().ActiveSelf());
  float lift = copy->GetComponent<SpriteRenderer>()->bounds().size().y * 0.5f;
  EXPECT_GT(lift, 0);
  glm::vec3 at = copy->transform().position();
  EXPECT_NEAR(at.x, 3, 1e-4);
  EXPECT_NEAR(at.y, -2.5f + lift, 1e-4);
  EXPECT_NEAR(at.z, -2, 1e-4);
  EXPECT_FALSE(furrows[1]->GetComponent<BoxCollider2D>()->enabled());
  // The furrow's drag, from where the plant stands once it is placed.
  auto* planted = copy->GetComponent<Oak3>();
  EXPECT_EQ(planted->DragReleaseTarget, glm::vec3(1, 3, 0));
  EXPECT_EQ(planted->DragReleaseOrigin, at);
}

TEST_P(SeedPlantingTest, FiveQuickTapsToggleTheJournalMenuUntilThePlotIsGone) {
  Object* canvas = Object::Create("Canvas");
  canvas->AddComponent<ui::Canvas>();
  Object* corner = Object::Create("Journal Button", canvas);
  corner->AddComponent<ui::RectTransform>();
  Object* menu = Object::Create("Menu", corner);
  menu->AddComponent<ui::RectTransform>();
  Object::Create("Ribbon", menu)->AddComponent<ui::Image>();
  auto* button = corner->AddComponent<JournalButton>();
  button->menuContainer = menu;
  run.Frames(1);  // both start: the button registers, the plot listens
  ASSERT_EQ(JournalButton::Instance(), button);

  struct Case {
    int taps;
    bool open;
  };
  for (Case c : {Case{1, false}, {2, false}, {3, false}, {4, false}, {5, true}, {6, false}, {7, true}}) {
    TouchInput::OnFingerUp().Invoke(At({0, 0}, c.taps));
    EXPECT_EQ(button->isMenuOpen, c.open) << c.taps << " taps";
  }
  // Once the plot has gone, its listener has gone with it.
  Object::DestroyImmediate(stage);
  TouchInput::OnFingerUp().Invoke(At({0, 0}, 5));
  EXPECT_TRUE(button->isMenuOpen);
  EXPECT_EQ(SeedPlanting::Instance(), nullptr);
}

// The card names the seed's picture by content key, whether the sprite is an atlas's piece or a sheet
// of its own.
TEST(CollectableSeedSprite, IsNamedByItsContentKey) {
  App app;
  struct Case {
    const char* sheet;
    const char* sprite;
    const char* key;
  };
  for (Case c : {Case{"art/journal", "acorn", "art/journal/acorn"},
                 Case{"art/garden/poppy", "poppy", "art/garden/poppy"}, Case{"", "loose", "loose"}}) {
    auto* seed = Object::Create("Seed")->AddComponent<CollectableSeed>();
    EXPECT_EQ(seed->sprite(), "");
    auto texture = render::Texture::Create(2, 2);
    texture->name = c.sheet;
    auto* r = seed->object().AddComponent<SpriteRenderer>();
    r->sprite = render::Sprite::Create(texture);
    r->sprite->name = c.sprite;
    EXPECT_EQ(seed->sprite(), c.key);
  }
}

TEST_P(SeedsTest, ACollectedSeedGoesAndIsAnnouncedThroughTheJournalIfThereIsOne) {
  // No journal anywhere: the seed's own list runs at once.
  Object* seed = Object::Create("Acorn");
  auto* s = seed->AddComponent<CollectableSeed>();
  s->seedName = "Oak";
  BindTo(s->onCollect, heard);
  run.Frames(1);
  Ref<Object> gone(seed);
  s->CollectSeed();
  EXPECT_EQ(heard->count, 1);
  run.Frames(1);
  EXPECT_FALSE(gone);

  // With a journal that has no card: the journal runs the seed's list itself.
  Book b = MakeBook(2);
  b.book->seedNamesPage = b.pages[1];
  Object* fig = Object::Create("Fig Seed");
  auto* f = fig->AddComponent<CollectableSeed>();
  f->seedName = "Fig";
  BindTo(f->onCollect, heard);
  run.Frames(1);  // it starts, and finds the shut journal
  EXPECT_EQ(f->journal.get(), b.book);
  f->CollectSeed();
  EXPECT_EQ(heard->count, 2);

  // A fader strikes the names out through the journal, then hears the book close.
  MakeSlot<JournalSeedName>(b.Right(1), "Fig", "Seed_Name_");
  StatusMonitor::Instance().Set("Seed_Name_Fig", FlagValue(std::string("Fig")));
  Object* fader = Object::Create("Fader");
  fader->SetActive(false);
  auto* strike = fader->AddComponent<SeedFader>();
  strike->seedNames = {"Fig"};
  BindTo(strike->onComplete, heard);
  fader->SetActive(true);
  EXPECT_TRUE(b.root->ActiveSelf());
  EXPECT_EQ(b.book->currentPage, 1);
  run.Run(1.1);
  EXPECT_TRUE(StatusMonitor::Instance().Holds("Seed_Name_Faded_Fig"));
  run.Until([&] { return !b.root->ActiveSelf(); }, 5);
  EXPECT_FALSE(b.root->ActiveSelf());
  EXPECT_EQ(heard->count, 3);
}

// ---- The seeds kept across runs ----

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The seed page of a book, with one slot a seed; the book is the page's, shut.
struct SeedPage {
  Book b = MakeBook(2);
  std::vector<JournalSeedName*> slots;
  explicit SeedPage(std::vector<std::string> seeds) {
    b.book->seedNamesPage = b.pages[1];
    b.book->journalEntryPrefab = EntryTemplate();
    for (const std::string& s : seeds)
      slots.push_back(MakeSlot<JournalSeedName>(b.Right(1), s, "Seed_Name_"));
  }
  /// Picks the seed up as a stage does, and waits until the book has opened on its name and shut again.
  bool Find(Clocked& run, const std::string& seed) {
    b.book->ShowNewSeed(NewSeed{seed, "", {}});
    bool opened = false;
    return run.Until(
               [&] {
                 opened = opened || b.root->ActiveSelf();
                 return opened && !b.root->ActiveSelf();
               },
               12) >= 0;
  }
};

bool Holds(const std::string& key) { return StatusMonitor::Instance().Holds(key); }

// One run finds two seeds and plants one; the next run, on the same data folder, starts with an empty flag
// store until the journal wakes, and then its seed page shows them as they were left. A seed found again
// is no longer struck out, and a damaged file is set aside and the journal starts from no seeds.
TEST(JournalSeedsAcrossRuns, FoundAndStruckSeedsComeBackAfterARestart) {
  ScratchDataFolder data("seeds-kept");
  const std::string file = data.Dir() + "/JournalSeeds.json";
  {
    Clocked run(60);
    SeedPage page({"Oak", "Fig", "Olive"});
    ASSERT_TRUE(page.Find(run, "Oak"));
    ASSERT_TRUE(page.Find(run, "Fig"));
    page.b.book->FadeOutSeedNames({"Fig", "Olive"}, {});  // the olive was never found
    ASSERT_GE(run.Until([&] { return Holds("Seed_Name_Faded_Fig") && !page.b.root->ActiveSelf(); }, 6), 0);
    EXPECT_EQ(Slurp(file),
              R"({"Seeds":[{"SeedName":"Oak","Struck":false},{"SeedName":"Fig","Struck":true}]})");
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
  }
  {
    Clocked run(60);
    EXPECT_FALSE(Holds("Seed_Name_Oak"));  // a new run's flags start empty
    Object::Create("Journal")->AddComponent<SavedSeeds>();
    EXPECT_EQ(FlagText(StatusMonitor::Instance()["Seed_Name_Oak"]), "Oak");
    EXPECT_EQ(FlagText(StatusMonitor::Instance()["Seed_Name_Fig"]), "Fig");
    EXPECT_TRUE(Holds("Seed_Name_Faded_Fig"));
    EXPECT_FALSE(Holds("Seed_Name_Faded_Oak"));

    // Slots as the seed page shows them when it opens.
    Object* shown = Object::Create("Shown");
    EXPECT_EQ(MakeSlot<JournalSeedName>(shown, "Oak", "Seed_Name_")->label->text, "Oak");
    EXPECT_EQ(MakeSlot<JournalSeedName>(shown, "Fig", "Seed_Name_")->label->text,
              JournalAnimalName::Strikethrough("Fig", 1));
    EXPECT_EQ(MakeSlot<JournalSeedName>(shown, "Olive", "Seed_Name_")->label->text, "???");

    SeedPage page({"Oak", "Fig", "Olive"});
    // The fig found again, after a new beginning: in the journal, not struck, in the flags and the file.
    ASSERT_TRUE(page.Find(run, "Fig"));
    EXPECT_FALSE(Holds("Seed_Name_Faded_Fig"));
    EXPECT_EQ(Slurp(file),
              R"({"Seeds":[{"SeedName":"Oak","Struck":false},{"SeedName":"Fig","Struck":false}]})");
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
  }

  // A file that makes no sense, or is of another shape, is set aside and named; with no previous copy to
  // fall back on, the journal starts afresh.
  for (const char* damaged :
       {"{\"Seeds\":[{\"SeedName\":\"Oak\"", "{\"Seeds\":[{\"SeedName\":\"Oak\",\"Struck\":1}]}"}) {
    std::filesystem::remove(file + ".damaged");
    std::filesystem::remove(file + ".bak");
    std::ofstream(file) << damaged;
    Clocked run(60);
    Object::Create("Journal")->AddComponent<SavedSeeds>();
    EXPECT_FALSE(Holds("Seed_Name_Oak")) << damaged;
    EXPECT_EQ(Slurp(file + ".damaged"), damaged);
    ASSERT_EQ(run.warnings.size(), 1u) << damaged;
    EXPECT_NE(run.warnings[0].find("JournalSeeds.json"), std::string::npos) << run.warnings[0];
    SeedsFound::RecordFound("Olive");
    EXPECT_EQ(Slurp(file), R"({"Seeds":[{"SeedName":"Olive","Struck":false}]})");
  }

  // With a previous copy beside it, a damaged file gives way to that copy: the save before last.
  {
    Clocked run(60);
    SeedsFound::RecordFound("Fig");
  }
  std::ofstream(file) << "{\"Seeds\":[";
  Clocked run(60);
  Object::Create("Journal")->AddComponent<SavedSeeds>();
  EXPECT_TRUE(Holds("Seed_Name_Olive"));
  EXPECT_FALSE(Holds("Seed_Name_Fig"));
}

}  // namespace
}  // namespace kavel
