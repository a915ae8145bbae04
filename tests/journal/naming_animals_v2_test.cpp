#include "journal/naming/naming_animals_v2.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/progress/status_monitor.h"
#include "engine/book/page_curl_book.h"
#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/data_folder.h"
#include "engine/data/template.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/sound/sound.h"
#include "engine/text/localisation.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "journal/words/suggestion_pool.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// The game as a stage holds it: a word template with a one-second tween, a slot template whose text shows
// nothing, the slot row, and the confirm button's animator, which shows the button on "showswipe".
constexpr const char* kGame = R"(name: Naming
RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
NamingAnimalsV2:
  animalName: %ANIMAL%
  numberOfParts: %PARTS%
  myCanvas: %WORDS%
  myAnimalImage: Picture
  animalSprites: ["", "", "", art/journal/fish, "", art/journal/yak]
  globalParameterTrigger: Sound
  suggestedWord: Words/Word
  ChosenWordsPrefab: Slot
  ChosenWordsUI: Slots
  readyToCommit: Confirm
  relatedChapter: data/t/animals
  onComplete: ["Done SetActive true"]
children:
  - {name: Sound, GlobalParameterTrigger: {parameter: Animal, enabled: false}}
  - {name: Picture, RectTransform: {}, Image: {}}
  - name: Words
    RectTransform: {sizeDelta: [600, 300]}
    children:
      - name: Word
        RectTransform: {sizeDelta: [300, 100]}
        Text: {}
        Button: {}
        TweenAnimation: {kind: PunchScale, value: [0.1, 0.1, 0], duration: 1}
  - {name: Slot, active: false, RectTransform: {sizeDelta: [200, 80]}, Text: {}}
  - {name: Slots, RectTransform: {sizeDelta: [700, 80]}, HorizontalLayoutGroup: {}}
  - name: Confirm
    Animator:
      controller:
        parameters: [{name: showswipe, type: Trigger}]
        layers: [{defaultState: Hidden, states: [{name: Hidden, transitions: [{to: Ready, conditions: [{parameter: showswipe}]}]},
                                                  {name: Ready}]}]
  - {name: Done, active: false}
)";

// A journal whose garden chapter is there from the start and whose animals chapter comes in when an
// animal is named: one paper of two photographs, Fish and Yak.
constexpr const char* kJournal = R"(name: Journal
RectTransform: {sizeDelta: [800, 600]}
Animator:
  controller:
    parameters: [{name: BookOpened, type: Bool}]
    clips:
      - {name: Opening, length: 0.5, events: [{time: 0.5, operation: BookOpened}]}
    layers:
      - defaultState: Closed
        states:
          - {name: Closed, transitions: [{to: Opening, conditions: [{parameter: BookOpened}]}]}
          - {name: Opening, clip: Opening, loop: Once, transitions: [{to: Open, hasExitTime: true, exitTime: 1}]}
          - {name: Open}
JournalV2:
  myBook: Book
  lastPagePf: templates/t/page
  frontCover: Cover
  spline: Spine
  myAnimator: .
  chapters: [data/t/garden, data/t/animals]
children:
  - {name: Spine, RectTransform: {}}
  - name: Book
    RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    PageCurlBook: {pageShadows: [Shadow Under, Shadow Over], flipTime: 0.5}
    BookAutoFlip: {}
    children:
      - {name: Shadow Under, RectTransform: {}, Image: {raycastTarget: false}}
      - {name: Shadow Over, RectTransform: {}, Image: {raycastTarget: false}}
  - {name: Cover, RectTransform: {}}
)";

constexpr const char* kAlbum = R"(name: Album
RectTransform: {}
PhotoAlbumPage: {PageElementSlots: [Fish, Yak]}
children:
  - name: Fish
    RectTransform: {sizeDelta: [150, 150]}
    InteractivePhoto: {myImage: Picture, labelText: Label}
    children: [{name: Picture, RectTransform: {}, Image: {}}, {name: Label, RectTransform: {}, Text: {}}]
  - name: Yak
    RectTransform: {sizeDelta: [150, 150]}
    InteractivePhoto: {myImage: Picture, labelText: Label}
    children: [{name: Picture, RectTransform: {}, Image: {}}, {name: Label, RectTransform: {}, Text: {}}]
)";

constexpr const char* kAnimals = R"(ChapterDefinitionSO:
  _chapterName: Animals
  PageList: [{Front: templates/t/album, Back: templates/t/page}]
  pageItems: [{key: Fish, label: Fish, attainedImage: art/journal/fish}, {key: Yak, label: Yak}]
)";
constexpr const char* kGarden = R"(ChapterDefinitionSO:
  _chapterName: Garden
  AlwaysPresent: true
  PageList: [{Front: templates/t/page, Back: templates/t/page}, {Front: templates/t/page, Back: templates/t/page}]
)";

std::string Replace(std::string s, const std::string& what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

/// Content and a data folder of the test's own, with a string table of its own; all restored after.
class Content {
 public:
  explicit Content(const std::string& table) {
    std::string pattern = (fs::temp_directory_path() / "kavel-naming-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    dir_ = pattern;
    for (const char* d : {"content/templates/t", "content/data/t", "content/text/en", "data"})
      fs::create_directories(dir_ / d);
    Write("templates/t/page.yaml", "name: Page\nRectTransform: {}\n");
    Write("templates/t/album.yaml", kAlbum);
    Write("templates/t/journal.yaml", kJournal);
    Write("data/t/animals.yaml", kAnimals);
    Write("data/t/garden.yaml", kGarden);
    Write("text/en/AnimalNames.yaml", table);
    previousData_ = data::DataFolder::Root();
    previousContent_ = content::Root();
    previousTables_ = text::StringTableDirectory();
    for (const char* shared : {"art", "fonts", "shaders"})
      fs::create_directory_symlink(fs::path(previousContent_) / shared, dir_ / "content" / shared);
    data::DataFolder::SetRoot((dir_ / "data").string());
    content::SetRoot((dir_ / "content").string());
    text::SetStringTableDirectory((dir_ / "content/text").string());
  }
  ~Content() {
    text::SetStringTableDirectory(previousTables_);
    data::DataFolder::SetRoot(previousData_);
    content::SetRoot(previousContent_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  void Write(const std::string& key, const std::string& text) {
    std::ofstream(dir_ / "content" / key) << text;
  }

 private:
  fs::path dir_;
  std::string previousData_, previousContent_, previousTables_;
};

/// A table of `count` suggestions for the fish, "W0" .. "W11" in the order the game reads them (n first,
/// then the type words).
std::string FishTable(int count) {
  std::string out;
  int i = 0;
  for (int n = 0; n < 3; ++n)
    for (const char* type : {"Adjective", "Noun", "Verb", "Name"})
      if (i < count) out += fmt::format("Fish_{}_{}: W{}\n", type, n, i++);
  return out;
}

struct Game {
  std::string table = FishTable(12);
  std::string animal = "Fish";
  int parts = 3;
  bool wordsOutsideTheGame = false;
  bool withJournal = false;
  int fps = 60;
};

/// One run of the game on a 1280 x 720 canvas, after its first frame.
struct Play {
  explicit Play(const Game& s) : content(s.table), fps(s.fps) {
    platform::SetScreenSize({1280, 720});
    canvas = Object::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    Object* outside = Object::Create("Loose Words", canvas);
    outside->AddComponent<ui::RectTransform>();
    if (s.withJournal) {
      auto journalTemplate = Assets::Get().Load<Template>("templates/t/journal");
      journal = journalTemplate->Instantiate(canvas)->GetComponent<JournalV2>();
    }
    std::string yaml = Replace(kGame, "%ANIMAL%", s.animal);
    yaml = Replace(yaml, "%PARTS%", std::to_string(s.parts));
    yaml = Replace(yaml, "%WORDS%", s.wordsOutsideTheGame ? "~" : "Words");
    content.Write("templates/t/game.yaml", yaml);
    Object* root = Assets::Get().Load<Template>("templates/t/game")->Instantiate(canvas);
    game = root->GetComponent<NamingAnimalsV2>();
    if (s.wordsOutsideTheGame) game->myCanvas = outside;
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Frame(1.0 / fps);
  }
  void Seconds(double s) { Frames(static_cast<int>(std::ceil(s * fps - 1e-6))); }

  std::string Text(Object* o) const {
    auto* t = o ? o->GetComponentInChildren<ui::Text>(true) : nullptr;
    return t ? t->text : "<none>";
  }
  Words Pool() const {
    Words out;
    for (const Ref<Object>& w : game->uiSuggestions) out.push_back(Text(w.get()));
    return out;
  }
  Words Slots() const {
    Words out;
    for (Object* slot : game->ChosenWordsUI->object().Children()) out.push_back(Text(slot));
    return out;
  }
  int ActiveWords() const {
    int n = 0;
    for (const Ref<Object>& w : game->uiSuggestions) n += w && w->ActiveSelf();
    return n;
  }
  /// A tap on the word that shows, as its button hears it; the text it held.
  std::string TapShown() {
    Object* shown = game->ShownWord();
    if (!shown) return "";
    std::string word = Text(shown);
    shown->GetComponent<ui::Button>()->onClick.Invoke();
    Frames(1);
    return word;
  }
  bool Ready() const { return game->readyToCommit->IsInState("Ready"); }

  Content content;
  App app;
  int fps;
  Object* canvas = nullptr;
  JournalV2* journal = nullptr;
  NamingAnimalsV2* game = nullptr;
};

TEST(NamingAnimalsV2Test, SetsUpOnceFromTheTableInKeyOrderWithThePictureTheSoundAndTheSlots) {
  // Missing keys and empty entries are no suggestions; the rest come n by n, type by type.
  {
    Game yak;
    yak.animal = "Yak";
    yak.table = "Fish_Noun_0: Puddle\nYak_Noun_0: Shaggy\n";
    Play run(yak);
    EXPECT_EQ(run.Pool(), (Words{"Shaggy"}));
    EXPECT_EQ(run.game->myAnimalImage->sprite, "art/journal/yak");
    EXPECT_EQ(Sound::Get().GlobalParameter("Animal"), 5.f);
  }
  Game s;
  s.table =
      "Fish_Name_0: Noodle\nFish_Adjective_0: Wobbly\nFish_Noun_1: ''\nFish_Verb_1: Splashing\n"
      "Fish_Adjective_2: Bubbly\nYak_Noun_0: Shaggy\n";
  Play run(s);
  Words words;
  for (const auto& sug : run.game->allSuggestions)
    words.push_back(fmt::format("{}{}{}", sug.word, sug.wordType, sug.suggestionIndex));
  EXPECT_EQ(words, (Words{"Wobbly00", "Noodle30", "Splashing21", "Bubbly02"}));
  EXPECT_EQ(run.Pool(), (Words{"Wobbly", "Noodle", "Splashing", "Bubbly"}));
  EXPECT_EQ(run.ActiveWords(), 1) << "one word shows at a time";
  EXPECT_FALSE(run.game->suggestedWord->ActiveSelf()) << "the template is put away";
  EXPECT_EQ(run.Slots(), (Words{"", "", ""}));
  EXPECT_EQ(run.game->myAnimalImage->sprite, "art/journal/fish") << "animalSprites[3] for the fish";
  EXPECT_TRUE(run.game->globalParameterTrigger->enabled());
  EXPECT_EQ(Sound::Get().GlobalParameter("Animal"), 3.f);

  // Set up once: deactivated and activated again, nothing is rebuilt.
  run.game->object().SetActive(false);
  run.game->object().SetActive(true);
  run.Frames(2);
  EXPECT_EQ(run.Pool().size(), 4u);
  EXPECT_EQ(run.Slots().size(), 3u);
}

TEST(NamingAnimalsV2Test, ThePoolsLastWordShowsOnlyWhenItIsTheOnlyOne) {
  // Eleven slots, so that choosing can shrink a pool of twelve to one word.
  Game s;
  s.parts = 11;
  Play run(s);
  std::set<int> shown;
  for (int i = 0; i < 300; ++i) {
    run.game->NextSuggestion();
    shown.insert(run.game->suggestionIndex);
    ASSERT_EQ(run.ActiveWords(), 1);
  }
  EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "every word but the 12th";
  for (int i = 0; i < 11; ++i) {
    ASSERT_FALSE(run.TapShown().empty());
    if (run.game->uiSuggestions.size() > 1) {
      EXPECT_LT(run.game->suggestionIndex, static_cast<int>(run.game->uiSuggestions.size()) - 1);
    }
  }
  ASSERT_EQ(run.Pool().size(), 1u);
  EXPECT_EQ(run.game->suggestionIndex, 0);
  EXPECT_EQ(run.Text(run.game->ShownWord()), "W11") << "alone in the pool, the last word shows";
}

TEST(NamingAnimalsV2Test, ChoicesFillTheSlotsLeftToRightAndAFourthPushesTheOldestBackIntoThePool) {
  Play run(Game{});
  EXPECT_FALSE(run.Ready());
  std::string a = run.TapShown();
  EXPECT_TRUE(run.Ready()) << "a choice shows the confirm";
  std::string b = run.TapShown();
  std::string c = run.TapShown();
  EXPECT_EQ(run.Slots(), (Words{a, b, c}));
  EXPECT_EQ(run.Pool().size(), 9u);
  EXPECT_EQ(run.game->ChosenIndex, 3);
  Words pool = run.Pool();
  for (const std::string& w : {a, b, c})
    EXPECT_EQ(std::count(pool.begin(), pool.end(), w), 0) << w << " left the pool";

  std::string d = run.TapShown();
  EXPECT_EQ(run.Slots(), (Words{b, c, d}));
  EXPECT_EQ(run.Pool().size(), 9u);
  EXPECT_EQ(run.Pool().back(), a) << "the oldest goes back to the end of the pool";
  EXPECT_EQ(run.game->ChosenIndex, 3);
  EXPECT_EQ(run.ActiveWords(), 1);

  // A word that has gone back can be chosen again, and every word stays once in the pool or a slot.
  for (int i = 0; i < 40; ++i) run.TapShown();
  Words all = run.Pool();
  for (const std::string& w : run.Slots()) all.push_back(w);
  std::sort(all.begin(), all.end());
  Words expected;
  for (int i = 0; i < 12; ++i) expected.push_back("W" + std::to_string(i));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

TEST(NamingAnimalsV2Test, TooFewSuggestionsRunThePoolDryWithoutAWordOrAFault) {
  // Two words for three slots: both chosen, nothing is left to show, and a further call shows nothing.
  for (int count : {0, 1, 2}) {
    SCOPED_TRACE(count);
    Game s;
    s.table = FishTable(count);
    Play run(s);
    EXPECT_EQ(run.ActiveWords(), count > 0 ? 1 : 0);
    for (int i = 0; i < count; ++i) run.TapShown();
    EXPECT_TRUE(run.Pool().empty());
    EXPECT_EQ(run.game->ShownWord(), nullptr);
    EXPECT_EQ(run.game->suggestionIndex, SuggestionPool::kNone);
    run.game->NextSuggestion();
    run.Seconds(2);
    EXPECT_EQ(run.game->ShownWord(), nullptr);
    // Choosing the last word of the pool still makes the name ready to confirm.
    EXPECT_EQ(run.Ready(), count > 0);
    Words slots = run.Slots();
    EXPECT_EQ(slots[0], count > 0 ? "W0" : "");
  }
  // A pool that ran dry fills again when a full row gives a word back: three words, three slots, the
  // pool is empty; there is no fourth choice to make, so the slots hold.
  Game s;
  s.table = FishTable(3);
  Play run(s);
  for (int i = 0; i < 3; ++i) run.TapShown();
  EXPECT_EQ(run.Slots().size(), 3u);
  EXPECT_EQ(run.TapShown(), "") << "no word shows, so there is none to tap";
}

TEST(NamingAnimalsV2Test, AWordShowsUntilItsTweenEndsThenAnotherAtAnyFrameRate) {
  for (int fps : {30, 120}) {
    SCOPED_TRACE(fps);
    Game s;
    s.fps = fps;
    s.wordsOutsideTheGame = true;
    Play run(s);
    Object* first = run.game->ShownWord();
    ASSERT_NE(first, nullptr);
    glm::vec2 pivot = first->GetComponent<ui::RectTransform>()->pivot;
    EXPECT_TRUE(pivot.x >= 0 && pivot.x <= 1 && pivot.y >= 0 && pivot.y <= 1);
    // Several tweens of one second each: each end brings the next word up (which may be the same word).
    int changes = 0;
    glm::vec2 last = pivot;
    for (int i = 0; i < 5 * fps; ++i) {
      run.Frames(1);
      ASSERT_EQ(run.ActiveWords(), 1);
      glm::vec2 now = run.game->ShownWord()->GetComponent<ui::RectTransform>()->pivot;
      changes += now != last;
      last = now;
    }
    EXPECT_GE(changes, 4);
    EXPECT_LE(changes, 5);

    // Confirmed, the game has gone; the shown word's tween runs out and brings no other word up over what
    // follows (here the words lie outside the game's object, so the one shown stays as it was).
    run.TapShown();
    Object* lastShown = run.game->ShownWord();
    glm::vec2 lastPivot = lastShown->GetComponent<ui::RectTransform>()->pivot;
    run.game->ConfirmChoice();
    run.Seconds(3);
    EXPECT_EQ(run.ActiveWords(), 1);
    EXPECT_EQ(run.game->ShownWord(), lastShown);
    EXPECT_EQ(lastShown->GetComponent<ui::RectTransform>()->pivot, lastPivot)
        << "no word came up after the end";
  }
}

TEST(NamingAnimalsV2Test, ConfirmingWritesTheNameIntoTheJournalAndTheFlagsAndEndsTheGame) {
  Game s;
  s.withJournal = true;
  s.table = "Fish_Adjective_0: Wobbly\nFish_Noun_0: Puddle\nFish_Verb_0: Splashing\nFish_Name_0: Noodle\n";
  Play run(s);
  ASSERT_NE(run.journal, nullptr);
  ChapterRef animals = Assets::Get().Load<ChapterDefinitionSO>("data/t/animals");
  ASSERT_FALSE(run.journal->ChapterElements.Has(animals));
  std::string a = run.TapShown();
  std::string b = run.TapShown();
  EXPECT_EQ(run.game->NameSoFar(), a + " " + b) << "an empty third slot adds nothing";

  run.game->ConfirmChoice();
  EXPECT_TRUE(run.game->object().Find("Done")->ActiveSelf()) << "onComplete";
  EXPECT_FALSE(run.game->object().ActiveSelf());
  EXPECT_EQ(FlagText(StatusMonitor::Instance()["Animal_Name_Fish"]), a + " " + b);
  ASSERT_TRUE(run.journal->ChapterElements.Has(animals)) << "the chapter comes into the book";
  auto* fish = dynamic_cast<InteractivePhoto*>(run.journal->ChapterElements.Find(animals)->at(0).get());
  auto* yak = dynamic_cast<InteractivePhoto*>(run.journal->ChapterElements.Find(animals)->at(1).get());
  ASSERT_TRUE(fish && yak);
  EXPECT_TRUE(fish->Attained());
  EXPECT_EQ(fish->MyLabel, a + " " + b);
  EXPECT_EQ(fish->labelText->text, a + " " + b);
  EXPECT_FALSE(yak->Attained());
  // It opens, and once open turns to the chapter: the garden's two papers come first, so page 4.
  EXPECT_TRUE(run.journal->myAnimator->GetBool("BookOpened"));
  EXPECT_EQ(run.journal->destinationPage, 4);
  run.Seconds(2);
  EXPECT_EQ(run.journal->myBook->currentPaper, 2);

  // Saved, the label is what the journal keeps.
  run.journal->SaveJournal();
  EXPECT_EQ(
      run.journal->MySavedVersion.ToJson(),
      R"({"ElementStates":{"Garden":[],"Animals":["Fish"]},"OverRiddenLabels":{"Garden":[],"Animals":[")" +
          a + " " + b + R"("]}})");
}

TEST(NamingAnimalsV2Test, ConfirmingWithoutAJournalStillSetsTheFlag) {
  Play run(Game{});
  std::string a = run.TapShown();
  run.game->ConfirmChoice();
  EXPECT_EQ(FlagText(StatusMonitor::Instance()["Animal_Name_Fish"]), a);
  EXPECT_FALSE(run.game->object().ActiveSelf());
}

}  // namespace
}  // namespace kavel
