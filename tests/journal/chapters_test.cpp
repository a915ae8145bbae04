/*
 * Runs the whole app frame by frame on small YAML templates and chapters written to a scratch
 * folder, and checks the journal's book from the outside: its papers, cover, photos, zoom panel
 * and stored record. Content points the content and data roots at that folder. JournalRun then
 * loads the journal from there, so a Content has to stand before a JournalRun is built and outlast
 * it. Input goes in as queued platform events that the next frame picks up, and time passes
 * through Frames and Seconds alone. Two runs under one Content share the stored record, which is
 * how saving and loading are tested.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/book/book_auto_flip.h"
#include "engine/book/page_curl_book.h"
#include "engine/data/assets.h"
#include "engine/data/content.h"
#include "engine/data/data_folder.h"
#include "engine/data/prefs.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "journal/chapters/journal_tester.h"
#include "journal/chapters/journal_v2.h"
#include "journal/chapters/photo_album_page.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;

// A journal of three chapters in book order A, B, C: A of two papers and C of one are always present, B
// (one paper) is inserted in play. Each album page holds two photos; A's first paper has one on its
// front, its second one on its back, so A has four elements.
constexpr const char* kPhoto = R"(
  - name: %NAME%
    RectTransform: {anchoredPosition: [%X%, 0], sizeDelta: [150, 150]}
    InteractivePhoto: {myImage: Print/Picture, labelText: Print/Label}
    children:
      - name: Print
        RectTransform: {sizeDelta: [150, 150]}
        Image: {}
        children:
          - {name: Picture, RectTransform: {}, Image: {raycastTarget: false}}
          - {name: Label, RectTransform: {}, Text: {raycastTarget: false}}
)";

// Builds the album page's YAML by appending one filled-in copy of kPhoto for each slot. The names
// Left and Right have to match PageElementSlots. kPhoto starts with a line break, which ends the
// "children:" line before the first list item.
std::string Album() {
  std::string out = R"(name: Album
RectTransform: {}
Image: {}
PhotoAlbumPage: {PageElementSlots: [Left, Right], randomRotationRange: 6, randomScaleRange: 0.05,
                 randomPositionRange: 8}
children:)";
  for (auto [name, x] : {std::pair{"Left", "-100"}, std::pair{"Right", "100"}}) {
    // A fresh copy for each slot, since filling it in uses up the placeholders.
    std::string photo = kPhoto;
    // 6 and 3 are the lengths of the placeholders %NAME% and %X%. If kPhoto lost one of them, find
    // would give npos and replace would throw.
    photo.replace(photo.find("%NAME%"), 6, name);
    photo.replace(photo.find("%X%"), 3, x);
    out += photo;
  }
  return out;
}

// The opening and closing clips last half a second; the first cover swing is at the middle.
constexpr const char* kJournal = R"(name: Journal
RectTransform: {sizeDelta: [800, 600]}
Animator:
  controller:
    parameters: [{name: BookOpened, type: Bool}]
    clips:
      - name: Opening
        length: 0.5
        events: [{time: 0.25, operation: MoveFrontCoverBehind}, {time: 0.5, operation: BookOpened}]
      - name: Closing
        length: 0.5
        events: [{time: 0.25, operation: MoveFrontCoverInfront}, {time: 0.5, operation: BookClosedResetPaper}]
    layers:
      - defaultState: Closed
        states:
          - {name: Closed, transitions: [{to: Opening, conditions: [{parameter: BookOpened}]}]}
          - {name: Opening, clip: Opening, loop: Once, transitions: [{to: Open, hasExitTime: true, exitTime: 1}]}
          - {name: Open, transitions: [{to: Closing, conditions: [{parameter: BookOpened, mode: IfNot}]}]}
          - {name: Closing, clip: Closing, loop: Once, transitions: [{to: Closed, hasExitTime: true, exitTime: 1}]}
JournalV2:
  myBook: Book
  lastPagePf: templates/t/closing
  frontCover: Cover
  spline: Spine
  myAnimator: .
  chapters: [data/t/a, data/t/b, data/t/c]
  zoomPanel: Zoom
  zoomPanelImage: Zoom/Picture
  zoomPanelText: Zoom/Words
  activateAnimator: Hint
children:
  - name: Hint
    Animator: {controller: {parameters: [{name: visible, type: Bool}], layers: [{states: [{name: Idle}]}]}}
  - {name: Spine, RectTransform: {}}
  - name: Book
    RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    PageCurlBook: {pageShadows: [Shadow Under, Shadow Over], flipTime: 0.5}
    BookAutoFlip: {}
    children:
      - {name: Shadow Under, RectTransform: {}, Image: {raycastTarget: false, enabled: false}}
      - {name: Shadow Over, RectTransform: {}, Image: {raycastTarget: false, enabled: false}}
  - {name: Cover, RectTransform: {anchorMin: [0.5, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}}
  - name: Zoom
    RectTransform: {sizeDelta: [400, 400]}
    Image: {}
    children:
      - {name: Picture, RectTransform: {}, Image: {}}
      - {name: Words, RectTransform: {}, Text: {}}
)";

// Items pair with photos by position: Fish and Yak fall on the first paper's front, Otter and
// Heron on the second paper's back. Yak alone has a defaultImage, so both looks of a photo not yet
// attained can be checked.
constexpr const char* kChapterA = R"(ChapterDefinitionSO:
  _chapterName: A
  AlwaysPresent: true
  PageList: [{Front: templates/t/album, Back: templates/t/page}, {Front: templates/t/page, Back: templates/t/album}]
  pageItems:
    - {key: Fish, label: Fish, description: "It swims.", attainedImage: art/journal/fish}
    - {key: Yak, label: Yak, description: "It is shaggy.", attainedImage: art/journal/yak, defaultImage: art/journal/print}
    - {key: Otter, label: Otter, attainedImage: art/journal/otters}
    - {key: Heron, label: Heron, attainedImage: art/journal/kingfisher}
)";
// Without AlwaysPresent this chapter is missing from a new book until a test inserts it. It then
// starts at paper 2, after A's two papers, which makes its first page 2 * 2 = 4.
constexpr const char* kChapterB = R"(ChapterDefinitionSO:
  _chapterName: B
  PageList: [{Front: templates/t/album, Back: templates/t/page}]
  pageItems: [{key: Dove, label: Dove, attainedImage: art/journal/flamingo}, {key: Lark, label: Lark}]
)";
// C comes after B in book order, so inserting B moves its start from paper 2 to paper 3.
constexpr const char* kChapterC = R"(ChapterDefinitionSO:
  _chapterName: C
  AlwaysPresent: true
  PageList: [{Front: templates/t/album, Back: templates/t/page}]
  pageItems: [{key: Fig, label: Fig}, {key: Olive, label: Olive}]
)";

/// The content above and a data folder, both of this test's own; restored when it goes.
class Content {
 public:
  // The folders are made before the files because an ofstream does not create them and would fail
  // without a word. The roots are switched last, when everything they point to exists.
  Content() {
    std::string pattern = (fs::temp_directory_path() / "kavel-chapters-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern has to be writable and holds the real
    // folder name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    dir_ = pattern;
    fs::create_directories(dir_ / "content/templates/t");
    fs::create_directories(dir_ / "content/data/t");
    fs::create_directories(dir_ / "data");
    Write("templates/t/page.yaml", "name: Page\nRectTransform: {}\nImage: {}\n");
    Write("templates/t/closing.yaml", "name: Closing\nRectTransform: {}\nImage: {}\n");
    Write("templates/t/album.yaml", Album());
    Write("templates/t/journal.yaml", kJournal);
    Write("data/t/a.yaml", kChapterA);
    Write("data/t/b.yaml", kChapterB);
    Write("data/t/c.yaml", kChapterC);
    // Read before SetRoot replaces them: the destructor puts these back, and the links below lead
    // into the previous content root.
    previousData_ = data::DataFolder::Root();
    previousContent_ = content::Root();
    // The game's baked pictures, fonts and shaders, so that the pages draw as they do in the game.
    for (const char* shared : {"art", "fonts", "shaders"})
      fs::create_directory_symlink(fs::path(previousContent_) / shared, dir_ / "content" / shared);
    data::DataFolder::SetRoot((dir_ / "data").string());
    content::SetRoot((dir_ / "content").string());
  }
  // Puts the roots back before the folder goes, so they do not point at a deleted place.
  ~Content() {
    data::DataFolder::SetRoot(previousData_);
    content::SetRoot(previousContent_);
    // With an error_code remove_all reports a failure instead of throwing out of a destructor. It
    // removes the links to art, fonts and shaders but does not follow them, so the real content
    // stays.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  /// What the preference store holds on disk.
  std::string PrefsOnDisk() const {
    // Reads the file itself and not the store in memory, so it shows what has really been written.
    // A file that does not exist reads as an empty string.
    std::ifstream in(dir_ / "data" / data::Prefs::kFileName);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  // The key is a path below content with its extension, whereas Load is given the same path
  // without one: "data/t/a.yaml" here, "data/t/a" there.
  void Write(const std::string& key, const std::string& text) {
    std::ofstream(dir_ / "content" / key) << text;
  }
  fs::path dir_;
  std::string previousData_, previousContent_;
};

/// A run of the game with the journal on a 1280 x 720 canvas, started with whatever the data folder holds.
struct JournalRun {
  // The record is written only when store is true, so a test can tell an empty stored record from
  // none at all, and a second run can start from what the first one saved. It has to be stored
  // before the journal is instantiated and gets its first frame, when it loads.
  explicit JournalRun(const std::string& record = "", bool store = false) {
    platform::SetScreenSize({1280, 720});
    if (store) data::Prefs::Shared().SetString(JournalV2::kPrefsKey, record);
    canvas = Object::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    auto journalTemplate = Assets::Get().Load<Template>("templates/t/journal");
    // Throws because a gtest ASSERT returns from its function and cannot be used in a constructor.
    if (!journalTemplate) throw std::runtime_error("the journal template did not load");
    journal = journalTemplate->Instantiate(canvas)->GetComponent<JournalV2>();
    book = journal->myBook.get();
    Frames(1);
  }
  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) app.Frame(dt);
  }
  // Runs at least s seconds, rounded up to whole frames: 0.15 s at 30 frames a second is 4.5, so 5
  // frames. Taking off 1e-6 keeps a product that rounds to just above a whole number from costing
  // one frame more.
  void Seconds(double s, float fps) { Frames(static_cast<int>(std::ceil(s * fps - 1e-6)), 1 / fps); }
  ChapterRef Chapter(const char* key) { return Assets::Get().Load<ChapterDefinitionSO>(key); }
  // Lists the papers in book order by the name of their chapter. The closing paper is told by its
  // front's name, which is tested first, and is listed as "closing".
  std::vector<std::string> Papers() const {
    std::vector<std::string> out;
    for (const book::Paper& p : book->papers)
      out.push_back(p.Front && p.Front->Name().starts_with("LASTPAGE") ? "closing" : p.Section);
    return out;
  }
  // The chapter has to be in the book already, as the result of Find is used unchecked. An index
  // past the end throws, and an element that is not a photo gives null.
  InteractivePhoto* Photo(const char* chapter, size_t i) {
    auto& elements = *journal->ChapterElements.Find(Chapter(chapter));
    return dynamic_cast<InteractivePhoto*>(elements.at(i).get());
  }
  // Counts the closing papers so that a test notices a second one left behind by inserting or
  // loading.
  int ClosingPapers() const {
    int n = 0;
    for (const book::Paper& p : book->papers) n += p.Front && p.Front->Name() == "LASTPAGE_F";
    return n;
  }
  // Down and Up get a frame each, so the press is seen as held before it is let go.
  void Tap(glm::vec2 at) {
    platform::Events().pointers.push_back({0, platform::PointerPhase::Down, at, false});
    Frames(1);
    platform::Events().pointers.push_back({0, platform::PointerPhase::Up, at, false});
    Frames(1);
  }
  /// Saves the journal and sends the app to the background, where the store goes to disk.
  void SaveAndLeave() {
    // The order matters: SaveJournal fills the store, and the frame that handles the Background
    // event then writes the store to disk.
    journal->SaveJournal();
    platform::Events().app.push_back({platform::AppEventKind::Background, {}});
    Frames(1);
  }

  // Declared first so that it exists before the constructor body creates objects. The pointers
  // below do not own what they point to.
  App app;
  Object* canvas = nullptr;
  JournalV2* journal = nullptr;
  book::PageCurlBook* book = nullptr;
};

using Papers = std::vector<std::string>;

TEST(ChapterJournalTest, ANewBookHoldsItsChaptersInBookOrderAndAnInsertedOneTakesItsPlace) {
  Content content;
  JournalRun run;
  ASSERT_TRUE(run.journal->initilized);
  EXPECT_EQ(run.Papers(), (Papers{"A", "A", "C", "closing"}));
  // The keys here are a and c, like the chapters' file names, while Papers shows _chapterName. A
  // takes papers 0 and 1, so C starts at 2.
  EXPECT_EQ(run.journal->startOfChapters, (std::map<std::string, int>{{"a", 0}, {"c", 2}}));
  EXPECT_EQ(run.book->lastFlippablePaper, 2) << "the closing paper is never turned";
  EXPECT_FALSE(run.journal->zoomPanel->ActiveSelf());
  // The template has this Image disabled, so finding it enabled shows that starting up switched it
  // on.
  EXPECT_TRUE(run.book->pageShadows[0]->GetComponent<ui::Image>()->enabled());
  // Elements come from the album pages, in page order, with the items' defaults by position.
  ASSERT_EQ(run.journal->ChapterElements.Find(run.Chapter("data/t/a"))->size(), 4u);
  EXPECT_EQ(run.Photo("data/t/a", 1)->key, "Yak");
  EXPECT_EQ(run.Photo("data/t/a", 3)->key, "Heron");
  EXPECT_EQ(run.Photo("data/t/a", 0)->MyLabel, "") << "the defaults leave the label alone";

  run.journal->InsertChapter(run.Chapter("data/t/b"));
  run.Frames(1);
  EXPECT_EQ(run.Papers(), (Papers{"A", "A", "B", "C", "closing"}));
  EXPECT_EQ(run.journal->startOfChapters, (std::map<std::string, int>{{"a", 0}, {"b", 2}, {"c", 3}}));
  EXPECT_EQ(run.book->lastFlippablePaper, 3);
  EXPECT_EQ(run.ClosingPapers(), 1);
  EXPECT_EQ(run.Photo("data/t/b", 0)->key, "Dove");
  // Pages are children of the book, so a chapter inserted twice would show up in this count.
  size_t children = run.book->object().Children().size();
  run.journal->InsertChapter(run.Chapter("data/t/b"));
  EXPECT_EQ(run.book->object().Children().size(), children) << "a chapter in the book already stays once";
}

// Both frame rates go through the same checkpoints, each set well clear of an event, so rounding
// to whole frames cannot change the outcome.
TEST(ChapterJournalTest, OpeningAndTurningToAChapterWaitsForTheOpenBookAtAnyFrameRate) {
  for (float fps : {30.f, 120.f}) {
    SCOPED_TRACE(fps);
    Content content;
    JournalRun run;
    run.journal->InsertChapter(run.Chapter("data/t/b"));
    int opened = 0;
    run.journal->bookHasBeenOpened.AddListener(nullptr, [&] { ++opened; });
    run.journal->OpenAndTurnToChapter(run.Chapter("data/t/b"));
    // B starts at paper 2, whose front is page 4. The page is kept here until the book is open,
    // and -1 then means that none is waiting.
    EXPECT_EQ(run.journal->destinationPage, 4);
    EXPECT_EQ(run.journal->frontCover->SiblingIndex(),
              static_cast<int>(run.journal->object().Children().size()) - 1)
        << "the cover comes to the front to swing open";
    // 0.4 s lies between the clip's two events: the cover moves behind at 0.25 s, and BookOpened
    // comes at 0.5 s.
    run.Seconds(0.4, fps);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(run.journal->frontCover->SiblingIndex(), 1) << "half open, the cover goes behind the spine";
    EXPECT_EQ(run.journal->spline->SiblingIndex(), 0);
    EXPECT_EQ(run.book->currentPaper, 0) << "nothing turns before the book is open";
    run.Seconds(0.15, fps);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(run.journal->destinationPage, -1);
    // Paper (4 + 1) / 2 = 2, at 0.2 s a page.
    run.Seconds(0.3, fps);
    // One turn of 0.2 s is over and the second is still under way, so the book goes through the
    // papers one after another and does not jump.
    EXPECT_EQ(run.book->currentPaper, 1);
    run.Seconds(0.25, fps);
    EXPECT_EQ(run.book->currentPaper, 2);
    EXPECT_FALSE(run.book->IsTurning());

    // Asked again while it is open, it turns at once: the open book says nothing more.
    run.journal->OpenAndTurnToChapter(run.Chapter("data/t/c"));
    run.Seconds(0.1, fps);
    EXPECT_TRUE(run.book->IsTurning());
    run.Seconds(1, fps);
    EXPECT_EQ(run.book->currentPaper, 3);

    // The hint that something is new shows for as long as it was asked to.
    Animator* hint = run.journal->activateAnimator.get();
    run.journal->ShowActivate(3);
    EXPECT_TRUE(hint->GetBool("visible"));
    // 2.9 s and then 3.1 s lie on either side of the 3 s asked for.
    run.Seconds(2.9, fps);
    EXPECT_TRUE(hint->GetBool("visible"));
    run.Seconds(0.2, fps);
    EXPECT_FALSE(hint->GetBool("visible"));

    // Closing swings the cover back over and, once shut, the book is back at its first paper.
    run.journal->CloseBook();
    run.Seconds(0.6, fps);
    EXPECT_EQ(run.journal->frontCover->SiblingIndex(),
              static_cast<int>(run.journal->object().Children().size()) - 1);
    // The reset comes at the very end of the closing clip, so a few more frames leave room for it
    // at either rate.
    run.Frames(3, 1 / fps);
    EXPECT_EQ(run.book->currentPaper, 0);
    // Still 1: neither turning in the open book nor closing it raised the event again.
    EXPECT_EQ(opened, 1);
  }
}

TEST(ChapterJournalTest, TurnToPageKeepsThePageWithinTheBookAndNeverTurnsTheClosingPaper) {
  struct Case {
    // The paper is (page + 1) / 2 rounded down, so page 3 gives 2. Page 0 falls back on
    // currentPage: with 5 there, the book goes to paper 3.
    int page, currentPage, paper;
  };
  // Five papers: A, A, B, C and the closing one. Page 100 becomes 9, paper 5, which the book stops
  // short of: the closing paper's front is the last right-hand page.
  for (Case c : std::vector<Case>{{3, 0, 2}, {0, 5, 3}, {-4, 0, 0}, {100, 0, 4}, {10, 0, 4}}) {
    SCOPED_TRACE(c.page);
    Content content;
    JournalRun run;
    run.journal->InsertChapter(run.Chapter("data/t/b"));
    run.journal->currentPage = c.currentPage;
    run.journal->TurnToPage(c.page);
    // Long enough for the furthest case, four papers at 0.2 s each.
    run.Seconds(1.5, 60);
    EXPECT_EQ(run.book->currentPaper, c.paper);
  }
}

TEST(ChapterJournalTest, AttainingShowsTheLabelAndTheFullPictureAndOnlyAttainedPhotosZoom) {
  Content content;
  JournalRun run;
  ChapterRef a = run.Chapter("data/t/a");
  InteractivePhoto* fish = run.Photo("data/t/a", 0);
  InteractivePhoto* yak = run.Photo("data/t/a", 1);
  auto* picture = fish->myImage.get();
  EXPECT_EQ(picture->sprite, "art/journal/fish") << "no default picture: the attained one, faded";
  EXPECT_FLOAT_EQ(picture->color.w, 0.5f);
  EXPECT_EQ(yak->myImage->sprite, "art/journal/print");

  std::vector<std::pair<bool, bool>> told;  // the new value, and what was stored when told
  // Records Attained() during the call as well, which shows whether listeners run before or after
  // the new value is stored.
  fish->ElementAttainedCallback.AddListener(nullptr, [&](bool v) { told.emplace_back(v, fish->Attained()); });

  // The photos lie on the first paper's front: open the book to it.
  run.journal->OpenBook();
  run.Seconds(0.6, 60);
  run.Frames(2);
  // Taken once the book is open and a few frames have passed, so the point is where the photo lies
  // on the visible page.
  glm::vec2 fishAt = fish->GetComponent<ui::RectTransform>()->WorldRect().center();
  run.Tap(fishAt);
  EXPECT_FALSE(run.journal->zoomPanel->ActiveSelf()) << "a photo not yet attained does not zoom";

  run.journal->ActivateChapterElement(a, "Fish", "");
  EXPECT_EQ(fish->MyLabel, "Fish") << "no label given: the item's";
  run.journal->ActivateChapterElement(a, "Fish", "Bubbles");
  EXPECT_EQ(fish->MyLabel, "Bubbles");
  EXPECT_EQ(fish->labelText->text, "Bubbles");
  EXPECT_EQ(picture->sprite, "art/journal/fish");
  EXPECT_FLOAT_EQ(picture->color.w, 1);
  EXPECT_EQ(told, (std::vector<std::pair<bool, bool>>{{true, false}})) << "told once, before it is stored";
  // An unknown key, and a chapter that is not in the book: there is nothing to mark, and both
  // calls just have to return.
  run.journal->ActivateChapterElement(a, "Nobody", "");
  run.journal->ActivateChapterElement(run.Chapter("data/t/b"), "Dove", "");  // not in the book

  run.Tap(fishAt);
  ASSERT_TRUE(run.journal->zoomPanel->ActiveSelf());
  EXPECT_EQ(run.journal->zoomPanelImage->sprite, "art/journal/fish");
  // The panel shows the item's description, not the label "Bubbles" that the photo itself carries.
  EXPECT_EQ(run.journal->zoomPanelText->text, "It swims.");
}

TEST(ChapterJournalTest, TheSavedRecordIsCompactAndALoadedBookIsTheOneThatWasSaved) {
  Content content;
  {
    // The inner block ends this run while Content stays, so the next run finds the same data
    // folder.
    JournalRun run;
    ChapterRef a = run.Chapter("data/t/a");
    // Yak is attained before Fish on purpose: the record below lists them in page order, not in
    // the order they were attained.
    run.journal->ActivateChapterElement(a, "Yak", "Shaggy");
    run.journal->ActivateChapterElement(a, "Fish", "Bubbles");
    run.Photo("data/t/a", 3)->SetAttained(true);  // attained by other means, with no label
    run.SaveAndLeave();
    // Labels line up with keys by position, and Heron, which has none, is stored as null. C is
    // listed although nothing in it is attained, because the record also says which chapters are
    // in the book. B was not inserted and is absent.
    EXPECT_EQ(data::Prefs::Shared().GetString(JournalV2::kPrefsKey),
              R"({"ElementStates":{"A":["Fish","Yak","Heron"],"C":[]},)"
              R"("OverRiddenLabels":{"A":["Bubbles","Shaggy",null],"C":[]}})");
    EXPECT_NE(content.PrefsOnDisk().find("Shaggy"), std::string::npos)
        << "written on going to the background";
  }
  JournalRun again;
  EXPECT_EQ(again.Papers(), (Papers{"A", "A", "C", "closing"})) << "one closing paper, as when saved";
  EXPECT_EQ(again.ClosingPapers(), 1);
  EXPECT_EQ(again.book->lastFlippablePaper, 2);
  EXPECT_EQ(again.journal->startOfChapters, (std::map<std::string, int>{{"a", 0}, {"c", 2}}));
  std::vector<std::pair<bool, std::string>> seen;
  for (size_t i = 0; i < 4; ++i)
    seen.emplace_back(again.Photo("data/t/a", i)->Attained(), again.Photo("data/t/a", i)->MyLabel);
  // In page order: Fish, Yak, Otter, Heron. Heron's null label comes back as an empty string and
  // not as the item's own label.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, std::string>>{
                      {true, "Bubbles"}, {true, "Shaggy"}, {false, ""}, {true, ""}}))
      << "an element saved without a label comes back without one";
  EXPECT_FLOAT_EQ(again.Photo("data/t/a", 1)->myImage->color.w, 1);
  EXPECT_EQ(again.Photo("data/t/a", 1)->myImage->sprite, "art/journal/yak");
  EXPECT_TRUE(again.book->pageShadows[0]->Parent() == &again.book->object())
      << "the shadows stay with the book";

  // Loading again (the tester's L) rebuilds the same book, still with one closing paper; erasing forgets it.
  again.journal->LoadJournal("");
  again.Frames(1);
  EXPECT_EQ(again.Papers(), (Papers{"A", "A", "C", "closing"}));
  EXPECT_EQ(again.ClosingPapers(), 1);
  again.journal->EraseJournal();
  EXPECT_FALSE(data::Prefs::Shared().HasKey(JournalV2::kPrefsKey));
}

TEST(ChapterJournalTest, AnEmptyOrDamagedRecordGivesANewBookAndShortLabelListsFallBack) {
  struct Case {
    const char* name;
    const char* record;
    bool damaged;
    // A label missing from the record falls back on the item's own: with two keys and one label,
    // Fish gets "Bubbles" and Yak gets "Yak". This differs from a stored null, which leaves the
    // label empty.
    std::vector<std::string> labels;  // of A's four photos; "-" not attained
  };
  const std::vector<Case> cases = {
      {"empty", "", false, {"-", "-", "-", "-"}},
      {"not JSON", "{\"ElementStates\":", true, {"-", "-", "-", "-"}},
      {"keys that are not text", R"({"ElementStates":{"A":[1]}})", true, {"-", "-", "-", "-"}},
      {"no labels at all", R"({"ElementStates":{"A":["Fish"]}})", false, {"Fish", "-", "-", "-"}},
      {"fewer labels than keys",
       R"({"ElementStates":{"A":["Fish","Yak"]},"OverRiddenLabels":{"A":["Bubbles"]}})",
       false,
       {"Bubbles", "Yak", "-", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Content content;
    std::vector<std::string> errors;
    // Added before the run is built, because the record is read, and a damaged one reported, while
    // JournalRun is being constructed.
    log::SinkToken sink = log::AddSink(
        [&](log::Level l, std::string_view s) {
          if (l == log::Level::Error) errors.emplace_back(s);
        },
        false);
    JournalRun run(c.record, true);
    ASSERT_TRUE(run.journal->initilized);
    // A record that holds only A brings only A; a new book has both chapters always present.
    bool fresh = c.damaged || std::string(c.record).empty();
    EXPECT_EQ(run.Papers(), fresh ? (Papers{"A", "A", "C", "closing"}) : (Papers{"A", "A", "closing"}));
    std::vector<std::string> labels;
    for (size_t i = 0; i < 4; ++i) {
      InteractivePhoto* p = run.Photo("data/t/a", i);
      labels.push_back(p->Attained() ? p->MyLabel : "-");
    }
    EXPECT_EQ(labels, c.labels);
    // A damaged record is reported exactly once, and a short or missing label list is no error.
    EXPECT_EQ(errors.size(), c.damaged ? 1u : 0u);
    data::Prefs& prefs = data::Prefs::Shared();
    EXPECT_EQ(prefs.HasKey("JournalJson.damaged"), c.damaged) << "a damaged record is kept aside";
    if (c.damaged) {
      EXPECT_EQ(prefs.GetString("JournalJson.damaged"), c.record);
    }
  }
  // A damaged text given to a running book leaves it as it was.
  Content content;
  JournalRun run;
  run.journal->ActivateChapterElement(run.Chapter("data/t/a"), "Fish", "Bubbles");
  log::SinkToken quiet = log::AddSink([](log::Level, std::string_view) {}, false);
  // The count keeps running from earlier errors, so only the difference counts.
  int before = log::ErrorCount();
  // Valid JSON, but an array where an object is expected. The papers and the label checked below
  // show that the text was refused before anything in the book changed.
  run.journal->LoadJournal("[]");
  EXPECT_EQ(log::ErrorCount(), before + 1);
  EXPECT_EQ(run.Papers(), (Papers{"A", "A", "C", "closing"}));
  EXPECT_EQ(run.Photo("data/t/a", 0)->MyLabel, "Bubbles");
}

TEST(ChapterJournalTest, AlbumPagesScatterTheirPrintsOnceWithinTheirRanges) {
  Content content;
  JournalRun run;
  run.Frames(1);
  int moved = 0;
  for (size_t i = 0; i < 4; ++i) {
    // The scatter is applied to Print, the photo's first child, so the photo's own place on the
    // page is not what is measured here.
    Object& print = *run.Photo("data/t/a", i)->object().Children().front();
    glm::vec3 scale = print.transform().localScale();
    float degrees = glm::degrees(glm::angle(print.transform().localRotation()));
    glm::vec2 shift = print.GetComponent<ui::RectTransform>()->anchoredPosition;
    EXPECT_NEAR(scale.x, scale.y, 1e-6f);
    EXPECT_LE(std::abs(scale.x - 1), 0.05f + 1e-6f);
    EXPECT_LE(degrees, 6 + 1e-3f);
    // The range of 8 holds for each axis, so the longest shift is the diagonal, 8 * sqrt(2), about
    // 11.3.
    EXPECT_LE(glm::length(shift), 8 * std::sqrt(2.f) + 1e-3f);
    moved += degrees > 0.01f && glm::length(shift) > 0.01f;
  }
  // A random draw may come out close to zero, so one print of the four that has clearly moved is
  // enough.
  EXPECT_GT(moved, 0);
  auto* album = run.book->papers[0].Front->GetComponent<PhotoAlbumPage>();
  EXPECT_TRUE(album->_albumInitialized);
}

TEST(ChapterJournalTest, ThereIsOneJournalAndTheTesterDrivesItByKeys) {
  Content content;
  JournalRun run;
  auto journalTemplate = Assets::Get().Load<Template>("templates/t/journal");
  // A Ref turns false once its object is destroyed, where a plain pointer would be left dangling.
  Ref<Object> second(journalTemplate->Instantiate(run.canvas));
  run.Frames(1);
  EXPECT_FALSE(second) << "a second journal takes its own object away";
  EXPECT_EQ(JournalV2::instance->get(), run.journal);

  auto* tester = Object::Create("Tester")->AddComponent<JournalTester>();
  tester->firstTestChapter = run.Chapter("data/t/a");
  tester->secondTestChapter = run.Chapter("data/t/b");
  // Sends a key down and then up, each with a frame of its own, so the tester sees a complete
  // press whichever edge it acts on.
  auto release = [&](const char* key) {
    platform::Events().keys.push_back({key, true});
    run.Frames(1);
    platform::Events().keys.push_back({key, false});
    run.Frames(1);
  };
  // S goes before E, since erasing proves something only when a record is there to erase.
  release("S");
  EXPECT_TRUE(data::Prefs::Shared().HasKey(JournalV2::kPrefsKey));
  release("E");
  EXPECT_FALSE(data::Prefs::Shared().HasKey(JournalV2::kPrefsKey));
  release("Space");
  // A is already in the book and stays once, so Space adds only B's paper.
  EXPECT_EQ(run.Papers(), (Papers{"A", "A", "B", "C", "closing"}));
  // Two frames are far less than the opening clip's half second, so B's page is still waiting
  // here.
  EXPECT_EQ(run.journal->destinationPage, 4) << "and it opens to it";
}

}  // namespace
}  // namespace kavel
