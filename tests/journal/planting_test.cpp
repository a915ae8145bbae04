/*
 * Drives the planting panel, the seed cards and the seed book as a player would, through queued
 * pointer events and fixed-length frames on a running App. The fixture builds the scene by hand: a
 * pot panel wired to its drop target and handle, and a card with a draggable seed. The panel's
 * listeners append to a shared log, so tests check the order of drop, top and complete as well as
 * their arrival. Pointer input takes effect when a frame runs, so helpers queue an event and then
 * step the App. Timed behaviour is checked at two frame rates with tolerances taken from the frame
 * length.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/content.h"
#include "engine/platform/events.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/states/state_machine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_element.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "journal/planting/book_ui.h"
#include "journal/planting/drag_and_drop.h"
#include "journal/planting/grow_plant_container.h"
#include "journal/planting/seed_entry.h"
#include "journal/planting/seed_type.h"

namespace kavel {
namespace {

using platform::PointerPhase;
using Soil = SeedType::SoilType;

/// A 1280 x 720 canvas at scale 1 (canvas units are pixels), with a plant panel at the right and a seed
/// card at the left; content of the test's own (a card template), with the game's shaders.
class PlantingTest : public ::testing::Test {
 protected:
  // The order matters: the old content root is read before it is replaced, because the shaders
  // link is built from it, and the App starts once the new root is in place.
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder. Tests in
    // one process share the path, so TearDown has to empty it: creating the shaders link throws if
    // one is already there.
    dir_ = std::filesystem::temp_directory_path() / ("kavel-planting-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "templates");
    std::ofstream(dir_ / "templates" / "card.yaml") << "name: Card\nRectTransform: {sizeDelta: [300, 400]}\n"
                                                       "CanvasGroup: {}\nSeedDetailView: {}\nchildren:\n"
                                                       "  - {name: Back, RectTransform: {}, Image: {}, "
                                                       "Button: {}}\n";
    previous_ = content::Root();
    std::filesystem::create_directory_symlink(std::filesystem::path(previous_) / "shaders", dir_ / "shaders");
    content::SetRoot(dir_.string());
    app = std::make_unique<App>();
    // The olive's picture, as the bake would have made it: a rectangle in the middle of a sheet.
    ui::SetSpriteResolver([](std::string_view key) {
      // Any key gets a sprite that carries just its name, so no picture files are needed and a
      // test can compare sprite keys.
      auto sprite = std::make_shared<render::Sprite>();
      sprite->name = std::string(key);
      return sprite;
    });
    platform::SetScreenSize({1280, 720});
    canvasObject = Object::Create("Canvas");
    canvasObject->AddComponent<ui::Canvas>();
  }
  // Undoes SetUp from the inside out: the App goes while its content folder still exists, then the
  // old root returns, then the folder is deleted. remove_all deletes the shaders symlink itself
  // and does not follow it into the real shaders.
  void TearDown() override {
    ui::SetSpriteResolver(nullptr);
    app.reset();
    content::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  // Both anchors sit on the parent's lower-left corner, so positions are plain units from there:
  // {150, 250} inside the 300 x 500 pot is its middle.
  ui::RectTransform* Element(const char* name, Object* parent, glm::vec2 centre, glm::vec2 size) {
    Object* o = Object::Create(name, parent);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return rt;
  }
  // Makes a fresh SeedType per call, so a test may change one without touching another's. The
  // transition is the label a soil state machine has to know for the planting to change its state.
  std::shared_ptr<SeedType> Seed(Soil soil, std::string transition = "Planted") {
    auto type = std::make_shared<SeedType>();
    type->requiredSoilType = soil;
    type->soilTransition = std::move(transition);
    type->plantPreviewSprite = "art/planting/olive";
    type->detailPrefab = TemplateRef("templates/card");
    return type;
  }
  /// The plant panel: a drop target wired to it, a narration for the wrong soil, an outline and a final
  /// picture drawn with the reveal shader, and a handle that slides up a 400-unit track.
  GrowPlantContainer* Container(Soil soil, glm::vec2 centre = {900, 360}) {
    ui::RectTransform* panel = Element("Pot", canvasObject, centre, {300, 500});
    Object& o = panel->object();
    o.AddComponent<ui::CanvasGroup>();
    auto* target = o.AddComponent<DropTarget>();
    auto* c = o.AddComponent<GrowPlantContainer>();
    c->soilType = soil;
    // These links, and the three on the handle further down, are what turn drops and drags into
    // planting; the panel, its target and its handle are separate components.
    target->onDropHover.AddListener(c, &GrowPlantContainer::OnDropHover);
    target->onDropUnhover.AddListener(c, &GrowPlantContainer::OnDropUnhover);
    target->onDrop.AddListener(c, &GrowPlantContainer::OnDropSeed);
    // The three listeners write to one list, so comparing it with an expected list checks order
    // and repeats at once.
    c->onDrop.AddListener(nullptr, [this] { events.push_back("drop"); });
    c->onDraggedToTop.AddListener(nullptr, [this] { events.push_back("top"); });
    c->onComplete.AddListener(nullptr, [this] { events.push_back("complete"); });
    Object* narration = Object::Create("Wrong Soil", &o);
    // Starts hidden, so finding it active later means the panel itself turned it on.
    narration->SetActive(false);
    c->wrongSoilTypeNarration = narration;
    c->outlinePlantImage = Element("Outline", &o, {150, 250}, {200, 300})->object().AddComponent<ui::Image>();
    ui::Image* plant = Element("Plant", &o, {150, 250}, {200, 300})->object().AddComponent<ui::Image>();
    // Each panel gets a material of its own, so reveal and flash values do not carry over from one
    // panel to another.
    plant->material = std::make_shared<Material>(render::Shader::Find("reveal"));
    c->finalPlantImage = plant;
    ui::RectTransform* track = Element("Track", &o, {270, 250}, {40, 400});
    handle = Element("Handle", &track->object(), {20, 0}, {40, 40});
    // With the pivot on the handle's bottom edge, anchoredPosition.y runs from 0 at the track's
    // foot to 400 at its top, and the reveal is y / 400: 240 gives 0.6.
    handle->pivot = {0.5f, 0};
    handle->object().AddComponent<ui::Image>();
    auto* drag = handle->object().AddComponent<ui::DragElement>();
    drag->horizontal = false;
    drag->onBeginDrag.AddListener(c, &GrowPlantContainer::OnStartDragToGrow);
    drag->onDrag.AddListener(c, &GrowPlantContainer::OnDragHandle);
    drag->onEndDrag.AddListener(c, &GrowPlantContainer::OnReleaseDragToGrow);
    return c;
  }
  /// A card with a draggable seed at the left of the screen.
  SeedDetailView* Card(std::shared_ptr<SeedType> type) {
    ui::RectTransform* card = Element("Card", canvasObject, {250, 360}, {300, 400});
    card->object().AddComponent<ui::CanvasGroup>();
    ui::RectTransform* seedRect = Element("Seed", &card->object(), {150, 200}, {80, 80});
    auto* seed = seedRect->object().AddComponent<ui::Image>();
    seedRect->object().AddComponent<ui::DragElement>();
    seedRect->object().AddComponent<Droppable>();
    // Inactive while the view is added, so that seed and seedType are already set when the card is
    // activated.
    card->object().SetActive(false);
    auto* view = card->object().AddComponent<SeedDetailView>();
    view->seed = seed;
    view->seedType = std::move(type);
    card->object().SetActive(true);
    auto* drag = seedRect->object().GetComponent<ui::DragElement>();
    drag->onEndDrag.AddListener(view, &SeedDetailView::OnDeselectSeed);
    return view;
  }
  // Queues the event and no more; nothing reacts until the next app->Frame.
  void Pointer(PointerPhase phase, glm::vec2 at) {
    platform::Events().pointers.push_back({1, phase, at, false});
  }
  /// A finger from one point to another in `steps` frames of 1/fps seconds, let go when `release`.
  void DragFinger(glm::vec2 from, glm::vec2 to, int fps, int steps = 10, bool release = true) {
    // Press, moves and release get a frame each, so a full drag takes steps + 2 frames. The last
    // move lands exactly on `to`, since i / steps is then 1. With release false the finger stays
    // down, so a test can look at the state in mid-drag and then send the Up itself.
    Pointer(PointerPhase::Down, from);
    app->Frame(1.0 / fps);
    for (int i = 1; i <= steps; ++i) {
      Pointer(PointerPhase::Move, from + (to - from) * (float(i) / steps));
      app->Frame(1.0 / fps);
    }
    if (!release) return;
    Pointer(PointerPhase::Up, to);
    app->Frame(1.0 / fps);
  }
  void Play(double seconds, int fps) {
    // Rounds to the nearest whole frame, so a product just under an integer does not lose one:
    // 0.45 s at 60 fps is 27 frames, 0.62 s at 30 fps is 19.
    int frames = static_cast<int>(seconds * fps + 0.5);
    for (int i = 0; i < frames; ++i) app->Frame(1.0 / fps);
  }
  // A world centre serves as a pointer position because the canvas scale is 1. For the handle this
  // is 20 units above its pivot, so tests drag by an offset from here, not to a track height.
  glm::vec2 ScreenOf(const ui::RectTransform& rt) { return rt.WorldRect().center(); }

  std::unique_ptr<App> app;
  Object* canvasObject = nullptr;
  // Set by Container, so it belongs to the panel built last.
  ui::RectTransform* handle = nullptr;
  std::vector<std::string> events;

 private:
  std::filesystem::path dir_;
  std::string previous_;
};

// Runs its tests once per rate, to show that falls, flashes and fades go by elapsed time and not
// by the number of frames.
class PlantingAtFrameRate : public PlantingTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Fps, PlantingAtFrameRate, ::testing::Values(30, 120));

TEST_F(PlantingTest, ASeedDroppedOnItsPanelIsTakenOnlyInASoilItFits) {
  struct Case {
    const char* name;
    Soil seed, soil;
    bool accepted;
  } cases[] = {
      {"a generic seed grows anywhere", Soil::kGenericSoil, Soil::kDavidSoil, true},
      {"the right soil", Soil::kMosesSoil, Soil::kMosesSoil, true},
      {"the wrong soil", Soil::kMosesSoil, Soil::kAbrahamSoil, false},
  };
  for (const Case& c : cases) {
    // The log is shared by the three cases, so a drop left from the one before would spoil the
    // exact comparison.
    events.clear();
    GrowPlantContainer* pot = Container(c.soil);
    pot->Show();
    SeedDetailView* card = Card(Seed(c.seed));
    app->Frame(1.0 / 60);
    ui::RectTransform* seed = card->seed->GetComponent<ui::RectTransform>();
    // A Ref turns false once its object is destroyed. The raw `seed` pointer does not, so it is
    // read again only in the refused case, where the seed is known to live.
    Ref<Object> seedObject(&seed->object());
    std::vector<std::string> warnings;
    auto sink = log::AddSink(
        [&](log::Level level, std::string_view l) {
          // Other levels are dropped, so the comparison below demands exactly one warning and
          // ignores ordinary log lines.
          if (level == log::Level::Warning) warnings.emplace_back(l);
        },
        false);
    // The finger is kept down over the panel, since the swelling can be seen only before the drop.
    DragFinger(ScreenOf(*seed), ScreenOf(*pot->GetComponent<ui::RectTransform>()), 60, 10, false);
    EXPECT_GT(pot->transform().localScale().x, 1.f) << c.name << ": the panel swells while the seed hovers";
    Pointer(PointerPhase::Up, ScreenOf(*pot->GetComponent<ui::RectTransform>()));
    Play(0.8, 60);
    EXPECT_NEAR(pot->transform().localScale().x, 1.f, 1e-3) << c.name << ": and settles back after the drop";
    // Card and picture are taken over in the refused case as well, so a set plantingSeedEntry does
    // not mean that the seed was planted.
    EXPECT_EQ(pot->plantingSeedEntry.get(), card) << c.name;
    EXPECT_EQ(pot->finalPlantImage->sprite, "art/planting/olive") << c.name;
    if (c.accepted) {
      EXPECT_FALSE(seedObject) << c.name << ": the seed is planted";
      EXPECT_EQ(events, std::vector<std::string>{"drop"}) << c.name;
      EXPECT_FALSE(pot->wrongSoilTypeNarration->ActiveSelf()) << c.name;
      EXPECT_TRUE(warnings.empty()) << c.name;
    } else {
      // Asserted, because the position checks below dereference the seed.
      ASSERT_TRUE(seedObject) << c.name << ": the seed stays on its card";
      EXPECT_TRUE(events.empty()) << c.name;
      EXPECT_TRUE(pot->wrongSoilTypeNarration->ActiveSelf()) << c.name;
      EXPECT_EQ(warnings,
                std::vector<std::string>{"Seed placed in incorrect soil type kAbrahamSoil - required "
                                         "kMosesSoil"});
      EXPECT_NEAR(seed->anchoredPosition.x, 150, 0.01f) << c.name << ": and has gone back to its place";
      EXPECT_NEAR(seed->anchoredPosition.y, 200, 0.01f) << c.name;
    }
    // Both go at once, since the next case builds its pot and card in the same places, and a
    // leftover target would receive the drop too.
    Object::DestroyImmediate(&pot->object());
    Object::DestroyImmediate(&card->object());
  }
}

// A covers x 600 to 800 and B 660 to 860, so the drag ends at 730 inside both, while Far starts at
// 1050. Moving right in steps of 26.5, the item reaches A some frames before B, which fixes the
// order of the hovers.
TEST_F(PlantingTest, ADragEndingOverTwoTargetsDropsOnBothAndNotOnAFarOne) {
  std::vector<std::string> seen;
  auto target = [&](const char* name, glm::vec2 at) {
    DropTarget* t = Element(name, canvasObject, at, {200, 200})->object().AddComponent<DropTarget>();
    // Copied into each listener by value, as the listeners outlive this call; `seen` is held by
    // reference and has to outlast the frames below.
    std::string n = name;
    t->onDropHover.AddListener(nullptr, [&seen, n] { seen.push_back("hover " + n); });
    t->onDropUnhover.AddListener(nullptr, [&seen, n] { seen.push_back("unhover " + n); });
    // An empty reference is spelled out in the log, so a drop that arrives without its item fails
    // the comparison.
    t->onDrop.AddListener(
        nullptr, [&seen, n](Ref<Droppable> d) { seen.push_back("drop " + n + (d ? "" : " (none)")); });
    return t;
  };
  target("A", {700, 400});
  target("B", {760, 400});
  target("Far", {1150, 100});
  ui::RectTransform* item = Element("Item", canvasObject, {200, 400}, {60, 60});
  item->object().AddComponent<ui::Image>();
  item->object().AddComponent<ui::DragElement>();
  item->object().AddComponent<Droppable>();
  app->Frame(1.0 / 60);
  DragFinger({200, 400}, {730, 400}, 60, 20);
  // On release each target hears its unhover before its drop, and A is finished before B begins.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"hover A", "hover B", "unhover A", "drop A", "unhover B", "drop B"}));
  EXPECT_NEAR(item->anchoredPosition.x, 730, 0.01f) << "the element follows the finger all the way";
}

TEST_P(PlantingAtFrameRate, ALetGoHandleFallsBackAndTheRevealWithIt) {
  const int fps = GetParam();
  GrowPlantContainer* pot = Container(Soil::kGenericSoil);
  pot->Show();
  app->Frame(1.0 / fps);
  EXPECT_EQ(pot->Reveal(), 0);
  // Up 60 % of the 400-unit track: the plant shows to 0.6.
  glm::vec2 start = ScreenOf(*handle);
  DragFinger(start, start + glm::vec2(0, 240), fps, 12, false);
  EXPECT_NEAR(pot->Reveal(), 0.6f, 1e-3f);
  Pointer(PointerPhase::Up, start + glm::vec2(0, 240));
  // This frame delivers the release and counts as part of the fall, so the wait that follows is
  // one frame shorter: 1 + 17 frames make 0.6 s at 30 fps.
  app->Frame(1.0 / fps);
  // Half the track a second, half the reveal a second: both back in 1.2 s.
  Play(0.6 - 1.0 / fps, fps);
  // After 0.6 s the reveal has lost 0.3 of its 0.6 and the handle 120 of its 240 units. The
  // tolerance is one frame's travel: about 0.017 and 6.7 units at 30 fps.
  EXPECT_NEAR(pot->Reveal(), 0.3f, 0.5f / fps + 1e-3f);
  EXPECT_NEAR(handle->anchoredPosition.y, 120, 200.f / fps + 0.1f);
  // A little longer than the 0.6 s still needed, so that both have come to rest at either rate.
  Play(0.62, fps);
  EXPECT_NEAR(pot->Reveal(), 0, 1e-4);
  EXPECT_NEAR(handle->anchoredPosition.y, 0, 1e-3);

  // Dragged below its start, the handle is held at the bottom.
  start = ScreenOf(*handle);
  DragFinger(start, start - glm::vec2(0, 100), fps);
  Play(0.2, fps);
  // Compared exactly: the handle must not dip below 0 and creep back.
  EXPECT_EQ(handle->anchoredPosition.y, 0);
  EXPECT_EQ(pot->Reveal(), 0);
  EXPECT_TRUE(events.empty());
}

TEST_P(PlantingAtFrameRate, AHandleAtTheTopFlashesThePlantAndFinishesThePlanting) {
  const int fps = GetParam();
  // The planting book around the panel, with the soil's state machine that hears the seed's label.
  Object* bookObject = Object::Create("Planting Book", canvasObject);
  bookObject->SetActive(false);
  auto* book = bookObject->AddComponent<PlantSeedUI>();
  Object* soil = Object::Create("Soil");
  auto* soilMachine = soil->AddComponent<StateMachine>();
  std::vector<std::string> labels;
  soilMachine->onStateChanged.AddListener(nullptr, [&](std::string s) { labels.push_back(s); });
  for (const char* id : {"Bare", "Olive"}) {
    MachineState state;
    state.id = id;
    soilMachine->states.push_back(state);
  }
  // The label has to equal the transition text given to Seed below; that match is what takes the
  // soil from Bare to Olive.
  MachineTransition planted;
  planted.label = "PlantedOlive";
  planted.from = "Bare";
  planted.to = "Olive";
  soilMachine->transitions.push_back(planted);
  app->Frame(1.0 / fps);

  GrowPlantContainer* pot = Container(Soil::kGenericSoil);
  pot->object().SetParent(bookObject, false);
  book->plantContainer = &pot->object();
  book->StartPlanting(soilMachine);
  EXPECT_FALSE(pot->object().ActiveSelf()) << "the book opens with the panel hidden";
  pot->Show();
  SeedDetailView* card = Card(Seed(Soil::kGenericSoil, "PlantedOlive"));
  Ref<Object> cardObject(&card->object());
  app->Frame(1.0 / fps);
  DragFinger(ScreenOf(*card->seed->GetComponent<ui::RectTransform>()),
             ScreenOf(*pot->GetComponent<ui::RectTransform>()), fps);
  ASSERT_EQ(events, std::vector<std::string>{"drop"});
  Play(1, fps);

  // A handle kept on its track stops at the top, which is where the plant is grown.
  handle->GetComponent<ui::DragElement>()->keepPivotInParent = true;
  glm::vec2 start = ScreenOf(*handle);
  // At 30 units a frame the 13th move stands at 390 and the 14th asks for 420, which is held at
  // 400. The top is thus reached in the last frame of the drag, and the checks below see the
  // moment of completion.
  DragFinger(start, start + glm::vec2(0, 420), fps, 14, false);
  EXPECT_EQ(handle->anchoredPosition.y, 400);
  EXPECT_EQ(pot->Reveal(), 1);
  EXPECT_TRUE(pot->Completing());
  EXPECT_FALSE(handle->GetComponent<ui::DragElement>()->enabled()) << "the handle is done with";
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "top"}));
  pot->OnDragHandle(handle);  // the handle reported at the top once more (another binding, a late event)
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "top"})) << "the plant grows once";
  Pointer(PointerPhase::Up, start + glm::vec2(0, 420));
  Play(0.5, fps);
  // Half a second in, the flash is still strong and "complete" is yet to come; the next 0.3 s
  // carry it past its end.
  EXPECT_GT(pot->Flash(), 0.5f);
  Play(0.3, fps);  // the flash is over at 0.75 s
  EXPECT_EQ(pot->Flash(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"drop", "top", "complete"}));
  EXPECT_EQ(soilMachine->CurrentState(), "Olive") << "the soil heard the seed's label";
  Play(1.2, fps);
  EXPECT_FALSE(cardObject) << "the card was dismissed";
  // ActiveSelf is the object's own flag, so this shows that the panel was put away itself and not
  // merely hidden along with its book.
  EXPECT_FALSE(pot->object().ActiveSelf()) << "the panel faded out and was put away";
  EXPECT_FALSE(bookObject->ActiveSelf()) << "and the book with it";
  // The handle is enabled, back at the foot and opaque again, and the outline too, so the panel
  // can take another seed.
  EXPECT_TRUE(handle->GetComponent<ui::DragElement>()->enabled());
  EXPECT_EQ(handle->anchoredPosition.y, 0);
  EXPECT_EQ(handle->GetComponent<ui::Image>()->color.w, 1);
  EXPECT_EQ(pot->outlinePlantImage->color.w, 1);
}

TEST_F(PlantingTest, ChoosingASeedClosesTheBookOpensItsCardAndCancelComesBack) {
  Object* bookObject = Object::Create("Planting Book", canvasObject);
  bookObject->SetActive(false);
  auto* book = bookObject->AddComponent<PlantSeedUI>();
  book->background =
      Element("Shade", bookObject, {640, 360}, {1280, 720})->object().AddComponent<ui::Image>();
  ui::RectTransform* close = Element("Close", bookObject, {1200, 650}, {80, 80});
  book->closeButtonContainer = close->object().AddComponent<ui::CanvasGroup>();
  GrowPlantContainer* pot = Container(Soil::kGenericSoil);
  pot->object().SetParent(bookObject, false);
  book->plantContainer = &pot->object();
  Object* entryHolder = Object::Create("Olive Entry", bookObject);
  auto* entry = entryHolder->AddComponent<BookSeedEntry>();
  entry->seedType = Seed(Soil::kGenericSoil);
  entry->plantSeedUI = book;
  // Activated after the panel and the entry are in place, because the entry looks up its canvas
  // and panel from the tree around it.
  bookObject->SetActive(true);
  Play(1, 60);
  EXPECT_NEAR(book->background->color.w, 0.8f, 1e-3) << "the stage is dimmed behind the book";
  EXPECT_EQ(entry->parentCanvas.get(), canvasObject->GetComponent<ui::Canvas>());
  EXPECT_EQ(entry->growPlantContainer.get(), pot) << "found though it was inactive";

  entry->ShowDetails();
  EXPECT_TRUE(book->IsClosing());
  EXPECT_FALSE(close->object().ActiveSelf()) << "no closing the book while a card opens";
  entry->ShowDetails();  // a second choice while the book closes is refused
  // The two waits bracket the opening: no card after 0.45 s, a card by 0.55 s.
  Play(0.45, 60);
  EXPECT_FALSE(entry->detailPopup) << "the card waits for the book to close";
  Play(0.1, 60);
  ASSERT_TRUE(entry->detailPopup);
  SeedDetailView* card = entry->detailPopup.get();
  EXPECT_EQ(card->seedType, entry->seedType);
  EXPECT_EQ(card->object().Parent(), canvasObject);
  EXPECT_EQ(canvasObject->GetComponentsInChildren<SeedDetailView>().size(), 1u) << "one card only";
  EXPECT_TRUE(pot->object().ActiveSelf()) << "the plant panel shows with the card";
  Play(1, 60);
  EXPECT_NEAR(card->GetComponent<ui::CanvasGroup>()->alpha, 1, 1e-3);

  // The card's button now cancels: the card goes, the panel hides.
  Ref<Object> cardObject(&card->object());
  ui::Button* back = card->object().GetComponentInChildren<ui::Button>();
  ASSERT_TRUE(back);
  back->onClick();
  // The entry lets go of the card at once, while the card's object lives on to fade; hence the
  // separate cardObject check after 1.1 s.
  EXPECT_FALSE(entry->detailPopup);
  EXPECT_TRUE(close->object().ActiveSelf());
  Play(1.1, 60);
  EXPECT_FALSE(cardObject);
  EXPECT_FALSE(pot->object().ActiveSelf());

  // The book, which has no animator, is open again: the olive can be chosen once more.
  EXPECT_FALSE(book->IsClosing());
  entry->ShowDetails();
  Play(0.6, 60);
  EXPECT_TRUE(entry->detailPopup) << "a cancelled card does not leave the book stuck closing";
}

TEST_F(PlantingTest, AnEntryWithoutABookOpensOneCardAtATime) {
  Object* holder = Object::Create("Olive Entry", canvasObject);
  holder->SetActive(false);
  auto* entry = holder->AddComponent<BookSeedEntry>();
  entry->seedType = Seed(Soil::kGenericSoil);
  holder->SetActive(true);
  entry->ShowDetails();
  entry->ShowDetails();  // a second tap on the entry while its card is out
  // With no book to wait for, one frame is enough for the card to be there.
  app->Frame(1.0 / 60);
  EXPECT_EQ(canvasObject->GetComponentsInChildren<SeedDetailView>().size(), 1u);
  ASSERT_TRUE(entry->detailPopup);
  entry->Cancel();
  Play(1.1, 60);
  EXPECT_TRUE(canvasObject->GetComponentsInChildren<SeedDetailView>().empty()) << "cancel put the card away";

  // A seed without a card to show does nothing.
  entry->seedType->detailPrefab = TemplateRef();
  entry->ShowDetails();
  app->Frame(1.0 / 60);
  EXPECT_TRUE(canvasObject->GetComponentsInChildren<SeedDetailView>().empty());
}

TEST_F(PlantingTest, TheRevealShaderDeclaresItsValuesHiddenAndUnlit) {
  auto m = std::make_shared<Material>(render::Shader::Find("reveal"));
  // Asserted first, so the zeros read below are known to belong to declared properties: a fresh
  // panel starts with nothing revealed and no flash.
  ASSERT_TRUE(m->HasProperty("_Reveal"));
  ASSERT_TRUE(m->HasProperty("_Flash"));
  EXPECT_EQ(m->GetFloat("_Reveal"), 0);
  EXPECT_EQ(m->GetFloat("_Flash"), 0);
}

}  // namespace
}  // namespace kavel
