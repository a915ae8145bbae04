/*
 * Drives the journal's book sections and its animal thumbnails through the JSON files they read,
 * each test in a scratch data folder. The section tests build a small book with an inactive
 * manager, write a sections file, and switch the manager on. That activation reads the file,
 * rewrites it and filters the book's papers, so results are compared straight afterwards, without
 * a frame. Helpers that depend on the manager must be switched on after it, because they look at
 * its sections when they wake or on the next frame. The thumbnail tests follow the same pattern
 * with a names file and one shared instance that holds the names read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/fixtures.h"
#include "core/progress/journal_files.h"
#include "engine/book/page_curl_book.h"
#include "engine/platform/events.h"
#include "engine/scene/app.h"
#include "engine/scene/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "journal/sections/animal_thumbnail.h"
#include "journal/sections/book_flip_handler.h"
#include "journal/sections/manage_enabled_pages.h"

namespace kavel {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, just like an empty one, so tests that care about the
// difference ask fs::exists as well.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream truncates the file and closes it at the end of the statement, so the text
// is on disk before the next call reads it. The folder must already exist.
void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

/// A book of six papers (two of no section, two story sections, the two reserved ones) on a canvas, and
/// its manager on an object of its own, left inactive for the test to set up.
class SectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreenSize({1280, 720});
    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    bookObject = Object::Create("Book", canvas);
    bookObject->AddComponent<ui::RectTransform>()->sizeDelta = {1000, 640};
    std::vector<book::Paper> papers;
    for (auto [name, section] : std::vector<std::pair<std::string, std::string>>{{"Cover", ""},
                                                                                 {"Garden", "Garden"},
                                                                                 {"Animals", "Animals"},
                                                                                 {"Demo", "DemoMenu"},
                                                                                 {"Tools", "Maintenance"},
                                                                                 {"End", ""}}) {
      book::Paper p;
      p.Front = Page(name);
      // The back's name is the front's plus " Back"; the tests look pages up by these names, so
      // both sides follow this pattern.
      p.Back = Page(name + " Back");
      p.Section = section;
      papers.push_back(p);
    }
    book = bookObject->AddComponent<book::PageCurlBook>();
    book->papers = papers;
    managerObject = Object::Create("Pages");
    // Switched off before the component is added, so that set-up does not run until the book and
    // the switches below are in place.
    managerObject->SetActive(false);
    manager = managerObject->AddComponent<ManageEnabledPages>();
    manager->_myBook = Ref<book::PageCurlBook>(book);
    manager->_hideBookOnStart = false;
  }
  Ref<Object> Page(const std::string& name) {
    Object* page = Object::Create(name, bookObject);
    page->AddComponent<ui::RectTransform>();
    return Ref<Object>(page);
  }
  // Reads the papers the book holds now, after the manager's filtering, not the full list the
  // manager keeps in backupPapers.
  std::vector<std::string> Fronts() const {
    std::vector<std::string> out;
    for (const book::Paper& p : book->papers) out.push_back(p.Front->Name());
    return out;
  }
  std::string File() const { return data.Dir() + "/JournalSectionsToShow.json"; }
  // Runs the manager's set-up again, which rereads the sections file. On a manager that is still
  // inactive the first call changes nothing, so this also serves as the first start.
  void Restart() {
    managerObject->SetActive(false);
    managerObject->SetActive(true);
  }

  // Declared before the app, so the folder is created first and removed last, and is there for as
  // long as the app's objects live.
  fixtures::ScratchData data{"sections"};
  App app;
  Object* bookObject = nullptr;
  Object* managerObject = nullptr;
  book::PageCurlBook* book = nullptr;
  ManageEnabledPages* manager = nullptr;
};

TEST_F(SectionsTest, TheFileIsPutInNormalFormAndTheBookShowsWhatItUnlocks) {
  struct Case {
    const char* what;
    // An optional, because a missing file and an empty one are separate cases.
    std::optional<std::string> file;  ///< none: no file
    bool demo, maintenance;
    std::string written;
    std::vector<std::string> fronts;
    bool damaged;
  };
  // Story names keep their place; a reserved name is added at the end when its switch is on and
  // removed when it is off. With both switches on, ["Animals"] becomes
  // ["Animals","DemoMenu","Maintenance"]. An empty file and a record without its list count as
  // nothing unlocked, while cut-off JSON or a list of numbers counts as damaged.
  const std::vector<Case> cases = {
      {"a first start with the demo menu",
       std::nullopt,
       true,
       false,
       R"({"SectionNames":["DemoMenu"]})",
       {"Cover", "Demo", "End"},
       false},
      {"reserved names without their switches",
       R"({"SectionNames":["DemoMenu","Maintenance","Garden"]})",
       false,
       false,
       R"({"SectionNames":["Garden"]})",
       {"Cover", "Garden", "End"},
       false},
      {"both switches on",
       R"({"SectionNames":["Animals"]})",
       true,
       true,
       R"({"SectionNames":["Animals","DemoMenu","Maintenance"]})",
       {"Cover", "Animals", "Demo", "Tools", "End"},
       false},
      {"everything locked",
       R"({"SectionNames":[]})",
       false,
       false,
       R"({"SectionNames":[]})",
       {"Cover", "End"},
       false},
      {"an empty file", "", false, false, R"({"SectionNames":[]})", {"Cover", "End"}, false},
      {"a record without its list", "{}", false, false, R"({"SectionNames":[]})", {"Cover", "End"}, false},
      {"a file cut short",
       R"({"SectionNames":["Gard)",
       false,
       false,
       R"({"SectionNames":[]})",
       {"Cover", "End"},
       true},
      {"a list of the wrong things",
       R"({"SectionNames":[4]})",
       false,
       false,
       R"({"SectionNames":[]})",
       {"Cover", "End"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(File());
    fs::remove(File() + ".damaged");
    fs::remove(File() + ".bak");  // each case starts from its own file alone
    if (c.file) Put(File(), *c.file);
    // Both switches must be set before the restart, since set-up reads them to decide which
    // reserved names stay.
    manager->_showDemoMenu = c.demo;
    manager->_showMaintenance = c.maintenance;
    Restart();
    EXPECT_EQ(Slurp(File()), c.written);
    EXPECT_EQ(Fronts(), c.fronts);
    // The last paper is never turned, so the last flippable index is the count less two: Cover,
    // Demo, End gives 3 - 2 = 1, and Cover, End gives 0. The cast keeps the sum signed.
    EXPECT_EQ(book->lastFlippablePaper, static_cast<int>(c.fronts.size()) - 2);
    EXPECT_EQ(book->currentPaper, 0);
    // What a broken file held is kept aside before the fresh one replaces it.
    EXPECT_EQ(fs::exists(File() + ".damaged"), c.damaged);
    // The damaged cases all have a file, so the optional is only read where it holds a value.
    if (c.damaged) {
      EXPECT_EQ(Slurp(File() + ".damaged"), *c.file);
    }
    // Locked papers are switched off, shown ones on.
    for (const char* name : {"Cover", "Garden", "Animals", "Demo", "Tools", "End"}) {
      // Locked pages stay children of the book, and Find reaches them even when they are switched
      // off.
      bool shown = std::find(c.fronts.begin(), c.fronts.end(), name) != c.fronts.end();
      EXPECT_EQ(bookObject->Find(name)->ActiveSelf(), shown) << name;
      EXPECT_EQ(bookObject->Find(std::string(name) + " Back")->ActiveSelf(), shown) << name;
    }
    // With both switches on, five papers show but the count is 1, for Animals alone.
    EXPECT_EQ(manager->GetProperSectionsCount(),
              std::count_if(c.fronts.begin(), c.fronts.end(),
                            [](const std::string& f) { return f == "Garden" || f == "Animals"; }))
        << "the reserved sections are never counted";
  }
}

TEST_F(SectionsTest, ASectionUnlockedWhileTheBookWasAwayShowsTheNextTimeItIsSetUp) {
  Put(File(), R"({"SectionNames":[]})");
  managerObject->SetActive(true);
  ASSERT_EQ(Fronts(), (std::vector<std::string>{"Cover", "End"}));
  // The story unlocks two sections; the book comes back (the title shown again, say), twice.
  SectionsToShow::AddSection("Garden");
  // AddSection is not given the manager; the restart is what carries the new name into the book.
  Restart();
  EXPECT_EQ(Fronts(), (std::vector<std::string>{"Cover", "Garden", "End"}));
  SectionsToShow::AddSection("Animals");
  Restart();
  EXPECT_EQ(Fronts(), (std::vector<std::string>{"Cover", "Garden", "Animals", "End"}));
  // The book shows four papers here, but the manager still holds all six. Each set-up filters from
  // that full list; filtering the already shortened one would lose locked papers for good.
  EXPECT_EQ(manager->backupPapers.size(), 6u);
  EXPECT_TRUE(manager->IsSectionEnabled("Animals"));
  EXPECT_FALSE(manager->IsSectionEnabled("Maintenance"));
}

TEST_F(SectionsTest, ClearingAndShowingEverythingTouchTheFileAsTheySay) {
  Put(File(), R"({"SectionNames":["Garden"]})");
  managerObject->SetActive(true);
  // Every paper shows for now, but the file still says what the story unlocked.
  manager->AddAllSectionsFromPages();
  EXPECT_EQ(Fronts(), (std::vector<std::string>{"Cover", "Garden", "Animals", "Demo", "Tools", "End"}));
  // All six papers show, so the last flippable index is 6 - 2 = 4.
  EXPECT_EQ(book->lastFlippablePaper, 4);
  EXPECT_EQ(Slurp(File()), R"({"SectionNames":["Garden"]})");
  Restart();
  EXPECT_EQ(Fronts(), (std::vector<std::string>{"Cover", "Garden", "End"}));

  // Unlike AddSection above, this is checked without a restart: the file and the book must both
  // change at once.
  manager->ClearAllSections();
  EXPECT_EQ(Slurp(File()), R"({"SectionNames":[]})") << "the demo menu is dropped again while hidden";
  EXPECT_EQ(Fronts(), (std::vector<std::string>{"Cover", "End"}));

  Put(data.Dir() + "/AnimalNames.json", R"({"AnimalNames":[]})");
  manager->ClearAnimals();
  EXPECT_FALSE(fs::exists(data.Dir() + "/AnimalNames.json"));
  manager->ClearAnimals();  // nothing to delete: no harm
}

TEST_F(SectionsTest, HelpersFollowTheUnlockedSections) {
  Put(File(), R"({"SectionNames":["DemoMenu","Maintenance"]})");
  // Without the switches, set-up would strip both reserved names from the file, and the chooser
  // would be tested against an empty list instead of one with only reserved sections.
  manager->_showDemoMenu = manager->_showMaintenance = true;
  Object* some = Object::Create("Some Chapters");
  Object* none = Object::Create("No Chapters");
  Object* chooser = Object::Create("Chooser");
  chooser->SetActive(false);
  auto* choose = chooser->AddComponent<ActivateByBookChaptersAdded>();
  choose->objectIfChaptersAdded = Ref<Object>(some);
  choose->objectIfNoChapters = Ref<Object>(none);
  choose->managePages = Ref<ManageEnabledPages>(manager);
  // The manager goes first, so its sections are loaded when the chooser asks for them on waking.
  managerObject->SetActive(true);
  chooser->SetActive(true);
  EXPECT_FALSE(some->ActiveSelf()) << "the demo menu and maintenance are no chapters";
  EXPECT_TRUE(none->ActiveSelf());
  SectionsToShow::AddSection("Garden");
  Restart();
  // The chooser picks between its two objects when it is activated, so it has to be switched off
  // and on after the manager has reread the file.
  chooser->SetActive(false);
  chooser->SetActive(true);
  EXPECT_TRUE(some->ActiveSelf());
  EXPECT_FALSE(none->ActiveSelf());

  // An enabler below the manager finds it by itself; its locked section switches it off, once.
  Object* ribbon = Object::Create("Ribbon", managerObject);
  ribbon->SetActive(false);
  auto* enabler = ribbon->AddComponent<SectionAwareEnabler>();
  enabler->OnlyEnableIfSection = "Animals";
  int told = 0;
  enabler->OnDisableEvent.AddListener(nullptr, [&] { ++told; });
  ribbon->SetActive(true);
  app.Frame(1.f / 60);
  // The second frame shows that the event is not raised again once the ribbon is off.
  app.Frame(1.f / 60);
  EXPECT_FALSE(ribbon->ActiveSelf());
  EXPECT_EQ(told, 1);
  SectionsToShow::AddSection("Animals");
  // The ribbon asks the manager, so the manager must load "Animals" before the ribbon is switched
  // back on.
  Restart();
  ribbon->SetActive(true);
  app.Frame(1.f / 60);
  EXPECT_TRUE(ribbon->ActiveSelf());
  EXPECT_EQ(told, 1);

  // One with no manager above it says so and stays out of the way.
  Object* stray = Object::Create("Stray");
  // The error count is a running total, so it is taken beforehand and compared by difference. The
  // object is already active, so the error comes during AddComponent, and only the component is
  // disabled, not its object.
  int errors = log::ErrorCount();
  auto* lost = stray->AddComponent<SectionAwareEnabler>();
  EXPECT_EQ(log::ErrorCount(), errors + 1);
  EXPECT_FALSE(lost->enabled());
  app.Frame(1.f / 60);
  EXPECT_TRUE(stray->ActiveSelf());
}

TEST_F(SectionsTest, HidingTheBookOnStartWaitsForTheFirstFrame) {
  manager->_hideBookOnStart = true;
  managerObject->SetActive(true);
  // Activation alone must leave the book on; the hiding happens in the frame that follows.
  EXPECT_TRUE(bookObject->ActiveSelf());
  app.Frame(1.f / 60);
  EXPECT_FALSE(bookObject->ActiveSelf());
}

TEST_F(SectionsTest, AFlipTellsThePagesItUncovers) {
  for (float fps : {30.f, 120.f}) {
    SCOPED_TRACE(fps);
    Put(File(), R"({"SectionNames":["Garden","Animals"]})");
    // The round before left currentPaper past the end, so set-up has to bring it back to 0 for the
    // first turn to uncover Garden.
    Restart();  // Cover, Garden, Animals, End
    auto* flips = bookObject->GetComponent<BookFlipHandler>();
    // Both rounds use the same book and pages, so handlers are reused rather than added twice,
    // which would tell each page twice.
    if (!flips) flips = bookObject->AddComponent<BookFlipHandler>();
    book->onFlip.Clear();
    book->onFlip.AddListener(flips, &BookFlipHandler::OnFlip);
    std::vector<std::string> told;
    for (const char* name : {"Cover", "Cover Back", "Garden", "Garden Back", "Animals"}) {
      Object* page = bookObject->Find(name);
      auto* handler = page->GetComponent<PageFlipHandler>();
      if (!handler) handler = page->AddComponent<PageFlipHandler>();
      // Listeners from the round before refer to that round's list, which no longer exists, so
      // they are cleared before a new one is added.
      handler->onPageShown.Clear();
      // The name is captured by value because the loop variable moves on; the list is captured by
      // reference so that every page appends to the same one.
      handler->onPageShown.AddListener(nullptr, [&told, name] { told.push_back(name); });
    }
    auto turn = [&](bool forward) {
      ASSERT_TRUE(forward ? book->FlipForward(0.5f) : book->FlipBackward(0.5f));
      // The turn takes half a second and the loop allows one: about 15 of 30 frames at 30 fps, 60
      // of 120 at 120 fps. A turn that never ends therefore fails the check below instead of
      // hanging.
      for (int i = 0; i < fps && book->IsTurning(); ++i) app.Frame(1.f / fps);
      ASSERT_FALSE(book->IsTurning());
    };
    turn(true);
    // The front of the new current paper is told first, then the back of the paper just turned
    // over.
    EXPECT_EQ(told, (std::vector<std::string>{"Garden", "Cover Back"}));
    told.clear();
    turn(true);
    EXPECT_EQ(told, (std::vector<std::string>{"Animals", "Garden Back"}));
    told.clear();
    turn(false);
    turn(false);
    // Going back from paper 2 to 1 tells Garden and Cover Back; going from 1 to 0 tells Cover
    // alone, as no turned paper lies before it.
    EXPECT_EQ(told, (std::vector<std::string>{"Garden", "Cover Back", "Cover"}));
    // Past the last front (the back cover alone) nothing is told.
    told.clear();
    // With four papers this is index 4, one past the last, so OnFlip has no front to look up.
    book->currentPaper = static_cast<int>(book->papers.size());
    flips->OnFlip();
    EXPECT_TRUE(told.empty());
  }
}

/// Thumbnails on a page, over a names file the test writes.
class ThumbnailTest : public ::testing::Test {
 protected:
  AnimalThumbnail* Thumbnail(const std::string& animal, Object* parent = nullptr) {
    Object* o = Object::Create(animal, parent);
    o->SetActive(false);
    Object* picture = Object::Create("Picture", o);
    auto* image = picture->AddComponent<ui::Image>();
    image->sprite = "art/unnamed/" + animal;
    Object* label = Object::Create("Name", o);
    auto* name = label->AddComponent<ui::Text>();
    // A text that is neither empty nor a real name, so a label the thumbnail cleared can be told
    // from one it never touched.
    name->text = "placeholder";
    auto* t = o->AddComponent<AnimalThumbnail>();
    t->_myAnimal = animal;
    t->_myThumbnail = Ref<ui::Image>(image);
    t->_myNamedSprite = "art/named/" + animal;
    t->_myName = Ref<text::TextBase>(name);
    return t;
  }
  static std::string NameOf(AnimalThumbnail* t) { return t->_myName->text; }
  static std::string SpriteOf(AnimalThumbnail* t) { return t->_myThumbnail->sprite; }
  std::string File() const { return data.Dir() + "/AnimalNames.json"; }

  // There is no app in this fixture: each test makes its own, and one needs a fresh one per case.
  // The folder outlives them all.
  fixtures::ScratchData data{"thumbnails"};
};

TEST_F(ThumbnailTest, EachShowsTheFirstNameGivenToItsAnimal) {
  App app;
  // The otter is listed twice, and the first entry wins: "Pip", not "Later".
  Put(File(), R"({"AnimalNames":[{"AnimalType":"otter","AnimalName":"Pip"},)"
              R"({"AnimalType":"yak","AnimalName":"Moss"},{"AnimalType":"otter","AnimalName":"Later"}]})");
  AnimalThumbnail* otter = Thumbnail("otter");
  AnimalThumbnail* fish = Thumbnail("fish");
  AnimalThumbnail* yak = Thumbnail("yak");
  // The order matters: the first thumbnail activated, the otter, becomes the shared instance and
  // has its object renamed.
  for (AnimalThumbnail* t : {otter, fish, yak}) t->object().SetActive(true);
  EXPECT_EQ(AnimalThumbnail::Instance(), otter);
  EXPECT_EQ(otter->object().Name(), "otter (Instance)");
  EXPECT_EQ(AnimalThumbnail::WorkingJson(), data.Dir() + "/AnimalNames.json");
  EXPECT_EQ(NameOf(otter), "Pip");
  EXPECT_EQ(SpriteOf(otter), "art/named/otter");
  EXPECT_EQ(NameOf(yak), "Moss");
  EXPECT_EQ(NameOf(fish), "") << "an animal not yet named keeps no name";
  EXPECT_EQ(SpriteOf(fish), "art/unnamed/fish");

  // The instance holds the names until it is disabled; then the file is read again.
  AnimalNamePairs scratch;
  // The change goes through a separate list, so the names the instance holds stay as they were,
  // but it also reaches the file, as the later reread shows. The file's other names must survive
  // it, since "Pip" is expected again at the end.
  UpdateAnimalName(scratch, "fish", "Bubbles");
  fish->RefreshName();
  EXPECT_EQ(NameOf(fish), "");
  // Disabling the instance drops the names it held, so the fish's next refresh has to go to the
  // file.
  otter->object().SetActive(false);
  fish->RefreshName();
  EXPECT_EQ(NameOf(fish), "Bubbles");
  EXPECT_EQ(SpriteOf(fish), "art/named/fish");

  // A destroyed instance is replaced by the next thumbnail made.
  Object::DestroyImmediate(&otter->object());
  AnimalThumbnail* again = Thumbnail("otter");
  again->object().SetActive(true);
  EXPECT_EQ(AnimalThumbnail::Instance(), again);
  EXPECT_EQ(NameOf(again), "Pip");
}

TEST_F(ThumbnailTest, AMissingResetOrUnreadableFileGivesNoNamesAndLosesNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    bool alwaysDefault;
    bool damaged;
  };
  const std::string named = R"({"AnimalNames":[{"AnimalType":"otter","AnimalName":"Pip"}]})";
  // An empty names file counts as damaged and is kept aside, unlike an empty sections file. The
  // reset case replaces a readable file with the default and sets nothing aside.
  for (const Case& c : std::vector<Case>{{"no file", std::nullopt, false, false},
                                         {"reset to the default", named, true, false},
                                         {"an empty file", "", false, true},
                                         {"a file cut short", R"({"AnimalNames":[{"Anim)", false, true}}) {
    SCOPED_TRACE(c.what);
    App app;  // a fresh start: no instance, no cache
    fs::remove(File());
    fs::remove(File() + ".damaged");
    fs::remove(File() + ".bak");  // each case starts from its own file alone
    if (c.file) Put(File(), *c.file);
    AnimalThumbnail* otter = Thumbnail("otter");
    // Set while the thumbnail is still inactive, because the file is read, or replaced by the
    // default, on activation.
    otter->_alwaysCopyDefaultJson = c.alwaysDefault;
    otter->object().SetActive(true);
    EXPECT_EQ(NameOf(otter), "");
    EXPECT_EQ(SpriteOf(otter), "art/unnamed/otter");
    EXPECT_EQ(Slurp(File()), R"({"AnimalNames":[]})");
    EXPECT_EQ(fs::exists(File() + ".damaged"), c.damaged);
    if (c.damaged) {
      EXPECT_EQ(Slurp(File() + ".damaged"), *c.file);
    }
  }
}

}  // namespace
}  // namespace kavel
