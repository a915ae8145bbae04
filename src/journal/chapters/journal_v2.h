#pragma once
// The chapter journal: a page-curl book whose papers come from chapters. Each chapter brings its page
// templates and the default content of its photographs; chapters are in the book from the start or
// inserted during play, always in the order `chapters` lists them, and the book ends with a closing
// paper that is never turned. Photographs are attained with a label; the book keeps what was attained,
// chapter by chapter, in the preference "JournalJson" when asked to save, and rebuilds itself from it
// when it starts.
//
//   JournalV2:
//     myBook: Book
//     lastPagePf: templates/journal/closing-page
//     frontCover: Front Cover
//     spline: Spine
//     myAnimator: .                    # bool BookOpened; its clips call BookOpened, MoveFrontCoverBehind,
//                                      # MoveFrontCoverInfront and BookClosedResetPaper
//     chapters: [data/chapters/animals, data/chapters/garden]
//     zoomPanel: Zoom
//     ...
//
// There is one journal: a second one destroys its own object.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/book/page_curl_book.h"
#include "engine/data/template.h"
#include "engine/scene/app_static.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "journal/chapters/chapter_definition.h"
#include "journal/chapters/page_element.h"

namespace kavel {

using ChapterRef = std::shared_ptr<ChapterDefinitionSO>;

/// Chapters to values, in the order the chapters were added.
template <class V>
class ChapterMap {
 public:
  V* Find(const ChapterRef& c) {
    for (auto& [k, v] : entries_)
      if (Same(k, c)) return &v;
    return nullptr;
  }
  bool Has(const ChapterRef& c) { return Find(c) != nullptr; }
  V& operator[](const ChapterRef& c) {
    if (V* v = Find(c)) return *v;
    return entries_.emplace_back(c, V{}).second;
  }
  void clear() { entries_.clear(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  size_t size() const { return entries_.size(); }

  /// The same chapter: the same asset, or assets of the same content key.
  static bool Same(const ChapterRef& a, const ChapterRef& b) {
    return a == b || (a && b && !a->Key().empty() && a->Key() == b->Key());
  }

 private:
  std::vector<std::pair<ChapterRef, V>> entries_;
};

class JournalV2 : public Component {
 public:
  /// The saved journal: for each chapter in the book (by `_chapterName`, in the order the chapters were
  /// added), the keys of its attained elements in element order, and their labels in the same order
  /// (nothing for an element without one). Written as
  /// {"ElementStates":{"Animals":["Fish","Yak"]},"OverRiddenLabels":{"Animals":["Bubbles","Shaggy"]}}.
  struct SavedVersion {
    std::vector<std::pair<std::string, std::vector<std::string>>> ElementStates;
    std::vector<std::pair<std::string, std::vector<std::optional<std::string>>>> OverRiddenLabels;

    std::string ToJson() const;
    /// Nothing when the text is not a record of this shape (`error` says why). Labels may be missing,
    /// for a chapter or for the last elements of one.
    static std::optional<SavedVersion> FromJson(std::string_view text, std::string* error = nullptr);
  };

  static constexpr std::string_view kPrefsKey = "JournalJson";
  static constexpr float kTurnSecondsPerPage = 0.2f;
  static constexpr float kResetSecondsPerPage = 0.001f;

  static inline AppStatic<Ref<JournalV2>> instance{Ref<JournalV2>()};

  Ref<book::PageCurlBook> myBook;
  /// The closing paper's template, for both of its faces.
  TemplateRef lastPagePf;
  Ref<Object> frontCover;  ///< reordered for drawing as the cover swings over
  Ref<Object> spline;      ///< the spine piece, drawn beneath the cover while the book is open
  Ref<Animator> myAnimator;
  int currentPage = 0;  ///< the page TurnToPage(0) turns to
  /// Every chapter the book can hold, in book order.
  std::vector<ChapterRef> chapters;
  /// When the opening animation says the book is open.
  EventList<> bookHasBeenOpened;
  Ref<Object> zoomPanel;
  Ref<ui::Image> zoomPanelImage;
  Ref<ui::Text> zoomPanelText;
  Ref<Animator> zoomInTo;          ///< trigger "zoomin"
  Ref<Animator> activateAnimator;  ///< bool "visible": the hint that something new is in the journal
  bool initilized = false;
  int destinationPage = -1;  ///< the page to turn to once the book is open; -1: none

  // The book's make-up, rebuilt as chapters come and go.
  ChapterMap<std::vector<Ref<PageElement>>> ChapterElements;
  ChapterMap<std::vector<Ref<Object>>> ChapterPages;  ///< front, back, front, back ... of each chapter
  std::map<std::string, int> startOfChapters;         ///< chapter asset name -> its first paper
  std::optional<book::Paper> _myLastPage;             ///< the closing paper
  SavedVersion MySavedVersion;

  /// Builds the book once: from the saved journal when there is a readable one, else new, with the
  /// chapters that are always present.
  void InitializeBook();
  /// Adds a chapter at its place in book order, with its elements at their defaults (nothing when it is
  /// in the book already).
  void InsertChapter(ChapterRef myChapter);
  void DefaultChapter(ChapterRef chapterToPopulate);
  /// Gives element i of the chapter item i's key, state, pictures and description (not its label).
  void SetChapterElements(ChapterRef chapter, std::vector<PageItemBase> items);
  /// Attains the chapter's first element of that key, with the label given, else the label of the
  /// chapter's first item of that key. Nothing is saved by this.
  void ActivateChapterElement(ChapterRef elementsChapter, std::string key, std::string labelOverride);

  void OpenBook();
  void CloseBook();
  void OpenAndTurnToChapter(ChapterRef chapter);
  /// Opens the book and, once it is open, turns to `page` (pages count both faces: paper = (page + 1) / 2).
  void OpenAndTurnToPage(int page);
  void TurnToPage(int pageNum);

  // Called by the book's animation.
  void BookOpened();
  void BookClosedResetPaper();
  void MoveFrontCoverBehind();
  void MoveFrontCoverInfront();

  /// Shows the zoom panel with the picture and the words, zooming in.
  void ZoomOnItem(std::string attainedSprite, std::string myDescription);
  /// Brings the zoom panel to the front.
  void ZoomOnItem();

  void ShowActivate();
  void ShowActivate(float hideAfter);  ///< seconds
  void HideActivate();

  /// Writes what is attained, chapter by chapter, under "JournalJson" (the store writes it to disk
  /// when the app goes to the background).
  void SaveJournal();
  /// Rebuilds the book from a saved journal; with no text, from "JournalJson". An empty or missing text
  /// changes nothing; a record that cannot be read changes nothing and is reported.
  void LoadJournal(std::string json);
  void EraseJournal();

 protected:
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void EmptyBook();
  void AddChapter(const ChapterRef& chapter);
  book::Paper AddPaper(const PaperTemplate& myPage, const std::string& section);
  void ReOrderChapters();
  void FixFinalPage(bool forceNew);
  void EnableShadows();
  void HideZoomPanel();
  void TurnToDestination();
  /// Reads the record and rebuilds the book from it; false, with the book untouched, when it cannot.
  bool Rebuild(std::string_view json);
  Routine HideActivateAfter(float seconds);
  Object* CopyPage(const TemplateRef& page);

  RoutineHandle hideActivate_;
  bool opened_ = false;  ///< the opening animation has said the book is open, and it has not closed since
};

}  // namespace kavel
