#include "journal/naming/name_animal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/progress/journal_files.h"
#include "core/progress/status_monitor.h"
#include "engine/camera/camera.h"
#include "engine/data/data_folder.h"
#include "engine/debug/analytics.h"
#include "engine/fixtures.h"
#include "engine/physics/colliders.h"
#include "engine/platform/events.h"
#include "engine/text/localisation.h"
#include "engine/text/text_mesh.h"
#include "engine/touch/select_by_finger.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "journal/book/journal_entry.h"
#include "journal/journal_fixture.h"
#include "journal/words/fading_word_suggestion.h"
#include "journal/words/suggestion_pool.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;
using journal_test::Clocked;
using S = NameAnimal::NameSuggestion;

/// Table entries for a made-up animal, so that the game's own table never gets in the way.
struct Entry {
  const char* key;
  const char* text;
};
void SetTable(const std::string& animal, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) text::SetEntry(NameAnimal::kTable, animal + "_" + e.key, e.text);
}

/// A naming game as a stage lays one out: a camera, a canvas with the name bar and the two buttons, a word
/// template (world text, box, fading word, selectable) and a chip template (interface text). The game is
/// made inactive; Start() switches it on. The data folder is a scratch folder.
class NameAnimalTest : public ::testing::TestWithParam<int> {
 protected:
  NameAnimalTest() : clock(GetParam()) {}

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kavel-naming-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir = pattern;
    previousData = data::DataFolder::Root();
    data::DataFolder::SetRoot(dir.string());
    analytics::SetObserver([this](const analytics::Event& e) { events.push_back(e.name); });

    platform::SetScreenSize({1280, 720});
    fixtures::MakeMainCamera();
    Object::Create("Picker")->AddComponent<SelectByFinger>();

    canvas = Object::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    Object* bar = Object::Create("Name Bar", canvas);
    bar->AddComponent<ui::RectTransform>()->sizeDelta = {700, 90};
    auto* row = bar->AddComponent<ui::HorizontalLayoutGroup>();
    row->childControlWidth = true;
    row->childForceExpandWidth = false;
    row->spacing = 12;
    Object* confirm = Object::Create("Confirm", canvas);
    confirm->AddComponent<ui::RectTransform>();
    confirm->AddComponent<ui::Image>();
    Object* reset = Object::Create("Reset", canvas);
    reset->AddComponent<ui::RectTransform>();
    reset->AddComponent<ui::Image>();

    Object* word = Object::CreateDetached("Word");
    auto* mesh = word->AddComponent<text::TextMesh>();
    mesh->font = "Andika";
    mesh->fontSize = 0.6f;
    word->AddComponent<BoxCollider2D>();
    word->AddComponent<FadingWordSuggestion>();
    word->AddComponent<Selectable>();
    Object* chip = Object::CreateDetached("Chip");
    chip->AddComponent<ui::RectTransform>();
    chip->AddComponent<ui::Text>()->font = "Andika";

    gameObject = Object::Create("Otter Game");
    gameObject->SetActive(false);
    game = gameObject->AddComponent<NameAnimal>();
    game->animalName = kAnimal;
    game->wordSuggestionPrefab = std::make_shared<Template>("test/word", word);
    game->chosenNameElementPrefab = std::make_shared<Template>("test/chip", chip);
    game->nameSoFarContainer = bar;
    game->confirmButton = confirm->AddComponent<ui::Button>();
    game->resetButton = reset->AddComponent<ui::Button>();
    game->normalButtonColor = Color(0.2f, 0.8f, 0.3f, 1);
    game->onComplete.AddListener(game, [this] { ++completed; });
    game->onInsufficientWords.AddListener(game, [this] { ++insufficient; });
    // Two of each type at n = 0 and 1, and a noun and a verb at n = 2 without their forms: ten suggestions.
    SetTable(kAnimal, {{"Adjective_0", "Mighty"},
                       {"Noun_0", "Puddle"},
                       {"Verb_0", "Stomp"},
                       {"Name_0", "Ellie"},
                       {"Adjective_1", "Wobbly"},
                       {"Noun_1", "Noodle"},
                       {"Verb_1", "Splash"},
                       {"Name_1", "Bob"},
                       {"Noun_as_adj_0", "Puddly"},
                       {"Imperfect_Verb_0", "Stomping"},
                       {"Noun_as_adj_1", "Noodly"},
                       {"Imperfect_Verb_1", "Splashing"},
                       {"Noun_2", "Sock"},
                       {"Verb_2", "Hop"}});
  }
  void TearDown() override {
    analytics::SetObserver({});
    data::DataFolder::SetRoot(previousData);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void Start() { gameObject->SetActive(true); }
  /// The suggestion of that word, as the game built it.
  S Suggestion(const std::string& word) const {
    for (const S& s : game->allSuggestions)
      if (s.word == word) return s;
    ADD_FAILURE() << "no suggestion " << word;
    return {};
  }
  /// Selects words in order, a frame apart (so that their selection times differ).
  void Select(std::initializer_list<const char*> list) {
    for (const char* w : list) {
      game->SelectWord({}, Suggestion(w));
      clock.Frames(1);
    }
  }
  /// The chips in the bar, left to right: their text.
  std::vector<std::string> Chips() const {
    std::vector<std::string> out;
    for (Object* c : game->nameSoFarContainer->Children())
      if (!c->IsDestroyed())
        if (auto* t = c->GetComponent<ui::Text>()) out.push_back(t->text);
    return out;
  }
  Object* Chip(const std::string& text) const {
    for (Object* c : game->nameSoFarContainer->Children())
      if (!c->IsDestroyed() && c->Name() == "Choice " + text) return c;
    return nullptr;
  }
  int Floating() const {
    int n = 0;
    for (Object* c : gameObject->Children())
      if (!c->IsDestroyed() && c->GetComponent<WordSuggestion>()) ++n;
    return n;
  }
  std::string Flag() const {
    StatusMonitor& flags = StatusMonitor::Instance();
    std::string key = std::string("Animal_Name_") + kAnimal;
    return flags.HasKey(key) ? FlagText(flags[key]) : std::string();
  }
  std::string NamesFile() const {
    return data::DataFolder::ReadText(AnimalNamePairs::kFileName).value_or("");
  }

  static constexpr const char* kAnimal = "testbeast";
  Clocked clock;
  fs::path dir;
  std::string previousData;
  Object* canvas = nullptr;
  Object* gameObject = nullptr;
  NameAnimal* game = nullptr;
  int completed = 0, insufficient = 0;
  std::vector<std::string> events;
};

INSTANTIATE_TEST_SUITE_P(Fps, NameAnimalTest, ::testing::Values(30, 120));

TEST_P(NameAnimalTest, SuggestionsComeFromTheTableByNumberThenTypeSkippingWhatIsMissing) {
  struct Case {
    const char* animal;
    std::vector<Entry> entries;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"onlytwo", {{"Adjective_0", "Fuzzy"}, {"Name_0", "Pip"}}, {"Fuzzy", "Pip"}},
      // An empty entry is skipped like a missing one; n = 1 before n = 2 whatever the types.
      {"gappy",
       {{"Name_2", "Zed"}, {"Noun_1", "Sock"}, {"Verb_0", ""}, {"Adjective_2", "Odd"}},
       {"Sock", "Odd", "Zed"}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SetTable(c.animal, c.entries);
    std::vector<std::string> got;
    for (const S& s : NameAnimal::BuildSuggestions(c.animal)) got.push_back(s.word);
    EXPECT_EQ(got, c.expected) << c.animal;
  }
  std::vector<S> ten = NameAnimal::BuildSuggestions(kAnimal);
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_EQ(ten[3].word, "Ellie");
  EXPECT_EQ(ten[3].wordType, S::kName);
  EXPECT_EQ(ten[4].word, "Wobbly");
  EXPECT_EQ(ten[4].suggestionIndex, 1);
  EXPECT_EQ(ten[9].word, "Hop");
  EXPECT_TRUE(clock.warnings.empty()) << "missing entries are skipped silently: " << clock.warnings.front();
}

TEST_P(NameAnimalTest, TheNameIsBuiltByTypeAndTimeWithTheNameWordLast) {
  struct Case {
    std::vector<const char*> picked;
    std::string name;
    std::vector<std::string> chips;
  };
  const std::vector<Case> cases = {
      {{"Mighty", "Stomp", "Ellie"}, "Mighty stomping ellie", {"Mighty", "stomping", "ellie"}},
      // No name word: the last word of the order stands for it, as itself.
      {{"Mighty", "Stomp"}, "Mighty stomp", {"Mighty", "stomp"}},
      // The order is by type, not by when a word was taken; nouns take their adjectival form.
      {{"Bob", "Puddle", "Wobbly"}, "Wobbly puddly bob", {"Wobbly", "puddly", "bob"}},
      // Two names: both come last, by their table number.
      {{"Bob", "Ellie", "Splash"}, "Splashing ellie bob", {"Splashing", "ellie", "bob"}},
      {{"Ellie"}, "Ellie", {"Ellie"}},
      // A noun and a verb whose forms the table lacks keep their own words, never the look-up's complaint.
      {{"Sock", "Hop", "Ellie"}, "Sock hop ellie", {"Sock", "hop", "ellie"}},
  };
  Start();
  for (const Case& c : cases) {
    game->ResetChoice();
    clock.Frames(1);
    for (const char* w : c.picked) {
      game->SelectWord({}, Suggestion(w));
      clock.Frames(1);
    }
    EXPECT_EQ(game->nameSoFar, c.name);
    EXPECT_EQ(Chips(), c.chips) << c.name;
  }
  // Chip greys follow the selection: the newest black, older lighter.
  game->ResetChoice();
  Select({"Mighty", "Stomp", "Ellie"});
  EXPECT_FLOAT_EQ(Chip("Mighty")->GetComponent<ui::Text>()->color.x, 0.3f);
  EXPECT_FLOAT_EQ(Chip("stomping")->GetComponent<ui::Text>()->color.x, 0.15f);
  EXPECT_FLOAT_EQ(Chip("ellie")->GetComponent<ui::Text>()->color.x, 0);
  EXPECT_EQ(Chip("ellie")->GetComponent<AnimalNameChosenWord>()->choiceIndex, 0);
}

TEST_P(NameAnimalTest, AFourthWordPushesTheOldestOutAndItsChipSinksAndFades) {
  Start();
  Select({"Mighty", "Stomp", "Ellie"});
  Select({"Mighty"});  // already taken: nothing changes
  EXPECT_EQ(game->selectedElements.size(), 3u);
  EXPECT_EQ(game->nameSoFar, "Mighty stomping ellie");

  const glm::vec3 stood = Chip("Mighty")->transform().position();
  Select({"Wobbly"});
  EXPECT_EQ(game->nameSoFar, "Wobbly stomping ellie");
  ASSERT_EQ(game->selectedElements.size(), 4u - 1);
  EXPECT_EQ(Chips(), (std::vector<std::string>{"Wobbly", "stomping", "ellie"}));
  // The old chip has left the bar for the canvas, and goes down and out over a second.
  Object* leaving = canvas->Find("Choice Mighty");
  ASSERT_TRUE(leaving);
  Ref<Object> left(leaving);
  // It leaves from where it stood in the bar, and sinks from there.
  EXPECT_NEAR(leaving->transform().position().x, stood.x, 2);
  EXPECT_NEAR(leaving->transform().position().y, stood.y, 6);
  clock.Run(0.5);
  ASSERT_TRUE(left);
  EXPECT_NEAR(leaving->transform().position().x, stood.x, 2);
  EXPECT_LT(leaving->transform().position().y, stood.y - 10);
  EXPECT_GT(leaving->transform().position().y, stood.y - NameAnimal::kSinkDistance - 1);
  EXPECT_LT(leaving->GetComponent<ui::Text>()->color.w, 0.9f);
  clock.Run(0.6);
  EXPECT_FALSE(left) << "the chip is destroyed when its sinking ends";
}

TEST_P(NameAnimalTest, ChipsAreTappedToTheBackAndDraggedAway) {
  Start();
  Select({"Mighty", "Stomp", "Ellie"});  // selection, newest first: Ellie, Stomp, Mighty
  game->TapSelectedWord(0);              // Ellie becomes the oldest: the next to be pushed out
  EXPECT_EQ(game->selectedElements.back().word, "Ellie");
  game->TapSelectedWord(2);  // the oldest stays where it is
  EXPECT_EQ(game->selectedElements.back().word, "Ellie");
  Select({"Wobbly"});
  EXPECT_EQ(game->nameSoFar, "Mighty wobbly stomp") << "Ellie was pushed out";

  game->ResetChoice();
  Select({"Mighty", "Stomp"});
  ui::Button* confirm = game->confirmButton.get();
  EXPECT_EQ(confirm->colors.normalColor, game->normalButtonColor);
  game->RemoveSelectedWord(0);  // the newest, Stomp, dragged away
  game->RemoveSelectedWord(5);  // out of the selection: nothing
  EXPECT_EQ(game->nameSoFar, "Mighty");
  EXPECT_EQ(confirm->colors.normalColor, confirm->colors.disabledColor);
  EXPECT_TRUE(game->resetButton->object().ActiveSelf());
  game->RemoveSelectedWord(0);
  EXPECT_FALSE(game->resetButton->object().ActiveSelf());
  EXPECT_TRUE(Chips().empty());
}

// Words come every half second until four float, then every two seconds, each new one clearing the oldest.
// A word pushed out that way leaves four behind, so the pace stays; a word that leaves early (taken) leaves
// three, and the next comes a tenth of a second later.
TEST_P(NameAnimalTest, WordsComeQuicklyThenSlowlyAndAnEarlyLeaverIsReplacedSoon) {
  Start();
  EXPECT_EQ(Floating(), 1) << "the first word comes at once";
  clock.Run(1.55);
  EXPECT_EQ(Floating(), 4);
  EXPECT_EQ(game->words.size(), 4u);
  clock.Run(1.8);
  EXPECT_EQ(game->words.size(), 4u);
  Ref<WordSuggestion> oldest = game->words.front();
  double fifth = clock.Until([&] { return game->words.size() == 5u; }, 0.5);
  ASSERT_GE(fifth, 0);
  auto* fading = dynamic_cast<FadingWordSuggestion*>(oldest.get());
  ASSERT_TRUE(fading);
  EXPECT_GE(fading->age, FadingWordSuggestion::kLeavingAge) << "the oldest is cleared to make room";
  ASSERT_GE(clock.Until([&] { return !oldest; }, 1), 0);
  EXPECT_EQ(game->words.size(), 4u);
  double slow = clock.Until([&] { return game->words.size() == 5u; }, 3);
  EXPECT_NEAR(slow, 2 - 0.4, 0.1) << "the next word keeps the slow pace, two seconds after the fifth";

  // Once the word it pushed out has gone, a word taken leaves early, and the next comes almost at once.
  Ref<WordSuggestion> pushed = game->words.front();
  ASSERT_GE(clock.Until([&] { return !pushed; }, 1), 0);
  ASSERT_EQ(game->words.size(), 4u);
  Ref<WordSuggestion> taken = game->words.back();
  game->SelectWord(taken, game->allSuggestions[game->suggestionIndex]);
  ASSERT_GE(clock.Until([&] { return !taken; }, 1), 0);
  EXPECT_EQ(game->words.size(), 3u);
  double refill = clock.Until([&] { return game->words.size() == 4u; }, 1);
  EXPECT_NEAR(refill, NameAnimal::kRefillDelay, 1.5 * clock.Frame());
}

TEST_P(NameAnimalTest, ATakenWordFliesToItsChipAndNeverComesBackWhileTaken) {
  game->concurrentSuggestions = 20;
  Start();
  // A finger on the first word takes it.
  ASSERT_FALSE(game->words.empty());
  WordSuggestion* first = game->words.front().get();
  const std::string word = first->Text();
  Finger finger;
  first->GetComponent<Selectable>()->SelectBy(finger);
  ASSERT_EQ(game->selectedElements.size(), 1u);
  EXPECT_EQ(game->selectedElements[0].word, word);
  EXPECT_GE(dynamic_cast<FadingWordSuggestion*>(first)->age, FadingWordSuggestion::kLeavingAge);
  // Ten suggestions, one taken: a full round of nine words never shows it again.
  clock.Run(4.6);
  int shown = 0;
  for (const Ref<WordSuggestion>& w : game->words)
    if (w && w->Text() == word) ++shown;
  EXPECT_EQ(shown, 0);
  EXPECT_GE(game->words.size(), 9u);
}

// The table's walk of suggestions must end however few there are, and however many are taken.
TEST_P(NameAnimalTest, TooFewOrAllTakenSuggestionsShowNoWordAndNeverHang) {
  struct Case {
    const char* animal;
    std::vector<Entry> entries;
    std::vector<const char*> take;
  };
  const std::vector<Case> cases = {
      {"emptybeast", {}, {}},
      {"onebeast", {{"Name_0", "Solo"}}, {"Solo"}},
      {"threebeast",
       {{"Adjective_0", "Tiny"}, {"Noun_0", "Pebble"}, {"Name_0", "Pom"}},
       {"Tiny", "Pebble", "Pom"}},
  };
  for (const Case& c : cases) {
    SetTable(c.animal, c.entries);
    gameObject->SetActive(false);
    game->animalName = c.animal;
    Start();
    EXPECT_GE(game->suggestionIndex, c.entries.empty() ? SuggestionPool::kNone : 0) << c.animal;
    for (const char* w : c.take) game->SelectWord({}, Suggestion(w));
    int before = static_cast<int>(game->words.size());
    game->NextWord();
    game->NextWord();
    EXPECT_EQ(static_cast<int>(game->words.size()), before) << c.animal << ": nothing left to show";
    clock.Run(2.5);  // the routine keeps going without spawning
    EXPECT_EQ(game->selectedElements.size(), c.take.size());
  }
}

TEST_P(NameAnimalTest, ConfirmWithTooFewWordsRecordsNothing) {
  Start();
  Select({"Mighty"});
  game->ConfirmChoice();
  EXPECT_EQ(insufficient, 1);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(gameObject->ActiveSelf());
  EXPECT_EQ(Flag(), "");
  EXPECT_FALSE(data::DataFolder::Exists(AnimalNamePairs::kFileName));
  EXPECT_EQ(ui::EventSystem::Current().Selected(), &game->resetButton->object());
}

// Played with no stage around it and no story machine: no "Named" and no analytics, but the journal,
// the flag and the names file all get the name.
TEST_P(NameAnimalTest, ConfirmOutsideAStageStillRecordsTheNameEverywhere) {
  journal_test::Book book = journal_test::MakeBook(2);
  book.book->animalNamesPage = book.pages[1];
  JournalAnimalName* slot = journal_test::MakeSlot(book.Right(1), kAnimal);
  Start();
  clock.Run(1);
  Select({"Mighty", "Stomp", "Ellie"});
  game->ConfirmChoice();
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(gameObject->ActiveSelf());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Flag(), "Mighty stomping ellie");
  EXPECT_NE(NamesFile().find("\"AnimalType\":\"testbeast\",\"AnimalName\":\"Mighty stomping ellie\""),
            std::string::npos)
      << NamesFile();
  // The book opens on the names and types the name in.
  EXPECT_TRUE(book.root->ActiveSelf());
  ASSERT_GE(clock.Until([&] { return slot->label && slot->label->text == "Mighty stomping ellie"; }, 4), 0);

  // With a machine: it hears "Named", and the naming is counted.
  StateMachine* machine = journal_test::MakeListener("Story");
  machine->transitions.push_back({});
  machine->transitions.back().label = "Named";
  machine->transitions.back().to = "Open";
  game->stateMachine = machine;
  Start();
  Select({"Wobbly", "Bob"});
  game->ConfirmChoice();
  EXPECT_EQ(machine->CurrentState(), "Open");
  EXPECT_EQ(events, std::vector<std::string>{"animal_named"});
  EXPECT_NE(NamesFile().find("Wobbly bob"), std::string::npos) << "the animal's entry is replaced";
  EXPECT_EQ(NamesFile().find("Mighty"), std::string::npos);
}

TEST_P(NameAnimalTest, WithAnEntryTheCardFliesFirstAndWritesTheNameWhenItLands) {
  Object* entryObject = Object::Create("Entry", canvas);
  entryObject->SetActive(false);
  auto* entry = entryObject->AddComponent<JournalEntry>();
  entry->hideAfter = 0.5f;
  Object* caption = Object::Create("Caption", entryObject);
  caption->AddComponent<ui::RectTransform>();
  entry->caption = caption->AddComponent<ui::Text>();
  game->populateWithSelection = entry->caption;

  Start();
  Select({"Mighty", "Stomp"});
  game->ConfirmChoice();
  EXPECT_FALSE(entryObject->ActiveSelf()) << "the original card stays put for the next round";
  EXPECT_EQ(entry->caption->text, "Mighty stomp");
  Object* card = App::Current().FindObject("Entry (copy)");
  ASSERT_TRUE(card);
  EXPECT_EQ(Flag(), "") << "the name is written once the card has flown";
  EXPECT_NE(NamesFile().find("Mighty stomp"), std::string::npos) << "the file is written at once";
  ASSERT_GE(clock.Until([&] { return Flag() == "Mighty stomp"; }, 3), 0);
  EXPECT_FALSE(card->ActiveSelf());
}

TEST_P(NameAnimalTest, EnabledAgainItStartsAfreshWithoutTheOldWords) {
  Start();
  clock.Run(1.2);
  Select({"Mighty", "Ellie"});
  std::vector<Ref<WordSuggestion>> old = game->words;
  ASSERT_FALSE(old.empty());
  game->ConfirmChoice();
  Start();
  clock.Frames(1);
  for (const Ref<WordSuggestion>& w : old) EXPECT_FALSE(w) << "a word of the last round came back";
  EXPECT_TRUE(game->selectedElements.empty());
  EXPECT_TRUE(Chips().empty());
  EXPECT_EQ(Floating(), 1);
}

}  // namespace
}  // namespace kavel
