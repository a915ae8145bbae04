#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/template.h"
#include "engine/ui/canvas.h"
#include "journal/book/journal_entry.h"
#include "journal/book/sprite_book.h"
#include "journal/journal_fixture.h"

namespace kavel {
namespace {

using namespace journal_test;

/// Books at both frame rates: turning is per frame, so it must come out the same at 30 and 120.
class JournalBookTest : public ::testing::TestWithParam<int> {
 protected:
  JournalBookTest() : run(GetParam()) {}
  ScratchDataFolder data{"journal-book"};  // the seeds written in and struck out are saved there
  Clocked run;
};
INSTANTIATE_TEST_SUITE_P(Rates, JournalBookTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(JournalBookTest, OpensInASecondWithTheSpineFromHalfwayAndTellsItsMachine) {
  Book b = MakeBook(3);
  StateMachine* heard = MakeListener("Story");
  b.book->stateMachine = heard;
  run.Frames(1);  // the machine enters its first state
  b.root->SetActive(true);

  // Enabling resets and starts the opening in the same call: the first step is already taken.
  EXPECT_EQ(heard->CurrentState(), "Open");
  EXPECT_TRUE(b.pages[0]->ActiveSelf());
  EXPECT_FALSE(b.pages[1]->ActiveSelf());
  EXPECT_FALSE(b.close->ActiveSelf());
  EXPECT_TRUE(IsLast(b.cover));

  // Before 90 degrees the spine is hidden and the cover lies on top; from 90 on, the page does.
  double seen90 = run.Until([&] { return Angle(b.cover) >= 90; }, 2);
  ASSERT_GE(seen90, 0);
  EXPECT_NEAR(seen90, 0.5 - run.Frame(), run.Frame() + 1e-6);
  EXPECT_TRUE(b.spine->ActiveSelf());
  EXPECT_TRUE(IsLast(b.pages[0]));
  EXPECT_NEAR(Angle(b.Left(0)), Angle(b.cover), 1e-3);

  double done = run.Until([&] { return b.close->ActiveSelf(); }, 2);
  ASSERT_GE(done, 0);
  EXPECT_NEAR(seen90 + done, 1.0, 2 * run.Frame() + 1e-6);
  EXPECT_NEAR(Angle(b.cover), 180, 1e-3);
  EXPECT_NEAR(Angle(b.Left(0)), 180, 1e-3);
  EXPECT_NEAR(Angle(b.Right(0)), 0, 1e-3);
}

TEST_P(JournalBookTest, TurnsPageByPageAndIgnoresATapWhileALeafMoves) {
  Book b = MakeBook(3);
  b.root->SetActive(true);
  run.Run(1.1);
  ASSERT_FALSE(b.book->IsMoving());

  // Two quick taps on "next": one turn only.
  b.book->NextPage();
  run.Frames(2);
  b.book->NextPage();
  EXPECT_TRUE(b.pages[1]->ActiveSelf());
  double took = run.Until([&] { return !b.book->IsMoving(); }, 3);
  EXPECT_NEAR(took, 1.0, 3 * run.Frame() + 1e-6);
  EXPECT_EQ(b.book->currentPage, 1);
  EXPECT_FALSE(b.pages[0]->ActiveSelf());
  EXPECT_NEAR(Angle(b.Right(0)), 180, 1e-3);
  EXPECT_NEAR(Angle(b.Left(1)), 180, 1e-3);
  EXPECT_TRUE(IsLast(b.pages[1]));

  // Quick taps at the last page and back at the first never carry the page past either end.
  b.book->NextPage();
  run.Run(1.1);
  for (int i = 0; i < 4; ++i) {
    b.book->NextPage();
    run.Frames(1);
  }
  run.Run(1.1);
  EXPECT_EQ(b.book->currentPage, 2);
  for (int i = 0; i < 6; ++i) {
    b.book->PreviousPage();
    run.Frames(1);
  }
  run.Run(1.2);
  EXPECT_EQ(b.book->currentPage, 1);
  EXPECT_TRUE(b.pages[1]->ActiveSelf());
  EXPECT_FALSE(b.pages[2]->ActiveSelf());
  EXPECT_NEAR(Angle(b.Right(1)), 0, 1e-3);
  EXPECT_NEAR(Angle(b.Left(2)), 0, 1e-3);
  b.book->PreviousPage();
  run.Run(1.1);
  b.book->PreviousPage();
  run.Run(1.1);
  EXPECT_EQ(b.book->currentPage, 0);
  EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
}

TEST_P(JournalBookTest, RandomTapsNeverLoseThePage) {
  Book b = MakeBook(4);
  b.root->SetActive(true);
  run.Run(1.1);
  Random taps;
  taps.Seed(7);
  for (int i = 0; i < 300; ++i) {
    (taps.Range(0, 2) == 0 ? b.book->NextPage() : b.book->PreviousPage());
    run.Frames(taps.Range(1, run.fps() / 2));
    ASSERT_GE(b.book->currentPage, 0);
    ASSERT_LT(b.book->currentPage, 4);
  }
  run.Run(1.1);
  // Settled, only the page shown is active, lying open.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(b.pages[p]->ActiveSelf(), p == b.book->currentPage) << p;
  EXPECT_NEAR(Angle(b.Left(b.book->currentPage)), 180, 1e-3);
  EXPECT_NEAR(Angle(b.Right(b.book->currentPage)), 0, 1e-3);
}

TEST_P(JournalBookTest, OnePageBookDoesNotTurn) {
  Book b = MakeBook(1);
  b.root->SetActive(true);
  run.Run(1.1);
  b.book->NextPage();
  b.book->PreviousPage();
  EXPECT_FALSE(b.book->IsMoving());
  EXPECT_EQ(b.book->currentPage, 0);
}

TEST_P(JournalBookTest, ClosingFromPageThreeEndsOnTheFirstPageInactiveAndDropsItsMachine) {
  Book b = MakeBook(5);
  StateMachine* heard = MakeListener("Story");
  run.Frames(1);
  b.book->stateMachine = heard;
  b.root->SetActive(true);
  run.Run(1.1);
  for (int i = 0; i < 3; ++i) {
    b.book->NextPage();
    run.Run(1.1);
  }
  ASSERT_EQ(b.book->currentPage, 3);
  int completed = 0;
  b.book->CloseBook(std::function<void()>([&] { ++completed; }));
  run.Run(0.25);
  EXPECT_LT(Angle(b.Left(3)), 180);
  EXPECT_NEAR(Angle(b.cover), Angle(b.Left(3)), 1e-3);
  EXPECT_TRUE(b.spine->ActiveSelf());
  run.Run(0.5);
  EXPECT_FALSE(b.spine->ActiveSelf());  // below 90
  EXPECT_TRUE(IsLast(b.cover));
  run.Run(0.4);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(b.root->ActiveSelf());
  EXPECT_FALSE(b.pages[3]->ActiveSelf());
  EXPECT_TRUE(b.pages[0]->ActiveSelf());
  EXPECT_EQ(b.book->currentPage, 0);
  EXPECT_EQ(heard->CurrentState(), "Closed");
  EXPECT_FALSE(b.book->stateMachine);

  // Opened again from the button, it starts on the first page with the cover at 0.
  b.root->SetActive(true);
  EXPECT_LT(Angle(b.cover), 10);
  EXPECT_EQ(b.book->currentPage, 0);
}

TEST_P(JournalBookTest, OpeningOnAPageWhileOpenSnapsTheCoverAndRunsAgain) {
  Book b = MakeBook(4);
  b.book->animalNamesPage = b.pages[2];
  b.root->SetActive(true);
  run.Run(1.1);
  b.book->FillInAnimalName("Deer", "Swift", {});
  // No reset: the first page stays as it was, the cover snaps back and turns again onto page 2.
  EXPECT_TRUE(b.pages[0]->ActiveSelf());
  EXPECT_LT(Angle(b.cover), 10);
  EXPECT_EQ(b.book->currentPage, 2);
  run.Run(1.1);
  EXPECT_NEAR(Angle(b.Left(2)), 180, 1e-3);
  EXPECT_TRUE(IsLast(b.pages[2]));
  EXPECT_FALSE(b.close->ActiveSelf());  // the filling-in opens without the close button
}

// ---- Writing names in ----

TEST_P(JournalBookTest, FillsAnAnimalNameIntoItsSlotThenClosesAndCompletes) {
  Book b = MakeBook(3);
  b.book->animalNamesPage = b.pages[1];
  JournalAnimalName* other = MakeSlot(b.Right(1), "Sheep");
  JournalAnimalName* slot = MakeSlot(b.Right(1), "Deer");

  double completedAt = -1;
  double t0 = clock::Time();
  b.book->FillInAnimalName("Deer", "Swift", [&] { completedAt = clock::Time() - t0; });
  EXPECT_TRUE(b.root->ActiveSelf());
  EXPECT_EQ(b.book->currentPage, 1);
  EXPECT_EQ(slot->label->text, "???");
  EXPECT_EQ(slot->image->material, b.book->disabledImageMaterial);
  run.Run(1.1);
  EXPECT_EQ(slot->label->text, "???");
  // A tap on a page tab while the name is being written does not take the slot away.
  b.book->NextPage();
  b.book->PreviousPage();
  EXPECT_FALSE(b.book->IsMoving());
  double typed = run.Until([&] { return slot->label->text == "Swift"; }, 1);
  EXPECT_NEAR(typed, 0.1 + 5 * 0.05, 4 * run.Frame());
  EXPECT_EQ(other->label->text, "???");
  ASSERT_GE(run.Until([&] { return completedAt >= 0; }, 5), 0);
  // 1.2 s, six steps of 0.05 s, 2 s standing, 0.5 s into the closing; a frame of lateness per wait.
  EXPECT_NEAR(completedAt, 1.2 + 6 * 0.05 + 2 + 0.5, 10 * run.Frame());
  run.Run(0.7);
  EXPECT_FALSE(b.root->ActiveSelf());
}

TEST_P(JournalBookTest, AMissingSlotIsLoggedAfterTheWaitAndTheBookStaysOpen) {
  Book b = MakeBook(2);
  b.book->animalNamesPage = b.pages[1];
  bool completed = false;
  b.book->FillInAnimalName("Unicorn", "Sparkle", [&] { completed = true; });
  run.Run(1.1);
  EXPECT_TRUE(run.warnings.empty());
  run.Run(0.2);
  ASSERT_EQ(run.warnings.size(), 1u);
  EXPECT_EQ(run.warnings[0], "No animal name slot found for Unicorn");
  run.Run(4);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(b.root->ActiveSelf());
  // With nothing left to close it, the reader gets the close tag and the pages back.
  EXPECT_TRUE(b.close->ActiveSelf());
  b.book->PreviousPage();
  EXPECT_TRUE(b.book->IsMoving());

  // Without a names page, nothing happens at all.
  Book none = MakeBook(2);
  none.book->FillInSeedName("Oak", [&] { completed = true; });
  run.Run(2);
  EXPECT_FALSE(none.root->ActiveSelf());
  EXPECT_EQ(run.warnings.size(), 1u);
}

TEST_P(JournalBookTest, ASeedNamesPageOutsideThePagesOnlyActivatesTheBook) {
  Book b = MakeBook(2);
  // A page object that is not one of the pages: the book opens on its first page, and the slot is looked
  // for there after 1.2 s, among active slots only.
  Object* loose = Object::Create("Loose", b.root);
  JournalSeedName* slot = MakeSlot<JournalSeedName>(loose, "Oak", "Seed_Name_");
  b.book->seedNamesPage = loose;
  StatusMonitor::Instance().Set("Seed_Name_Oak", FlagValue(std::string("Oak")));
  b.book->FillInSeedName("Oak", {});
  EXPECT_TRUE(b.root->ActiveSelf());
  EXPECT_EQ(b.book->currentPage, 0);
  EXPECT_EQ(slot->label->text, "Oak");
  double typed = run.Until([&] { return slot->label->text == "O"; }, 2);
  EXPECT_NEAR(typed, 1.2 + 0.05, 2 * run.Frame());
}

TEST_P(JournalBookTest, StrikesSeedNamesOutThenClosesWithTheList) {
  Book b = MakeBook(2);
  b.book->seedNamesPage = b.pages[1];
  StatusMonitor::Instance().Set("Seed_Name_Oak", FlagValue(std::string("Oak")));
  StatusMonitor::Instance().Set("Seed_Name_Fig", FlagValue(std::string("Fig")));
  JournalSeedName* oak = MakeSlot<JournalSeedName>(b.Right(1), "Oak", "Seed_Name_");
  JournalSeedName* fig = MakeSlot<JournalSeedName>(b.Right(1), "Fig", "Seed_Name_");
  EventList<> done;
  Object* flag = Object::Create("Done");
  BoundCall call;
  call.target = flag->Id();
  call.operation = TypeOf<Object>().FindOperations("SetActive").front();
  call.fixed = {std::any(false)};
  done.AddCall(call);

  b.book->FadeOutSeedNames({"Oak"}, done);
  run.Run(1.0 - run.Frame());
  EXPECT_FALSE(StatusMonitor::Instance().Holds("Seed_Name_Faded_Oak"));
  run.Run(0.7);
  EXPECT_EQ(oak->label->text, JournalAnimalName::Strikethrough("Oak", 1));
  EXPECT_EQ(fig->label->text, "Fig");
  EXPECT_TRUE(StatusMonitor::Instance().Holds("Seed_Name_Faded_Oak"));
  run.Run(2.5);
  EXPECT_FALSE(b.root->ActiveSelf());
  EXPECT_FALSE(flag->ActiveSelf());
}

// ---- Pages added at run time ----

TEST_P(JournalBookTest, AddedPagesFollowTheLastPageAndTheBookOpensOnTheFirstOfThem) {
  Book b = MakeBook(5);
  Object* storedA = Object::CreateDetached("Psalm");
  Object::Create("Right", storedA);
  Object::Create("Left", storedA);
  Object* storedB = Object::CreateDetached("Proverb");
  Object::Create("Right", storedB);
  Object::Create("Left", storedB);
  std::vector<std::shared_ptr<Template>> stored = {std::make_shared<Template>("pages/psalm", storedA),
                                                   std::make_shared<Template>("pages/proverb", storedB)};
  StateMachine* heard = MakeListener("Chapter");
  run.Frames(1);

  Object* finder = Object::Create("Finder");
  auto* pf = finder->AddComponent<JournalPageFinder>();
  pf->pagePrefabs = stored;
  pf->journal = b.book;
  pf->stateMachine = heard;
  pf->AddPages();

  ASSERT_EQ(b.book->pages.size(), 7u);
  EXPECT_EQ(b.book->pages[5]->Name(), "Psalm (copy)");
  EXPECT_EQ(b.book->pages[6]->Name(), "Proverb (copy)");
  EXPECT_EQ(Sibling(b.book->pages[5].get()), Sibling(b.pages[4]) + 1);
  EXPECT_EQ(Sibling(b.book->pages[6].get()), Sibling(b.pages[4]) + 2);
  EXPECT_EQ(b.book->currentPage, 5);
  EXPECT_EQ(heard->CurrentState(), "Open");
  run.Run(1.1);
  EXPECT_TRUE(b.close->ActiveSelf());
  b.book->CloseBook();
  run.Run(1.1);
  EXPECT_EQ(heard->CurrentState(), "Closed");
  EXPECT_FALSE(b.book->stateMachine);

  // A finder without templates or without a journal does nothing.
  pf->journal = Ref<JournalBook>();
  pf->AddPages();
  EXPECT_EQ(b.book->pages.size(), 7u);

  // One enabled with no journal set (a stage's, which cannot name the game's by path) takes the shut
  // journal that there is.
  Object* later = Object::Create("Stage Finder");
  later->SetActive(false);
  auto* own = later->AddComponent<JournalPageFinder>();
  own->pagePrefabs = {stored[0]};
  later->SetActive(true);
  EXPECT_EQ(own->journal.get(), b.book);
  own->AddPages();
  EXPECT_EQ(b.book->pages.size(), 8u);
}

// ---- A new seed ----

TEST_P(JournalBookTest, ANewSeedIsKeptByItsCardAfterTheSeedIsGone) {
  Book b = MakeBook(2);
  b.book->seedNamesPage = b.pages[1];
  b.book->journalEntryPrefab = EntryTemplate();
  JournalSeedName* slot = MakeSlot<JournalSeedName>(b.Right(1), "Oak", "Seed_Name_");

  // The seed's object holds the seed's own list; it is destroyed as the seed is picked up.
  Object* seedObject = Object::Create("Acorn");
  Object* planted = Object::Create("Planted");
  planted->SetActive(false);
  NewSeed seed;
  seed.seedName = "Oak";
  seed.sprite = "art/journal/acorn";
  BoundCall call;
  call.target = planted->Id();
  call.operation = TypeOf<Object>().FindOperations("SetActive").front();
  call.fixed = {std::any(true)};
  seed.onCollect.AddCall(call);
  b.book->ShowNewSeed(seed);
  Object::Destroy(seedObject);
  seed = NewSeed();

  JournalEntry* card = App::Current().FindObjectOfType<JournalEntry>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->heading->text, "You found a new seed!");
  EXPECT_EQ(card->caption->text, "Oak");
  EXPECT_EQ(card->image->sprite, "art/journal/acorn");
  EXPECT_TRUE(card->playSuccessSound);
  EXPECT_FALSE(b.root->ActiveSelf());

  // 3 s shown, 0.6 s flying; then the name page opens, the flag is set, and the name types in 1.2 s later.
  run.Run(3.5);
  EXPECT_FALSE(StatusMonitor::Instance().Holds("Seed_Name_Oak"));
  run.Run(0.3);
  EXPECT_FALSE(card->object().ActiveSelf());
  EXPECT_TRUE(b.root->ActiveSelf());
  EXPECT_EQ(FlagText(StatusMonitor::Instance()["Seed_Name_Oak"]), "Oak");
  EXPECT_FALSE(planted->ActiveSelf());
  ASSERT_GE(run.Until([&] { return planted->ActiveSelf(); }, 5), 0);
  EXPECT_EQ(slot->label->text, "Oak");
  EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
}

TEST_P(JournalBookTest, ASeedWithoutACardRunsItsListAtOnceAndOneWithoutAListStillFillsItsName) {
  Book b = MakeBook(2);
  b.book->seedNamesPage = b.pages[1];
  Object* planted = Object::Create("Planted");
  planted->SetActive(false);
  NewSeed seed;
  seed.seedName = "Fig";
  BoundCall call;
  call.target = planted->Id();
  call.operation = TypeOf<Object>().FindOperations("SetActive").front();
  call.fixed = {std::any(true)};
  seed.onCollect.AddCall(call);
  b.book->ShowNewSeed(seed);
  EXPECT_TRUE(planted->ActiveSelf());
  EXPECT_FALSE(StatusMonitor::Instance().Holds("Seed_Name_Fig"));
  EXPECT_FALSE(b.root->ActiveSelf());

  b.book->journalEntryPrefab = EntryTemplate();
  b.book->ShowNewSeed(NewSeed{"Olive", "", {}});
  run.Run(3.8);
  EXPECT_TRUE(StatusMonitor::Instance().Holds("Seed_Name_Olive"));
  EXPECT_TRUE(b.root->ActiveSelf());
}

// ---- The slots ----

TEST(JournalSlotStrike, StrikesWholeCharacters) {
  const std::string s = "\u0336";
  struct Case {
    const char* name;
    float proportion;
    std::string struck;
  } cases[] = {
      {"Oak", 0, "Oak"},
      {"Oak", 1, "O" + s + "a" + s + "k" + s},
      {"Oak", 0.5f, "O" + s + "a" + s + "k"},  // index 2 is not less than 1.5
      {"", 1, ""},
      // A letter written with two bytes, or as a letter and a combining mark, is one character.
      {"Zo\u00eb", 1, "Z" + s + "o" + s + "\u00eb" + s},
      {"Zoe\u0308", 0.34f, "Z" + s + "o" + s + "e\u0308"},
      {"Zoe\u0308", 1, "Z" + s + "o" + s + "e\u0308" + s},
      // Four bytes (a sheep): struck after the whole of it.
      {"\U0001F411!", 0.5f, "\U0001F411" + s + "!"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JournalAnimalName::Strikethrough(c.name, c.proportion), c.struck)
        << c.name << " at " << c.proportion;
  EXPECT_EQ(JournalAnimalName::Characters("Zo\u00ebe\u0301").size(), 4u);
}

TEST(JournalSlotLook, ShowsUnknownNamedOrStruck) {
  App app;
  Book b = MakeBook(1);
  b.root->SetActive(true);
  struct Case {
    const char* prefix;
    const char* key;
    std::vector<std::pair<std::string, FlagValue>> flags;
    std::string shown;
    bool disabled;
  } cases[] = {
      {"Animal_Name_", "Elephant", {}, "???", true},
      {"Animal_Name_", "Elephant", {{"Animal_Name_Elephant", FlagValue(false)}}, "???", true},
      {"Animal_Name_", "Elephant", {{"Animal_Name_Elephant", FlagValue(std::string())}}, "???", true},
      {"Animal_Name_", "Elephant", {{"Animal_Name_Elephant", FlagValue(std::string("0"))}}, "???", true},
      {"Animal_Name_",
       "Elephant",
       {{"Animal_Name_Elephant", FlagValue(std::string("Sunny"))}},
       "Sunny",
       false},
      // Animals never show a struck name, whatever the mark says.
      {"Animal_Name_",
       "Elephant",
       {{"Animal_Name_Elephant", FlagValue(std::string("Sunny"))},
        {"Animal_Name_Faded_Elephant", FlagValue(std::string("1"))}},
       "Sunny",
       false},
  };
  for (const Case& c : cases) {
    StatusMonitor::Shutdown();
    for (auto& [k, v] : c.flags) StatusMonitor::Instance().Set(k, v);
    JournalAnimalName* slot = MakeSlot(b.Right(0), c.key, c.prefix);
    EXPECT_EQ(slot->label->text, c.shown) << c.shown;
    EXPECT_EQ(slot->image->material == b.book->disabledImageMaterial, c.disabled) << c.shown;
  }
  StatusMonitor::Instance().Set("Seed_Name_Oak", FlagValue(std::string("Oak")));
  StatusMonitor::Instance().Set("Seed_Name_Faded_Oak", FlagValue(std::string("1")));
  JournalSeedName* oak = MakeSlot<JournalSeedName>(b.Right(0), "Oak", "Seed_Name_");
  EXPECT_EQ(oak->label->text, JournalAnimalName::Strikethrough("Oak", 1));
  EXPECT_EQ(oak->image->material, b.book->disabledImageMaterial);
}

/// Typing and striking at both frame rates.
class JournalSlotTest : public ::testing::TestWithParam<int> {
 protected:
  JournalSlotTest() : run(GetParam()) {}
  ScratchDataFolder data{"journal-slot"};
  /// Runs until the label changes (at most a second); the material's two values at that moment.
  std::pair<float, float> NextChange(JournalAnimalName* slot, std::string& was) {
    run.Until([&] { return slot->label->text != was; }, 1);
    was = slot->label->text;
    Material* m = slot->image->material.get();
    return m ? std::pair{m->GetFloat("_EffectAmount"), m->GetFloat("_BrightnessAmount")}
             : std::pair{-1.f, -1.f};
  }
  Clocked run;
};
INSTANTIATE_TEST_SUITE_P(Rates, JournalSlotTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(JournalSlotTest, TypesANameLetterByLetterWithTheFade) {
  Book b = MakeBook(1);
  b.root->SetActive(true);
  JournalAnimalName* slot = MakeSlot(b.Right(0), "Dog");
  ASSERT_EQ(slot->label->text, "???");
  bool done = false;
  slot->FillInName("Rex", [&] { done = true; });
  // The first step shows nothing yet, on a copy of the disabled material.
  EXPECT_EQ(slot->label->text, "");
  ASSERT_TRUE(slot->image->material);
  EXPECT_NE(slot->image->material, b.book->disabledImageMaterial);
  EXPECT_FLOAT_EQ(slot->image->material->GetFloat("_EffectAmount"), 1);
  EXPECT_FLOAT_EQ(slot->image->material->GetFloat("_BrightnessAmount"), 0.4f);
  std::string was = "";
  double t0 = clock::Time();
  auto [e1, b1] = NextChange(slot, was);
  EXPECT_EQ(was, "R");
  EXPECT_NEAR(clock::Time() - t0, 0.05, run.Frame() + 1e-6);
  EXPECT_NEAR(e1, 2.f / 3, 1e-5);
  EXPECT_NEAR(b1, 0.4f + (1.f / 3) * 0.6f, 1e-5);
  auto [e2, b2] = NextChange(slot, was);
  EXPECT_EQ(was, "Re");
  EXPECT_NEAR(e2, 1.f / 3, 1e-5);
  // The last letter comes with the last step of the fade; then the picture is itself again.
  std::shared_ptr<Material> fade = slot->image->material;
  NextChange(slot, was);
  EXPECT_EQ(was, "Rex");
  EXPECT_NEAR(fade->GetFloat("_EffectAmount"), 0, 1e-6);
  EXPECT_NEAR(fade->GetFloat("_BrightnessAmount"), 1, 1e-6);
  run.Run(0.06);
  EXPECT_FALSE(slot->image->material);
  run.Run(2.4);
  EXPECT_FALSE(done);  // the book closes first, and the slot waits half a second
  run.Run(0.3);
  EXPECT_TRUE(done);
}

TEST_P(JournalSlotTest, TypesWholeCharactersOfANameOutsideABook) {
  Object* loose = Object::Create("Loose");
  JournalAnimalName* slot = MakeSlot(loose, "Goat");
  std::vector<std::string> shown = {slot->label->text};
  bool done = false;
  slot->FillInName("Zo\u00eb\U0001F411", [&] { done = true; });
  run.Until(
      [&] {
        if (slot->label->text != shown.back()) shown.push_back(slot->label->text);
        return done;
      },
      4);
  EXPECT_EQ(shown, (std::vector<std::string>{"???", "", "Z", "Zo", "Zo\u00eb", "Zo\u00eb\U0001F411"}));
  EXPECT_FALSE(slot->image->material);  // no book: no shader effect
}

TEST_P(JournalSlotTest, StrikesOutInElevenStepsMarkingTheFlagFirst) {
  Book b = MakeBook(1);
  b.root->SetActive(true);
  run.Run(1.1);  // opened: no routine of the book's runs on
  StatusMonitor::Instance().Set("Seed_Name_Oak", FlagValue(std::string("Oak")));
  JournalSeedName* slot = MakeSlot<JournalSeedName>(b.Right(0), "Oak", "Seed_Name_");
  ASSERT_EQ(slot->label->text, "Oak");
  ASSERT_FALSE(slot->image->material);
  slot->FadeOut();
  EXPECT_EQ(FlagText(StatusMonitor::Instance()["Seed_Name_Faded_Oak"]), "1");
  EXPECT_EQ(slot->label->text, "Oak");  // step 0
  std::shared_ptr<Material> fade = slot->image->material;
  ASSERT_TRUE(fade);
  EXPECT_FLOAT_EQ(fade->GetFloat("_BrightnessAmount"), 1);
  std::vector<std::string> shown = {slot->label->text};
  double took = run.Until(
      [&] {
        if (slot->label->text != shown.back()) shown.push_back(slot->label->text);
        return App::Current().RoutineCount() == 0;
      },
      2);
  EXPECT_NEAR(took, 0.55, 2 * run.Frame() + 1e-6);
  EXPECT_EQ(shown.back(), JournalAnimalName::Strikethrough("Oak", 1));
  EXPECT_EQ(shown.size(), 4u);  // Oak, then one more stroke at 0.1, 0.4 and 0.7
  EXPECT_NEAR(fade->GetFloat("_EffectAmount"), 1, 1e-6);
  EXPECT_NEAR(fade->GetFloat("_BrightnessAmount"), 0.4f, 1e-6);
  EXPECT_EQ(slot->image->material, fade);  // the copy stays on the picture
}

TEST(JournalSeedSlot, ShowsItsSeedPictureWhenTyped) {
  App app;
  Object* loose = Object::Create("Loose");
  JournalSeedName* slot = MakeSlot<JournalSeedName>(loose, "Fig", "Seed_Name_");
  slot->seedImage = "art/journal/fig";
  slot->FillInName("Fig", {});
  EXPECT_EQ(slot->image->sprite, "art/journal/fig");
}

}  // namespace
}  // namespace kavel

namespace kavel {
namespace {

using namespace journal_test;

class SpriteBookTest : public ::testing::TestWithParam<int> {
 protected:
  SpriteBookTest() : run(GetParam()) {}
  Clocked run;
};
INSTANTIATE_TEST_SUITE_P(Rates, SpriteBookTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_P(SpriteBookTest, OpensItsCoverSwappingOrdersAtHalfwayAndClosesItAway) {
  Object* root = Object::Create("Sprite Book");
  root->SetActive(false);
  auto* book = root->AddComponent<SpriteBook>();
  Object* left = Object::Create("Left Page", root);
  Object* spine = Object::Create("Spine", root);
  Object* cover = Object::Create("Cover", root);
  for (int i = 0; i < 3; ++i) Object::Create("Filler", root);
  book->leftPage = left->AddComponent<SpriteRenderer>();
  book->spine = spine->AddComponent<SpriteRenderer>();
  book->frontCover = cover->AddComponent<SpriteRenderer>();
  root->SetActive(true);
  EXPECT_FALSE(spine->ActiveSelf());
  EXPECT_TRUE(IsLast(cover));

  book->StartOpening();
  EXPECT_EQ(book->leftPage->sortingOrder, 2);
  EXPECT_EQ(book->frontCover->sortingOrder, 3);
  double half = run.Until([&] { return spine->ActiveSelf(); }, 2);
  EXPECT_NEAR(half, 0.5, 2 * run.Frame());
  EXPECT_EQ(spine->SiblingIndex(), 4);
  EXPECT_EQ(book->leftPage->sortingOrder, 3);
  EXPECT_EQ(book->frontCover->sortingOrder, 2);
  run.Run(0.6);
  // Turned by minus the angle: 180 either way round.
  EXPECT_NEAR(JournalBook::AngleOf(*cover), 180, 1e-3);

  book->CloseBook();
  run.Run(0.6);
  EXPECT_FALSE(spine->ActiveSelf());
  EXPECT_EQ(book->frontCover->sortingOrder, 3);
  EXPECT_TRUE(root->ActiveSelf());
  double closed = run.Until([&] { return !root->ActiveSelf(); }, 1);
  EXPECT_NEAR(0.6 + closed, 1, 2 * run.Frame());
  EXPECT_NEAR(JournalBook::AngleOf(*left), 0, 1e-3);
}

}  // namespace
}  // namespace kavel
